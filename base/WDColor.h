#pragma once

// An immutable colour of hue, saturation, brightness and alpha, each in
// 0..1; red, green and blue are computed whenever asked.

#include "document/WDCoding.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace gfx {
class Context;
}

class WDColor : public sys::Object, public WDCoding {
public:
    // The components are stored as given, without clamping.
    WDColor(double hue, double saturation, double brightness, double alpha);
    // Transparent black, to be filled by the decoder.
    WDColor() = default;

    // A component read from a file, brought into 0..1 (NaN reads 0).
    [[nodiscard]] static float clampedComponent(float value);

    static std::shared_ptr<WDColor> colorWithHue(double hue, double saturation, double brightness,
                                                 double alpha);
    static std::shared_ptr<WDColor> colorWithRed(float red, float green, float blue, double alpha);
    static std::shared_ptr<WDColor> colorWithWhite(float white, double alpha);
    // "hue", "saturation", "brightness", "alpha"; a missing key reads 0; no clamping.
    static std::shared_ptr<WDColor> colorWithDictionary(const sys::Dictionary& dictionary);
    // Four little-endian 16-bit components; nullptr unless exactly 8 bytes.
    static std::shared_ptr<WDColor> colorWithData(const sys::Data& data);
    // The hue, saturation, brightness and alpha of a drawing colour.
    static std::shared_ptr<WDColor> colorWithUIColor(const gfx::Color& color);
    static std::shared_ptr<WDColor> randomColor();

    static std::shared_ptr<WDColor> blackColor();
    static std::shared_ptr<WDColor> grayColor();
    static std::shared_ptr<WDColor> whiteColor();
    static std::shared_ptr<WDColor> redColor();
    static std::shared_ptr<WDColor> greenColor();
    static std::shared_ptr<WDColor> blueColor();
    static std::shared_ptr<WDColor> cyanColor();
    static std::shared_ptr<WDColor> magentaColor();
    static std::shared_ptr<WDColor> yellowColor();

    [[nodiscard]] double hue() const { return hue_; }
    [[nodiscard]] double saturation() const { return saturation_; }
    [[nodiscard]] double brightness() const { return brightness_; }
    [[nodiscard]] double alpha() const { return alpha_; }
    [[nodiscard]] float red() const;
    [[nodiscard]] float green() const;
    [[nodiscard]] float blue() const;

    [[nodiscard]] std::shared_ptr<WDColor> colorWithAlphaComponent(float alpha) const;
    [[nodiscard]] std::shared_ptr<WDColor> adjustColor(
        const std::function<std::shared_ptr<WDColor>(std::shared_ptr<const WDColor>)>& adjustment)
        const;
    // The hue wraps around the circle; saturation and brightness are scaled
    // by (delta + 1) and clamped.
    [[nodiscard]] std::shared_ptr<WDColor> adjustHue(float hueDelta, float saturationDelta,
                                                     float brightnessDelta) const;
    [[nodiscard]] std::shared_ptr<WDColor> colorBalanceRed(float redDelta, float greenDelta,
                                                           float blueDelta) const;
    [[nodiscard]] std::shared_ptr<WDColor> inverted() const;
    [[nodiscard]] std::shared_ptr<WDColor> complement() const;
    [[nodiscard]] std::shared_ptr<WDColor> desaturated() const;
    [[nodiscard]] std::shared_ptr<WDColor> blendedColorWithFraction(float fraction,
                                                                    const WDColor& other) const;

    // The user-defaults form.
    [[nodiscard]] sys::Dictionary dictionary() const;
    // Eight bytes: hue, saturation, brightness, alpha × 65535, little-endian.
    [[nodiscard]] sys::Data colorData() const;
    // "#rrggbb", lower case.
    [[nodiscard]] std::string hexValue() const;
    // Red, green, blue, alpha as four native 32-bit floats.
    [[nodiscard]] sys::Data shaderValue() const;

    // The drawing colour, straight RGBA; opaqueUIColor() with alpha 1.
    [[nodiscard]] gfx::Color UIColor() const;
    [[nodiscard]] gfx::Color opaqueUIColor() const;
    // Makes this the fill and stroke colour of the context.
    void set(gfx::Context& context) const;
    // The colour over the black and white transparency triangle.
    void drawSwatchInRect(gfx::Context& context, const gfx::Rect& rect) const;
    void drawEyedropperSwatchInRect(gfx::Context& context, const gfx::Rect& rect) const;

    [[nodiscard]] bool transformable() const { return false; }
    [[nodiscard]] bool canPaintStroke() const { return true; }

    [[nodiscard]] std::string className() const override { return "WDColor"; }
    [[nodiscard]] bool isEqual(const sys::Object& other) const override;
    [[nodiscard]] std::size_t hash() const override;
    [[nodiscard]] std::string description() const override;
    // Colours never change, so a copy is the colour itself.
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;

    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    // Each component is clamped to 0..1.
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;

private:
    void rgb(float& red, float& green, float& blue) const;

    double hue_ = 0;
    double saturation_ = 0;
    double brightness_ = 0;
    double alpha_ = 0;
};
