// The dot screens: halftone (black dots sized by darkness on white) and
// polka dots (the cell's colour in a round dot on black).

#include "effects/tables/EffectTables.h"
#include "engine/shaders/ShaderSourceFamilies.h"

namespace effect_sources {

namespace {

// Finds the cell centre q and the distance D from it, with the cell kept
// round whatever the image's aspect ratio.
constexpr const char* kDotCell = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float fractionalWidthOfPixel;

highp float dotDistance(highp vec2 p, out highp vec2 q) {
    highp float a = texelWidth / texelHeight;
    highp vec2 d = vec2(fractionalWidthOfPixel, fractionalWidthOfPixel / a);
    q = p - __mod(p, d) + d / 2.0;
    highp vec2 pa = vec2(p.x, p.y * a + 0.5 - 0.5 * a);
    highp vec2 qa = vec2(q.x, q.y * a + 0.5 - 0.5 * a);
    return distance(pa, qa);
}
)";

} // namespace

void addPatternSources(ShaderSourceMap& sources) {
    using shader_sources::addSource;
    // Dots and ground take the cell's alpha, as the polka dots do.
    addSource(sources, "kHalftoneFragmentShader", std::string(kDotCell) + R"(
const highp vec3 W = vec3(0.2125, 0.7154, 0.0721);

void main() {
    highp vec2 q;
    highp float D = dotDistance(textureCoordinate, q);
    highp vec4 c = texture2D(inputImageTexture, q);
    highp float k = 1.0 - dot(c.rgb, W);
    highp float v = D <= fractionalWidthOfPixel * 0.5 * k ? 0.0 : 1.0;
    gl_FragColor = vec4(vec3(v), c.a);
}
)");

    addSource(sources, "kPolkaDotFragmentShader", std::string(kDotCell) + R"(
uniform highp float dotScaling;

void main() {
    highp vec2 q;
    highp float D = dotDistance(textureCoordinate, q);
    highp vec4 c = texture2D(inputImageTexture, q);
    highp float inside = D <= fractionalWidthOfPixel * 0.5 * dotScaling ? 1.0 : 0.0;
    gl_FragColor = vec4(c.rgb * inside, c.a);
}
)");
}

} // namespace effect_sources
