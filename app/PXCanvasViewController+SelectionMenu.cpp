// The selection menu: switching between editing the selection and painting
// into it, the combination mode and area pen shape rows, and painting
// outside the selection.

#include "app/PXCanvasViewController.h"

#include "app/PXDeviceClass.h"
#include "app/PXScreenButton.h"
#include "app/PXViewHolder.h"
#include "base/BundleImage.h"
#include "base/DeviceData.h"
#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/ui/Button.h"

#include <cmath>
#include <map>

namespace {

// Indexed by area mode: a button's tag in the mode row is its index here.
constexpr const char* kAreaModeNames[] = {"area_new", "area_add", "area_substract",
                                          "area_intersect"};
// The shape row's order.
constexpr int32_t kAreaPenTypes[] = {9, 10, 11, 12, 13, 14, 8};

// Maps a pen type to its icon. Unknown types get the same icon as type 9.
const char* areaPenIcon(int32_t type) {
    static const std::map<int32_t, const char*> icons = {
        {9, "area_rectangle"}, {10, "area_square"},  {11, "area_circle"},  {12, "area_ellipse"},
        {13, "area_triangle"}, {14, "area_hexagon"}, {8, "area_freehand"},
    };
    const auto found = icons.find(type);
    return found == icons.end() ? "area_rectangle" : found->second;
}

const char* areaModeIcon(int32_t mode) {
    // Modes outside 0 to 3 fall back to the first name.
    return mode >= 0 && mode < 4 ? kAreaModeNames[mode] : kAreaModeNames[0];
}

// A white pop-up row of buttons beside a menu, hidden.
ui::ViewPtr popupRow(const gfx::Rect& frame, double a) {
    // The corner radius is a tenth of the button size a: with a = 35 it is 3.5.
    auto row = ui::View::create(frame);
    row->setCornerRadius(a / 10);
    row->setBackgroundColour(ui::Colour::white());
    row->setShadowRadius(2);
    row->setShadowOffset({0, 0});
    row->setShadowOpacity(0.2);
    row->setHidden(true);
    return row;
}

// The menu's left edge: beside the sliders when it would reach them.
double leftMenuX(const PXCanvasViewController& screen, double menuHeight, double a) {
    // The menu starts 10 points inside the left safe-area inset.
    double x0 = DeviceData::Instance()->safeAreaInsets().left + 10;
    const auto& sliders = screen.brushSliderView;
    if (sliders && screen.undoBtn) {
        // The slider panel's top is taken as the slider view's centre y less half its bounds
        // width. If the menu, placed one button size below the undo button, would pass that top,
        // the menu is moved right by the slider view's bounds height.
        const double panelTop = sliders->center().y - sliders->bounds().width() / 2;
        if (screen.undoBtn->frame().maxY() + a + menuHeight > panelTop)
            x0 += sliders->bounds().height();
    }
    return x0;
}

void toggleRow(const ui::ViewPtr& row, PXViewHolder* holders) {
    // Passes true when the row is hidden and false when it shows, so each tap flips it. A null row
    // is ignored.
    if (row) showMenu(row, holders, row->isHidden());
}

} // namespace

PXCanvasViewController::LeftMenuMetrics PXCanvasViewController::leftMenuMetrics() {
    // Pads use the largest values; phones use 28 or 32 by size, with smaller spacings.
    if (isPadDevice()) return {35, 5, 8};
    return {isSmallPhoneDevice() ? 28.0 : 32.0, 2, 5};
}

void PXCanvasViewController::initSelectionMenus() {
    // Plain names rather than a structured binding: lambdas below use them.
    const LeftMenuMetrics metrics = leftMenuMetrics();
    const double a = metrics.a, e = metrics.e, g = metrics.g;
    // Three buttons, edge spacing e at top and bottom, and two gaps g, with g counted once more:
    // with a = 35, e = 5, g = 8 this gives 105 + 10 + 16 = 131.
    const double menuHeight = 3 * a + 2 * e + 2 * g;
    const double x0 = leftMenuX(*this, menuHeight, a);
    const double y0 = (undoBtn ? undoBtn->frame().maxY() : 0) + a + 10;

    // Later calls only move the existing menu and its two rows to the newly computed origin;
    // nothing is rebuilt.
    if (areaSelectionMenu) {
        const gfx::Rect menu = areaSelectionMenu->frame();
        areaSelectionMenu->setCenter({x0 + menu.width() / 2, y0 + menu.height() / 2});
        for (const auto& [row, opener] :
             {std::pair{areaModeSelectView, areaModeBtn}, std::pair{areaPenSelectView, areaPenBtn}})
            if (row && opener)
                row->setCenter(
                    {x0 + menu.width() + 5 + row->bounds().width() / 2, y0 + opener->center().y});
        return;
    }

    auto& state = WDActiveState::sharedInstance();
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // The menu is one button plus e on each side wide, and fully rounded: with a = 35 and e = 5 it
    // is 45 wide with radius 22.5.
    auto menu = ui::View::create({x0, y0, a + 2 * e, menuHeight});
    menu->setBackgroundColour(ui::Colour::white());
    menu->setCornerRadius(menu->bounds().width() / 2);
    menu->setBorderWidth(1);
    menu->setBorderColour(ui::Colour::grey(2.0 / 3));
    view()->addSubview(menu);

    areaBtn =
        screenButton(weak, {e, e, a, a}, "selection_edit", &PXCanvasViewController::clickAreaBtn);
    areaBtn->setImage(bundleImageNamed("selection_draw"), ui::ControlStateSelected);
    menu->addSubview(areaBtn);

    // The reverse button shares the second slot with the mode button and starts hidden;
    // clickAreaBtn swaps which of the two is seen.
    areaReverseBtn = screenButton(weak, {e, a + e + g, a, a}, "selection_inside",
                                  &PXCanvasViewController::clickAreaReversedMode);
    areaReverseBtn->setImage(bundleImageNamed("selection_outside"), ui::ControlStateSelected);
    areaReverseBtn->setHidden(true);
    menu->addSubview(areaReverseBtn);
    // Shared state takes its reversed flag from the new button's initial selection, so the two
    // start in agreement.
    state.setAreaIsReversed(areaReverseBtn->isSelected());

    areaModeBtn = screenButton(
        weak, {e, a + e + g, a, a}, kAreaModeNames[0],
        [](PXCanvasViewController& screen, ui::Button&) { screen.clickAreaModeBtn(); });
    menu->addSubview(areaModeBtn);
    state.setAreaMode(1);

    areaPenBtn =
        screenButton(weak, {e, 2 * a + e + 2 * g, a, a}, areaPenIcon(kAreaPenTypes[0]),
                     [](PXCanvasViewController& screen, ui::Button&) { screen.clickAreaPenBtn(); });
    menu->addSubview(areaPenBtn);

    // One pop-up row per opening button, centred on it.
    auto makeRow = [&](const std::shared_ptr<ui::Button>& opener, size_t count, auto fill) {
        // The row fits count buttons with a gap g before, between and after them. With four
        // buttons, a = 35 and g = 8, the row is 5 × 8 + 4 × 35 = 180 wide and 51 high, and the
        // last button spans 137 to 172.
        const double n = double(count);
        const double height = a + 2 * g;
        auto row = popupRow({menu->frame().maxX() + 5, y0 + opener->center().y - height / 2,
                             (n + 1) * g + n * a, height},
                            a);
        for (size_t i = 0; i < count; ++i)
            row->addSubview(fill(i, gfx::Rect{(a + g) * double(i) + g, g, a, a}));
        view()->addSubview(row);
        // Each row is taken out of alphaHolders right after being added, as the menu itself is
        // below.
        alphaHolders->removeView(row);
        return row;
    };
    areaModeSelectView = makeRow(areaModeBtn, 4, [&](size_t i, const gfx::Rect& frame) {
        // The mode button's tag is its index, which clickAreaMode reads back as the mode.
        return screenButton(weak, frame, kAreaModeNames[i], &PXCanvasViewController::clickAreaMode,
                            int64_t(i));
    });
    areaPenSelectView =
        makeRow(areaPenBtn, std::size(kAreaPenTypes), [&](size_t i, const gfx::Rect& frame) {
            // The pen button's tag is the pen type itself, not its position in the row.
            return screenButton(weak, frame, areaPenIcon(kAreaPenTypes[i]),
                                &PXCanvasViewController::clickAreaPen, kAreaPenTypes[i]);
        });

    // The whole menu starts hidden.
    menu->setHidden(true);
    alphaHolders->removeView(menu);
    areaSelectionMenu = menu;
}

void PXCanvasViewController::clickAreaBtn(ui::Button& button) {
    auto current = painting();
    const auto area = current ? current->activeArea() : nullptr;
    // Without an active area the click is logged and ignored, and the button's selection stays as
    // it was.
    if (!area) {
        sys::log("---error: click area btn with nil active area.");
        return;
    }
    // The selection flips first; every later choice, including the menu's new height, follows the
    // new state.
    button.setSelected(!button.isSelected());
    if (areaReverseBtn) areaReverseBtn->setHidden(!button.isSelected());
    if (!areaSelectionMenu) return;
    const gfx::Point origin = areaSelectionMenu->frame().origin;
    // Plain names rather than a structured binding: lambdas below use them.
    const LeftMenuMetrics metrics = leftMenuMetrics();
    const double a = metrics.a, e = metrics.e, g = metrics.g;
    // The selected state drops one row: with a = 35, e = 5 and g = 8 the height goes from 131 to
    // 70 + 10 + 8 = 88.
    const double rows = button.isSelected() ? 2 : 3;
    const double height = rows * a + 2 * e + (rows - 1) * g;
    const double width = areaSelectionMenu->frame().width();
    auto menu = areaSelectionMenu;
    auto& state = WDActiveState::sharedInstance();

    if (button.isSelected()) {
        const gfx::Rect dirty = area->dirtyRect();
        // A selection covering less than one square point is treated as none: the flip is undone
        // and a tip is shown instead.
        if (std::abs(dirty.width() * dirty.height()) < 1) {
            button.setSelected(false);
            if (areaReverseBtn) areaReverseBtn->setHidden(true);
            showTip(sys::localized("No selection"));
            return;
        }
        state.activateBrushTool();
        if (canvas_) canvas_->activateAreaUpdating();
        for (const auto& control : {areaModeBtn, areaPenBtn})
            if (control) control->setHidden(true);
        // Both pop-up rows are closed, since their opening buttons are hidden while the selection
        // is drawn into.
        showMenu(areaModeSelectView, alphaHolders.get(), false);
        showMenu(areaPenSelectView, alphaHolders.get(), false);
        ui::View::animate(0.5, 0, ui::AnimationCurve::EaseInOut, [menu, origin, width, height] {
            menu->setFrame({origin, {width, height}});
        });
        return;
    }
    // On deselection the fourth tool of the shared state becomes active and area updating is
    // suspended.
    state.setActiveTool(state.tools()[3]);
    if (canvas_) canvas_->suspendAreaUpdating();
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    ui::View::animate(
        0.5, 0, ui::AnimationCurve::EaseInOut,
        [menu, origin, width, height] {
            menu->setFrame({origin, {width, height}});
        },
        [weak](bool) {
            auto screen = weak.lock();
            if (!screen) return;
            // The mode and pen buttons reappear only once the menu has grown back to three rows,
            // and only if the screen still exists.
            for (const auto& control : {screen->areaModeBtn, screen->areaPenBtn})
                if (control) control->setHidden(false);
        });
}

void PXCanvasViewController::clickAreaModeBtn() {
    toggleRow(areaModeSelectView, alphaHolders.get());
}

void PXCanvasViewController::clickAreaPenBtn() { toggleRow(areaPenSelectView, alphaHolders.get()); }

void PXCanvasViewController::clickAreaMode(ui::Button& button) {
    // The button's superview is its pop-up row, which closes once a choice is made.
    showMenu(button.superview(), alphaHolders.get(), false);
    auto& state = WDActiveState::sharedInstance();
    state.setAreaMode(int32_t(button.tag()));
    auto current = painting();
    // The new mode is applied to the active area only when there is one; otherwise only the shared
    // state changes.
    if (current && current->activeArea()) current->activeArea()->setAreaMode(state.areaMode());
}

void PXCanvasViewController::clickAreaPen(ui::Button& button) {
    showMenu(button.superview(), alphaHolders.get(), false);
    auto& state = WDActiveState::sharedInstance();
    // The tag carries the pen type, and the opening button's icon is refreshed from the shared
    // state.
    state.setAreaPenType(int32_t(button.tag()));
    updateAreaPenType();
}

void PXCanvasViewController::clickAreaReversedMode(ui::Button& button) {
    button.setSelected(!button.isSelected());
    auto& state = WDActiveState::sharedInstance();
    // The button's own selection is the source of the new reversed flag, which is copied into the
    // shared state and the active area.
    state.setAreaIsReversed(button.isSelected());
    auto current = painting();
    if (current && current->activeArea())
        current->activeArea()->setAreaIsReversed(state.areaIsReversed());
}

void PXCanvasViewController::updateAreaMode() {
    // Refreshes the mode button's icon from the shared state; an out-of-range mode shows the first
    // mode's icon.
    if (areaModeBtn)
        areaModeBtn->setImage(
            bundleImageNamed(areaModeIcon(WDActiveState::sharedInstance().areaMode())),
            ui::ControlStateNormal);
}

void PXCanvasViewController::updateAreaReversed() {
    // Shows the shared reversed flag on the reverse button.
    if (areaReverseBtn)
        areaReverseBtn->setSelected(WDActiveState::sharedInstance().areaIsReversed());
}

void PXCanvasViewController::updateAreaPenType() {
    // Refreshes the pen button's icon from the shared pen type; an unknown type shows the
    // rectangle icon.
    if (areaPenBtn)
        areaPenBtn->setImage(
            bundleImageNamed(areaPenIcon(WDActiveState::sharedInstance().areaPenType())),
            ui::ControlStateNormal);
}
