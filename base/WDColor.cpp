/*
 * WDColor stores a colour as hue, saturation, brightness and alpha doubles, and answers a new
 * shared colour for every adjustment. RGB inputs are converted to HSV on creation, and RGB outputs
 * are recomputed from HSV on each request. Colours are stored in three forms, each matched by its
 * reader: a dictionary keyed by the full component names, 8 bytes of 16-bit components, and coder
 * floats under one-letter keys.
 */
#include "base/WDColor.h"

#include "base/ColorConversion.h"
#include "base/RandomNumbers.h"
#include "base/TransparencyDrawing.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "platform/gfx/Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// NaN becomes 0 and other values are pinned to [0, 1], so every decoded component is usable; for
// example, 1.3 becomes 1.
float WDColor::clampedComponent(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

WDColor::WDColor(double hue, double saturation, double brightness, double alpha)
    : hue_(hue), saturation_(saturation), brightness_(brightness), alpha_(alpha) {}

std::shared_ptr<WDColor> WDColor::colorWithHue(double hue, double saturation, double brightness,
                                               double alpha) {
    return std::make_shared<WDColor>(hue, saturation, brightness, alpha);
}

std::shared_ptr<WDColor> WDColor::colorWithRed(float red, float green, float blue, double alpha) {
    float h = 0, s = 0, v = 0;
    rgbToHSV(h, s, v, red, green, blue);
    return colorWithHue(h, s, v, alpha);
}

std::shared_ptr<WDColor> WDColor::colorWithWhite(float white, double alpha) {
    return colorWithHue(0, 0, white, alpha);
}

std::shared_ptr<WDColor> WDColor::colorWithDictionary(const sys::Dictionary& dictionary) {
    // An entry whose floatValue is empty reads as 0, so a dictionary without alpha gives a fully
    // transparent colour.
    auto component = [&](std::string_view key) {
        return dictionary.get(key).floatValue().value_or(0.0f);
    };
    return colorWithHue(component("hue"), component("saturation"), component("brightness"),
                        component("alpha"));
}

std::shared_ptr<WDColor> WDColor::colorWithData(const sys::Data& data) {
    // Any length other than the 8 bytes that colorData writes answers nullptr.
    if (data.size() != 8) return nullptr;
    auto component = [&](int index) {
        // Each component is two bytes, low byte first, scaled from 0–65535 to 0–1: the bytes 0xff,
        // 0x7f give 32767, about 0.49999.
        const unsigned value = data[index * 2] | (data[index * 2 + 1] << 8);
        return value / 65535.0;
    };
    return colorWithHue(component(0), component(1), component(2), component(3));
}

std::shared_ptr<WDColor> WDColor::colorWithUIColor(const gfx::Color& color) {
    float h = 0, s = 0, v = 0;
    rgbToHSV(h, s, v, static_cast<float>(color.red), static_cast<float>(color.green),
             static_cast<float>(color.blue));
    return colorWithHue(h, s, v, color.alpha);
}

std::shared_ptr<WDColor> WDColor::randomColor() {
    const float hue = randomFloat();
    const float saturation = randomFloat();
    const float brightness = randomFloat();
    // Alpha is 0.5 plus half a random float; a random 0.4 gives 0.7.
    const float alpha = 0.5f + 0.5f * randomFloat();
    return colorWithHue(hue, saturation, brightness, alpha);
}

std::shared_ptr<WDColor> WDColor::blackColor() { return colorWithHue(0, 0, 0, 1); }
std::shared_ptr<WDColor> WDColor::grayColor() { return colorWithHue(0, 0, 0.25, 1); }
std::shared_ptr<WDColor> WDColor::whiteColor() { return colorWithHue(0, 0, 1, 1); }
std::shared_ptr<WDColor> WDColor::redColor() { return colorWithRed(1, 0, 0, 1); }
std::shared_ptr<WDColor> WDColor::greenColor() { return colorWithRed(0, 1, 0, 1); }
std::shared_ptr<WDColor> WDColor::blueColor() { return colorWithRed(0, 0, 1, 1); }
std::shared_ptr<WDColor> WDColor::cyanColor() { return colorWithRed(0, 1, 1, 1); }
std::shared_ptr<WDColor> WDColor::magentaColor() { return colorWithRed(1, 0, 1, 1); }
std::shared_ptr<WDColor> WDColor::yellowColor() { return colorWithRed(1, 1, 0, 1); }

void WDColor::rgb(float& red, float& green, float& blue) const {
    red = green = blue = 0;
    hsvToRGB(red, green, blue, static_cast<float>(hue_), static_cast<float>(saturation_),
             static_cast<float>(brightness_));
}

float WDColor::red() const {
    float r, g, b;
    rgb(r, g, b);
    return r;
}

float WDColor::green() const {
    float r, g, b;
    rgb(r, g, b);
    return g;
}

float WDColor::blue() const {
    float r, g, b;
    rgb(r, g, b);
    return b;
}

std::shared_ptr<WDColor> WDColor::colorWithAlphaComponent(float alpha) const {
    return colorWithHue(hue_, saturation_, brightness_, alpha);
}

std::shared_ptr<WDColor> WDColor::adjustColor(
    const std::function<std::shared_ptr<WDColor>(std::shared_ptr<const WDColor>)>& adjustment)
    const {
    // The adjustment gets this colour's own shared owner when one exists and otherwise a copy, so
    // it always receives a non-null shared pointer.
    auto self = std::static_pointer_cast<const WDColor>(weak_from_this().lock());
    return adjustment(self ? self : std::make_shared<WDColor>(*this));
}

std::shared_ptr<WDColor> WDColor::adjustHue(float hueDelta, float saturationDelta,
                                            float brightnessDelta) const {
    // Hue wraps by its fractional part: 0.9 + 0.3 gives 1.2, which keeps 0.2; a negative sum
    // counts back from 1, so -0.25 gives 0.75.
    const auto h = static_cast<float>(hue_ + hueDelta);
    const float magnitude = std::fabs(h);
    const float fraction = magnitude - std::trunc(magnitude);
    const float hue = h < 0 ? 1.0f - fraction : fraction;
    // Saturation and brightness deltas are relative: saturation 0.4 with delta 0.5 becomes 0.6,
    // and delta -1 gives 0; results are clamped to [0, 1].
    const double saturation = std::clamp(saturation_ * (saturationDelta + 1.0f), 0.0, 1.0);
    const double brightness = std::clamp(brightness_ * (brightnessDelta + 1.0f), 0.0, 1.0);
    return colorWithHue(hue, saturation, brightness, alpha_);
}

std::shared_ptr<WDColor> WDColor::colorBalanceRed(float redDelta, float greenDelta,
                                                  float blueDelta) const {
    float r, g, b;
    rgb(r, g, b);
    // Channel deltas are absolute, and each channel is clamped before converting back to HSV.
    return colorWithRed(std::clamp(r + redDelta, 0.0f, 1.0f),
                        std::clamp(g + greenDelta, 0.0f, 1.0f),
                        std::clamp(b + blueDelta, 0.0f, 1.0f), alpha_);
}

std::shared_ptr<WDColor> WDColor::inverted() const {
    float r, g, b;
    rgb(r, g, b);
    return colorWithRed(1.0f - r, 1.0f - g, 1.0f - b, alpha_);
}

// The same as inverted: each RGB channel is subtracted from 1, which is not a hue rotation.
std::shared_ptr<WDColor> WDColor::complement() const { return inverted(); }

std::shared_ptr<WDColor> WDColor::desaturated() const {
    // Keeps hue and brightness and drops only saturation to 0, giving a grey of the same
    // brightness.
    return colorWithHue(hue_, 0, brightness_, alpha_);
}

std::shared_ptr<WDColor> WDColor::blendedColorWithFraction(float fraction,
                                                           const WDColor& other) const {
    float r, g, b, otherR, otherG, otherB;
    rgb(r, g, b);
    other.rgb(otherR, otherG, otherB);
    // Blends in RGB, not HSV: fraction 0 gives this colour's channels, 1 gives the other's, and
    // 0.25 takes a quarter of the other; alpha is blended the same way.
    const float keep = 1.0f - fraction;
    const auto alpha = static_cast<float>(fraction * other.alpha_ + keep * alpha_);
    return colorWithRed(std::fmaf(fraction, otherR, keep * r),
                        std::fmaf(fraction, otherG, keep * g),
                        std::fmaf(fraction, otherB, keep * b), alpha);
}

sys::Dictionary WDColor::dictionary() const {
    sys::Dictionary dictionary;
    dictionary.set("hue", hue_);
    dictionary.set("saturation", saturation_);
    dictionary.set("brightness", brightness_);
    dictionary.set("alpha", alpha_);
    return dictionary;
}

sys::Data WDColor::colorData() const {
    sys::Data data;
    for (const double component : {hue_, saturation_, brightness_, alpha_}) {
        // Truncates rather than rounds, so 0.5 becomes 32767; colorWithData reads the same
        // little-endian layout back.
        const auto value = static_cast<uint16_t>(component * 65535);
        data.push_back(static_cast<uint8_t>(value & 0xff));
        data.push_back(static_cast<uint8_t>(value >> 8));
    }
    return data;
}

std::string WDColor::hexValue() const {
    float r, g, b;
    rgb(r, g, b);
    char text[16];
    // Adding 0.5 before truncation rounds to the nearest value: a channel of 0.5 gives 128,
    // written as 80.
    std::snprintf(text, sizeof text, "#%.2x%.2x%.2x", static_cast<unsigned>(r * 255 + 0.5f),
                  static_cast<unsigned>(g * 255 + 0.5f), static_cast<unsigned>(b * 255 + 0.5f));
    return text;
}

sys::Data WDColor::shaderValue() const {
    // Sixteen bytes in the machine's own float layout: red, green, blue, then alpha.
    float values[4];
    rgb(values[0], values[1], values[2]);
    values[3] = static_cast<float>(alpha_);
    sys::Data data(sizeof values);
    std::memcpy(data.data(), values, sizeof values);
    return data;
}

gfx::Color WDColor::UIColor() const {
    float r, g, b;
    rgb(r, g, b);
    return {r, g, b, alpha_};
}

gfx::Color WDColor::opaqueUIColor() const {
    gfx::Color color = UIColor();
    color.alpha = 1;
    return color;
}

void WDColor::set(gfx::Context& context) const {
    // Both fill and stroke take the colour, so later fills and strokes use it until it is changed.
    context.setFillColor(UIColor());
    context.setStrokeColor(UIColor());
}

void WDColor::drawSwatchInRect(gfx::Context& context, const gfx::Rect& rect) const {
    // The white-and-black triangle goes down first so that a translucent colour shows how it looks
    // over both.
    drawTransparencyTriangle(context, rect);
    set(context);
    context.fillRect(rect);
}

void WDColor::drawEyedropperSwatchInRect(gfx::Context& context, const gfx::Rect& rect) const {
    drawSwatchInRect(context, rect);
}

bool WDColor::isEqual(const sys::Object& other) const {
    const auto* color = dynamic_cast<const WDColor*>(&other);
    // Two colours that would look the same but differ in any stored double compare unequal.
    return color != nullptr && color->hue_ == hue_ && color->saturation_ == saturation_ &&
           color->brightness_ == brightness_ && color->alpha_ == alpha_;
}

std::size_t WDColor::hash() const {
    auto term = [](double component) {
        // Each component is scaled by 256 and placed in its own byte, with hue highest: hue 0.5
        // gives 128 in the top byte.
        return static_cast<uint32_t>(static_cast<int32_t>(component * 256));
    };
    const uint32_t bits =
        (term(hue_) << 24) | (term(saturation_) << 16) | (term(brightness_) << 8) | term(alpha_);
    // The 32 bits are read as signed and sign-extended to size_t.
    return static_cast<std::size_t>(static_cast<int64_t>(static_cast<int32_t>(bits)));
}

std::string WDColor::description() const {
    char text[128];
    std::snprintf(text, sizeof text, ": H: %f, S: %f, V:%f, A: %f", hue_, saturation_, brightness_,
                  alpha_);
    return sys::Object::description() + text;
}

std::shared_ptr<sys::Object> WDColor::copy() const {
    // Answers this same object when it is already held by a shared pointer, so a later
    // updateWithWDDecoder on one shows in the other; otherwise it answers a new colour with the
    // same values.
    if (auto self = weak_from_this().lock()) return std::const_pointer_cast<sys::Object>(self);
    return std::make_shared<WDColor>(hue_, saturation_, brightness_, alpha_);
}

void WDColor::encodeWithWDCoder(WDCoder& coder, bool) const {
    // Doubles are narrowed to float under one-letter keys, which updateWithWDDecoder reads back.
    coder.encodeFloat(static_cast<float>(hue_), "h");
    coder.encodeFloat(static_cast<float>(saturation_), "s");
    coder.encodeFloat(static_cast<float>(brightness_), "b");
    coder.encodeFloat(static_cast<float>(alpha_), "a");
}

void WDColor::updateWithWDDecoder(WDDecoder& decoder, bool) {
    // Each decoded value is clamped, so a stored NaN or out-of-range number loads as a component
    // in [0, 1].
    hue_ = clampedComponent(decoder.decodeFloatForKey("h"));
    saturation_ = clampedComponent(decoder.decodeFloatForKey("s"));
    brightness_ = clampedComponent(decoder.decodeFloatForKey("b"));
    alpha_ = clampedComponent(decoder.decodeFloatForKey("a"));
}
