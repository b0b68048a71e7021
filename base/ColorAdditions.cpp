/*
 * Colour helpers over gfx::Color: random colours from randomFloat or ::random, HSV readings that
 * pass the colour's red, green and blue through rgbToHSV, and a packing of the channels for
 * shaders. Each of hue, saturation and brightness converts the whole colour and keeps one of the
 * three results.
 */
#include "base/ColorAdditions.h"

#include "base/ColorConversion.h"
#include "base/RandomNumbers.h"

#include <cstdlib>
#include <cstring>

gfx::Color randomColor(bool randomAlpha) {
    const float red = randomFloat();
    const float green = randomFloat();
    const float blue = randomFloat();
    const float alpha = 0.5f + 0.5f * randomFloat();
    return {red, green, blue, randomAlpha ? alpha : 1.0};
}

gfx::Color saturatedRandomColor() {
    // The remainder gives hue steps of 1/10000 from 0 up to 0.9999, so a hue of exactly 1 is never
    // drawn.
    const float hue = static_cast<float>(::random() % 10000) / 10000.0f;
    float red, green, blue;
    hsvToRGB(red, green, blue, hue, 0.69f, 0.75f);
    return {red, green, blue, 1};
}

void getHue(const gfx::Color& color, float& hue, float& saturation, float& brightness) {
    rgbToHSV(hue, saturation, brightness, static_cast<float>(color.red),
             static_cast<float>(color.green), static_cast<float>(color.blue));
}

float hue(const gfx::Color& color) {
    float h, s, b;
    getHue(color, h, s, b);
    return h;
}

float saturation(const gfx::Color& color) {
    float h, s, b;
    getHue(color, h, s, b);
    return s;
}

float brightness(const gfx::Color& color) {
    float h, s, b;
    getHue(color, h, s, b);
    return b;
}

sys::Data shaderValue(const gfx::Color& color) {
    const float values[4] = {static_cast<float>(color.red), static_cast<float>(color.green),
                             static_cast<float>(color.blue), static_cast<float>(color.alpha)};
    // Sixteen bytes, in the machine's own byte order, with alpha included unchanged.
    sys::Data data(sizeof values);
    std::memcpy(data.data(), values, sizeof values);
    return data;
}
