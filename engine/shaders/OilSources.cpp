// Fragment sources of the oil passes.

#include "engine/shaders/GLSLChunks.h"
#include "engine/shaders/ShaderSourceFamilies.h"

#include <string>

namespace shader_sources {

namespace {

// Reshapes a stroke alpha by a strength scale. The scale is first pulled toward zero where alpha
// is under 0.05, reaching zero at 0.01 and below, and is limited to 0..2. A scale of 1 returns
// alpha unchanged. Above 1 the result moves toward a hard step whose threshold falls from 0.4 to
// 0.1, so scale 2 gives smoothstep(0.1, 0.2, alpha). Below 1 it moves toward zero, so scale 0
// gives 0. The oil passes pass flow * 2, so a flow of 0.5 is neutral.
constexpr const char* kScaleAlpha = R"(
float scaleAlpha(float alpha, float scale) {
    alpha = clamp(alpha, 0.0, 1.0);
    scale = clamp(scale * smoothstep(0.01, 0.05, alpha), 0.0, 2.0);
    float result;
    if (scale > 1.0) {
        float s = scale - 1.0;
        float th = mix(0.4, 0.1, s);
        result = mix(alpha, smoothstep(th, th + 0.1, alpha), s);
    } else {
        float envelope = smoothstep(0.0, 1.0, scale);
        float s = 1.0 - scale;
        result = mix(alpha, smoothstep(0.9 * s, 1.0, alpha) * envelope, s);
    }
    return clamp(result, 0.0, 1.0);
}
)";

// Steps 2 to 9 of the oil stroke, once the two exemplar alphas are known.
// color carries the paint colour as (L*, a*, b*, alpha).
constexpr const char* kOilStrokeMain = R"(
    vec4 blended = t1 * b1 + t2 * b2;
    float alpha = a1 * b1 + a2 * b2;
    vec3 fg;
    if (alpha < 0.001) {
        fg = vec3(0.0);
        alpha = 0.0;
    } else {
        fg = clamp((blended.rgb - (1.0 - alpha)) / alpha, 0.0, 1.0);
    }
    float L = clamp(rgbToLab(fg).x, 0.0, 100.0);
    float sa = scaleAlpha(alpha, flow * 2.0);
    float composite = pow(min(alpha, sa), 1.5);
    composite = mix(alpha, composite, clamp((flow - 0.05) / (0.08 - 0.05), 0.0, 1.0));
    if (clamp(composite, 0.0, 1.0) < DISCARD_BELOW) discard;
    float strokeAlpha = clamp(sa * composite / clamp(composite, 0.0, 1.0), 0.0, 1.0);
    float strokeL = clamp(L * composite / clamp(composite, 0.0, 1.0), 0.0, 100.0);
    float lightness = clamp(strokeL, 0.0, 100.0);
    float amount = (100.0 - lightness) / 100.0 * 1.5;
    lightness = clamp(lightness + color.x - averageLuminance, 0.0, 100.0);
    vec3 rgb = labToRgb(vec3(lightness, color.y * amount, color.z * amount));
    gl_FragColor = vec4(rgb * strokeAlpha, strokeAlpha) * color.a * varAlphaFactors.z;
}
)";

// Returns the shared tail of the oil and playdoh main functions, with its single DISCARD_BELOW
// placeholder replaced by the caller's GLSL float literal. The tail un-blends the weighted
// exemplar samples from a white ground: alpha 0.5 with blended 0.75 gives fg 0.5. A flow at or
// under 0.05 keeps the raw alpha as composite, and one at 0.08 or above uses the full shaped
// value. Fragments whose clamped composite falls under the threshold are discarded, which also
// keeps the later divisions by clamp(composite) away from zero.
std::string oilStrokeMain(const char* discardBelow) {
    std::string body = kOilStrokeMain;
    const std::string placeholder = "DISCARD_BELOW";
    body.replace(body.find(placeholder), placeholder.size(), discardBelow);
    return body;
}

} // namespace

// Stores the three oil-family fragment sources under keys of the form shaderSourceKey builds, so
// the table's "oilPaint", "playdohPaint" and "oilBrush" fragment names reach them. The playdoh
// source takes each exemplar alpha from the red channel of exemplar_alpha times one minus that of
// exemplar_mask. It zeroes both alphas when neither weighted alpha reaches 0.1 and discards below
// 0.003 instead of 0.01.
void addOilSources(ShaderSourceMap& sources) {
    // Assembled in the order the program class needs: declarations first, then the L*a*b* and
    // scaleAlpha helpers, then the opening of main, whose closing brace comes from oilStrokeMain.
    // The tail scales color's a* and b* by (100 - L*) / 100 * 1.5, using the sampled L*, so a
    // sample with L* 100 gets no chroma and one with L* 0 gets 1.5 times. It then shifts L* by
    // color.x minus averageLuminance.
    addSource(sources, "kOilPaintFragmentShader", std::string(R"(
precision highp float;
varying vec4 varTexcoord;
varying vec4 varAlphaFactors;
uniform sampler2D exemplar_atlas;
uniform sampler2D exemplar_alpha;
uniform highp vec4 color;
uniform highp float averageLuminance;
uniform highp float flow;
)") + glsl::kLab + kScaleAlpha + R"(
void main() {
    vec4 t1 = texture2D(exemplar_atlas, varTexcoord.xy, 0.0);
    vec4 t2 = texture2D(exemplar_atlas, varTexcoord.zw, 0.0);
    float b1 = varAlphaFactors.x;
    float b2 = varAlphaFactors.y;
    float a1 = texture2D(exemplar_alpha, varTexcoord.xy, 0.0).a;
    float a2 = texture2D(exemplar_alpha, varTexcoord.zw, 0.0).a;
)" + oilStrokeMain("0.01"));

    // Kept at high precision: the L*a*b* arithmetic does not fit half floats.
    addSource(sources, "kPlaydohPaintFragmentShader", std::string(R"(
precision highp float;
varying vec4 varTexcoord;
varying vec4 varAlphaFactors;
uniform sampler2D exemplar_atlas;
uniform sampler2D exemplar_alpha;
uniform sampler2D exemplar_mask;
uniform highp vec4 color;
uniform highp float averageLuminance;
uniform highp float flow;
)") + glsl::kLab + kScaleAlpha + R"(
void main() {
    vec4 t1 = texture2D(exemplar_atlas, varTexcoord.xy, 0.0);
    vec4 t2 = texture2D(exemplar_atlas, varTexcoord.zw, 0.0);
    float b1 = varAlphaFactors.x;
    float b2 = varAlphaFactors.y;
    float a1 = texture2D(exemplar_alpha, varTexcoord.xy, 0.0).r *
               (1.0 - texture2D(exemplar_mask, varTexcoord.xy, 0.0).r);
    float a2 = texture2D(exemplar_alpha, varTexcoord.zw, 0.0).r *
               (1.0 - texture2D(exemplar_mask, varTexcoord.zw, 0.0).r);
    if (b1 * a1 < 0.1 && b2 * a2 < 0.1) {
        a1 = 0.0;
        a2 = 0.0;
    }
)" + oilStrokeMain("0.003"));

    // Chooses one blend by paintingMode. Modes 0 to 5 mix active and smudge samples, and all but
    // mode 2 keep the active sample outside the tip. Modes 20 to 26 combine the colour, layer and
    // active samples, all but mode 22 weighting by the tip. Any other value adds the tip texture
    // scaled by opacitys[0] to the active-over-layer colour scaled by opacitys[1]. Only mode 0
    // treats the tip as a hard mask, set where its alpha exceeds 0.05. Mode 23 divides by the
    // combined alpha only when that alpha is above zero.
    addSource(sources, "kOilBrushFragmentShader", R"(
precision highp float;
varying vec2 canvasTexcoord;
varying vec2 smudgeTexcoord;
varying vec2 tipTexcoord;
uniform sampler2D layerTexture;
uniform sampler2D activeTexture;
uniform sampler2D smudgeTexture;
uniform sampler2D tipTexture;
uniform int paintingMode;
uniform lowp vec4 color;
uniform lowp vec4 opacitys;

void main() {
    vec2 S = smudgeTexcoord;
    vec2 V = canvasTexcoord;
    float tip = texture2D(tipTexture, tipTexcoord, 0.0).a;
    float tipB = tip > 0.05 ? 1.0 : 0.0;
    vec4 col = vec4(color.rgb, 1.0);
    float o0 = opacitys[0];
    float o1 = opacitys[1];
    vec4 actS = texture2D(activeTexture, S, 0.0);
    vec4 smuS = texture2D(smudgeTexture, S, 0.0);
    vec4 layS = texture2D(layerTexture, S, 0.0);
    vec4 actV = texture2D(activeTexture, V, 0.0);
    vec4 smuV = texture2D(smudgeTexture, V, 0.0);
    vec4 x;
    vec4 y;
    vec4 result;
    if (paintingMode == 0) {
        x = actS * (1.0 - smuS.a * 0.9) + smuS * 0.9;
        result = x * tipB + actS * (1.0 - tipB);
    } else if (paintingMode == 1) {
        x = smuV * 0.6 + actV * 0.4;
        y = col * (1.0 - x.a * o1) + x * o1;
        result = y * tip + actV * (1.0 - tip);
    } else if (paintingMode == 2) {
        result = actS * (1.0 - smuS.a * 0.5) + smuS * 0.5;
    } else if (paintingMode == 3) {
        x = (smuV + actV) * 0.5;
        result = x * tip + actV * (1.0 - tip);
    } else if (paintingMode == 4) {
        x = actS * (1.0 - smuS.a * 0.5) + smuS * 0.5;
        result = x * tip + actS * (1.0 - tip);
    } else if (paintingMode == 5) {
        x = smuS * (1.0 - o0) + actS * o0;
        y = col * (1.0 - x.a * o1) + x * o1;
        result = y * tip + actS * (1.0 - tip);
    } else if (paintingMode == 20) {
        x = actS + layS * (1.0 - actS.a);
        y = x * o0 + col * (1.0 - x.a * o0);
        result = y * tip;
    } else if (paintingMode == 21) {
        result = actS * tip;
    } else if (paintingMode == 22) {
        x = actS + layS * (1.0 - actS.a);
        result = col * (1.0 - o1 * x.a) * o0 + x * o1;
    } else if (paintingMode == 23) {
        float a = actS.a + layS.a * (1.0 - actS.a);
        if (a > 0.0) {
            x = vec4((actS.rgb * actS.a + layS.rgb * layS.a * (1.0 - actS.a)) / a, a);
        } else {
            x = vec4(0.0);
        }
        result = (col * (1.0 - o1 * x.a) * o0 + x * o1) * tip;
    } else if (paintingMode == 24) {
        x = actS + layS * (1.0 - actS.a);
        result = (col * o0 + x * o1) * tip;
    } else if (paintingMode == 25) {
        float k = tip * o0;
        result = actV * (1.0 - k) + actS * k;
    } else if (paintingMode == 26) {
        result = vec4(0.0, 0.0, 0.0, tip * o0);
    } else {
        x = actS + layS * (1.0 - actS.a);
        result = (texture2D(tipTexture, tipTexcoord, 0.0) * o0 + x * o1) * tip;
    }
    gl_FragColor = result;
}
)");
}

} // namespace shader_sources
