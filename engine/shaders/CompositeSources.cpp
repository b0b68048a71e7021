// Fragment sources that composite into a layer. The layer's texel d is read
// as straight colour and the result is straight colour, drawn with a
// replacing blend function; the "blit" variants finish for display.

#include "engine/shaders/GLSLChunks.h"
#include "engine/shaders/ShaderSourceFamilies.h"

#include <string>

namespace shader_sources {

namespace {

// Mask coverage of a paint colour over the layer; optionally for display.
std::string maskedColorSource(bool forDisplay) {
    // Only the display variant declares opacity, next to the displayFinish chunk it appends.
    std::string text = R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
uniform vec4 color;
uniform __bool lockAlpha;
)";
    if (forDisplay) text += "uniform float opacity;\n";
    // Chunks go before main because GLSL needs a function declared before its first call.
    text += glsl::kStraightOver;
    if (forDisplay) text += glsl::kDisplayFinish;
    // Coverage is the paint's alpha times the mask's alpha. With lockAlpha the layer's own alpha
    // is written back, so paint recolours existing pixels without changing their coverage.
    text += R"(
void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    vec4 c = straightOver(color.rgb, color.a * texture2D(mask, varTexcoord, 0.0).a, d);
    if (lockAlpha) c.a = d.a;
)";
    // Both branches close main; only the display variant passes the result through displayFinish.
    text += forDisplay ? "    gl_FragColor = displayFinish(c);\n}\n" : "    gl_FragColor = c;\n}\n";
    return text;
}

// A premultiplied stroke texture (the mask) over the layer.
std::string premultipliedMaskSource(bool forDisplay) {
    // Laid out like the masked colour source, but here the mask texel is itself the premultiplied
    // colour laid over the layer.
    std::string text = R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
)";
    // The display variant declares opacity and the other declares color instead.
    if (forDisplay)
        text += "uniform float opacity;\n";
    else
        text += "uniform vec4 color;\n";
    text += "uniform __bool lockAlpha;\n";
    text += glsl::kPremultipliedOver;
    if (forDisplay) text += glsl::kDisplayFinish;
    text += R"(
void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    vec4 c = premultipliedOver(texture2D(mask, varTexcoord, 0.0), d);
    if (lockAlpha) c.a = d.a;
)";
    text += forDisplay ? "    gl_FragColor = displayFinish(c);\n}\n" : "    gl_FragColor = c;\n}\n";
    return text;
}

// The texture laid over a background colour.
std::string overColorSource() {
    // Weights the texture's colour by its alpha and the background's by the remaining share, then
    // divides by the combined alpha to give straight colour. A combined alpha of 0 gives
    // transparent black instead of a division by zero. Example: (1, 0, 0, 0.5) over opaque white
    // gives (1, 0.5, 0.5, 1).
    return R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform vec4 color;

void main() {
    vec4 s = texture2D(texture, varTexcoord, 0.0);
    float a = s.a + color.a * (1.0 - s.a);
    if (a <= 0.0) {
        gl_FragColor = vec4(0.0);
    } else {
        gl_FragColor = vec4((s.rgb * s.a + color.rgb * color.a * (1.0 - s.a)) / a, a);
    }
}
)";
}

} // namespace

void addCompositeSources(ShaderSourceMap& sources) {
    addSource(sources, "kCompositeWithMaskFragmentShader", maskedColorSource(false));
    // Both display keys are built from the same source text.
    addSource(sources, "kBlitWithMaskFragmentShader", maskedColorSource(true));
    addSource(sources, "kBlitDipWithMaskFragmentShader", maskedColorSource(true));

    // Lays a flat paint over the layer at the colour's own alpha, with no mask.
    addSource(sources, "kFillFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform vec4 color;
uniform __bool lockAlpha;
)") + glsl::kStraightOver + R"(
void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    vec4 c = straightOver(color.rgb, color.a, d);
    if (lockAlpha) c.a = d.a;
    gl_FragColor = c;
}
)");

    // The premultiplied mask texel over the layer, as a layer write and as a display blit.
    addSource(sources, "kCompositeWithTextureFragmentShader", premultipliedMaskSource(false));
    addSource(sources, "kBlitWithColorMaskFragmentShader", premultipliedMaskSource(true));

    // Same body as premultipliedMaskSource(false), declaring only the layer, mask and lockAlpha
    // uniforms.
    addSource(sources, "kCompositeWithColorMaskFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
uniform __bool lockAlpha;
)") + glsl::kPremultipliedOver + R"(
void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    vec4 c = premultipliedOver(texture2D(mask, varTexcoord, 0.0), d);
    if (lockAlpha) c.a = d.a;
    gl_FragColor = c;
}
)");

    // The mask texture holds straight wet colour and alpha, laid over the layer; lockAlpha is not
    // applied.
    addSource(sources, "kCompositeWetFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
)") + glsl::kStraightOver + R"(
void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    vec4 src = texture2D(mask, varTexcoord, 0.0);
    gl_FragColor = straightOver(src.rgb, src.a, d);
}
)");

    // Erasing lowers alpha only, to d.a × (1 − m × alpha), and keeps the colour. For example, d.a
    // 0.8, m 1 and alpha 0.5 give 0.4.
    addSource(sources, "kCompositeWithEraseMaskFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
uniform float alpha;
uniform __bool lockAlpha;

void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    float m = texture2D(mask, varTexcoord, 0.0).a;
    gl_FragColor = vec4(d.rgb, d.a * (1.0 - m * alpha));
}
)");

    // Applies the same erase, scales it by opacity, and premultiplies the colour by the result. A
    // fully erased texel becomes transparent black.
    addSource(sources, "kBlitWithEraseMaskFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
uniform float opacity;
uniform float alpha;

void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    float m = texture2D(mask, varTexcoord, 0.0).a;
    float a = d.a * (1.0 - m * alpha) * opacity;
    gl_FragColor = vec4(d.rgb * a, a);
}
)");

    // Gives the opaque colour scaled by layer alpha times mask alpha, all four channels, so 0.5
    // and 0.5 give a quarter.
    addSource(sources, "kCompositeWithIntersectMaskFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
uniform vec4 color;

void main() {
    float d = texture2D(texture, varTexcoord, 0.0).a;
    float m = texture2D(mask, varTexcoord, 0.0).a;
    gl_FragColor = vec4(color.rgb, 1.0) * d * m;
}
)");

    // The texture's colour is not read: the result is color, every channel, scaled by texture
    // alpha times opacity.
    addSource(sources, "kBlitWithColorFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform vec4 color;
uniform float opacity;

void main() {
    gl_FragColor = color * (texture2D(texture, varTexcoord, 0.0).a * opacity);
}
)");

    // Two keys share the over-background source.
    addSource(sources, "kDrawFragmentShader", overColorSource());
    addSource(sources, "kFillImageFragmentShader", overColorSource());

    // Works in two over steps. First the oil stroke goes over the active texture. Then that
    // result, with its alpha scaled by color.a, goes over the layer, and lockAlpha keeps the
    // layer's alpha.
    addSource(sources, "kOilPaintCommitFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D layerTexture;
uniform sampler2D actTexture;
uniform sampler2D oilTexture;
uniform vec4 color;
uniform __bool lockAlpha;
)") + glsl::kStraightOver + R"(
void main() {
    vec4 stroke = texture2D(oilTexture, varTexcoord, 0.0);
    vec4 act = texture2D(actTexture, varTexcoord, 0.0);
    vec4 o = straightOver(stroke.rgb, stroke.a, act);
    vec4 d = texture2D(layerTexture, varTexcoord, 0.0);
    vec4 c = straightOver(o.rgb, o.a * color.a, d);
    if (lockAlpha) c.a = d.a;
    gl_FragColor = c;
}
)");

    // A single oil-over-layer step for display. After lockAlpha, the alpha is scaled by opacity
    // and color.a, and the colour is then premultiplied by that alpha.
    addSource(sources, "kBlitWithOilPaintFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D oilTexture;
uniform float opacity;
uniform vec4 color;
uniform __bool lockAlpha;
)") + glsl::kStraightOver + R"(
void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    vec4 oil = texture2D(oilTexture, varTexcoord, 0.0);
    vec4 c = straightOver(oil.rgb, oil.a, d);
    if (lockAlpha) c.a = d.a;
    c.a = c.a * opacity * color.a;
    c.rgb = c.rgb * c.a;
    gl_FragColor = c;
}
)");
}

} // namespace shader_sources
