// Fragment sources of the stamp programs: each draws one stamp quad into
// the painting's scratch texture. i is the stamp's intensity, s the stamp
// texel.

#include "engine/shaders/ShaderSourceFamilies.h"

namespace shader_sources {

namespace {

// Stored under two keys, so both programs draw black whose alpha is the per-vertex intensity times
// the stamp texel's alpha.
constexpr const char* kAlphaStampSource = R"(
precision highp float;
varying vec2 varTexcoord;
varying float varIntensity;
uniform sampler2D texture;

void main() {
    gl_FragColor = vec4(0.0, 0.0, 0.0, varIntensity * texture2D(texture, varTexcoord, 0.0).a);
}
)";

} // namespace

void addStampSources(ShaderSourceMap& sources) {
    addSource(sources, "kBrushFragmentShader", kAlphaStampSource);
    addSource(sources, "kMarkerDipBlitFragmentShader", kAlphaStampSource);

    // When wet.a is above zero, coverage is read from texture2 and scaled by wet.a; otherwise it
    // is read from texture. paint is the opaque colour times the intensity, so the output is
    // premultiplied. For example, color.a = 0.5, intensity 0.8 and coverage 1 give rgb * 0.4 with
    // alpha 0.4.
    addSource(sources, "kWetColorFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
varying float varIntensity;
uniform sampler2D texture;
uniform sampler2D texture2;
uniform lowp vec4 color;
uniform lowp vec4 wet;

void main() {
    vec4 paint = vec4(color.rgb, 1.0) * varIntensity;
    if (wet.a > 0.0) {
        gl_FragColor = texture2D(texture2, varTexcoord, 0.0).a * color.a * paint * wet.a;
    } else {
        gl_FragColor = texture2D(texture, varTexcoord, 0.0).a * color.a * paint;
    }
}
)");

    // varTexcoord0 is the raw vertex position, which is divided by size to sample texture as a
    // colour source. Where that texel is fully transparent, color stands in. Coverage g comes from
    // texture2. Only the wet branch takes k.rgb; the dry branch keeps color.rgb but still
    // multiplies by k.a.
    addSource(sources, "kCrayonFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
varying vec2 varTexcoord0;
varying float varIntensity;
uniform sampler2D texture;
uniform sampler2D texture2;
uniform lowp vec4 color;
uniform lowp vec4 wet;
uniform highp vec2 size;

void main() {
    vec4 t = texture2D(texture, varTexcoord0 / size, 0.0);
    vec4 k = t.a > 0.0 ? t : color;
    float g = texture2D(texture2, varTexcoord, 0.0).a;
    if (wet.a > 0.0) {
        gl_FragColor = g * k.a * vec4(k.rgb, 1.0) * varIntensity * wet.a;
    } else {
        gl_FragColor = g * k.a * vec4(color.rgb, 1.0) * varIntensity;
    }
}
)");

    // The output is premultiplied: a is the intensity times the stamp alpha, and colour and alpha
    // are both scaled by color.a. For example, a = 0.5 and color.a = 0.4 give alpha 0.2.
    addSource(sources, "kShapeFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
varying float varIntensity;
uniform vec4 color;
uniform sampler2D texture;

void main() {
    float a = varIntensity * texture2D(texture, varTexcoord, 0.0).a;
    gl_FragColor = vec4(color.rgb * a * color.a, a * color.a);
}
)");

    // The stamp coordinate is centred on 0.5, rotated by angle, offset by pos and scaled by msize
    // to sample the grain texture texture1. f maps the grain's mean brightness from 0.15 / 0.9 ≈
    // 0.17 for black up to about 1.0 for white. Grain can therefore only thin the stamp, never
    // strengthen it.
    addSource(sources, "kGrainPencilFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
varying float varIntensity;
uniform sampler2D texture;
uniform sampler2D texture1;
uniform highp vec2 msize;
uniform highp vec2 pos;
uniform highp float angle;
uniform vec4 color;

void main() {
    vec4 s = texture2D(texture, varTexcoord, 0.0);
    float mx = varTexcoord.x - 0.5;
    float my = varTexcoord.y - 0.5;
    vec2 grainCoord = vec2(((mx * cos(angle) - my * sin(angle)) + pos.x) * msize.x,
                           ((mx * sin(angle) + my * cos(angle)) + pos.y) * msize.y);
    vec4 g = texture2D(texture1, grainCoord, 0.0);
    float f = (0.15 + (g.r + g.g + g.b) * 0.75 * 0.33334) / 0.9;
    gl_FragColor = s * varIntensity * f;
}
)");

    // The pattern is sampled in window space as gl_FragCoord.xy / dimension. With dimension set to
    // the target's pixel size, the pattern spans the target once, whatever the stamp's position.
    // The stamp contributes only its alpha s.
    addSource(sources, "kPatternImageMaskFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
varying float varIntensity;
uniform sampler2D texture;
uniform sampler2D pattern;
uniform vec2 dimension;

void main() {
    float s = texture2D(texture, varTexcoord, 0.0).a;
    gl_FragColor = texture2D(pattern, gl_FragCoord.xy / dimension, 0.0) * s;
}
)");

    // A product p below 0.3 gives nothing. Above that, alpha rises as (p - 0.3) * 1.4, so p = 0.8
    // gives 0.7 and p = 1 gives 0.98. The colour channels stay zero.
    addSource(sources, "kDissolveBlitFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
varying float varIntensity;
uniform sampler2D texture;
uniform lowp vec4 color;

void main() {
    float p = varIntensity * texture2D(texture, varTexcoord, 0.0).a;
    if (p < 0.3) {
        gl_FragColor = vec4(0.0);
    } else {
        gl_FragColor = vec4(0.0, 0.0, 0.0, min(1.0, (p - 0.3) * 1.4));
    }
}
)");

    // varPosition is the screen position from kXbrushVertexShader. f is twice the grain factor of
    // kGrainPencilFragmentShader, so it runs from about 0.33 to 2.0. The result is a hard
    // threshold: opaque black when p ≥ 0.3 and nothing below it.
    addSource(sources, "kDissolveMaskBrushFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
varying vec2 varPosition;
varying float varIntensity;
uniform sampler2D texture;
uniform sampler2D mask;
uniform lowp vec4 color;

void main() {
    vec4 m = texture2D(mask, varPosition, 0.0);
    float f = 2.0 * (0.15 + (m.r + m.g + m.b) * 0.75 * 0.33334) / 0.9;
    float p = varIntensity * texture2D(texture, varTexcoord, 0.0).a * f;
    gl_FragColor = p < 0.3 ? vec4(0.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
)");

    // varLayerTexcoord is the stamp centre's place in the layer. When all of a stamp's vertices
    // carry the same centre, every fragment of that stamp takes one layer texel, scaled by the
    // intensity and the stamp alpha.
    addSource(sources, "kScrapBrushFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
varying vec2 varLayerTexcoord;
varying float varIntensity;
uniform sampler2D texture;
uniform sampler2D layerTexture;

void main() {
    float s = texture2D(texture, varTexcoord, 0.0).a;
    gl_FragColor = texture2D(layerTexture, varLayerTexcoord, 0.0) * varIntensity * s;
}
)");
}

} // namespace shader_sources
