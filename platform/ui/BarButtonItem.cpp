/*
 * Builds bar items through factory functions. For any item that is neither a custom view nor a
 * space, it lazily makes a Button that mirrors the item's title, image, style and enabled flag.
 * Each setter stores its field and then calls updateButton, which does nothing until view() has
 * made the button, so an item can be set up before any bar asks for its view. A tap reaches the
 * item through a weak reference and trigger(). preferredWidth chooses among a fixed width, the
 * custom view, a glyph, an image and the measured title, in that order.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/gfx/Context.h"
#include "platform/sys/Localized.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemBarGlyph.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Colour for the normal state. The highlighted state uses the same components with alpha 0.3, and
// the disabled state uses a 0.6 grey.
constexpr Colour kTint{0, 0.478, 1, 1};
// Added on each side of an image or title when measuring. A 20-point-wide image asks for max(44,
// 20 + 16) = 44; a 40-point one asks for 56.
constexpr double kPadding = 8;
constexpr double kMinimumWidth = 44;
// Lowest share of the 17-point title font a title may shrink to, which is 8.5 points.
constexpr double kMinimumTitleScale = 0.5;

// An item's picture as bars show it: its shape filled with the state's
// colour, whatever colours it was drawn in.
gfx::ImagePtr templateImage(const gfx::ImagePtr& image, const Colour& colour) {
    // A null image gives a null template, which leaves the button with no image for that state.
    if (!image) return nullptr;
    auto context = gfx::Context::imageContext(image->size(), image->scale());
    const gfx::Rect rect{{0, 0}, image->size()};
    // Clipping to the image as a mask keeps only its shape. The fill then paints that shape in one
    // colour, at the image's own size and scale.
    context->clipToMask(rect, *image);
    context->setFillColor(colour);
    context->fillRect(rect);
    return context->makeImage();
}
} // namespace

// The constructor is private, so every item comes from these factories and is owned by a
// shared_ptr. view() and trigger() rely on that for weak_from_this and shared_from_this.
BarButtonItem::Ptr BarButtonItem::withTitle(std::string title, BarButtonItemStyle style,
                                            Action action) {
    Ptr item(new BarButtonItem);
    item->title_ = std::move(title);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

BarButtonItem::Ptr BarButtonItem::withImage(gfx::ImagePtr image, BarButtonItemStyle style,
                                            Action action) {
    Ptr item(new BarButtonItem);
    item->image_ = std::move(image);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

BarButtonItem::Ptr BarButtonItem::withSystemItem(BarButtonSystemItem system, Action action) {
    Ptr item(new BarButtonItem);
    item->system_ = system;
    item->action_ = std::move(action);
    // Only Done and Cancel get a title here. Every other system item keeps the Plain style and has
    // no title.
    switch (system) {
    case BarButtonSystemItem::Done:
        item->title_ = sys::localized("Done");
        item->style_ = BarButtonItemStyle::Done;
        break;
    case BarButtonSystemItem::Cancel:
        item->title_ = sys::localized("Cancel");
        break;
    default:
        break;
    }
    return item;
}

BarButtonItem::Ptr BarButtonItem::withCustomView(ViewPtr view) {
    Ptr item(new BarButtonItem);
    item->customView_ = std::move(view);
    return item;
}

BarButtonItem::Ptr BarButtonItem::fixedSpace(double width) {
    // A fixed space is a system item with a width, and preferredWidth returns that width before
    // anything else.
    Ptr item = withSystemItem(BarButtonSystemItem::FixedSpace);
    item->width_ = width;
    return item;
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    updateButton();
}

void BarButtonItem::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    updateButton();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    updateButton();
}

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A custom view has no button to disable, so its own user interaction is switched instead.
    if (customView_) customView_->setUserInteractionEnabled(enabled);
    updateButton();
}

ViewPtr BarButtonItem::view() {
    if (customView_) return customView_;
    if (isSpace()) return nullptr;
    // The button is made once, on the first call, and then filled by updateButton from the current
    // fields.
    if (!button_) {
        button_ = Button::buttonWithType(ButtonType::Custom);
        // The button's target holds only a weak reference, so the button, which the item owns,
        // does not keep the item alive in a cycle. A tap after the item is gone does nothing.
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        button_->addTarget(
            "barButtonItem",
            [weak](Control&, const Event*) {
                if (auto item = weak.lock()) item->trigger();
            },
            ControlEventTouchUpInside);
        updateButton();
    }
    return button_;
}

bool BarButtonItem::showsSystemGlyph() const {
    // True only for a system item with no image of its own for which systemBarGlyph answers a
    // glyph. Any other item is measured by its image or title.
    return system_ && !image_ && systemBarGlyph(*system_, kTint) != nullptr;
}

void BarButtonItem::updateButton() {
    // Before view() has made the button there is nothing to update; view() calls this once it has.
    if (!button_) return;
    button_->setEnabled(enabled_);
    // An image set on a system item takes precedence over its glyph.
    if (system_ && !image_) {
        if (gfx::ImagePtr glyph = systemBarGlyph(*system_, kTint)) {
            button_->setImage(glyph, ControlStateNormal);
            button_->setImage(
                systemBarGlyph(*system_, Colour{kTint.red, kTint.green, kTint.blue, 0.3}),
                ControlStateHighlighted);
            button_->setImage(systemBarGlyph(*system_, Colour::grey(0.6)), ControlStateDisabled);
            // Clearing the normal title keeps a glyph button from also showing text. The
            // highlighted and disabled states fall back to this normal value.
            button_->setTitle(std::nullopt, ControlStateNormal);
            return;
        }
    }
    // Each state gets the image recoloured in that state's colour. With no image, all three are
    // null.
    button_->setImage(templateImage(image_, kTint), ControlStateNormal);
    button_->setImage(templateImage(image_, Colour{kTint.red, kTint.green, kTint.blue, 0.3}),
                      ControlStateHighlighted);
    button_->setImage(templateImage(image_, Colour::grey(0.6)), ControlStateDisabled);
    // The title is shown only when there is no image, so the item never shows both.
    button_->setTitle(image_ ? std::nullopt : std::optional<std::string>(title_),
                      ControlStateNormal);
    button_->setTitleColour(kTint, ControlStateNormal);
    button_->setTitleColour(Colour{kTint.red, kTint.green, kTint.blue, 0.3},
                            ControlStateHighlighted);
    button_->setTitleColour(Colour::grey(0.6), ControlStateDisabled);
    // Only the Done style is bold; Plain and Bordered look the same here.
    button_->titleLabel()->setFont(style_ == BarButtonItemStyle::Done
                                       ? gfx::Font::boldSystemFont(17)
                                       : gfx::Font::systemFont(17));
    // A bar too narrow for its items draws their titles smaller.
    button_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button_->titleLabel()->setMinimumScaleFactor(kMinimumTitleScale);
}

double BarButtonItem::preferredWidth() {
    // A width set with setWidth wins over everything, even for custom views and spaces.
    if (width_ > 0) return width_;
    if (customView_) return customView_->frame().width();
    if (isSpace()) return 0;
    if (showsSystemGlyph()) return kMinimumWidth;
    if (image_) return std::max(kMinimumWidth, image_->size().width + 2 * kPadding);
    // Makes the button if needed, so its title label holds the current title and font before it is
    // measured.
    view();
    const gfx::Size text = button_->titleLabel()->sizeThatFits({0, 0});
    // A title measuring 30.4 points gives ceil 31 + 16 = 47. One measuring 20 gives 36, which is
    // raised to the 44 minimum.
    return std::max(kMinimumWidth, std::ceil(text.width) + 2 * kPadding);
}

void BarButtonItem::trigger() {
    if (!enabled_ || !action_) return;
    // The action may drop the last other reference to the item.
    Ptr keep = shared_from_this();
    // The action is copied first, so an action that calls setAction on this item does not destroy
    // the function while it runs.
    Action action = action_;
    action(*this);
}

} // namespace ui
