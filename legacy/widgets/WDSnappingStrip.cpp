/*
 * Lays out a picker as a scroll view along its bottom edge, with one button per item, a rendered
 * pointer-panel image and an optional hairline. The kinds' factories call setUp once the picker is
 * owned, then buildButtons. After that, button taps and the end of a drag or a glide all go
 * through chooseItemAtIndexAnimated, which scrolls the item's centre under the picker's middle.
 * Content insets let the first and last items reach the middle, and setFrame rebuilds the insets
 * and the image on a resize.
 */
#include "legacy/widgets/WDSnappingStrip.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

WDSnappingStrip::WDSnappingStrip(const gfx::Rect& frame, const Style& style)
    : ui::View(frame), style_(style) {}

void WDSnappingStrip::setUp() {
    setBackgroundColour(
        gfx::Color{style_.backgroundWhite, style_.backgroundWhite, style_.backgroundWhite, 1});
    const gfx::Rect b = bounds();
    scrollView_ = std::make_shared<WDScrollView>(gfx::Rect{
        b.origin.x, b.size.height - style_.stripHeight, b.size.width, style_.stripHeight});
    scrollView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                     ui::AutoresizingFlexibleHeight);
    scrollView_->setBackgroundColour(std::nullopt);
    scrollView_->setOpaque(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    // shared_from_this needs the picker to be owned by a shared pointer already, so this cannot
    // run in the constructor.
    scrollView_->setDelegate(std::static_pointer_cast<WDSnappingStrip>(shared_from_this()));
    insertSubviewAtIndex(scrollView_, 0);
    if (style_.separatorLine) {
        const double pixel = 1 / ui::Screen::main().scale();
        separator_ = ui::View::create({b.origin.x, b.maxY() - pixel, b.size.width, pixel});
        separator_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        separator_->setBackgroundColour(gfx::Color{2.0 / 3, 2.0 / 3, 2.0 / 3, 1});
        addSubview(separator_);
    }
    buildIndicatorImage();
}

std::optional<size_t> WDSnappingStrip::clampedIndex(uint64_t index) const {
    if (buttonBounds_.empty()) return std::nullopt;
    // Clamps an index that is too large to the last item; for example, 7 with 3 items gives 2. An
    // empty strip gives nothing.
    return size_t(std::min<uint64_t>(index, buttonBounds_.size() - 1));
}

gfx::Point WDSnappingStrip::contentOffsetForIndex(uint64_t index) const {
    const auto i = clampedIndex(index);
    if (!i) return {0, 0};
    const gfx::Rect& item = buttonBounds_[*i];
    const gfx::Rect& first = buttonBounds_.front();
    if (style_.singlePrecision)
        return {double(float(item.midX()) - (float(bounds().midX()) - float(first.minX()))), 0};
    // The offset that puts the item's middle under the picker's middle. Example: a 320-wide picker
    // (middle 160) whose first item starts at 0, and an item spanning 200 to 300, give 250 - 160 =
    // 90.
    return {item.midX() - (bounds().midX() - first.minX()), 0};
}

void WDSnappingStrip::chooseItemAtIndexAnimated(uint64_t index, bool animated) {
    const auto j = clampedIndex(index);
    if (!j) return;
    // The scroll comes before the change check, so choosing the current item still re-centres it.
    scrollView_->setContentOffsetAnimated(contentOffsetForIndex(*j), animated);
    if (index == selectedIndex_) return;
    selectedIndex_ = *j;
    if (action_) action_(*this);
}

void WDSnappingStrip::chooseItemAtIndexSilent(uint64_t index) {
    const auto j = clampedIndex(index);
    if (!j) return;
    scrollView_->setContentOffsetAnimated(contentOffsetForIndex(*j), false);
    selectedIndex_ = *j;
}

void WDSnappingStrip::clearSelection() {
    selectedIndex_ = kNone;
    if (!buttonBounds_.empty()) scrollView_->setContentOffsetAnimated(restingOffset(), false);
}

gfx::Point WDSnappingStrip::restingOffset() const {
    if (selectedIndex_ != kNone) return contentOffsetForIndex(selectedIndex_);
    gfx::Point offset = contentOffsetForIndex(0);
    // Moving one first-item width further left shifts the content right. With a 60-wide first
    // item, its centre sits 60 points right of the middle.
    if (!buttonBounds_.empty()) offset.x -= buttonBounds_.front().size.width;
    return offset;
}

void WDSnappingStrip::snapToItem() {
    if (buttonBounds_.empty()) return;
    // The content x now under the picker's middle, the inverse of contentOffsetForIndex. An offset
    // of 90, a middle of 160 and a first item at 0 give 250.
    double x = scrollView_->contentOffset().x + (bounds().midX() - buttonBounds_.front().minX());
    if (style_.singlePrecision)
        x = double(float(scrollView_->contentOffset().x) +
                   (float(bounds().midX()) - float(buttonBounds_.front().minX())));
    for (size_t i = 0; i < buttonBounds_.size(); ++i) {
        // When x falls in no item, nothing is chosen and the strip stays where it stopped.
        if (buttonBounds_[i].contains(gfx::Point{x, buttonBounds_[i].midY()})) {
            chooseItemAtIndexAnimated(i, true);
            return;
        }
    }
}

void WDSnappingStrip::updateContentInsets() {
    if (buttonBounds_.empty()) return;
    const double middle = bounds().midX();
    ui::EdgeInsets inset;
    // Lets the offset go down to first midX minus middle. With a middle of 160 and a 60-wide first
    // item at 0, the inset is 130 and item 0 centres at offset -130.
    inset.left = middle - buttonBounds_.front().midX();
    // With the content ending at the last item's right edge, the furthest offset (content width
    // plus this inset, less the picker width) comes to the last midX minus the middle, which
    // centres the last item.
    inset.right = middle - buttonBounds_.back().size.width / 2;
    scrollView_->setContentInset(inset);
}

void WDSnappingStrip::buildButtons(const std::vector<double>& widths,
                                   const std::function<void(ui::Button&, size_t)>& dress) {
    for (const auto& button : buttons_)
        button->removeFromSuperview();
    buttons_.clear();
    buttonBounds_.clear();
    const double height = scrollView_->bounds().size.height;
    double total = 0;
    for (double w : widths)
        total += w;
    scrollView_->setContentSize({total, height});
    // The target holds the picker only weakly, so a tap that comes after the picker is gone does
    // nothing.
    const std::weak_ptr<WDSnappingStrip> weak =
        std::static_pointer_cast<WDSnappingStrip>(shared_from_this());
    double x = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        const gfx::Rect frame{x, 0, widths[i], height};
        auto button = std::make_shared<ui::Button>(frame);
        button->setTag(int64_t(i));
        dress(*button, i);
        button->addTarget(
            "scrollToItem",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock())
                    self->chooseItemAtIndexAnimated(uint64_t(sender.tag()), true);
            },
            ui::ControlEventTouchUpInside);
        scrollView_->addSubview(button);
        buttons_.push_back(button);
        buttonBounds_.push_back(frame);
        x += widths[i];
    }
    updateContentInsets();
    // The first build sends the action, because kNone differs from 0. A rebuild while item 0 is
    // selected sends nothing. With no widths, nothing is chosen.
    chooseItemAtIndex(0);
}

void WDSnappingStrip::setFrame(const gfx::Rect& frame) {
    const gfx::Size old = bounds().size;
    ui::View::setFrame(frame);
    if (!scrollView_ || (old == bounds().size && indicatorImageView_)) return;
    buildIndicatorImage();
    updateContentInsets();
    if (!buttonBounds_.empty()) scrollView_->setContentOffsetAnimated(restingOffset(), false);
}

void WDSnappingStrip::buildIndicatorImage() {
    if (indicatorImageView_) indicatorImageView_->removeFromSuperview();
    indicatorImageView_ = nullptr;
    const double s = ui::Screen::main().scale();
    const double h = 0.5 / s;
    const gfx::Rect b = bounds();
    // Leaves no marker for a width that is zero or less. setFrame then builds one once the width
    // is positive, because the view pointer stays null.
    if (!(b.size.width > 0)) return;
    auto context = gfx::Context::imageContext({b.size.width, style_.markerHeight}, s);
    if (!context) return;
    gfx::Rect r =
        gfx::Rect{b.origin.x - 20, b.origin.y, b.size.width + 40, style_.panelHeight}.integral();
    // Shifting down half a pixel (0.25 points at scale 2) centres the one-pixel stroke on a pixel
    // row. The notch depth shrinks by the same amount, so the tip stays at panelHeight + 15.
    r.origin.y += h;
    const double n = kNotchDepth - h;
    gfx::Path path;
    path.moveTo({r.minX(), r.minY() - style_.panelTopOffset});
    path.lineTo({r.maxX(), r.minY() - style_.panelTopOffset});
    path.lineTo({r.maxX(), r.maxY()});
    path.lineTo({r.midX() + n, r.maxY()});
    path.lineTo({r.midX(), r.maxY() + n});
    path.lineTo({r.midX() - n, r.maxY()});
    path.lineTo({r.minX(), r.maxY()});
    path.closeSubpath();
    const double white = style_.panelWhite;
    context->setFillColor({white, white, white, 1});
    context->fillPath(path);
    context->setStrokeColor({0.5, 0.5, 0.5, 1});
    context->setLineWidth(1 / s);
    context->strokePath(path);
    indicatorImageView_ = std::make_shared<ui::ImageView>(context->makeImage());
    indicatorImageView_->setFrame({b.origin, indicatorImageView_->frame().size});
    indicatorImageView_->setUserInteractionEnabled(false);
    // When the marker is over the strip, it still goes under the hairline; otherwise it sits at
    // index 0, beneath the strip.
    if (style_.markerOverStrip) {
        if (separator_)
            insertSubviewBelow(indicatorImageView_, separator_);
        else
            addSubview(indicatorImageView_);
    } else {
        insertSubviewAtIndex(indicatorImageView_, 0);
    }
}

void WDSnappingStrip::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
    // A drag that ends in a glide waits for scrollViewDidEndDecelerating to snap.
    if (!willDecelerate) snapToItem();
}

void WDSnappingStrip::scrollViewDidEndDecelerating(ui::ScrollView&) { snapToItem(); }
