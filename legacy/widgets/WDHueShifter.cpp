/*
 * A hue-offset slider. A touch's x becomes a value in −1..1, which moves the indicator and shifts
 * the upper strip. The strip is built once, on the first drawing, and kept. The faded overlay is
 * rebuilt whenever it is missing or the width changes. Both strips are then darkened with it by
 * multiplying.
 */
#include "legacy/widgets/WDHueShifter.h"

#include "base/BundleImage.h"
#include "base/ColorConversion.h"
#include "base/ViewAdditions.h"
#include "base/WDColor.h"
#include "legacy/widgets/WDHueIndicator.h"
#include "platform/gfx/Context.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace {

// The overlay stretched over a strip and faded to 0.4, ready to multiply.
gfx::ImagePtr stripOverlay(gfx::Size size, double scale) {
    gfx::ImagePtr overlay = bundleImageNamed("hue_shifter_overlay.png");
    // A missing image or zero width gives no overlay, so drawRect skips it and tries again on the
    // next drawing.
    if (!overlay || size.width <= 0) return nullptr;
    auto context = gfx::Context::imageContext(size, scale);
    // The left 10 points and the right (image width − 11) points keep their shape while the middle
    // stretches; a narrow image gets 0, not a negative inset.
    const double capRight = std::max(0.0, overlay->size().width - 11);
    context->drawImageWithCapInsets(*overlay, {{0, 0}, size}, {0, 10, 0, capRight});
    gfx::ImagePtr drawn = context->makeImage();
    gfx::Bitmap faded = drawn->bitmap();
    // All four bytes are scaled alike, so the premultiplied pixels stay consistent and the overlay
    // ends up at 40% of its strength.
    for (int y = 0; y < faded.height(); ++y)
        for (int x = 0; x < faded.width(); ++x) {
            uint8_t* p = faded.pixel(x, y);
            for (int k = 0; k < 4; ++k)
                p[k] = uint8_t(std::lround(p[k] * 0.4));
        }
    return gfx::Image::create(std::move(faded), drawn->scale());
}

} // namespace

WDHueShifter::WDHueShifter(const gfx::Rect& frame) : ui::Control(frame) {}

std::shared_ptr<WDHueShifter> WDHueShifter::createFromInterfaceFile(const gfx::Rect& frame) {
    auto shifter = std::make_shared<WDHueShifter>(frame);
    shifter->setOpaque(false);
    shifter->setBackgroundColour(std::nullopt);
    shifter->indicator_ = WDHueIndicator::hueIndicator();
    shifter->addSubview(shifter->indicator_);
    shifter->indicator_->setColor(WDColor::colorWithHue(0.5, 1, 1, 1));
    shifter->positionIndicator();
    return shifter;
}

void WDHueShifter::setFloatValue(float value) {
    value_ = value;
    positionIndicator();
    setNeedsDisplay();
}

gfx::ImagePtr WDHueShifter::buildHueImage(double width) {
    // Non-finite widths and widths under 1 give no image; fractions are cut, so 300.7 gives 300
    // columns.
    const int w = std::isfinite(width) ? int(width) : 0;
    if (w < 1) return nullptr;
    gfx::Bitmap strip(w, kStripHeight, gfx::PixelFormat::RGBA8);
    for (int i = 0; i < w; ++i) {
        float r = 0, g = 0, b = 0;
        // The hue runs from 0 to just under 1, so the right end never repeats the red at the left,
        // and copies placed side by side join without a seam.
        hsvToRGB(r, g, b, float(i) / float(w), 1, 1);
        const uint8_t column[4] = {uint8_t(r * 255), uint8_t(g * 255), uint8_t(b * 255), 255};
        for (int y = 0; y < kStripHeight; ++y)
            std::copy(column, column + 4, strip.pixel(i, y));
    }
    return gfx::Image::create(std::move(strip));
}

void WDHueShifter::computeValue(gfx::Point point) {
    const gfx::Rect b = bounds();
    // Fraction across the bounds: with width 200, x = 150 gives 0.75 and the value 0.5. A touch
    // left of the control (allowed by the touch margin) gives −1, and one past the right end is
    // held at 1.
    const double f = b.width() > 0 ? (point.x - b.minX()) / b.width() : 0;
    value_ = f < 0 ? -1.0f : float(2 * (std::min(f, 1.0) - 0.5));
}

void WDHueShifter::positionIndicator() {
    if (!indicator_) return;
    const gfx::Rect b = bounds();
    // A value of 0.5 at width 200 puts the pointer at x = 150; the clamp keeps it between 1 and
    // the right edge for values out of range.
    double x = b.width() * (value_ * 0.5 + 0.5);
    x = std::min(std::max(x, 1.0), b.maxX());
    setSharpCenter(*indicator_, {x, 10});
}

bool WDHueShifter::pointInside(gfx::Point point, const ui::Event*) const {
    // The touch area reaches 10 points past every edge, so a finger slightly off the strips still
    // counts.
    return bounds().insetBy(-kTouchMargin, -kTouchMargin).contains(point);
}

bool WDHueShifter::beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    // The value and pointer are updated before the base control's tracking runs.
    computeValue(touch.locationInView(this));
    setNeedsDisplay();
    positionIndicator();
    return ui::Control::beginTrackingWithTouch(touch, event);
}

bool WDHueShifter::continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    computeValue(touch.locationInView(this));
    setNeedsDisplay();
    positionIndicator();
    return ui::Control::continueTrackingWithTouch(touch, event);
}

void WDHueShifter::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    // Built once, from the width of the first drawing.
    if (!hueImage_) hueImage_ = buildHueImage(b.width());
    if (hueImage_) {
        const gfx::Size size{double(hueImage_->pixelWidth()), double(kStripHeight)};
        // The upper strip moves by half the width per unit of value. The copies one width to
        // either side fill the gap, so it wraps. At width 200 and value 0.5 they start at 50, −150
        // and 250.
        const double x = value_ * 0.5 * b.width();
        for (double at : {x, x - b.width(), x + b.width()})
            context.drawImage(*hueImage_, {{at, 0}, size});
        context.drawImage(*hueImage_, {{0, b.height() - kStripHeight}, size});
    }
    // Rebuilt at the current scale when the width differs from the one it was made for.
    if (!overlay_ || overlay_->size().width != b.width())
        overlay_ = stripOverlay({b.width(), double(kStripHeight)}, context.scale());
    if (const gfx::ImagePtr& overlay = overlay_) {
        // Save and restore keep the multiply blend mode from reaching later drawing.
        context.save();
        context.setBlendMode(gfx::BlendMode::Multiply);
        context.drawImage(*overlay, {b.minX(), b.minY(), b.width(), double(kStripHeight)});
        context.drawImage(*overlay,
                          {b.minX(), b.height() - kStripHeight, b.width(), double(kStripHeight)});
        context.restore();
    }
}
