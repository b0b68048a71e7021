/*
 * Implements the colour slider. Touches map the x position within the usable track to value_ in 0
 * to 1 and move the indicator, while setColor() reads the value from the colour for the present
 * mode. drawRect() paints the track inside a rounded clip, then multiplies the shared border
 * picture over it. Mode 0 draws a cached hue bitmap. Other modes draw a ColorTrackShading that is
 * built lazily in drawRect() and kept until a mode change, a size change or a colour that changes
 * the track drops it. Mode 6 also lays a checkerboard under the ramp.
 */
#include "screens/WDColorSlider.h"

#include "base/BundleImage.h"
#include "base/ColorConversion.h"
#include "base/TransparencyDrawing.h"
#include "base/ViewAdditions.h"
#include "base/WDColor.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "screens/WDColorIndicator.h"

#include <algorithm>
#include <cmath>

WDColorSlider::WDColorSlider(const gfx::Rect& frame) : ui::Control(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
}

std::shared_ptr<WDColorSlider> WDColorSlider::create(const gfx::Rect& frame) {
    auto slider = std::make_shared<WDColorSlider>(frame);
    slider->indicator_ = WDColorIndicator::colorIndicator();
    // The vertical centre set here is kept by positionIndicator(), which only moves x.
    setSharpCenter(*slider->indicator_, slider->bounds().center());
    slider->addSubview(slider->indicator_);
    return slider;
}

// Track geometry -------------------------------------------------------------------

gfx::Rect WDColorSlider::usableTrack() const { return bounds().insetBy(kTrackInset, 0); }

float WDColorSlider::computeValue(gfx::Point point) const {
    const gfx::Rect track = usableTrack();
    // A track of zero or negative width (a slider 20 points wide or less) gives 0 instead of
    // dividing by it; the negated test also catches NaN.
    if (!(track.width() > 0)) return 0;
    // For example, with bounds starting at 0 and 200 points wide, the track runs from x 10 to 190,
    // so a touch at x 100 gives (100 - 10) / 180 = 0.5. Touches past either end clamp to 0 or 1.
    return static_cast<float>(std::clamp((point.x - track.minX()) / track.width(), 0.0, 1.0));
}

double WDColorSlider::indicatorCenterX() const {
    const gfx::Rect track = usableTrack();
    // Rounded to whole points; a value of 0.5 on the 200-point slider gives 10 + 0.5 × 180 = 100.
    return std::round(track.minX() + value_ * track.width());
}

void WDColorSlider::positionIndicator() {
    if (!indicator_) return;
    setSharpCenter(*indicator_, {indicatorCenterX(), indicator_->center().y});
}

bool WDColorSlider::pointInside(gfx::Point point, const ui::Event*) const {
    // Negative insets grow the hit area by kTouchMargin on every side.
    return bounds().insetBy(-kTouchMargin, -kTouchMargin).contains(point);
}

// Tracking ------------------------------------------------------------------------

void WDColorSlider::trackTouch(const ui::Touch& touch) {
    value_ = computeValue(touch.locationInView(this));
    positionIndicator();
}

bool WDColorSlider::beginTrackingWithTouch(const ui::Touch& touch, const ui::Event*) {
    trackTouch(touch);
    return true;
}

bool WDColorSlider::continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    trackTouch(touch);
    // The base class's answer decides whether tracking goes on.
    return ui::Control::continueTrackingWithTouch(touch, event);
}

// State -----------------------------------------------------------------------------

void WDColorSlider::dropShadingUnlessHue() {
    // Mode 0 draws the hue bitmap, not the shading, so a shading cached there is left as it is.
    if (mode_ != 0) shading_.reset();
}

void WDColorSlider::setMode(int mode) {
    mode_ = mode;
    if (indicator_) indicator_->setAlphaMode(mode == 6);
    dropShadingUnlessHue();
    setNeedsDisplay();
}

void WDColorSlider::setReversed(bool reversed) {
    reversed_ = reversed;
    // The cached ramp is kept; only the direction it is laid in changes.
    if (shading_) shading_->reversed = reversed;
    setNeedsDisplay();
}

void WDColorSlider::setColor(std::shared_ptr<WDColor> color) {
    if (!color) return;
    // A mode with no component for this colour leaves the value as it was.
    if (const auto component = colorTrackComponent(mode_, *color)) value_ = *component;
    // Compared against the previous colour before color_ is replaced.
    if (colorChangesTrack(mode_, color_.get(), *color)) {
        dropShadingUnlessHue();
        setNeedsDisplay();
    }
    color_ = std::move(color);
    positionIndicator();
    if (!indicator_) return;
    // Reversed is tested first, even in mode 0: it shows the colour with its alpha inverted (alpha
    // 0.25 shows as 0.75). Hue mode shows a fully saturated, bright, opaque colour of the same
    // hue, and any other mode shows the colour itself.
    if (reversed_)
        indicator_->setColor(color_->colorWithAlphaComponent(float(1 - color_->alpha())));
    else if (mode_ == 0)
        indicator_->setColor(WDColor::colorWithHue(color_->hue(), 1, 1, 1));
    else
        indicator_->setColor(color_);
}

void WDColorSlider::sizeMayHaveChanged(gfx::Size before) {
    // Only a real size change drops the shading, which is built for one width; the indicator is
    // placed again either way because the track moves with the bounds.
    if (bounds().size != before) shading_.reset();
    positionIndicator();
}

void WDColorSlider::setFrame(const gfx::Rect& frame) {
    // Read before the base call so that sizeMayHaveChanged() has the old size to compare.
    const gfx::Size before = bounds().size;
    ui::Control::setFrame(frame);
    sizeMayHaveChanged(before);
}

void WDColorSlider::setBounds(const gfx::Rect& bounds) {
    const gfx::Size before = this->bounds().size;
    ui::Control::setBounds(bounds);
    sizeMayHaveChanged(before);
}

// Drawing -----------------------------------------------------------------------------

const gfx::Image& WDColorSlider::hueImage() {
    if (hueImage_) return *hueImage_;
    // At least one pixel each way, so an empty slider still yields an image; the picture is built
    // once, at the size of the first drawing.
    const int w = std::max(1, static_cast<int>(bounds().width()));
    const int h = std::max(1, static_cast<int>(bounds().height()));
    gfx::Bitmap bitmap(w, h, gfx::PixelFormat::RGBA8);
    for (int i = 0; i < w; ++i) {
        float r = 0, g = 0, b = 0;
        // Column i takes hue i / w at full saturation and brightness, so column 0 has hue 0 and
        // the last column falls just short of 1.
        hsvToRGB(r, g, b, float(i) / float(w), 1, 1);
        const uint8_t pixel[4] = {uint8_t(r * 255), uint8_t(g * 255), uint8_t(b * 255), 255};
        for (int y = 0; y < h; ++y)
            std::copy(pixel, pixel + 4, bitmap.pixel(i, y));
    }
    hueImage_ = gfx::Image::create(std::move(bitmap));
    return *hueImage_;
}

gfx::ImagePtr WDColorSlider::borderImage(gfx::Size size) {
    // A single image kept between calls and across every slider; a request of another size
    // replaces it.
    static gfx::ImagePtr shared;
    if (shared && shared->size() != size) shared.reset();
    if (shared) return shared;
    auto context = gfx::Context::imageContext(size, ui::Screen::main().scale());
    // If the picture is missing, the blank image is still made and cached.
    if (auto picture = bundleImageNamed(kBorderImageName)) {
        // The one column after the left cap stretches; the rest keeps its size.
        const double right = std::max(0.0, picture->size().width - kBorderLeftCap - 1);
        context->drawImageWithCapInsets(*picture, {{0, 0}, size}, {0, kBorderLeftCap, 0, right});
    }
    shared = context->makeImage();
    return shared;
}

void WDColorSlider::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    context.save();
    gfx::Path rounded;
    rounded.addRoundedRect(b, kCornerRadius);
    context.clipToPath(rounded);
    // The checkerboard goes down first, inside the rounded clip, and mode 6's translucent ramp is
    // drawn over it.
    if (mode_ == 6) drawTransparencyCheckerboard(context, kCheckerSize, b);
    if (mode_ == 0) {
        context.drawImage(hueImage(), b);
    } else {
        if (!shading_) {
            // Built at the first drawing after a drop; shadingBuilds_ counts every build.
            shading_ = ColorTrackShading::make(mode_, color_.get(), b.width(), reversed_);
            ++shadingBuilds_;
        }
        shading_->draw(context);
    }
    context.restore();

    // The frame multiplies the track beneath it at half strength.
    context.save();
    context.setBlendMode(gfx::BlendMode::Multiply);
    context.clipToMask(b, *gfx::Image::withColor(0, 0, 0, 0.5));
    context.drawImage(*borderImage(b.size), b);
    context.restore();
}
