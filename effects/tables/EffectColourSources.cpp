// Fragment stages that work on one sample per input: copies, tone and
// colour changes, and the blends of two or three inputs.

#include "effects/tables/EffectTables.h"
#include "engine/shaders/ShaderSourceFamilies.h"

namespace effect_sources {

// Registers every one-sample stage of this file under its name in the map.
void addColourSources(ShaderSourceMap& sources) {
    using shader_sources::addSource;
    // Copies the input unchanged, alpha included.
    addSource(sources, "kPassthroughFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main() {
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate);
}
)");

    // Layers hold straight (not premultiplied) colour, and an effect's
    // result replaces the layer's pixels: a stage that recolours keeps the
    // alpha it read, so the clear parts of a layer stay clear.
    addSource(sources, "kGrayFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    float average = 0.33333 * (src.r + src.g + src.b);
    gl_FragColor = vec4(vec3(average), src.a);
}
)");

    // The darkness a falls as the average l rises. Below 0.5 it is 1 - 1.2 * l * l; from 0.5 up it
    // is 1 - 2 * l, floored at 0; the grey is 1 - a. For l = 0.25, a = 0.925 and the grey is
    // 0.075; for l = 0.75, a is 0 and the grey is white. Unlike the stages that keep the alpha
    // they read, this one scales the whole result, alpha included, by the source alpha.
    addSource(sources, "kBlackFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    float l = 0.33333 * (src.r + src.g + src.b);
    float a = l < 0.5 ? 1.0 - 1.2 * l * l : 1.0 - 2.0 * l;
    a = max(a, 0.0);
    gl_FragColor = vec4(vec3(1.0 - a), 1.0) * src.a;
}
)");

    // Spreads each channel away from 0.5 by the factor. With contrast 2, 0.7 becomes 0.9 and 0.3
    // becomes 0.1; contrast 1 changes nothing, and contrast 0 gives flat grey. Alpha is kept.
    addSource(sources, "kContrastFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float contrast;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4((src.rgb - vec3(0.5)) * contrast + vec3(0.5), src.a);
}
)");

    // Each colour channel becomes 1 minus itself; alpha is kept, so clear pixels stay clear.
    addSource(sources, "kColorInvertFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(vec3(1.0) - src.rgb, src.a);
}
)");

    // The grey is a weighted sum of the channels, with green counting most and blue least. The
    // weights add to 1, so white stays white.
    addSource(sources, "kLuminanceFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
const vec3 W = vec3(0.2125, 0.7154, 0.0721);

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(vec3(dot(src.rgb, W)), src.a);
}
)");

    // Shifts all three channels together toward a luminance of 0.5, by rangeReduction of the gap.
    // With rangeReduction 0.5, a pixel of luminance 0.9 moves by (0.5 - 0.9) * 0.5 = -0.2. Because
    // the shift is equal, the differences between channels are kept.
    addSource(sources, "kLuminanceRangeFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float rangeReduction;
const vec3 W = vec3(0.2125, 0.7154, 0.0721);

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    float shift = (0.5 - dot(src.rgb, W)) * rangeReduction;
    gl_FragColor = vec4(src.rgb + vec3(shift), src.a);
}
)");

    // The default precision is low, but the sample and the comparison are high. A weighted
    // luminance at or above threshold gives white and one below it gives black, so threshold 0
    // makes everything white and a threshold above 1 makes everything black. Alpha is kept.
    addSource(sources, "kBinarizationFragmentShader", R"(
precision lowp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float threshold;
const highp vec3 W = vec3(0.299, 0.587, 0.114);

void main() {
    highp vec4 src = texture2D(inputImageTexture, textureCoordinate);
    highp float v = dot(src.rgb, W) >= threshold ? 1.0 : 0.0;
    gl_FragColor = vec4(vec3(v), src.a);
}
)");

    // The stage keeps the edge uniforms of its table entry, but the result
    // is the plain quantisation: edges are not darkened.
    addSource(sources, "kToonFragmentShader", R"(
precision highp float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float texelWidth;
uniform float texelHeight;
uniform float threshold;
uniform float quantizationLevels;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    vec3 levels = __floor(src.rgb * quantizationLevels + vec3(0.5)) / quantizationLevels;
    gl_FragColor = vec4(levels, src.a);
}
)");

    // Each component is rounded to the nearest of colorLevels steps. src is the whole vec4, so
    // alpha is quantised too. With 4 levels, 0.3 becomes floor(1.7) / 4 = 0.25 and 0.9 becomes
    // floor(4.1) / 4 = 1.0.
    addSource(sources, "kPosterizeFragmentShader", R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float colorLevels;

void main() {
    highp vec4 src = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = __floor(src * colorLevels + vec4(0.5)) / colorLevels;
}
)");

    // The distance from vignetteCenter, in texture coordinates, goes through smoothstep. At or
    // below vignetteStart the pixel is unchanged, at or beyond vignetteEnd it is the vignette
    // colour, and between the two it blends smoothly. Alpha is kept.
    addSource(sources, "kVignetteFragmentShader", R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp vec2 vignetteCenter;
uniform highp vec3 vignetteColor;
uniform highp float vignetteStart;
uniform highp float vignetteEnd;

void main() {
    highp vec4 src = texture2D(inputImageTexture, textureCoordinate);
    highp float d = distance(textureCoordinate, vignetteCenter);
    highp float t = smoothstep(vignetteStart, vignetteEnd, d);
    gl_FragColor = vec4(mix(src.rgb, vignetteColor, t), src.a);
}
)");

    // Hue and saturation come only from the color uniform, and the source's red channel sets the
    // rest. The value is scaled by 1 - red, and the whole colour is multiplied by an alpha of red
    // + 0.2, clamped. Red 0 gives the full colour at alpha 0.2; red 0.8 gives a fifth of its value
    // at alpha 1. toHSV returns a hue in degrees below 360, so fromHSV's zero fallback is not
    // reached from it.
    addSource(sources, "kAreaColorFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec4 color;

vec3 toHSV(vec3 c) {
    float hi = max(c.r, max(c.g, c.b));
    float lo = min(c.r, min(c.g, c.b));
    float delta = hi - lo;
    float s = hi > 0.0 ? delta / hi : 0.0;
    float h = 0.0;
    if (delta > 0.0) {
        if (c.r == hi) {
            h = 60.0 * (c.g - c.b) / delta;
            if (c.g < c.b) h += 360.0;
        } else if (c.g == hi) {
            h = 60.0 * (c.b - c.r) / delta + 120.0;
        } else {
            h = 60.0 * (c.r - c.g) / delta + 240.0;
        }
    } else {
        s = 0.0;
    }
    return vec3(h, s, hi);
}

vec3 fromHSV(vec3 hsv) {
    float h = hsv.x, s = hsv.y, v = hsv.z;
    float sector = __floor(h / 60.0);
    float f = h / 60.0 - sector;
    float p = v * (1.0 - s);
    float q = v * (1.0 - f * s);
    float t = v * (1.0 - (1.0 - f) * s);
    return sector == 0.0 ? vec3(v, t, p)
         : sector == 1.0 ? vec3(q, v, p)
         : sector == 2.0 ? vec3(p, v, t)
         : sector == 3.0 ? vec3(p, q, v)
         : sector == 4.0 ? vec3(t, p, v)
         : sector == 5.0 ? vec3(v, p, q)
         : vec3(0.0);
}

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    vec3 hsv = toHSV(color.rgb);
    hsv.z *= 1.0 - src.r;
    float a = clamp(src.r + 0.2, 0.0, 1.0);
    gl_FragColor = vec4(fromHSV(hsv), 1.0) * a;
}
)");

    // Each channel is weighted by its own value, not by luminance. The shadow, midtone and
    // highlight weights peak at k = 0.7 where a channel is near 0, 0.5 and 1. For a channel of
    // 0.5, the shadow weight is clamp(-0.168) = 0 and the midtones get the full 0.7 of
    // midtonesShift. The sum is clamped to 0..1. With preserveLuminosity, the HSL lightness is
    // then set back to the source's (max + min) / 2. In toHSL a grey input divides by zero in
    // terms that go unused, and the final selection returns (0, 0, l).
    addSource(sources, "kColorBalanceFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec3 shadowsShift;
uniform vec3 midtonesShift;
uniform vec3 highlightsShift;
uniform __bool preserveLuminosity;

// Written with selections rather than early returns: the software
// renderer runs every branch of a divergent block, so this is much faster.
vec3 toHSL(vec3 c) {
    float hi = max(max(c.r, c.g), c.b);
    float lo = min(min(c.r, c.g), c.b);
    float delta = hi - lo;
    float l = (hi + lo) / 2.0;
    float s = l < 0.5 ? delta / (hi + lo) : delta / (2.0 - hi - lo);
    vec3 d = ((vec3(hi) - c) / 6.0 + vec3(delta / 2.0)) / delta;
    float h = c.r == hi ? d.b - d.g : (c.g == hi ? 1.0 / 3.0 + d.r - d.b : 2.0 / 3.0 + d.g - d.r);
    h = h < 0.0 ? h + 1.0 : (h > 1.0 ? h - 1.0 : h);
    return delta == 0.0 ? vec3(0.0, 0.0, l) : vec3(h, s, l);
}

float hueToRGB(float f1, float f2, float h) {
    h = h < 0.0 ? h + 1.0 : (h > 1.0 ? h - 1.0 : h);
    return 6.0 * h < 1.0 ? f1 + (f2 - f1) * 6.0 * h
         : 2.0 * h < 1.0 ? f2
         : 3.0 * h < 2.0 ? f1 + (f2 - f1) * (2.0 / 3.0 - h) * 6.0
         : f1;
}

vec3 fromHSL(vec3 hsl) {
    float f2 = hsl.z < 0.5 ? hsl.z * (1.0 + hsl.y) : (hsl.z + hsl.y) - hsl.y * hsl.z;
    float f1 = 2.0 * hsl.z - f2;
    vec3 rgb = vec3(hueToRGB(f1, f2, hsl.x + 1.0 / 3.0), hueToRGB(f1, f2, hsl.x),
                    hueToRGB(f1, f2, hsl.x - 1.0 / 3.0));
    return hsl.y == 0.0 ? vec3(hsl.z) : rgb;
}

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    const float a = 0.25;
    const float b = 0.333;
    const float k = 0.7;
    vec3 L = src.rgb;
    vec3 shadows = shadowsShift * (clamp((L - b) / -a + 0.5, 0.0, 1.0) * k);
    vec3 midtones = midtonesShift * (clamp((L - b) / a + 0.5, 0.0, 1.0) *
                                     clamp((L + b - 1.0) / -a + 0.5, 0.0, 1.0) * k);
    vec3 highlights = highlightsShift * (clamp((L + b - 1.0) / a + 0.5, 0.0, 1.0) * k);
    vec3 n = clamp(src.rgb + shadows + midtones + highlights, 0.0, 1.0);
    if (preserveLuminosity) {
        vec3 hsl = toHSL(n);
        hsl.z = (max(max(src.r, src.g), src.b) + min(min(src.r, src.g), src.b)) / 2.0;
        n = fromHSL(hsl);
    }
    gl_FragColor = vec4(n, src.a);
}
)");

    // The colour is the nearest of the four; the alpha is the cell's own.
    addSource(sources, "kCGAColorspaceFragmentShader", R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main() {
    highp vec2 cell = vec2(1.0 / 200.0, 1.0 / 320.0);
    highp vec2 corner = textureCoordinate - __mod(textureCoordinate, cell);
    highp vec4 c = texture2D(inputImageTexture, corner);
    highp vec4 black = vec4(0.0, 0.0, 0.0, 1.0);
    highp vec4 white = vec4(1.0, 1.0, 1.0, 1.0);
    highp vec4 cyan = vec4(85.0 / 255.0, 1.0, 1.0, 1.0);
    highp vec4 magenta = vec4(1.0, 85.0 / 255.0, 1.0, 1.0);
    highp vec4 best = black;
    highp float bestDistance = distance(c, black);
    highp float d = distance(c, white);
    if (d < bestDistance) { best = white; bestDistance = d; }
    d = distance(c, cyan);
    if (d < bestDistance) { best = cyan; bestDistance = d; }
    d = distance(c, magenta);
    if (d < bestDistance) { best = magenta; bestDistance = d; }
    gl_FragColor = vec4(best.rgb, c.a);
}
)");

    // Each colour channel is an overlay of the second input on the first, chosen by the first
    // input's channel. At or below 0.5 it is 2 * t * b, above it 1 - 2 * (1 - t) * (1 - b); with b
    // = 0.25 and t = 0.5 that gives 0.25. Alpha is t.a + b.a * (1 - t.a). When both inputs are
    // fully clear the result is transparent black instead of a division by zero.
    addSource(sources, "kWaterblackFragmentShader", R"(
precision highp float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;

void main() {
    vec4 b = texture2D(inputImageTexture, textureCoordinate);
    vec4 t = texture2D(inputImageTexture2, textureCoordinate);
    vec3 low = 2.0 * t.rgb * b.rgb;
    vec3 high = vec3(1.0) - 2.0 * (vec3(1.0) - t.rgb) * (vec3(1.0) - b.rgb);
    vec3 c = vec3(b.r <= 0.5 ? low.r : high.r, b.g <= 0.5 ? low.g : high.g,
                  b.b <= 0.5 ? low.b : high.b);
    float A = t.a + b.a * (1.0 - t.a);
    gl_FragColor = A == 0.0 ? vec4(0.0) : vec4(c / A, A);
}
)");

    // Adds the difference from the blurred image, scaled by contrast, back onto the source. With
    // contrast 1, a source of 0.6 over a blur of 0.5 becomes 0.7. The result is opaque whatever
    // the source alpha.
    addSource(sources, "kContrastEnhanceFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D luminanceTexture;
uniform sampler2D blurImageTexture;
uniform float contrast;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    vec4 luminance = texture2D(luminanceTexture, textureCoordinate);
    vec4 b = texture2D(blurImageTexture, textureCoordinate);
    gl_FragColor = vec4((src.rgb - b.rgb) * contrast + src.rgb + luminance.rgb * 0.0, 1.0);
}
)");

    // Keeps only the difference from the blurred image, scaled and centred on 0.5. Flat areas turn
    // mid grey and detail shows as lighter or darker; with contrast 2, a source of 0.55 over a
    // blur of 0.5 gives 0.6. The output is opaque.
    addSource(sources, "kContrastHoldFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D blurImageTexture;
uniform float contrast;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    vec4 b = texture2D(blurImageTexture, textureCoordinate);
    gl_FragColor = vec4((src.rgb - b.rgb) * contrast + vec3(0.5), 1.0);
}
)");

    // k grows with the luminance gap between source and blur: k = |gap * contrast| / 0.3, clamped
    // to 1. The result mixes from the blur at k 0 to the source at k 1. With a gap of 0.05 and
    // contrast 2, k is one third. Flat areas take the blur and areas with detail keep the source;
    // alpha is mixed too.
    addSource(sources, "kHoldGassianBlurFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D blurImageTexture;
uniform float contrast;
const vec3 W = vec3(0.2125, 0.7154, 0.0721);

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    vec4 b = texture2D(blurImageTexture, textureCoordinate);
    float k = clamp(abs((dot(src.rgb, W) - dot(b.rgb, W)) * contrast) / 0.3, 0.0, 1.0);
    gl_FragColor = mix(b, src, k);
}
)");

    // Subtracts weight times the blur from the source and rescales by 1 - weight, so a flat area,
    // where source and blur agree, keeps its value. With weight 0.5, a source of 0.6 over a blur
    // of 0.4 becomes (0.6 - 0.2) / 0.5 = 0.8, while 0.5 over 0.5 stays 0.5. The effect grows
    // sharply as weight nears 1.
    addSource(sources, "kUSMSharpenFragmentShader", R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D blurImageTexture;
uniform float weight;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate);
    vec4 b = texture2D(blurImageTexture, textureCoordinate);
    gl_FragColor = (src - b * weight) / (1.0 - weight);
}
)");
}

} // namespace effect_sources
