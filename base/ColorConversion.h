#pragma once

// Conversions between RGB, HSV and CIE L*a*b*, all in 32-bit floats.

// Hue, saturation and value in 0..1. A hue outside 0..1 writes nothing.
void hsvToRGB(float& red, float& green, float& blue, float hue, float saturation, float value);
// Ties for the largest channel go to red, then green.
void rgbToHSV(float& hue, float& saturation, float& value, float red, float green, float blue);
// L*a*b* under the D65 white, from linear RGB.
void linearRGBToLab(float& l, float& a, float& b, float red, float green, float blue);
// L*a*b* under the D65 white, from sRGB-encoded channels.
void rgbToLab(float& l, float& a, float& b, float red, float green, float blue);
