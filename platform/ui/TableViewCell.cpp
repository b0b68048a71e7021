/*
 * Builds the labels and image view lazily inside the content view, lays them out left of the
 * reorder control and accessory, and draws the bottom separator and built-in accessory marks
 * itself. Layout, drawing and accessoryButtonRect share the same right-to-left arithmetic: the
 * reorder control takes its width at the far right first, then the accessory view or built-in
 * accessory, and the rest becomes the content view. Selection and highlight both end in
 * updateBackground, which either shows the selected background view or tints the cell grey.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewReorderControl.h"

namespace ui {

namespace {
// Width kept for a built-in accessory mark; with kMargin it makes the 35-point slot that
// layoutSubviews subtracts.
constexpr double kAccessoryWidth = 20;
constexpr Colour kTint{0, 0.478, 1, 1};
} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : CollectionViewCell({0, 0, 320, 44}), style_(style) {
    setReuseIdentifier(std::move(reuseIdentifier));
    setBackgroundColour(Colour::white());
}

const std::shared_ptr<Label>& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(gfx::Font::systemFont(17));
        contentView()->addSubview(textLabel_);
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    // The default style never gets a detail label, so callers must handle null here.
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        // In the subtitle style it sits under the main text in a smaller font; in the value styles
        // it matches the main text's size.
        detailTextLabel_->setFont(
            gfx::Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
        detailTextLabel_->setTextColour(Colour::grey(0.45));
        contentView()->addSubview(detailTextLabel_);
    }
    return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::ScaleAspectFit);
        contentView()->addSubview(imageView_);
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsDisplay();
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(ViewPtr view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

// Null when a custom accessory view replaces the button, since that view handles its own taps.
gfx::Rect TableViewCell::accessoryButtonRect() const {
    if (accessoryView_ || accessoryType_ != TableViewCellAccessoryType::DetailDisclosureButton)
        return gfx::Rect::null();
    const gfx::Rect b = bounds();
    // Uses the same right edge as drawRect, so the tappable area lies over the drawn ring.
    // Example: a 320-wide cell without a reorder control gives a 50-wide rect starting at 270.
    const double right = b.width() - (reorderControl_ ? TableViewReorderControl::kWidth : 0);
    // The whole height, and the margin on both sides: an easy target.
    return {right - 2 * kMargin - kAccessoryWidth, 0, 2 * kMargin + kAccessoryWidth, b.height()};
}

void TableViewCell::setSelected(bool selected) {
    CollectionViewCell::setSelected(selected);
    updateBackground();
}

void TableViewCell::setHighlighted(bool highlighted) {
    CollectionViewCell::setHighlighted(highlighted);
    updateBackground();
}

void TableViewCell::setSelectedBackgroundView(ViewPtr view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // Index 0 keeps it behind the content view and every other subview, and with interaction off,
    // touches on it reach the cell.
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setFrame(bounds());
        selectedBackgroundView_->setAutoresizingMask(AutoresizingFlexibleWidth |
                                                     AutoresizingFlexibleHeight);
        selectedBackgroundView_->setUserInteractionEnabled(false);
        insertSubviewAtIndex(selectedBackgroundView_, 0);
    }
    updateBackground();
}

void TableViewCell::setShowsReorderControl(bool shows) {
    // Returning early keeps an existing control in place, so a repeated call does not replace it
    // mid-drag.
    if (shows == showsReorderControl()) return;
    if (reorderControl_) reorderControl_->removeFromSuperview();
    reorderControl_ = nullptr;
    if (shows) {
        reorderControl_ = std::make_shared<TableViewReorderControl>();
        addSubview(reorderControl_);
    }
    setNeedsLayout();
}

void TableViewCell::updateBackground() {
    // Selection style None suppresses every visual mark, yet the selected and highlighted flags
    // still change.
    const bool marked =
        (isSelected() || isHighlighted()) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!marked);
    // With a background view, that view shows the state and the colour stays white; without one,
    // the cell itself turns grey.
    setBackgroundColour(marked && !selectedBackgroundView_ ? Colour::grey(0.85) : Colour::white());
}

void TableViewCell::layoutSubviews() {
    const gfx::Rect b = bounds();
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    double right = b.width();
    if (reorderControl_) {
        right -= TableViewReorderControl::kWidth;
        reorderControl_->setFrame({right, 0, TableViewReorderControl::kWidth, b.height()});
        // Kept on top so an accessory view added later cannot cover the grip.
        bringSubviewToFront(reorderControl_);
    }
    if (accessoryView_) {
        const gfx::Size size = accessoryView_->bounds().size;
        // Example: a 320-wide cell with a 24-wide accessory view and no reorder control leaves
        // right at 281.
        right -= size.width + kMargin;
        accessoryView_->setFrame({right, (b.height() - size.height) / 2, size.width, size.height});
    } else if (accessoryType_ != TableViewCellAccessoryType::None) {
        // A built-in accessory only reserves space here; drawRect paints it in that slot, so a
        // 320-wide cell gets a 285-wide content view.
        right -= kAccessoryWidth + kMargin;
    }
    contentView()->setFrame({0, 0, std::max(0.0, right), b.height()});
    double left = kMargin;
    if (imageView_ && imageView_->image()) {
        // A square inset 4 points top and bottom: a 44-high row gives a 36-point image, and the
        // text then starts at 66.
        const double side = b.height() - 8;
        imageView_->setFrame({left, 4, side, side});
        left += side + kMargin;
    }
    const double width = std::max(0.0, right - left - 4);
    // Subtitle layout needs detail text; an empty detail label lets the main text fill the full
    // height even in the subtitle style.
    const bool subtitle = style_ == TableViewCellStyle::Subtitle && detailTextLabel_ &&
                          !detailTextLabel_->text().empty();
    if (textLabel_)
        textLabel_->setFrame(subtitle ? gfx::Rect{left, 4, width, b.height() * 0.55 - 4}
                                      : gfx::Rect{left, 0, width, b.height()});
    if (detailTextLabel_) {
        if (subtitle) {
            detailTextLabel_->setFrame({left, b.height() * 0.55, width, b.height() * 0.45 - 4});
        } else {
            // Outside the subtitle layout both labels share one frame, the detail right-aligned,
            // so the two texts sit at opposite ends.
            detailTextLabel_->setTextAlignment(gfx::TextAlignment::Right);
            detailTextLabel_->setFrame({left, 0, width, b.height()});
        }
    }
}

void TableViewCell::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    context.setFillColor(Colour::grey(0.8));
    // A half-point separator along the bottom, inset by kMargin on the left, drawn whatever the
    // accessory.
    context.fillRect({kMargin, b.height() - 0.5, b.width() - kMargin, 0.5});
    if (accessoryView_ || accessoryType_ == TableViewCellAccessoryType::None) return;
    const double right = b.width() - (reorderControl_ ? TableViewReorderControl::kWidth : 0);
    // The centre of the accessory slot: 25 points left of the right edge, matching the 35-point
    // slot laid out above.
    const double x = right - kMargin - kAccessoryWidth / 2;
    const double y = b.height() / 2;
    gfx::Path mark;
    if (accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton) {
        // An "i" in a ring.
        context.setStrokeColor(kTint);
        context.setLineWidth(1.5);
        context.strokePath(gfx::Path::ellipse({x - 10, y - 10, 20, 20}));
        context.setFillColor(kTint);
        context.fillRect({x - 1, y - 2, 2, 8});
        context.fillPath(gfx::Path::ellipse({x - 1.5, y - 6.5, 3, 3}));
        return;
    }
    if (accessoryType_ == TableViewCellAccessoryType::Checkmark) {
        mark.moveTo({x - 7, y});
        mark.lineTo({x - 2, y + 5});
        mark.lineTo({x + 7, y - 6});
        context.setStrokeColor(kTint);
    } else {
        mark.moveTo({x - 3, y - 6});
        mark.lineTo({x + 3, y});
        mark.lineTo({x - 3, y + 6});
        context.setStrokeColor(Colour::grey(0.7));
    }
    context.setLineWidth(2);
    context.strokePath(mark);
}

} // namespace ui
