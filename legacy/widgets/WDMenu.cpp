/*
 * A menu control. Its size comes from the items. setItems builds a label, optional icon or
 * separator line for each item and records one row rect per item. Touches pick the enabled row
 * under the finger and drawRect highlights it. On release the picked item's action runs and the
 * menu dismisses itself.
 */
#include "legacy/widgets/WDMenu.h"

#include "base/DeviceTests.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace {

// The image's shape filled with the colour, as a template image is shown:
// only the picture's alpha counts, whatever its colours.
gfx::ImagePtr tinted(const gfx::Image& image, const ui::Colour& colour) {
    const gfx::Bitmap& source = image.bitmap();
    // A grey picture's levels stand for its alpha.
    const int alphaByte = source.format() == gfx::PixelFormat::RGBA8 ? 3 : 0;
    gfx::Bitmap shape(source.width(), source.height(), gfx::PixelFormat::RGBA8);
    const double rgb[3] = {colour.red, colour.green, colour.blue};
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x) {
            uint8_t* p = shape.pixel(x, y);
            // With colour components in 0..1, a source alpha of 200 and a colour alpha of 0.5 give
            // a = 100, and a pure red becomes (100, 0, 0, 100).
            const double a = source.pixel(x, y)[alphaByte] * colour.alpha;
            // Premultiplied, as the bitmaps of images are.
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(std::lround(rgb[k] * a));
            p[3] = uint8_t(std::lround(a));
        }
    return gfx::Image::create(std::move(shape), image.scale());
}

} // namespace

// The constructor only sizes the menu; create must call setItems to build the rows.
WDMenu::WDMenu(const Items& items) : ui::Control({{0, 0}, sizeForItems(items)}) {
    setOpaque(false);
    // Clear from system version 7 on, white before it.
    setBackgroundColour(isSystemVersion7OrLater() ? std::nullopt
                                                  : std::optional(ui::Colour::white()));
}

std::shared_ptr<WDMenu> WDMenu::create(const Items& items) {
    auto menu = std::make_shared<WDMenu>(items);
    menu->setItems(items);
    return menu;
}

gfx::Size WDMenu::sizeForItems(const Items& items) {
    double widest = 0, height = 0;
    // Titles are measured bold even though labels are drawn regular, so the width runs a little
    // wide.
    const gfx::Font measured = gfx::Font::boldSystemFont(17);
    for (const auto& item : items) {
        if (item->isSeparator()) {
            height += kSeparatorHeight;
            continue;
        }
        height += kRowHeight;
        double width = gfx::measureText(item->title(), measured).width;
        if (item->image()) width += std::trunc(item->imageWidth() + 15);
        widest = std::max(widest, width);
    }
    // A title of 130.6 with a 24-point image gives 130.6 + 39 = 169.6. If that beats the minimum,
    // adding 40 and flooring gives 209.
    return {std::floor(std::max(widest, kMinimumWidth) + 40), height};
}

void WDMenu::setItems(const Items& items) {
    items_ = items;
    const gfx::Rect b = bounds();
    // One device pixel, so the separator stays a hairline on any screen scale.
    const double pixel = 1 / ui::Screen::main().scale();
    double y = b.minY();
    for (const auto& item : items_) {
        const double rowHeight = item->isSeparator() ? kSeparatorHeight : kRowHeight;
        const gfx::Rect row = gfx::Rect{b.minX(), y, b.width(), rowHeight}.integral();
        if (item->isSeparator()) {
            // A hairline across the middle of the gap, short of the edges.
            const gfx::Rect band = gfx::Rect{0, y + rowHeight / 2, b.width(), rowHeight}.integral();
            auto line = ui::View::create({band.minX() + 4, band.minY(), band.width() - 8, pixel});
            line->setOpaque(false);
            line->setBorderColour(ui::Colour::grey(0.25, 0.25));
            line->setBorderWidth(pixel);
            line->setUserInteractionEnabled(false);
            addSubview(line);
        } else {
            auto label = std::make_shared<ui::Label>(row.offsetBy(20, 0));
            label->setBackgroundColour(std::nullopt);
            label->setTextColour(kText);
            label->setTextAlignment(gfx::TextAlignment::Left);
            label->setFont(gfx::Font::systemFont(17));
            label->setText(item->title());
            label->setAlpha(item->rowAlpha());
            label->setUserInteractionEnabled(false);
            addSubview(label);
            item->setLabel(label);
        }
        // One rect per item, separators included, so rects_[i] always matches items_[i] when
        // touches are tracked.
        rects_.push_back(row);
        if (const gfx::ImagePtr& image = item->image()) {
            auto icon = std::make_shared<ui::ImageView>(tinted(*image, kText));
            const gfx::Size size = image->size();
            // The icon sits 15 points in from the row's right edge, centred vertically and rounded
            // to whole points.
            icon->setFrame({std::round(row.maxX() - size.width - 15),
                            std::round(row.midY() - size.height / 2), size.width, size.height});
            icon->setAlpha(item->rowAlpha());
            addSubview(icon);
            item->setImageView(icon);
        }
        y += rowHeight;
    }
}

void WDMenu::setIndexOfSelectedItem(int32_t index) {
    indexOfSelectedItem_ = index;
    setNeedsDisplay();
}

void WDMenu::dismiss() {
    // The highlight is cleared first, so a closing menu shows no selection.
    setIndexOfSelectedItem(-1);
    auto shown = popover();
    if (shown) shown->dismissPopoverAnimated(true);
    // The popover does not report a dismissal it was asked for.
    if (auto d = delegate(); d && shown) d->popoverControllerDidDismissPopover(*shown);
}

void WDMenu::track(gfx::Point point) {
    int32_t index = -1;
    // The first row that holds the point decides; a separator or disabled row there gives −1, as
    // does a point outside the bounds.
    if (bounds().contains(point)) {
        for (size_t i = 0; i < rects_.size(); ++i) {
            if (!rects_[i].contains(point)) continue;
            const auto& item = items_[i];
            if (!item->isSeparator() && item->isEnabled()) index = int32_t(i);
            break;
        }
    }
    // Redraws only when the selection changes.
    if (index != indexOfSelectedItem_) setIndexOfSelectedItem(index);
}

bool WDMenu::beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    track(touch.locationInView(this));
    return ui::Control::beginTrackingWithTouch(touch, event);
}

bool WDMenu::continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    track(touch.locationInView(this));
    return ui::Control::continueTrackingWithTouch(touch, event);
}

void WDMenu::endTrackingWithTouch(const ui::Touch* touch, const ui::Event* event) {
    // With no touch, the index from the last tracked position is used.
    if (touch) track(touch->locationInView(this));
    const int32_t index = indexOfSelectedItem_;
    if (index >= 0 && size_t(index) < items_.size()) {
        // The shared pointer keeps the item alive while its action runs.
        std::shared_ptr<WDMenuItem> item = items_[size_t(index)];
        if (!item->isSeparator() && item->isEnabled() && item->action())
            item->action()(*item, event);
    }
    // The menu closes whether or not an action ran.
    dismiss();
}

void WDMenu::cancelTrackingWithEvent(const ui::Event* event) {
    // Cancelling clears the highlight but leaves the menu open.
    setIndexOfSelectedItem(-1);
    ui::Control::cancelTrackingWithEvent(event);
}

void WDMenu::drawRect(gfx::Context& context, const gfx::Rect&) {
    // Only the highlight is painted; labels, icons and lines are subviews on top of it.
    if (indexOfSelectedItem_ < 0 || size_t(indexOfSelectedItem_) >= rects_.size()) return;
    context.setFillColor(kHighlight);
    context.fillRect(rects_[size_t(indexOfSelectedItem_)]);
}
