// The six top buttons and the colour fill-mode chooser.

#include "app/PXCanvasViewController.h"

#include "app/PXOverTouchView.h"
#include "app/PXViewHolder.h"
#include "base/BundleImage.h"
#include "base/DeviceData.h"
#include "brush/WDActiveState.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

// A screen counts as small when its shorter side is under 321 points, so a 320-point-wide phone
// gets the smaller buttons in either orientation.
bool isSmallPhone() {
    const gfx::Rect screen = ui::Screen::main().bounds();
    return std::min(screen.width(), screen.height()) < 321;
}

bool isPad() { return ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

struct FillMode {
    const char* off;
    const char* on;
};
// By the button's tag, which is the colour fill type it chooses.
constexpr FillMode kFillModes[] = {
    {"colorfillmode_screen_off", "colorfillmode_screen_on"},
    {"colorfillmode_canvas_off", "colorfillmode_canvas_on"},
    {"colorfillmode_layer_off", "colorfillmode_layer_on"},
};

} // namespace

// The top safe-area inset less 5, floored at zero: an inset of 44 gives 39, and no inset gives 0
// rather than -5.
double PXCanvasViewController::topSafeOffsetY() const {
    return std::max(DeviceData::Instance()->safeAreaInsets().top - 5, 0.0);
}

// The window size is ignored, so the top row sits at the same height in every size and
// orientation.
double PXCanvasViewController::topUIOffsetYForSize(gfx::Size /*size*/) const {
    return topSafeOffsetY();
}

// The first call creates the six buttons; later calls, once undoBtn exists, only move them. The
// button side is 66 on a pad, 48 on a small phone and 52 otherwise.
void PXCanvasViewController::initTopBtns(gfx::Size size) {
    const float b = isPad() ? 66 : (isSmallPhone() ? 48 : 52);
    // Centred, with the gap of the portrait width in either orientation.
    float g = (float(std::min(size.width, size.height)) - 6 * b) / 7;
    // With b 52 and a portrait width of 375, g is (375 - 312) / 7 = 9. In an 812-wide landscape
    // window, left is then (812 - 357) / 2 = 227.5.
    float left = (float(size.width) - (6 * b + 5 * g)) / 2;
    // In a window not much wider than tall that row runs under the shown
    // layers panel, which would cover the last buttons. The row then ends
    // where the panel begins, keeping its gaps while the margin left of it
    // is at least a gap wide; closer to the window's edge the gaps narrow,
    // margin and gaps alike. A screen too narrow for the buttons beside the
    // panel keeps the centred row.
    const float panelLeft = float(shownLayersPanelLeft(size));
    // Take a 600 by 560 window with b 52 and the panel at 500. Then g is about 35.4, and the row
    // would end at about 544.6. So g becomes min(35.4, 188 / 6) = 31.3 and left becomes 500 -
    // 468.7 = 31.3, a margin equal to the gap.
    if (panelLeft >= 6 * b && left + 6 * b + 5 * g > panelLeft) {
        g = std::min(g, (panelLeft - 6 * b) / 6);
        left = panelLeft - (6 * b + 5 * g);
    }
    const float step = b + g;
    const float y = float(topUIOffsetYForSize(size));
    auto frameAt = [&](int k) { return gfx::Rect{left + float(k) * step, y, b, b}; };

    // Repositioning walks the buttons in the same order as the indices they were created with, so
    // each keeps its slot.
    if (undoBtn) {
        int k = 0;
        for (const auto& button : {undoBtn, redoBtn, clearBtn, filterBtn, layerBtn, moreBtn})
            button->setFrame(frameAt(k++));
        return;
    }

    // The actions hold only a weak reference. A tap that arrives after the controller is gone
    // finds the lock empty and does nothing.
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    using Action = void (PXCanvasViewController::*)();
    auto make = [&](int k, const char* image, Action method) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(frameAt(k));
        button->setImage(bundleImageNamed(image), ui::ControlStateNormal);
        // The image is inset 5 on each side, so a 52-point button draws a 42-point image.
        button->setImageEdgeInsets({5, 5, 5, 5});
        button->addTarget(
            image,
            [weak, method](ui::Control&, const ui::Event*) {
                if (auto screen = weak.lock()) ((*screen).*method)();
            },
            ui::ControlEventTouchUpInside);
        view()->addSubview(button);
        return button;
    };
    undoBtn = make(0, "ctl_undo", &PXCanvasViewController::undo);
    redoBtn = make(1, "ctl_redo", &PXCanvasViewController::redo);
    clearBtn = make(2, "ctl_clear", &PXCanvasViewController::clear);
    filterBtn = make(3, "ctl_filter", &PXCanvasViewController::clickFilterBtn);
    layerBtn = make(4, "ctl_layer", &PXCanvasViewController::clickShowLayerView);
    moreBtn = make(5, "ctl_more", &PXCanvasViewController::more);
    alphaHolders->addViews({undoBtn, redoBtn, clearBtn, filterBtn, layerBtn, moreBtn});
}

void PXCanvasViewController::initColorFillModeSelectView(gfx::Size size) {
    // The picker's button side is 45 on a pad, 36 on a normal phone and 32 on a small phone.
    const double b = isPad() ? 45 : (isSmallPhone() ? 32 : 36);
    // The picker's top sits b + 2 above the bottom view's top, or above the window's bottom when
    // there is no bottom view. A bottom view at 700 with b 36 puts it at 662.
    const double y = (btmView ? btmView->frame().minY() : size.height) - b - 2;
    if (colorFillModeSelectView) {
        // Setting the centre at y plus half the height keeps the top at y while recentring it
        // horizontally for the new width.
        colorFillModeSelectView->setCenter(
            {size.width / 2, y + colorFillModeSelectView->bounds().height() / 2});
        return;
    }
    auto picker = ui::View::create({(size.width - 3 * b) / 2, y, 3 * b, b});
    picker->setBackgroundColour(ui::Colour::white());
    // A radius of half the height rounds both ends of the 3b-wide strip fully.
    picker->setCornerRadius(b / 2);
    picker->setBorderWidth(1);
    picker->setBorderColour(ui::Colour::black());
    view()->addSubview(picker);

    // The selection starts from the stored fill type. A stored value outside 0 to 2 leaves no
    // button selected.
    const int32_t current = WDActiveState::sharedInstance().colorFillType();
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    for (int i = 0; i < 3; ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({i * b, 0, b, b});
        // The tag is both the index into kFillModes and the fill type stored when the button is
        // tapped.
        button->setTag(i);
        button->setSelected(current == i);
        button->setImage(bundleImageNamed(kFillModes[i].off), ui::ControlStateNormal);
        button->setImage(bundleImageNamed(kFillModes[i].on), ui::ControlStateSelected);
        button->addTarget(
            "clickColorFillMode:",
            [weak](ui::Control& sender, const ui::Event*) {
                auto screen = weak.lock();
                // A sender that is not a Button, or a controller already gone, makes the tap a
                // no-op.
                auto* pressed = dynamic_cast<ui::Button*>(&sender);
                if (screen && pressed) screen->clickColorFillMode(*pressed);
            },
            ui::ControlEventTouchUpInside);
        picker->addSubview(button);
    }
    // The picker starts hidden and appears only through showColorFillModes.
    picker->setHidden(true);
    colorFillModeSelectView = picker;
}

void PXCanvasViewController::clickColorFillMode(ui::Button& button) {
    // Before the picker exists there are no sibling buttons to reset, so the tap is ignored.
    if (!colorFillModeSelectView) return;
    for (const auto& subview : colorFillModeSelectView->subviews())
        if (auto mode = std::dynamic_pointer_cast<ui::Control>(subview)) mode->setSelected(false);
    button.setSelected(true);
    WDActiveState::sharedInstance().setColorFillType(int32_t(button.tag()));
}

void PXCanvasViewController::showColorFillModes() {
    // Showing an already visible picker returns early, so alphaHolders receives the view only
    // once. dismissColorFillModes mirrors this and removes it only once.
    if (!colorFillModeSelectView || !colorFillModeSelectView->isHidden()) return;
    colorFillModeSelectView->setHidden(false);
    alphaHolders->addView(colorFillModeSelectView);
}

void PXCanvasViewController::dismissColorFillModes() {
    if (!colorFillModeSelectView || colorFillModeSelectView->isHidden()) return;
    colorFillModeSelectView->setHidden(true);
    alphaHolders->removeView(colorFillModeSelectView);
}
