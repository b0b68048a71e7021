/*
 * create is the way to make a menu: build takes shared_from_this for the weak pointer in each tap
 * handler, so it can run only once the menu is owned. build lays the labels across the width at
 * the tab height, with the last one kLastExtraWidth wider, and puts a grey foot behind them for
 * the rest of the height. A tap reaches clickTab, which greys every label, clears the tapped one,
 * stores its tag as the index and tells the delegate.
 */
#include "app/PXTabMenu.h"

#include "app/PXTabMenuDelegate.h"
#include "base/DeviceTests.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

std::shared_ptr<PXTabMenu> PXTabMenu::create(const gfx::Rect& frame,
                                             const std::vector<std::string>& titles) {
    auto menu = std::make_shared<PXTabMenu>(frame);
    menu->build(titles);
    return menu;
}

PXTabMenu::PXTabMenu(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColour(ui::Colour::clear());
}

void PXTabMenu::build(const std::vector<std::string>& titles) {
    const double w = bounds().width(), h = bounds().height();
    // The font size and tab height are chosen by device class, and the tab height never exceeds
    // the menu's height.
    const double fontSize = byDeviceClass(12.0, 8.0, 10.0);
    const double m = std::min(h, byDeviceClass(50.0, 30.0, 36.0));
    // menus_ starts empty again, and the first tab is the chosen one.
    menus_.clear();
    const auto n = titles.size();
    if (n > 0) {
        // Example: width 300 with 3 titles gives e = (300 − 12) / 3 = 96. The labels start at x 0,
        // 96 and 192 with widths 96, 96 and 108, ending at 300. With no titles there are no
        // labels, only the foot.
        const double e = (w - kLastExtraWidth) / double(n);
        std::weak_ptr<PXTabMenu> weak = std::static_pointer_cast<PXTabMenu>(shared_from_this());
        for (size_t i = 0; i < n; ++i) {
            const double width = i + 1 == n ? e + kLastExtraWidth : e;
            auto label = std::make_shared<ui::Label>(gfx::Rect{e * double(i), 0, width, m});
            label->setUserInteractionEnabled(true);
            label->setFont(gfx::Font::systemFont(fontSize));
            label->setTextAlignment(gfx::TextAlignment::Center);
            // The tag is the label's index, which clickTab reads back.
            label->setTag(int64_t(i));
            label->setText(titles[i]);
            label->setBackgroundColour(i == 0 ? ui::Colour::clear() : kUnchosenColour);
            label->addGestureRecognizer(
                std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
                    if (auto menu = weak.lock()) menu->clickTab(tap);
                }));
            addSubview(label);
            menus_.push_back(label);
        }
    }
    // The foot covers the height below the tabs and is inserted at index 0, so it lies behind
    // every label.
    auto foot = ui::View::create({0, m, w, h - m});
    foot->setBackgroundColour(kUnchosenColour);
    insertSubviewAtIndex(foot, 0);
    menuIndex_ = 0;
}

void PXTabMenu::clickTab(ui::GestureRecognizer& recognizer) {
    auto tapped = recognizer.view();
    if (!tapped) return;
    // For labels made by build, the tag is the tab's index.
    menuIndex_ = tapped->tag();
    for (const auto& label : menus_)
        label->setBackgroundColour(kUnchosenColour);
    tapped->setBackgroundColour(ui::Colour::clear());
    // The delegate is told only while it lives.
    if (auto listener = delegate()) listener->tabMenuSelectAtIndex(menuIndex_);
}
