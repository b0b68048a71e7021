#pragma once

// GLSL helper functions that several built-in sources share. Every source
// declares its inputs before the first function body, because the program
// class reads declarations only up to there; these chunks therefore go after
// the declarations and before main.

namespace glsl {

// Colour k laid with coverage s over the straight-alpha destination d.
inline constexpr const char* kStraightOver = R"(
vec4 straightOver(vec3 k, float s, vec4 d) {
    float a = s + d.a * (1.0 - s);
    if (a <= 0.0) return vec4(0.0);
    return vec4((k * s + d.rgb * d.a * (1.0 - s)) / a, a);
}
)";

// A premultiplied source laid over the straight-alpha destination d.
inline constexpr const char* kPremultipliedOver = R"(
vec4 premultipliedOver(vec4 src, vec4 d) {
    float a = src.a + d.a * (1.0 - src.a);
    if (a <= 0.0) return vec4(0.0);
    return vec4((src.rgb + d.rgb * d.a * (1.0 - src.a)) / a, a);
}
)";

// Scales alpha by the uniform opacity and premultiplies, for display.
inline constexpr const char* kDisplayFinish = R"(
vec4 displayFinish(vec4 c) {
    c.a = c.a * opacity;
    c.rgb = c.rgb * c.a;
    return c;
}
)";

// HSV with the hue in sextants 0..6.
inline constexpr const char* kHSV = R"(
vec3 rgbToHsv(vec3 c) {
    float maxC = max(c.r, max(c.g, c.b));
    float minC = min(c.r, min(c.g, c.b));
    float delta = maxC - minC;
    float h = 0.0;
    if (delta >= 0.0001) {
        if (maxC == c.r) {
            h = mod((c.g - c.b) / delta, 6.0);
        } else if (maxC == c.g) {
            h = 2.0 + (c.b - c.r) / delta;
        } else {
            h = 4.0 + (c.r - c.g) / delta;
        }
    }
    float s = maxC > 0.0 ? delta / maxC : 0.0;
    return vec3(h, s, maxC);
}

vec3 hsvToRgb(vec3 hsv) {
    float h = mod(hsv.x, 6.0);
    float c = hsv.z * hsv.y;
    float x = c * (1.0 - abs(mod(h, 2.0) - 1.0));
    float m = hsv.z - c;
    vec3 k;
    if (h < 1.0) {
        k = vec3(c, x, 0.0);
    } else if (h < 2.0) {
        k = vec3(x, c, 0.0);
    } else if (h < 3.0) {
        k = vec3(0.0, c, x);
    } else if (h < 4.0) {
        k = vec3(0.0, x, c);
    } else if (h < 5.0) {
        k = vec3(x, 0.0, c);
    } else {
        k = vec3(c, 0.0, x);
    }
    return k + m;
}
)";

// sRGB (IEC 61966-2-1) to CIE L*a*b* under the D65 white, and back.
inline constexpr const char* kLab = R"(
float srgbToLinear(float c) {
    if (c <= 0.0031308 * 12.92) return c / 12.92;
    return pow((c + 0.055) / 1.055, 2.4);
}

float linearToSrgb(float c) {
    if (c <= 0.0031308) return c * 12.92;
    return 1.055 * pow(c, 1.0 / 2.4) - 0.055;
}

float labF(float t) {
    if (t > 216.0 / 24389.0) return pow(t, 1.0 / 3.0);
    return t * 841.0 / 108.0 + 4.0 / 29.0;
}

vec3 rgbToLab(vec3 c) {
    vec3 l = vec3(srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b));
    float x = 10135552.0 / 23359437.0 * l.r + 8788810.0 / 23359437.0 * l.g +
              4435075.0 / 23359437.0 * l.b;
    float y = 871024.0 / 4096299.0 * l.r + 8788810.0 / 12288897.0 * l.g +
              887015.0 / 12288897.0 * l.b;
    float z = 158368.0 / 8920923.0 * l.r + 8788810.0 / 80288307.0 * l.g +
              70074185.0 / 80288307.0 * l.b;
    float fx = labF(x);
    float fy = labF(y);
    float fz = labF(z);
    return vec3(116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz));
}

float labFInverse(float f) {
    if (f > 6.0 / 29.0) return f * f * f;
    return f * 108.0 / 841.0 - 432.0 / 24389.0;
}

vec3 labToRgb(vec3 lab) {
    float fy = lab.x / 116.0 + 16.0 / 116.0;
    float fx = lab.y / 500.0 + fy;
    float fz = fy - lab.z / 200.0;
    float x = labFInverse(fx);
    float y = lab.x > 8.0 ? fy * fy * fy : lab.x * 27.0 / 24389.0;
    float z = labFInverse(fz);
    float r = 1219569.0 / 395920.0 * x - 608687.0 / 395920.0 * y - 107481.0 / 197960.0 * z;
    float g = -80960619.0 / 87888100.0 * x + 82435961.0 / 43944050.0 * y +
              3976797.0 / 87888100.0 * z;
    float b = 93813.0 / 1774030.0 * x - 180961.0 / 887015.0 * y + 107481.0 / 93370.0 * z;
    vec3 k = vec3(linearToSrgb(r), linearToSrgb(g), linearToSrgb(b));
    return clamp(k, 0.0, 1.0);
}
)";

} // namespace glsl
