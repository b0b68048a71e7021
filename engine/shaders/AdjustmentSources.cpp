// Fragment sources of the colour adjustments, the layer merge and the edge
// detector.

#include "engine/shaders/GLSLChunks.h"
#include "engine/shaders/ShaderSourceFamilies.h"

#include <string>

namespace shader_sources {

// Adds each adjustment, merge and edge source to the map under the key it is looked up by. Each
// body is a complete fragment shader given as one string.
void addAdjustmentSources(ShaderSourceMap& sources) {
    // Replaces the colour with a weighted grey and keeps alpha. The weights sum to 1.0, so a grey
    // pixel (0.5, 0.5, 0.5) stays 0.5.
    addSource(sources, "kDesaturateFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;

void main() {
    vec4 c = texture2D(texture, varTexcoord, 0.0);
    float y = dot(c.rgb, vec3(0.3, 0.59, 0.11));
    gl_FragColor = vec4(y, y, y, c.a);
}
)");

    // Inverts the colour channels only, so (0.2, 0.6, 1.0, 0.5) gives (0.8, 0.4, 0.0, 0.5). The
    // texel is not unpremultiplied first.
    addSource(sources, "kInvertFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;

void main() {
    vec4 c = texture2D(texture, varTexcoord, 0.0);
    gl_FragColor = vec4(1.0 - c.rgb, c.a);
}
)");

    // Scales each channel by one plus its shift, so a shift of 0 leaves the channel as it is and
    // -1 zeroes it. For example, r 0.6 with redShift 0.5 gives 0.9. The clamp keeps the result
    // within 0..1 before the optional display finish.
    addSource(sources, "kColorBalanceBlitFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform float redShift;
uniform float greenShift;
uniform float blueShift;
uniform float opacity;
uniform __bool premultiply;
)") + glsl::kDisplayFinish + R"(
void main() {
    vec4 c = texture2D(texture, varTexcoord, 0.0);
    c = vec4(c.r * (1.0 + redShift), c.g * (1.0 + greenShift), c.b * (1.0 + blueShift), c.a);
    c = clamp(c, 0.0, 1.0);
    if (premultiply) c = displayFinish(c);
    gl_FragColor = c;
}
)");

    // Packs hue, chroma and weighted luma into r, g and b, keeping alpha, for the reverse program
    // below. Hue is measured in sixths from the largest channel, wrapped by mod and scaled to
    // 0..1. A grey pixel has chroma 0 and gets hue 0. Example: (1, 0.5, 0) gives ch 1 and h = 0.5
    // / 6 ≈ 0.083.
    addSource(sources, "kToHueChromaLumaFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;

void main() {
    vec4 c = texture2D(texture, varTexcoord, 0.0);
    float maxC = max(c.r, max(c.g, c.b));
    float minC = min(c.r, min(c.g, c.b));
    float ch = maxC - minC;
    float luma = dot(c.rgb, vec3(0.3, 0.59, 0.11));
    float h = 0.0;
    if (ch > 0.0) {
        if (maxC == c.r) {
            h = (c.g - c.b) / ch;
        } else if (maxC == c.g) {
            h = 2.0 + (c.b - c.r) / ch;
        } else {
            h = 4.0 + (c.r - c.g) / ch;
        }
        h = mod(h, 6.0) / 6.0;
    }
    gl_FragColor = vec4(h, ch, luma, c.a);
}
)");

    // Reverses the packing. hueShift is added in 0..1 units before scaling to 0..6, while
    // saturationShift and brightnessShift multiply, so 1 leaves those values unchanged. The
    // sextant i decides which channel carries ch and which carries x. The triple is then moved so
    // its weighted luma equals y. Example: h 0.5 and ch 1 give x 0.5 and k = (1, 0.5, 0).
    addSource(sources, "kBlitFromHueChromaLumaFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform float hueShift;
uniform float saturationShift;
uniform float brightnessShift;
uniform float opacity;
uniform __bool premultiply;
)") + glsl::kDisplayFinish + R"(
void main() {
    vec4 c = texture2D(texture, varTexcoord, 0.0);
    vec3 w = vec3(0.3, 0.59, 0.11);
    float h = mod((c.r + hueShift) * 6.0, 6.0);
    float ch = clamp(c.g * saturationShift, 0.0, 1.0);
    float y = clamp(c.b * brightnessShift, 0.0, 1.0);
    float x = ch * (1.0 - abs(mod(h, 2.0) - 1.0));
    float i = floor(h);
    vec3 k;
    if (i == 0.0) {
        k = vec3(ch, x, 0.0);
    } else if (i == 1.0) {
        k = vec3(x, ch, 0.0);
    } else if (i == 2.0) {
        k = vec3(0.0, ch, x);
    } else if (i == 3.0) {
        k = vec3(0.0, x, ch);
    } else if (i == 4.0) {
        k = vec3(x, 0.0, ch);
    } else {
        k = vec3(ch, 0.0, x);
    }
    vec4 result = vec4(k + (y - dot(k, w)), c.a);
    if (premultiply) result = displayFinish(result);
    gl_FragColor = result;
}
)");

    // blendMode is the layer blend mode's four-character code as an integer:
    // 'norm' 1852797549, 'mult' 1836412020, 'scrn' 1935897198,
    // 'excl' 1702388588. Two transparent inputs give transparent black.
    addSource(sources, "kMergeFragmentShader", R"(
precision highp float;
precision highp int;
varying vec2 varTexcoord;
uniform sampler2D bottom;
uniform sampler2D top;
uniform float bottomOpacity;
uniform float topOpacity;
uniform highp int blendMode;

void main() {
    vec4 t = texture2D(top, varTexcoord, 0.0);
    vec4 b = texture2D(bottom, varTexcoord, 0.0);
    float srcA = t.a * topOpacity;
    float dstA = b.a * bottomOpacity;
    vec4 tc = vec4(t.rgb, 1.0);
    vec4 bc = vec4(b.rgb, 1.0);
    float outA = srcA + dstA * (1.0 - srcA);
    if (outA <= 0.0) {
        gl_FragColor = vec4(0.0);
        return;
    }
    if (blendMode == 1935897198) {
        vec4 s = tc * srcA;
        vec4 e = bc * dstA;
        vec4 o = s + (1.0 - s) * e;
        gl_FragColor = vec4(o.rgb / outA, outA);
        return;
    }
    vec4 white = vec4(1.0);
    vec4 intoWhite = bc * dstA + white * (1.0 - dstA);
    vec4 blend = tc * srcA;
    vec4 target;
    if (blendMode == 1836412020) {
        blend = blend * intoWhite;
        target = blend + intoWhite * (1.0 - srcA);
    } else if (blendMode == 1702388588) {
        target = blend * (1.0 - intoWhite) + (1.0 - blend) * intoWhite;
    } else {
        target = blend + intoWhite * (1.0 - srcA);
    }
    gl_FragColor = vec4((target.rgb - (1.0 - outA)) / outA, outA);
}
)");

    // Samples the eight neighbours' alphas one texelStep apart; the centre itself is not sampled.
    // An edge needs some alpha around it plus at least one empty neighbour. Its strength is the
    // summed differences of the four opposite pairs, times 1.3, ramped so that 0.9 or more is
    // full. Example: if only the left column is opaque, three pairs differ by 1, giving 3.9 and an
    // edge of 1.
    addSource(sources, "kEdgeFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D inputImageTexture;
uniform vec2 texelStep;
uniform vec4 color;

float ramp(float t1, float t2, float v) {
    return clamp((v - t1) / (t2 - t1), 0.0, 1.0);
}

float alphaAt(vec2 offset) {
    return texture2D(inputImageTexture, varTexcoord + offset * texelStep, 0.0).a;
}

void main() {
    float a1 = alphaAt(vec2(-1.0, -1.0));
    float a2 = alphaAt(vec2(-1.0, 0.0));
    float a3 = alphaAt(vec2(-1.0, 1.0));
    float a4 = alphaAt(vec2(0.0, -1.0));
    float a5 = alphaAt(vec2(0.0, 1.0));
    float a6 = alphaAt(vec2(1.0, -1.0));
    float a7 = alphaAt(vec2(1.0, 0.0));
    float a8 = alphaAt(vec2(1.0, 1.0));
    float sum = a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8;
    __bool touchesEmpty = a1 == 0.0 || a2 == 0.0 || a3 == 0.0 || a4 == 0.0 || a5 == 0.0 ||
                        a6 == 0.0 || a7 == 0.0 || a8 == 0.0;
    float edge = 0.0;
    if (sum > 0.0 && touchesEmpty) {
        edge = ramp(0.0, 0.9, (abs(a1 - a8) + abs(a3 - a6) + abs(a2 - a7) + abs(a4 - a5)) * 1.3);
    }
    gl_FragColor = vec4(0.0, 0.0, 0.0, edge);
}
)");
}

} // namespace shader_sources
