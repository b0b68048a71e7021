/*
 * Converts colours between RGB, HSV and L*a*b* in floats. hsvToRGB splits the hue circle into six
 * sectors and fills the channels from the value and three derived levels p, q and t; rgbToHSV
 * reverses this from the largest and smallest channel. rgbToLab undoes the sRGB encoding per
 * channel and then calls linearRGBToLab, which mixes the channels into X, Y and Z and shapes each
 * with labCurve.
 */
#include "base/ColorConversion.h"

#include <algorithm>
#include <cmath>

void hsvToRGB(float& red, float& green, float& blue, float hue, float saturation, float value) {
    if (saturation == 0) {
        red = green = blue = value;
        return;
    }
    const float h = hue * 360.0f;
    // A full turn counts as 0, so a hue of 1.0 falls in sector 0 instead of sector 6.
    const float position = h == 360.0f ? 0.0f : h / 60.0f;
    const int sector = static_cast<int>(std::floor(position));
    // Worked: hue 0.5 gives h 180, position 3, sector 3 and f 0; with saturation 1 and value 1
    // that gives p 0 and q 1, so the colour is (0, 1, 1).
    const float f = position - static_cast<float>(sector);
    const double s = saturation, v = value;
    const auto p = static_cast<float>((1.0 - s) * v);
    const auto q = static_cast<float>((1.0 - f * s) * v);
    const auto t = static_cast<float>((1.0 - s * (1.0 - f)) * v);
    const float vf = value;
    switch (sector) {
    case 0:
        red = vf, green = t, blue = p;
        break;
    case 1:
        red = q, green = vf, blue = p;
        break;
    case 2:
        red = p, green = vf, blue = t;
        break;
    case 3:
        red = p, green = q, blue = vf;
        break;
    case 4:
        red = t, green = p, blue = vf;
        break;
    case 5:
        red = vf, green = p, blue = q;
        break;
    default:
        break;
    }
}

void rgbToHSV(float& hue, float& saturation, float& value, float red, float green, float blue) {
    const float max = std::max({red, green, blue});
    const float min = std::min({red, green, blue});
    const float delta = max - min;
    value = max;
    // Black (max 0) gets saturation 0 rather than a division by zero, and then hue 0.
    saturation = max != 0 ? delta / max : 0.0f;
    if (saturation == 0) {
        hue = 0;
        return;
    }
    float h;
    if (max == red)
        h = (green - blue) / delta;
    else if (max == green)
        h = (blue - red) / delta + 2.0f;
    else
        h = (red - green) / delta + 4.0f;
    // Worked: (1, 0.5, 0) has red largest and delta 1, so h is 0.5, then 30 degrees, and the hue
    // is 30/360, about 0.083.
    h *= 60.0f;
    // Red largest with blue above green gives a negative angle, wrapped here into 0..360.
    if (h < 0) h += 360.0f;
    hue = h / 360.0f;
}

namespace {

double labCurve(double t) {
    // Above the threshold the cube root is used; at or below it, a straight line.
    return t > 0.008856451679035631 ? std::cbrt(t) : 7.787037037037037 * t + 0.13793103448275862;
}

double decodeSRGB(double c) {
    // Brighter channels get a scale and offset and are raised to the power 2.4; darker ones are
    // only scaled.
    return c > 0.040449936 ? std::pow(c * 0.9478672985781991 + 0.05213270142180095, 2.4)
                           : c * 0.07739938080495357;
}

} // namespace

void linearRGBToLab(float& l, float& a, float& b, float red, float green, float blue) {
    const double r = red, g = green, bl = blue;
    const auto x = static_cast<float>(0.4338953888315031 * r + 0.37624237262225113 * g +
                                      0.1898622385462458 * bl);
    const auto y = static_cast<float>(0.21263682167732384 * r + 0.7151829818412507 * g +
                                      0.07218019648142547 * bl);
    const auto z = static_cast<float>(0.017752423151729927 * r + 0.10946562866246513 * g +
                                      0.8727819481858049 * bl);
    const double fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    l = static_cast<float>(116.0 * fy - 16.0);
    a = static_cast<float>(500.0 * (fx - fy));
    b = static_cast<float>(200.0 * (fy - fz));
}

void rgbToLab(float& l, float& a, float& b, float red, float green, float blue) {
    linearRGBToLab(l, a, b, static_cast<float>(decodeSRGB(red)),
                   static_cast<float>(decodeSRGB(green)), static_cast<float>(decodeSRGB(blue)));
}
