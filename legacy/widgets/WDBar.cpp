/*
 * Lays bar items out from left to right. Fixed items keep their widths and flexible spaces share
 * what is left, unless items with flexible content exist; those are stretched instead. Setting
 * items swaps the views in the bar, and layoutSubviews then places them, fits the title over the
 * last flexible space and gives each view its item's alpha, fading after an animated change. On a
 * phone, orientation changes resize the bar and reinsert the items.
 */
#include "legacy/widgets/WDBar.h"

#include "base/DeviceTests.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

WDBar::WDBar(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
}

std::shared_ptr<WDBar> WDBar::bottomBar() {
    auto bar = std::make_shared<WDBar>(gfx::Rect{0, 0, 44, 44});
    bar->setBarType(Bottom);
    return bar;
}

std::shared_ptr<WDBar> WDBar::topBar() {
    auto bar = std::make_shared<WDBar>(gfx::Rect{0, 0, 44, 44});
    bar->setBarType(Top);
    return bar;
}

void WDBar::setBarType(BarType type) {
    barType_ = type;
    // A bottom bar keeps its distance from the bottom of its superview as that resizes; a top bar
    // keeps its distance from the top.
    setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                        (type == Bottom ? ui::AutoresizingFlexibleTopMargin
                                        : ui::AutoresizingFlexibleBottomMargin));
}

void WDBar::setItems(const Items& items) { setItemsAnimated(items, false); }

void WDBar::setItemsAnimated(const Items& items, bool animated) {
    // The comparison is of the item pointers in order, so the same items in the same order return
    // here without touching any view.
    if (items == items_) return;
    for (const auto& item : items_)
        item->removeFromSuperviewAnimated(animated);
    items_ = items;
    for (const auto& item : items_) {
        item->setPhoneLandscapeMode(phoneLandscapeMode_);
        const ui::ViewPtr& view = item->activeView();
        if (!view) continue;
        // New views start invisible, and layoutSubviews then fades them in to their item's alpha.
        if (animated) ui::View::performWithoutAnimation([&] { view->setAlpha(0); });
        addSubview(view);
    }
    animateAfterLayout_ = animated;
    setNeedsLayout();
}

void WDBar::setTitle(const std::optional<std::string>& title) {
    if (!title) {
        if (titleLabel_) titleLabel_->removeFromSuperview();
        titleLabel_.reset();
        return;
    }
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<ui::Label>(bounds());
        titleLabel_->setBackgroundColour(std::nullopt);
        titleLabel_->setOpaque(false);
        titleLabel_->setTextColour(ui::Colour::white());
        titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        titleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
        titleLabel_->setFont(portraitFont());
        titleLabel_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        // A dark edge under the white text; a shadow of the whole label
        // would be its rectangle.
        titleLabel_->setTextShadowColour(ui::Colour{0, 0, 0, 0.9});
        titleLabel_->setTextShadowOffset({0, 1});
        addSubview(titleLabel_);
        setNeedsLayout();
    }
    titleLabel_->setText(*title);
}

void WDBar::setOrientation(ui::InterfaceOrientation orientation) {
    if (!isPhoneIdiom()) return;
    phoneLandscapeMode_ = orientation == ui::InterfaceOrientation::LandscapeLeft ||
                          orientation == ui::InterfaceOrientation::LandscapeRight;
    const double height =
        phoneLandscapeMode_ ? WDBarItem::kLandscapeHeight : WDBarItem::kPortraitHeight;
    gfx::Rect frame = this->frame();
    // Moving the origin down by the height lost keeps the bottom edge fixed. A bottom bar at y 436
    // and 44 high becomes y 448 and 32 high, still ending at 480.
    if (barType_ == Bottom) frame.origin.y += frame.height() - height;
    frame.size.height = height;
    setFrame(frame);
    if (titleLabel_) titleLabel_->setFont(phoneLandscapeMode_ ? landscapeFont() : portraitFont());
    for (const auto& item : items_)
        item->setPhoneLandscapeMode(phoneLandscapeMode_);
    // Each item's active view goes into the bar again.
    const Items same = items_;
    // Passing the same list straight away would return at once on the equality check. Clearing
    // first forces the views out without animation and back in.
    setItems({});
    setItems(same);
}

void WDBar::addEdge() {
    setBackgroundColour(ui::Colour::grey(0.667, 0.667));
    addEdgeOffset(ui::Colour::grey(1.0 / 3), 1);
}

void WDBar::addEdgeOffset(const ui::Colour& colour, float offset) {
    const gfx::Rect b = bounds();
    auto edge = ui::View::create();
    edge->setBackgroundColour(colour);
    if (barType_ == Top) {
        // On a top bar the line sits offset points above the bottom edge and follows it as the bar
        // grows. On a bottom bar it sits at y offset - 1, so addEdge's offset of 1 puts it on the
        // top row.
        edge->setFrame({b.minX(), b.maxY() - offset, b.width(), 1});
        edge->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                  ui::AutoresizingFlexibleTopMargin);
    } else {
        edge->setFrame({b.minX(), offset - 1, b.width(), 1});
        edge->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    }
    addSubview(edge);
}

gfx::Font WDBar::portraitFont() {
    return gfx::Font::boldSystemFont(isSystemVersion7OrLater() ? 17 : 20);
}

gfx::Font WDBar::landscapeFont() {
    return gfx::Font::boldSystemFont(isSystemVersion7OrLater() ? 17 : 18);
}

void WDBar::layoutSubviews() {
    ui::View::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();

    double fixed = 0;
    int flexibleSpaces = 0;
    std::vector<std::shared_ptr<WDBarItem>> flexibleContent;
    for (const auto& item : items_) {
        // Flexible spaces add their stored width, which is 0 from flexibleItem. Flexible-content
        // items are taken back out, since their width is what is being decided.
        fixed += item->width();
        if (item->type() == WDBarItem::FlexibleSpace) {
            ++flexibleSpaces;
        } else if (item->flexibleContent()) {
            flexibleContent.push_back(item);
            fixed -= item->width();
        }
    }

    double spacing = 0;
    if (!flexibleContent.empty()) {
        // Here each flexible space gets only the default spacing. For example, width 320 with one
        // 44-wide button and one space gives share = round((320 - 44 - 10) / 1) = 266.
        spacing = defaultFlexibleSpacing_;
        // Never a negative width, however crowded the bar.
        const double share =
            std::round((width - fixed - spacing * flexibleSpaces) / double(flexibleContent.size()));
        for (const auto& item : flexibleContent) {
            if (const ui::ViewPtr& view = item->activeView()) {
                gfx::Rect frame = view->frame();
                frame.size.width = std::max(0.0, share);
                view->setFrame(frame);
            }
        }
    } else if (flexibleSpaces > 0) {
        // Otherwise the spaces split the rest evenly. A bar 320 wide with two 44-wide buttons and
        // one space gives a spacing of 232.
        spacing = (width - fixed) / flexibleSpaces;
    }

    double x = 0, titleLeft = 0, titleRight = 0;
    for (const auto& item : items_) {
        if (const ui::ViewPtr& view = item->activeView()) {
            gfx::Rect frame = view->frame();
            // Views are centred vertically, rounding down: a 28-high view in a 44-high bar goes at
            // y 8.
            frame.origin = {std::round(x), std::floor((height - frame.height()) / 2)};
            view->setFrame(frame);
        }
        if (item->type() == WDBarItem::FlexibleSpace) {
            if (titleLabel_) {
                // The title's gap is the last flexible space. In the 232 example it runs from 44
                // to 276.
                titleLeft = x;
                titleRight = x + spacing;
            }
            x += spacing;
        } else {
            x += item->width();
        }
    }

    if (titleLabel_) {
        // The larger side margin plus 10 insets both sides, so the title stays centred. In the
        // example, 44 and 320 - 276 = 44 give an inset of 54, so the title sits at x 54 and is 212
        // wide.
        const double inset = std::max(titleLeft, width - titleRight) + 10;
        const gfx::Rect b = bounds();
        // An inset past the middle leaves the title no room at all.
        titleLabel_->setFrame({b.minX() + std::min(inset, width / 2), b.minY(),
                               std::max(0.0, width - 2 * inset), height});
    }

    if (animateAfterLayout_) {
        // The flag is cleared first, so only the layout right after an animated setItems fades.
        // The animation captures a copy of the list.
        animateAfterLayout_ = false;
        const Items items = items_;
        ui::View::animate(0.2, 0, ui::AnimationCurve::EaseInOut, [items] {
            for (const auto& item : items)
                if (const ui::ViewPtr& view = item->activeView()) view->setAlpha(item->maxAlpha());
        });
        return;
    }
    for (const auto& item : items_)
        if (const ui::ViewPtr& view = item->activeView()) view->setAlpha(item->maxAlpha());
}

ui::ViewPtr WDBar::hitTest(gfx::Point point, const ui::Event* event) {
    ui::ViewPtr hit = ui::View::hitTest(point, event);
    // With ignoreTouches off, the base result stands, and that includes the bar itself.
    if (!ignoreTouches_) return hit;
    // Only a hit on the bar itself is widened, and tightHitTest keeps the exact areas. When
    // several grown frames hold the point, the last item in order wins.
    if (hit.get() == this && !tightHitTest_) {
        for (const auto& item : items_) {
            const ui::ViewPtr& view = item->activeView();
            // A disabled or hidden item takes no touches, however near.
            if (!view || view->superview().get() != this || view->isHidden() ||
                !view->isUserInteractionEnabled())
                continue;
            const gfx::Rect grown = view->frame().insetBy(-kTouchMargin, -kTouchMargin);
            if (grown.contains(point)) hit = view;
        }
    }
    if (hit.get() == this || (titleLabel_ && hit == titleLabel_)) return nullptr;
    return hit;
}
