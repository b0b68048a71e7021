// Fragment stages that read a few fixed neighbours: edge and relief
// filters, the 3 × 3 convolutions and the median, the local binary
// pattern and the two Voronoi stages. "Top" is always −texelHeight.

#include "effects/tables/EffectTables.h"
#include "engine/shaders/ShaderSourceFamilies.h"

namespace effect_sources {

namespace {

// The varyings of the "eightNeighbor" vertex stage.
constexpr const char* kNeighbourVaryings = R"(
varying vec2 textureCoordinate;
varying vec2 leftTextureCoordinate;
varying vec2 rightTextureCoordinate;
varying vec2 topTextureCoordinate;
varying vec2 topLeftTextureCoordinate;
varying vec2 topRightTextureCoordinate;
varying vec2 bottomTextureCoordinate;
varying vec2 bottomLeftTextureCoordinate;
varying vec2 bottomRightTextureCoordinate;
uniform sampler2D inputImageTexture;
)";

// A 3 × 3 convolution whose weights, top-left to bottom-right row by row,
// are the columns of "weights" in order.
constexpr const char* kConvolutionSum = R"(
vec3 convolve(mat3 weights) {
    vec3 sum = texture2D(inputImageTexture, topLeftTextureCoordinate).rgb * weights[0][0];
    sum += texture2D(inputImageTexture, topTextureCoordinate).rgb * weights[0][1];
    sum += texture2D(inputImageTexture, topRightTextureCoordinate).rgb * weights[0][2];
    sum += texture2D(inputImageTexture, leftTextureCoordinate).rgb * weights[1][0];
    sum += texture2D(inputImageTexture, textureCoordinate).rgb * weights[1][1];
    sum += texture2D(inputImageTexture, rightTextureCoordinate).rgb * weights[1][2];
    sum += texture2D(inputImageTexture, bottomLeftTextureCoordinate).rgb * weights[2][0];
    sum += texture2D(inputImageTexture, bottomTextureCoordinate).rgb * weights[2][1];
    sum += texture2D(inputImageTexture, bottomRightTextureCoordinate).rgb * weights[2][2];
    return sum;
}
)";

// The position a seed colour codes, in texture coordinates.
constexpr const char* kSeedPosition = R"(
uniform vec2 size;

vec2 seedPosition(vec4 c) {
    float z = c.b * 256.0;
    float x = c.r * 256.0 + __mod(z, 8.0) * 256.0;
    float y = c.g * 256.0 + __floor(z / 8.0) * 256.0;
    return vec2(x, y) / size;
}
)";

// Builds a stage as the precision line, then the shared neighbour varyings and sampler, then
// helpers, then body. Helpers come before the body so its main can call them, and they may use the
// varyings and inputImageTexture declared above them.
std::string neighbourStage(const char* precision, const char* body, const char* helpers = "") {
    return std::string("\nprecision ") + precision + " float;" + kNeighbourVaryings + helpers +
           body;
}

} // namespace

// Adds twelve stages. Sketch, areaMag, sharpen, edgeLighten and relie take texel steps as uniforms
// and build their offsets here. The other seven go through neighbourStage and read the neighbour
// coordinates the vertex stage supplies. Sketch runs a Sobel pair on the red channel only and
// writes 1 − m·edgeStrength, so a flat area (m = 0) turns white and edges darken. In it, h is the
// bottom row minus the top row and v is the right column minus the left.
void addNeighbourSources(ShaderSourceMap& sources) {
    using shader_sources::addSource;
    // Recolouring stages keep the alpha they read (clear paint stays clear).
    addSource(sources, "kSketchFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform float edgeStrength;

float I(vec2 offset) {
    return texture2D(inputImageTexture, textureCoordinate + offset).r;
}

void main() {
    vec2 dx = vec2(texelWidth, 0.0);
    vec2 dy = vec2(0.0, texelHeight);
    float topLeft = I(-dx - dy);
    float top = I(-dy);
    float topRight = I(dx - dy);
    float left = I(-dx);
    float right = I(dx);
    float bottomLeft = I(-dx + dy);
    float bottom = I(dy);
    float bottomRight = I(dx + dy);
    float h = -topLeft - 2.0 * top - topRight + bottomLeft + 2.0 * bottom + bottomRight;
    float v = -bottomLeft - 2.0 * left - topLeft + bottomRight + 2.0 * right + topRight;
    float m = length(vec2(h, v));
    float alpha = texture2D(inputImageTexture, textureCoordinate).a;
    gl_FragColor = vec4(vec3(1.0 - m * edgeStrength), alpha);
}
)");

    // Writes the largest RGBA distance between the centre and its four side neighbours, which lie
    // nstep texels away; alpha counts in that distance and is forced to 1.0 in the output. With
    // nstep 2 and texelWidth 1/512, the side samples lie 2/512 away.
    addSource(sources, "kAreaMagFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform float nstep;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    vec2 dx = vec2(nstep * texelWidth, 0.0);
    vec2 dy = vec2(0.0, nstep * texelHeight);
    float m = distance(src, texture2D(inputImageTexture, textureCoordinate - dx));
    m = max(m, distance(src, texture2D(inputImageTexture, textureCoordinate + dx)));
    m = max(m, distance(src, texture2D(inputImageTexture, textureCoordinate - dy)));
    m = max(m, distance(src, texture2D(inputImageTexture, textureCoordinate + dy)));
    gl_FragColor = vec4(vec3(m), 1.0);
}
)");

    // Computes centre·(1 + 4·sharpness) minus sharpness times the four side neighbours, which
    // equals centre + sharpness·(4·centre − neighbours), so a flat area is unchanged. Example:
    // centre 0.5, neighbours 0.4 and sharpness 1 give 2.5 − 1.6 = 0.9.
    addSource(sources, "kSharpenFragmentShader", R"(
precision highp float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float texelWidth;
uniform float texelHeight;
uniform float sharpness;

void main() {
    vec2 dx = vec2(texelWidth, 0.0);
    vec2 dy = vec2(0.0, texelHeight);
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    vec4 below = texture2D(inputImageTexture, textureCoordinate + dy);
    vec3 around = texture2D(inputImageTexture, textureCoordinate - dx).rgb +
                  texture2D(inputImageTexture, textureCoordinate + dx).rgb +
                  texture2D(inputImageTexture, textureCoordinate - dy).rgb + below.rgb;
    gl_FragColor = vec4(src.rgb * (1.0 + 4.0 * sharpness) - around * sharpness, below.a);
}
)");

    // Averages the absolute differences of opposite three-sample rows and columns in all four
    // channels. Strength scales the offset of each middle sample, not its weight. With strength 3
    // the middle samples lie three steps out while the corners stay one step out; with strength 1
    // all eight neighbours are one step away.
    addSource(sources, "kEdgeLightenFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float strength;
uniform highp vec2 texcelStep;

vec4 S(vec2 offset) {
    return texture2D(inputImageTexture, textureCoordinate + offset);
}

void main() {
    float sx = texcelStep.x;
    float sy = texcelStep.y;
    vec4 y0 = S(vec2(-sx, -sy)) + S(vec2(0.0, -sy) * strength) + S(vec2(sx, -sy));
    vec4 y1 = S(vec2(-sx, sy)) + S(vec2(0.0, sy) * strength) + S(vec2(sx, sy));
    vec4 x0 = S(vec2(-sx, -sy)) + S(vec2(-sx, 0.0) * strength) + S(vec2(-sx, sy));
    vec4 x1 = S(vec2(sx, -sy)) + S(vec2(sx, 0.0) * strength) + S(vec2(sx, sy));
    gl_FragColor = (abs(x1 - x0) + abs(y1 - y0)) * 0.5;
}
)");

    // Subtracts the sample down-left of the centre from the one up-right of it, both strength
    // texcelSteps away. Adding 0.5 turns equal samples into mid grey, and alpha is the centre's.
    addSource(sources, "kRelieFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float strength;
uniform highp vec2 texcelStep;

void main() {
    vec2 o = vec2(texcelStep.x, -texcelStep.y) * strength;
    vec4 relief = texture2D(inputImageTexture, textureCoordinate + o) -
                  texture2D(inputImageTexture, textureCoordinate - o);
    float alpha = texture2D(inputImageTexture, textureCoordinate).a;
    gl_FragColor = vec4(relief.rgb + vec3(0.5), alpha);
}
)");

    // Adds the weights 1, 2, 4 … 128, in the order top-right, top, top-left, left, bottom-left,
    // bottom, bottom-right, right, for each neighbour whose red is at least the centre's. A flat
    // area sets all eight bits: 255/255 = 1.0, white. A strict local maximum gives 0.0.
    addSource(sources, "kLocalBinaryPatternFragmentShader", neighbourStage("highp", R"(
float bit(vec2 at, float centre, float weight) {
    return texture2D(inputImageTexture, at).r >= centre ? weight : 0.0;
}

void main() {
    float K = texture2D(inputImageTexture, textureCoordinate).r;
    float sum = bit(topRightTextureCoordinate, K, 1.0) + bit(topTextureCoordinate, K, 2.0) +
                bit(topLeftTextureCoordinate, K, 4.0) + bit(leftTextureCoordinate, K, 8.0) +
                bit(bottomLeftTextureCoordinate, K, 16.0) + bit(bottomTextureCoordinate, K, 32.0) +
                bit(bottomRightTextureCoordinate, K, 64.0) + bit(rightTextureCoordinate, K, 128.0);
    gl_FragColor = vec4(vec3(sum / 255.0), 1.0);
}
)"));

    // Keeps whichever seed colour, the centre's or one of its eight neighbours', decodes to the
    // position nearest this texel's coordinate. Neighbours count only with alpha exactly 1.0,
    // while the centre counts whenever its alpha is non-zero. best starts at a squared distance of
    // 1.0, so an empty centre takes no seed that far or farther. The strict < keeps the
    // first-considered seed on ties.
    addSource(sources, "kJFAVoronoiFragmentShader",
              neighbourStage("highp", R"(
void consider(vec2 at, inout vec4 chosen, inout float best) {
    vec4 c = texture2D(inputImageTexture, at);
    if (c.a != 1.0) return;
    vec2 d = seedPosition(c) - textureCoordinate;
    float squared = dot(d, d);
    if (squared < best) {
        best = squared;
        chosen = c;
    }
}

void main() {
    vec4 chosen = texture2D(inputImageTexture, textureCoordinate);
    float best = 1.0;
    if (chosen.a != 0.0) {
        vec2 d = seedPosition(chosen) - textureCoordinate;
        best = dot(d, d);
    }
    consider(topRightTextureCoordinate, chosen, best);
    consider(topTextureCoordinate, chosen, best);
    consider(topLeftTextureCoordinate, chosen, best);
    consider(bottomRightTextureCoordinate, chosen, best);
    consider(bottomTextureCoordinate, chosen, best);
    consider(bottomLeftTextureCoordinate, chosen, best);
    consider(leftTextureCoordinate, chosen, best);
    consider(rightTextureCoordinate, chosen, best);
    gl_FragColor = chosen;
}
)",
                             kSeedPosition));

    // Reads this texel's seed colour from the second texture and samples the first texture at that
    // seed's position, so every texel of one cell takes the colour at its seed. The size uniform
    // must match the size the seed positions were coded against.
    addSource(sources, "kVoronoiConsumerFragmentShader",
              neighbourStage("highp", R"(
uniform sampler2D inputImageTexture2;

void main() {
    vec4 seed = texture2D(inputImageTexture2, textureCoordinate);
    gl_FragColor = texture2D(inputImageTexture, seedPosition(seed));
}
)",
                             kSeedPosition));

    // order leaves the componentwise minimum in a and the maximum in b. Each of red, green and
    // blue is therefore sorted on its own, so the median may combine channels from different
    // texels. Alpha is forced to 1.0.
    addSource(sources, "kMedianBlurFragmentShader", neighbourStage("highp", R"(
void order(inout vec3 a, inout vec3 b) {
    vec3 low = min(a, b);
    b = max(a, b);
    a = low;
}

void main() {
    vec3 p0 = texture2D(inputImageTexture, topLeftTextureCoordinate).rgb;
    vec3 p1 = texture2D(inputImageTexture, topTextureCoordinate).rgb;
    vec3 p2 = texture2D(inputImageTexture, topRightTextureCoordinate).rgb;
    vec3 p3 = texture2D(inputImageTexture, leftTextureCoordinate).rgb;
    vec3 p4 = texture2D(inputImageTexture, textureCoordinate).rgb;
    vec3 p5 = texture2D(inputImageTexture, rightTextureCoordinate).rgb;
    vec3 p6 = texture2D(inputImageTexture, bottomLeftTextureCoordinate).rgb;
    vec3 p7 = texture2D(inputImageTexture, bottomTextureCoordinate).rgb;
    vec3 p8 = texture2D(inputImageTexture, bottomRightTextureCoordinate).rgb;
    // The nineteen exchanges that leave the median of nine in p4.
    order(p1, p2); order(p4, p5); order(p7, p8);
    order(p0, p1); order(p3, p4); order(p6, p7);
    order(p1, p2); order(p4, p5); order(p7, p8);
    order(p0, p3); order(p5, p8); order(p4, p7);
    order(p3, p6); order(p1, p4); order(p2, p5);
    order(p4, p7); order(p4, p2); order(p6, p4);
    order(p4, p2);
    gl_FragColor = vec4(p4, 1.0);
}
)"));

    // Adding 0.5 puts a zero response on mid grey. For example, 4 at the centre and −1 on the four
    // side cells gives 0.5 over a flat area.
    addSource(sources, "kLaplacianFragmentShader",
              neighbourStage("highp", R"(
uniform mat3 convolutionMatrix;

void main() {
    float alpha = texture2D(inputImageTexture, textureCoordinate).a;
    gl_FragColor = vec4(convolve(convolutionMatrix) + vec3(0.5), alpha);
}
)",
                             kConvolutionSum));

    // mat3 fills column by column, so in convolve's order the rows read −2i −i 0, −i 1 i, 0 i 2i.
    // The weights sum to 1, which leaves flat areas unchanged at any intensity, while relief grows
    // with intensity.
    addSource(sources, "kEmbossFragmentShader",
              neighbourStage("highp", R"(
uniform float intensity;

void main() {
    float i = intensity;
    mat3 weights = mat3(-2.0 * i, -i, 0.0, -i, 1.0, i, 0.0, i, 2.0 * i);
    float alpha = texture2D(inputImageTexture, textureCoordinate).a;
    gl_FragColor = vec4(convolve(weights), alpha);
}
)",
                             kConvolutionSum));

    // Writes the raw weighted sum with the centre's alpha. The weights are not normalised here, so
    // a matrix whose weights sum to 2 doubles flat colours.
    addSource(sources, "kConvolutionFragmentShader",
              neighbourStage("highp", R"(
uniform mat3 convolutionMatrix;

void main() {
    float alpha = texture2D(inputImageTexture, textureCoordinate).a;
    gl_FragColor = vec4(convolve(convolutionMatrix), alpha);
}
)",
                             kConvolutionSum));
}

} // namespace effect_sources
