/*
 * Builds and runs the gradient's stop editor strip. create makes the view and then build, which
 * lays out a bar view and two opacity and two colour handles, all reporting back to the strip
 * through a weak delegate. A handle reports when it is selected, asks for its drag limits and
 * reports each move. Each move, picker colour or slider value rereads every stop through
 * getColors, repaints the bar and tells the ControlDelegate, with no end points. The active paint
 * colour fills the first colour stop and stands in for any colour handle that has no colour.
 */
#include "screens/PXGradientColorControl.h"

#include "base/BundleImage.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "platform/ui/Slider.h"
#include "screens/ControlDelegate.h"
#include "screens/PIcon.h"
#include "screens/UIColorGradientView.h"

#include <algorithm>

namespace {

// Empty when no paint colour is set, so callers choose their own fallback.
std::optional<ui::Colour> paintColour() {
    const auto& paint = WDActiveState::sharedInstance().paintColor();
    if (!paint) return std::nullopt;
    return paint->UIColor();
}

} // namespace

PXGradientColorControl::PXGradientColorControl(const gfx::Rect& frame) : ui::View(frame) {}

// build calls self(), which uses shared_from_this, so it can only run once the strip is owned by a
// shared_ptr, not in the constructor.
std::shared_ptr<PXGradientColorControl> PXGradientColorControl::create(const gfx::Rect& frame) {
    auto strip = std::make_shared<PXGradientColorControl>(frame);
    strip->build();
    return strip;
}

std::shared_ptr<PXGradientColorControl> PXGradientColorControl::self() {
    return std::static_pointer_cast<PXGradientColorControl>(shared_from_this());
}

// gradientView_ exists only after the first build, so a frame set before create has finished does
// not rebuild.
void PXGradientColorControl::setFrame(const gfx::Rect& frame) {
    ui::View::setFrame(frame);
    if (gradientView_) updateUIs();
}

// A full rebuild, so every stop goes back to its first colour, opacity and place.
void PXGradientColorControl::updateUIs() { build(); }

void PXGradientColorControl::build() {
    setCornerRadius(kCornerRadius);
    setBackgroundColour(kBackground);
    setClipsToBounds(true);
    const double W = bounds().width(), H = bounds().height();
    // Set at every build: a strip laid out again in the other direction
    // must not keep measuring along the old one.
    vertical_ = W < H;
    // The old handles leave the view before new ones are made; without this, each rebuild would
    // stack another four handles on the strip.
    for (const auto& handle : opacityControls_)
        handle->removeFromSuperview();
    for (const auto& handle : colorControls_)
        handle->removeFromSuperview();
    opacityControls_.clear();
    colorControls_.clear();

    // Example: for a 300 by 100 strip (horizontal), m is 80, s is 28, b is 22.4, t is 24 and e is
    // 21.2, giving the bar {21.2, 38, 257.6, 24}. The margin e leaves half a handle's breadth plus
    // 10 points past each bar end, so that the end handles fit inside the clipped strip.
    const double m = std::min(W, H) - 20;
    const double s = 0.35 * m; // handle length
    const double b = 0.8 * s;  // handle breadth
    const double t = 0.3 * m;  // bar thickness
    const double e = b / 2 + 10;
    const gfx::Rect bar = vertical_ ? gfx::Rect{(W - t) / 2, e, t, H - 2 * e}
                                    : gfx::Rect{e, (H - t) / 2, W - 2 * e, t};
    if (!gradientView_) {
        gradientView_ = UIColorGradientView::create(bar);
        addSubview(gradientView_);
    } else {
        gradientView_->setFrame(bar);
    }
    gradientView_->setVertical(vertical_);

    // Every handle shares this weak delegate, so the handles never keep the strip alive.
    const auto delegate = std::weak_ptr<PositionChangedDelegate>(self());
    const auto opacityImage = bundleImageNamed(kOpacityImageName);
    // i is 0 for the stop at the bar's start and 1 for the one at its end. Each handle's breadth
    // is b, so subtracting b / 2 puts its centre exactly on a bar end: 21.2 and 278.8 in the 300
    // by 100 example.
    for (int i = 0; i < 2; ++i) {
        gfx::Rect opacityFrame, colorFrame;
        int32_t opacityDirection = 0, colorDirection = 0;
        if (vertical_) {
            const double y = bar.minY() - b / 2 + i * bar.height();
            opacityFrame = {bar.minX() - s, y, s, b};
            colorFrame = {bar.minX() + bar.width(), y, s, b};
            opacityDirection = 2;
            colorDirection = 0;
        } else {
            const double x = bar.minX() + i * bar.width() - b / 2;
            opacityFrame = {x, bar.minY() - s, b, s};
            colorFrame = {x, bar.minY() + bar.height(), b, s};
            opacityDirection = 3;
            colorDirection = 1;
        }

        auto opacity = UIPositionButton::create(opacityFrame);
        opacity->setDirection(opacityDirection);
        opacity->setIsColorBtn(false);
        // Both opacity stops start fully opaque.
        opacity->icon()->setOpacity(1.0);
        opacity->icon()->setImage(opacityImage);
        if (vertical_) opacity->icon()->setColor(kOpacityFill);
        opacity->setDelegate(delegate);
        opacity->setTag(i);
        addSubview(opacity);
        opacityControls_.push_back(opacity);

        auto colour = UIPositionButton::create(colorFrame);
        colour->setDirection(colorDirection);
        colour->setIsColorBtn(true);
        colour->setDelegate(delegate);
        colour->setTag(i);
        // The start colour handle gets the paint colour, which may be empty; the end one gets
        // white.
        colour->icon()->setColor(i == 0 ? paintColour() : ui::Colour::white());
        addSubview(colour);
        colorControls_.push_back(colour);
    }
}

// Example: a centre x of 150 on a bar from 21.2 that is 257.6 long gives (150 - 21.2) / 257.6 =
// 0.5.
double PXGradientColorControl::positionOf(const UIPositionButton& handle) const {
    const gfx::Rect bar = gradientView_->frame();
    const gfx::Point c = handle.center();
    return vertical_ ? (c.y - bar.minY()) / bar.height() : (c.x - bar.minX()) / bar.width();
}

// The stops are listed in handle order. A colour handle without a colour reads as the paint
// colour, or black when there is none.
GradientDescription PXGradientColorControl::getColors() const {
    GradientDescription stops;
    for (const auto& handle : opacityControls_) {
        stops.alphas.push_back(handle->icon()->opacity());
        stops.alphaPositions.push_back(positionOf(*handle));
    }
    const auto paint = paintColour();
    for (const auto& handle : colorControls_) {
        const auto& colour = handle->icon()->color();
        stops.colors.push_back(colour ? *colour : paint.value_or(ui::Colour::black()));
        stops.colorPositions.push_back(positionOf(*handle));
    }
    return stops;
}

// Handles are matched by address, so every handle of either kind except the chosen one is
// deselected.
void PXGradientColorControl::selectOnly(const UIPositionButton& chosen) {
    for (const auto* list : {&opacityControls_, &colorControls_})
        for (const auto& handle : *list)
            handle->setSelected(handle.get() == &chosen);
}

// The owner is told even when the handle was already selected.
void PXGradientColorControl::positionDidSelected(UIPositionButton& handle) {
    if (!handle.isSelected()) selectOnly(handle);
    if (const auto owner = controlDelegate()) owner->positionOnSelected(handle);
}

// The result holds the drag limits along the bar, not a point: x is the lowest coordinate and y is
// the highest. A handle is stopped by the bar's ends and by the centres of its neighbours of the
// same kind. Example: on the bar from 21.2 to 278.8, with the second handle at 200, the first
// handle gets {21.2, 200}. A handle that is not in its list gets {0, 0}.
gfx::Point PXGradientColorControl::positionWillChange(UIPositionButton& handle) {
    selectOnly(handle);
    const auto& list = handle.isColorBtn() ? colorControls_ : opacityControls_;
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const auto& h) { return h.get() == &handle; });
    if (found == list.end()) return {0, 0};
    const size_t k = size_t(found - list.begin());
    const gfx::Rect bar = gradientView_->frame();
    const auto along = [this](gfx::Point p) { return vertical_ ? p.y : p.x; };
    const double start = vertical_ ? bar.minY() : bar.minX();
    const double end = vertical_ ? bar.maxY() : bar.maxX();
    const double lowest = k == 0 ? start : along(list[k - 1]->center());
    const double highest = k + 1 == list.size() ? end : along(list[k + 1]->center());
    return {lowest, highest};
}

// The handle is ignored, because the whole stop set is read again. nullopt tells the owner that
// the end points did not change.
void PXGradientColorControl::positionDidUpdated(UIPositionButton* /*handle*/) {
    gradientView_->updateGradientWithColors(getColors());
    if (const auto owner = controlDelegate()) owner->positionOnUpdated(std::nullopt);
}

// With no paint colour the handle's colour becomes empty, and getColors then reads it as black.
void PXGradientColorControl::updateColor() {
    if (!colorControls_.empty()) colorControls_.front()->icon()->setColor(paintColour());
    positionDidUpdated(nullptr);
}

// A null colour leaves the handles as they are, but the bar and the owner are still updated.
void PXGradientColorControl::colorOnUpdate(const std::shared_ptr<WDColor>& color) {
    if (color)
        for (const auto& handle : colorControls_)
            if (handle->isSelected()) handle->icon()->setColor(color->UIColor());
    positionDidUpdated(nullptr);
}

// While a colour handle is the selected one, no opacity changes, yet the bar still renders again.
void PXGradientColorControl::sliderOnChanged(const ui::Slider& slider) {
    for (const auto& handle : opacityControls_)
        if (handle->isSelected()) handle->icon()->setOpacity(slider.value());
    positionDidUpdated(nullptr);
}
