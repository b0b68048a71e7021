// Fragment sources of the wet and colour-mask passes that show and commit
// wet and masked strokes. d is the destination texel, src the stroke
// texel, m2 the second mask's coverage.

#include "engine/shaders/GLSLChunks.h"
#include "engine/shaders/ShaderSourceFamilies.h"

#include <string>

namespace shader_sources {

namespace {

// The edge modes below 10 darken the paint colour towards the mask's edge;
// with maskAlpha, the modes from 10 shape the mask's coverage.
constexpr const char* kEdgeModeMain = R"(
void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    vec4 src = texture2D(mask, varTexcoord, 0.0);
    float m = texture2D(mask2, varTexcoord, 0.0).a;
    if (m <= 0.0) {
        gl_FragColor = OUTSIDE_MASK;
        return;
    }
    float mEdge = 1.0;
    vec3 k = color.rgb;
    float mA = m;
    if (edgeMode < 10 && edge > 0.0) {
        if (edgeMode == 0) {
            mEdge = clamp(sqrt(m), 1.0 - edge, 1.0);
        } else if (edgeMode == 1) {
            if (m < 0.95) mEdge = clamp(sqrt(1.0 - m), 1.0 - edge, 1.0);
        } else if (edgeMode == 2) {
            mEdge = 1.0 - m * edge;
        } else if (edgeMode == 3) {
            if (m < 1.0) {
                src.a = clamp(src.a * (0.1 + m), 0.0, 1.0);
                mEdge = clamp(1.0 - m * edge, 0.0, 1.0);
            } else {
                mEdge = clamp(1.0 - src.a * edge, 0.0, 1.0);
            }
        }
        vec3 hsv = rgbToHsv(k);
        hsv.z = hsv.z * mEdge;
        k = hsvToRgb(hsv);
    }
    if (maskAlpha) {
        if (edgeMode == 10) {
            mA = edge == 0.0 ? 1.0 : edge * floor(m / edge);
        } else if (edgeMode == 11) {
            mA = 0.7 * floor(m / 0.7) * (1.0 + mod(m, 0.25));
        } else if (edgeMode == 12) {
            mA = 0.9 * floor(m / 0.9) * (1.0 + mod(m, 0.05));
        } else if (edgeMode == 13) {
            mA = 0.9 * floor(m / 0.9);
        } else if (edgeMode == 14) {
            mA = m > 0.4 ? 0.6 + 0.4 * m : 0.0;
        } else if (edgeMode == 15) {
            mA = 0.9 * floor(m / 0.9) * (1.0 - mod(m, 0.1));
        } else if (edgeMode == 16) {
            mA = 0.9 * floor(m / 0.9) * (1.0 - mod(m, 0.99));
        } else if (edgeMode == 17) {
            float n = (1.0 - edge) * 0.6;
            mA = edge == 0.0 ? 1.0 : edge * floor(m / edge) * (1.0 + mod(m, n));
        } else if (edgeMode == 18) {
            mA = edge == 0.0 ? 1.0 : edge * floor(m / edge) * (1.0 - mod(m, 0.1));
        } else if (edgeMode == 19) {
            mA = m > edge ? m : 0.0;
        }
    }
    float s = src.a * color.a;
    if (maskAlpha) s = s * mA;
    RESULT
}
)";

// Builds two variants from one body. The display variant declares opacity, includes kDisplayFinish
// and leaves transparent outside mask2. The commit variant includes kStraightOver, puts the edged
// colour over d and keeps d outside mask2. Both variants include the kHSV chunk, which the
// darkening modes call.
std::string edgeModeSource(bool forDisplay) {
    std::string text = R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
uniform sampler2D mask2;
)";
    if (forDisplay) text += "uniform float opacity;\n";
    text += R"(uniform lowp vec4 color;
uniform __bool lockAlpha;
uniform __bool maskAlpha;
uniform float edge;
uniform int edgeMode;
uniform float maskWet;
)";
    text += glsl::kHSV;
    // Exactly one finishing chunk is included, and it matches the function the RESULT text calls.
    text += forDisplay ? glsl::kDisplayFinish : glsl::kStraightOver;
    // Worked values for the edge modes: mode 0 with edge 0.3 and m = 0.25 gives mEdge = clamp(0.5,
    // 0.7, 1) = 0.7, so the HSV value falls by 30%. Mode 10 with edge 0.25 and m = 0.6 quantises
    // coverage to 0.25 * floor(2.4) = 0.5. Mode 19 keeps m only above edge.
    std::string body = kEdgeModeMain;
    auto replace = [&body](const std::string& from, const std::string& to) {
        // Each placeholder must appear in kEdgeModeMain. If find returns npos,
        // std::string::replace throws std::out_of_range, so a renamed placeholder fails on the
        // first build.
        body.replace(body.find(from), from.size(), to);
    };
    // Outside mask2, the display variant leaves nothing and the commit variant keeps the
    // destination texel.
    replace("OUTSIDE_MASK", forDisplay ? "vec4(0.0)" : "d");
    // The display variant finishes colour k with coverage s. The commit variant puts k over d with
    // straightOver and, with lockAlpha, keeps d's alpha.
    replace("RESULT", forDisplay ? "gl_FragColor = displayFinish(vec4(k, s));"
                                 : "vec4 c = straightOver(k, s, d);\n"
                                   "    if (lockAlpha) c.a = d.a;\n"
                                   "    gl_FragColor = c;");
    return text + body;
}

// The active stroke over the wet paint, inside either mask.
std::string wetMaskSource(bool marker) {
    // Both variants read the active stroke, the wet texture and both masks. The marker variant
    // joins the masks as ma + mw * (1 - ma), so 0.5 and 0.5 give 0.75. The other variant leaves
    // transparent where both masks are empty and, with maskAlpha, scales coverage by the active
    // mask alone.
    std::string text = std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D activeTexture;
uniform sampler2D wetTexture;
uniform sampler2D activeMask;
uniform sampler2D wetMask;
uniform float opacity;
uniform lowp vec4 color;
uniform __bool lockAlpha;
uniform __bool maskAlpha;
)") + glsl::kStraightOver +
                       glsl::kDisplayFinish;
    text += R"(
void main() {
    vec4 src = texture2D(activeTexture, varTexcoord, 0.0);
    vec4 d = texture2D(wetTexture, varTexcoord, 0.0);
    float ma = texture2D(activeMask, varTexcoord, 0.0).a;
    float mw = texture2D(wetMask, varTexcoord, 0.0).a;
)";
    if (marker) {
        text += R"(
    float m = ma + mw * (1.0 - ma);
    vec4 c = straightOver(color.rgb, src.a * color.a * m, d);
    if (lockAlpha) c.a = d.a;
    gl_FragColor = displayFinish(c);
}
)";
    } else {
        // Here mw only decides whether the pixel is drawn; the coverage itself never includes it.
        text += R"(
    if (max(ma, mw) <= 0.0) {
        gl_FragColor = vec4(0.0);
        return;
    }
    float s = src.a * color.a;
    if (maskAlpha) s = s * ma;
    vec4 c = straightOver(color.rgb, s, d);
    if (lockAlpha) c.a = d.a;
    gl_FragColor = displayFinish(c);
}
)";
    }
    return text;
}

} // namespace

void addWetSources(ShaderSourceMap& sources) {
    // Paints the uniform colour over the texture, using the mask's alpha times color.a as
    // coverage, then finishes the result for display. With lockAlpha, the texture's alpha is kept.
    addSource(sources, "kColorBlitFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
uniform float opacity;
uniform lowp vec4 color;
uniform __bool lockAlpha;
)") + glsl::kStraightOver + glsl::kDisplayFinish + R"(
void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    vec4 src = texture2D(mask, varTexcoord, 0.0);
    vec4 c = straightOver(color.rgb, src.a * color.a, d);
    if (lockAlpha) c.a = d.a;
    gl_FragColor = displayFinish(c);
}
)");

    // The destination texture is not read here. Only the colour with its coverage, optionally
    // scaled by mask2, goes to displayFinish, and nothing is drawn outside mask2.
    addSource(sources, "kColorMaskBlitFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
uniform sampler2D mask2;
uniform float opacity;
uniform lowp vec4 color;
uniform __bool lockAlpha;
uniform __bool maskAlpha;
)") + glsl::kDisplayFinish + R"(
void main() {
    vec4 src = texture2D(mask, varTexcoord, 0.0);
    float m2 = texture2D(mask2, varTexcoord, 0.0).a;
    if (m2 <= 0.0) {
        gl_FragColor = vec4(0.0);
        return;
    }
    float a = src.a * color.a;
    if (maskAlpha) a = a * m2;
    gl_FragColor = displayFinish(vec4(color.rgb, a));
}
)");

    // The commit counterpart of kColorMaskBlitFragmentShader. It keeps d outside mask2 and
    // otherwise puts the colour over d instead of finishing it for display.
    addSource(sources, "kCompositeColorMaskFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
uniform sampler2D mask2;
uniform lowp vec4 color;
uniform __bool lockAlpha;
uniform __bool maskAlpha;
)") + glsl::kStraightOver + R"(
void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    vec4 src = texture2D(mask, varTexcoord, 0.0);
    float m2 = texture2D(mask2, varTexcoord, 0.0).a;
    if (m2 <= 0.0) {
        gl_FragColor = d;
        return;
    }
    float s = src.a * color.a;
    if (maskAlpha) s = s * m2;
    vec4 c = straightOver(color.rgb, s, d);
    if (lockAlpha) c.a = d.a;
    gl_FragColor = c;
}
)");

    // Each pair shares one generated body. For the edge sources, false gives the commit text and
    // true the display text. For the wet masks, false gives the colour variant and true the marker
    // one.
    addSource(sources, "kCompositeColorMaskEdgeFragmentShader", edgeModeSource(false));
    addSource(sources, "kColorMaskEdgeBlitFragmentShader", edgeModeSource(true));
    addSource(sources, "kColorWetMaskBlitFragmentShader", wetMaskSource(false));
    addSource(sources, "kMarkerWetMaskBlitFragmentShader", wetMaskSource(true));

    // Takes its colour from the mask texture's rgb and its coverage from that texture's alpha
    // times the layer mask. Where the layer mask is empty, d is kept unchanged.
    addSource(sources, "kColorWetCommitFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;
uniform sampler2D activeMask;
uniform sampler2D layerMask;
uniform float opacity;
uniform vec4 color;
uniform __bool lockAlpha;
)") + glsl::kStraightOver + R"(
void main() {
    vec4 d = texture2D(texture, varTexcoord, 0.0);
    float lm = texture2D(layerMask, varTexcoord, 0.0).a;
    if (lm <= 0.0) {
        gl_FragColor = d;
        return;
    }
    vec4 src = texture2D(mask, varTexcoord, 0.0);
    vec4 c = straightOver(src.rgb, src.a * lm, d);
    if (lockAlpha) c.a = d.a;
    gl_FragColor = c;
}
)");

    // w is the source colour un-premultiplied and made opaque. The grain's red channel g gives a =
    // g + (1 - g)², so g = 0.5 gives 0.75; a is then scaled by the source alpha and 1.4 and capped
    // at 1. The edge alpha times 1.3, capped at 1, weights k. When any channel of k exceeds 1, k
    // is divided by the largest one before straightOver.
    addSource(sources, "kGrainMergeFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform sampler2D edgeImageTexture;
)") + glsl::kStraightOver + R"(
void main() {
    vec4 src = texture2D(inputImageTexture, varTexcoord, 0.0);
    vec4 g = texture2D(inputImageTexture1, varTexcoord, 0.0);
    vec4 e = texture2D(edgeImageTexture, varTexcoord, 0.0);
    vec4 w = src.a > 0.0 ? vec4(src.rgb / src.a, 1.0) : vec4(0.0);
    float a = g.r;
    a = a + (1.0 - a) * (1.0 - a);
    a = min(1.0, a * src.a * 1.4);
    w = w.a > 0.0 ? w * a : -(src * e);
    float a2 = min(1.0, e.a * 1.3);
    vec4 k = w.a > 0.0 ? vec4(w.rgb / w.a, 1.0) * a2 : vec4(0.0);
    float largest = max(max(k.r, k.g), max(k.b, k.a));
    if (largest > 1.0) k = k / largest;
    gl_FragColor = straightOver(k.rgb, k.a, w);
}
)");
}

} // namespace shader_sources
