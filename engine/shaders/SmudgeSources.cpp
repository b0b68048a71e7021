// Fragment sources of the smudge passes.

#include "engine/shaders/GLSLChunks.h"
#include "engine/shaders/ShaderSourceFamilies.h"

#include <string>

namespace shader_sources {

void addSmudgeSources(ShaderSourceMap& sources) {
    // Averages the canvas along the line from this texel of the smudge
    // buffer back towards its centre. The walks are bounded by a constant
    // and stop at the radius, as GLSL ES 1.00 requires.
    addSource(sources, "kSmudgeCopyFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D smudge;
uniform sampler2D mask;
uniform highp vec2 orgPos;
uniform highp vec2 smSize;
uniform highp float absord;
uniform highp float drop;
uniform lowp vec4 color;
uniform __bool firstTap;
uniform highp float pad;
uniform highp float radius;

const int kMaxSteps = 512;

void main() {
    vec2 uv = varTexcoord;
    vec2 p = orgPos + uv * smSize;
    vec4 sum = texture2D(texture, p, 0.0);
    float count = 1.0;
    float dx = uv.x - 0.5;
    float dy = uv.y - 0.5;
    float sx = sign(dx) * smSize.x;
    float sy = sign(dy) * smSize.y;
    float nx = abs(dx) / (2.0 * pad);
    float ny = abs(dy) / (2.0 * pad);

    float xLimit = min(abs(dx), radius);
    for (int n = 0; n < kMaxSteps; n++) {
        float x = float(n) * pad;
        if (x >= xLimit) break;
        float y = nx >= pad ? ny / nx * x : x;
        sum += texture2D(texture, p - vec2(sx * x, sy * y), 0.0);
        count += 1.0;
    }
    float yLimit = min(abs(dy), radius);
    for (int n = 0; n < kMaxSteps; n++) {
        float y = float(n) * pad;
        if (y >= yLimit) break;
        float x = ny >= pad ? nx / ny * y : y;
        sum += texture2D(texture, p - vec2(sx * x, sy * y), 0.0);
        count += 1.0;
    }
    vec4 average = sum / count;
    if (firstTap) {
        gl_FragColor = average;
    } else {
        gl_FragColor = average * 0.5 + texture2D(smudge, uv, 0.0) * 0.5;
    }
}
)");

    // Writes the smudge buffer back over the screen. The weight r sets the smudge alpha against
    // the screen alpha and is scaled by the mask. For example, src.a = 0.6, d.a = 0.3 and mask 1
    // give r = 0.6 / 0.91 ≈ 0.66. The 0.01 keeps the divisor above zero when both texels are
    // empty.
    addSource(sources, "kSmudgeBackFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D screen;
uniform sampler2D smudge;
uniform sampler2D mask;
uniform highp vec2 orgPos;
uniform highp vec2 smSize;

void main() {
    vec2 uv = varTexcoord;
    vec4 src = texture2D(smudge, uv, 0.0);
    vec4 d = texture2D(screen, orgPos + uv * smSize, 0.0);
    float r = src.a / (src.a + d.a + 0.01) * texture2D(mask, uv, 0.0).a;
    gl_FragColor = src * r + d * (1.0 - r);
}
)");

    // The kLab chunk is placed before main, which calls rgbToLab and labToRgb. drop moves c from
    // the smudge texel towards the canvas texel mixed with brushColor. c is un-premultiplied (zero
    // below alpha 0.01), its Lab lightness is scaled by 0.8, and it is premultiplied again. The
    // weight a favours the smudge buffer: sm.a = 0.5 with t.a = 1 gives 1.005 / 2.01 = 0.5, and
    // two empty texels also give 0.5. tm scales the whole result by the texture mask.
    addSource(sources, "kSmudgeCopyWithMaskFragmentShader", std::string(R"(
precision highp float;
varying vec2 varSrcTexcoord;
varying vec2 varSmudgeTexcoord;
uniform sampler2D texture;
uniform sampler2D smudge;
uniform sampler2D textureMask;
uniform sampler2D smudgeMask;
uniform vec4 brushColor;
uniform float drop;
uniform __bool hasTextureMask;
uniform __bool hasSmudgeMask;
)") + glsl::kLab + R"(
void main() {
    vec4 t = texture2D(texture, varSrcTexcoord, 0.0);
    vec4 sm = texture2D(smudge, varSmudgeTexcoord, 0.0);
    float tm = hasTextureMask ? texture2D(textureMask, varSrcTexcoord, 0.0).a : 1.0;
    float mm = hasSmudgeMask ? texture2D(smudgeMask, varSmudgeTexcoord, 0.0).a : 1.0;
    vec4 c = mix(sm, mix(brushColor, t, t.a * 0.5), drop);
    vec3 k = c.a < 0.01 ? vec3(0.0) : c.rgb / c.a;
    vec3 lab = rgbToLab(k);
    lab.x = lab.x * 0.8;
    k = labToRgb(lab);
    c = vec4(k, 1.0) * c.a;
    float a = (sm.a * 2.0 + 0.005) / (sm.a * 2.0 + t.a + 0.01);
    gl_FragColor = mix(t, c, a * mm * 0.8) * tm;
}
)");

    // The write-back half of the masked pair passes the smudge texel at varSmudgeTexcoord straight
    // through.
    addSource(sources, "kSmudgeBackWithMaskFragmentShader", R"(
precision highp float;
varying vec2 varSrcTexcoord;
varying vec2 varSmudgeTexcoord;
uniform sampler2D smudge;
uniform sampler2D textureMask;
uniform sampler2D smudgeMask;
uniform float drop;
uniform __bool hasTextureMask;
uniform __bool hasSmudgeMask;

void main() {
    gl_FragColor = texture2D(smudge, varSmudgeTexcoord, 0.0);
}
)");
}

} // namespace shader_sources
