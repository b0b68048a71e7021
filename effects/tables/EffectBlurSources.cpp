// Fragment stages that gather many samples along a line or over a window:
// the Gaussian and bilateral blurs, the window filters, and the stages that
// move where they sample. Loops bounded by a uniform run to a constant
// maximum (above the largest value any table entry or slider sets) and
// break when the uniform's bound is passed.

#include "effects/tables/EffectTables.h"
#include "engine/shaders/ShaderSourceFamilies.h"

namespace effect_sources {

namespace {

// The two one-dimensional Gaussian passes differ only in their step.
std::string gaussianPass(const char* step) {
    // The step string is spliced between the two raw literals as the value of u, so each pass
    // samples the centre and pairs of points r steps either side. For blurRadius 4, sigma = 0.3 *
    // ((8 - 1) * 0.5 - 1) + 0.8 = 1.55, and the loop adds r = 1 to 4 before breaking at 5.
    // Dividing by the summed weights makes them total one, so the constant factor in weight
    // cancels. The loop stops at 32 whatever the uniform, so a larger radius samples only 32 steps
    // each side.
    return std::string(R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float blurRadius;
uniform highp float texelWidth;
uniform highp float texelHeight;

float weight(float r, float sigma) {
    return __exp(-(r * r) / (2.0 * sigma * sigma)) / __sqrt(2.0 * 3.14159265 * sigma * sigma);
}

void main() {
    float sigma = 0.3 * ((2.0 * blurRadius - 1.0) * 0.5 - 1.0) + 0.8;
    vec2 u = )") +
           step + R"(;
    float w0 = weight(0.0, sigma);
    vec4 sum = texture2D(inputImageTexture, textureCoordinate) * w0;
    float total = w0;
    for (int i = 1; i <= 32; ++i) {
        float r = float(i);
        if (r > blurRadius) break;
        float w = weight(r, sigma);
        sum += (texture2D(inputImageTexture, textureCoordinate - r * u) +
                texture2D(inputImageTexture, textureCoordinate + r * u)) * w;
        total += 2.0 * w;
    }
    gl_FragColor = sum / total;
}
)";
}

} // namespace

// Registers every stage of this file in the map, one addSource call per name; the two Gaussian
// passes share one text and differ only in their step.
void addBlurSources(ShaderSourceMap& sources) {
    using shader_sources::addSource;
    // The horizontal pass steps one texel in x and the vertical pass one texel in y. Applying one
    // to the other's result gives a two-dimensional Gaussian blur.
    addSource(sources, "kHorizGaussianBlurFragmentShader", gaussianPass("vec2(texelWidth, 0.0)"));
    addSource(sources, "kVerticalGaussianBlurFragmentShader",
              gaussianPass("vec2(0.0, texelHeight)"));

    // Samples run from -blurRadius to +blurRadius in whole steps of texcelStep. A radius of 2.5
    // therefore takes the six points -2.5, -1.5, ..., 2.5 and no centre sample, and the loop bound
    // of 64 covers radii up to 32. sigma = 0.3 * (blurRadius - 1) + 0.8, e.g. 1.4 at radius 3.
    // Coordinates are clamped to the texture, so near an edge the border texel is counted more
    // than once.
    addSource(sources, "kHighGassianBlurFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float blurRadius;
uniform highp vec2 texcelStep;

void main() {
    float sigma = 0.3 * (blurRadius - 1.0) + 0.8;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = 0; i <= 64; ++i) {
        float r = -blurRadius + float(i);
        if (r > blurRadius) break;
        float w = __exp(-(r * r) / (2.0 * sigma * sigma)) / __sqrt(2.0 * 3.14159265 * sigma * sigma);
        vec2 at = clamp(textureCoordinate + texcelStep * r, 0.0, 1.0);
        sum += texture2D(inputImageTexture, at) * w;
        total += w;
    }
    gl_FragColor = sum / total;
}
)");

    // Works like the Gaussian pass, but each neighbour's spatial weight is scaled by 1 - min(d *
    // distanceNormalizationFactor, 1), where d is the RGBA distance from the centre sample. With a
    // factor of 4, a neighbour at distance 0.1 keeps 0.6 of its weight and one at 0.25 or more
    // gets none, so edges are not blurred across. The centre weight is never reduced, so the total
    // stays above zero. Either value of vertical steps diagonally, one along each diagonal, scaled
    // by texelScale. The result is clamped to 0..1.
    addSource(sources, "kBilateralFragmentShader", R"(
precision highp float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float radius;
uniform float texelWidth;
uniform float texelHeight;
uniform float distanceNormalizationFactor;
uniform float texelScale;
uniform __bool vertical;

float weight(float r, float sigma) {
    return __exp(-(r * r) / (2.0 * sigma * sigma)) / __sqrt(2.0 * 3.14159265 * sigma * sigma);
}

void main() {
    float sigma = 0.3 * ((2.0 * radius - 1.0) * 0.5 - 1.0) + 0.8;
    vec2 u = vertical ? vec2(texelWidth * texelScale, texelHeight * texelScale)
                      : vec2(texelWidth * texelScale, -texelHeight * texelScale);
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    float w0 = weight(0.0, sigma);
    vec4 sum = src * w0;
    float total = w0;
    for (int i = 1; i <= 32; ++i) {
        float r = float(i);
        if (r > radius) break;
        float w = weight(r, sigma);
        vec4 a = texture2D(inputImageTexture, textureCoordinate + r * u);
        float wa = w * (1.0 - min(distance(src, a) * distanceNormalizationFactor, 1.0));
        sum += a * wa;
        total += wa;
        vec4 b = texture2D(inputImageTexture, textureCoordinate - r * u);
        float wb = w * (1.0 - min(distance(src, b) * distanceNormalizationFactor, 1.0));
        sum += b * wb;
        total += wb;
    }
    gl_FragColor = clamp(sum / total, 0.0, 1.0);
}
)");

    // Grey of the second input, with the alpha of the first at the point.
    addSource(sources, "kFaceSmoothFragmentShader", R"(
precision highp float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform float texelWidth;
uniform float texelHeight;
uniform float radius;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    float g = src.r;
    float sum = 0.0;
    float total = 0.0;
    for (int j = 0; j <= 64; ++j) {
        if (float(j) > 2.0 * radius) break;
        float y = -texelHeight * radius + float(j) * texelHeight;
        for (int i = 0; i <= 64; ++i) {
            if (float(i) > 2.0 * radius) break;
            float x = -texelWidth * radius + float(i) * texelWidth;
            float q = texture2D(inputImageTexture2, textureCoordinate + vec2(x, y)).r;
            float d = 1.0 - abs(g - q);
            sum += d * q;
            total += d;
        }
    }
    gl_FragColor = vec4(vec3(sum / total), src.a);
}
)");

    // The steps are fixed whatever the image size.
    addSource(sources, "kKuwaharaFragmentShader", R"(
precision highp float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float radius;

const vec2 texelStep = vec2(1.0 / 768.0, 1.0 / 1024.0);

void window(vec2 direction, out vec3 mean, out float variance) {
    float n = (__floor(radius) + 1.0) * (__floor(radius) + 1.0);
    vec3 sum = vec3(0.0);
    vec3 squares = vec3(0.0);
    for (int j = 0; j <= 24; ++j) {
        if (float(j) > radius) break;
        for (int i = 0; i <= 24; ++i) {
            if (float(i) > radius) break;
            vec2 offset = vec2(float(i) * direction.x, float(j) * direction.y) * texelStep;
            vec3 q = texture2D(inputImageTexture, textureCoordinate + offset).rgb;
            sum += q;
            squares += q * q;
        }
    }
    mean = sum / n;
    vec3 v = abs(squares / n - mean * mean);
    variance = v.r + v.g + v.b;
}

void main() {
    float best = 100.0;
    vec3 result = vec3(0.0);
    vec3 mean;
    float variance;
    window(vec2(-1.0, -1.0), mean, variance);
    if (variance < best) { best = variance; result = mean; }
    window(vec2(1.0, -1.0), mean, variance);
    if (variance < best) { best = variance; result = mean; }
    window(vec2(1.0, 1.0), mean, variance);
    if (variance < best) { best = variance; result = mean; }
    window(vec2(-1.0, 1.0), mean, variance);
    if (variance < best) { best = variance; result = mean; }
    float alpha = texture2D(inputImageTexture, textureCoordinate).a;
    gl_FragColor = vec4(result, alpha);
}
)");

    // Averages four samples five steps to the left, right, above and below, leaving out the
    // centre. A lone bright pixel therefore shows up as four fainter copies five steps away from
    // its place.
    addSource(sources, "kScrapBlurFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp vec2 texcelStep;

void main() {
    vec2 sx = vec2(5.0 * texcelStep.x, 0.0);
    vec2 sy = vec2(0.0, 5.0 * texcelStep.y);
    gl_FragColor = (texture2D(inputImageTexture, textureCoordinate - sx) +
                    texture2D(inputImageTexture, textureCoordinate - sy) +
                    texture2D(inputImageTexture, textureCoordinate + sx) +
                    texture2D(inputImageTexture, textureCoordinate + sy)) / 4.0;
}
)");

    // fract gives noise a value in [0, 1), so each offset component lies between 0 and distance
    // steps and is never negative. Samples are pulled only toward larger x and y, by an amount
    // that changes from pixel to pixel, and a distance of 0 leaves the image unchanged.
    addSource(sources, "kDiffuseBlurFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp vec2 texcelStep;
uniform float distance;

// The hash needs high precision: at 16 bits the product's fraction is
// lost and nothing moves.
highp float noise(highp float x, highp float y) {
    return fract(__sin(12.9898 * x + 78.233 * y) * 43758.5453);
}

void main() {
    highp vec2 p = textureCoordinate;
    highp vec2 offset = vec2(noise(p.x, p.y) * texcelStep.x, noise(p.y, p.x) * texcelStep.y) * distance;
    gl_FragColor = texture2D(inputImageTexture, p + offset);
}
)");

    // Inside radius, the point is rotated about center by theta = f * f * angle * 8, where f falls
    // from 1 at the centre to 0 at the edge, so the twist fades out with no seam at the circle. At
    // half the radius f = 0.5 and theta = 2 * angle. Points outside are sampled where they are,
    // and a radius of 0 changes nothing. Distances are in texture coordinates, so on a non-square
    // image the region is an ellipse in pixels.
    addSource(sources, "kSwirlFragmentShader", R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp vec2 center;
uniform highp float radius;
uniform highp float angle;

void main() {
    highp vec2 at = textureCoordinate;
    highp float d = distance(center, at);
    if (d < radius) {
        highp float f = (radius - d) / radius;
        highp float theta = f * f * angle * 8.0;
        highp float s = __sin(theta);
        highp float c = __cos(theta);
        highp vec2 q = at - center;
        at = center + vec2(q.x * c - q.y * s, q.x * s + q.y * c);
    }
    gl_FragColor = texture2D(inputImageTexture, at);
}
)");

    // Each point is moved to the middle of the block it falls in: subtracting mod snaps it to the
    // block's corner, and adding d / 2 moves it to the middle. With numPixel 10 the blocks are 10
    // by 10 texels, and every pixel of a block shows its middle sample.
    addSource(sources, "kPixellationFragmentShader", R"(
precision highp float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float numPixel;
uniform float texelWidth;
uniform float texelHeight;

void main() {
    vec2 d = vec2(texelWidth, texelHeight) * numPixel;
    vec2 at = textureCoordinate - __mod(textureCoordinate, d) + d / 2.0;
    gl_FragColor = texture2D(inputImageTexture, at);
}
)");
}

} // namespace effect_sources
