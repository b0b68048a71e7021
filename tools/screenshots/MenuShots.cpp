/*
 * Builds the list of menu screenshots, each pairing a file name and device profile with a scene
 * function that runs after a fresh start. Each scene reaches the canvas controller through the
 * delegate and drives the controller's own click and show methods. Most scenes first paint an
 * orange band so the menus have something under them. The host is advanced after each step so the
 * change takes effect before the next check. A scene answers true only when the menu or panel it
 * opened exists and is not hidden, so a shot fails rather than saving a picture with nothing open.
 */
#include "tools/screenshots/MenuShots.h"

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "effects/GPUImageRenderProject.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace {

// Dereferences without a check, so the delegate must already hold a canvas view controller.
PXCanvasViewController& screenOf(AppDelegate& delegate) { return *delegate.canvasViewController(); }

// Something to see under the menus: a band of colour across the painting.
void paintBand(PXCanvasViewController& screen) {
    auto painting = screen.painting();
    if (!painting) return;
    const gfx::Size size = painting->dimensions();
    // The band spans the full width from 30% to 70% of the height: on a painting 1000 tall it
    // starts at 300 and is 400 high. It goes on whichever layer is active.
    painting->activeLayer()->fillRectWithColor(
        {0, size.height * 0.3, size.width, size.height * 0.4},
        WDColor::colorWithRed(0.9f, 0.45f, 0.2f, 1));
}

std::shared_ptr<WDCompoundPath> centredSquare(const WDPainting& painting) {
    const gfx::Size size = painting.dimensions();
    // The side is 40% of the shorter edge, and the corner halves the leftover space: for 2048 ×
    // 1536 the side is 614.4 and the corner sits at 716.8, 460.8.
    const double side = std::min(size.width, size.height) * 0.4;
    return WDCompoundPath::compoundPathWithSubPath(
        WDPath::pathWithRect({(size.width - side) / 2, (size.height - side) / 2, side, side}));
}

bool selectionScene(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = screenOf(delegate);
    auto painting = screen.painting();
    if (!painting) return false;
    paintBand(screen);
    painting->addPenPath(centredSquare(*painting), true);
    screen.clickPathToArea();
    host.advance(1);
    // The area button is only looked for after the path step has run and the host has advanced,
    // and a missing button fails the scene before it can be clicked.
    if (!screen.areaBtn) return false;
    screen.clickAreaBtn(*screen.areaBtn); // edit the selection
    host.advance(1);
    screen.clickAreaModeBtn();
    host.advance(1);
    return screen.areaModeSelectView && !screen.areaModeSelectView->isHidden();
}

bool penScene(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = screenOf(delegate);
    auto painting = screen.painting();
    if (!painting) return false;
    paintBand(screen);
    painting->addPenPath(centredSquare(*painting), true);
    host.advance(1);
    screen.clickPenTypeBtn();
    host.advance(1);
    return screen.penTypeSelectMenu && !screen.penTypeSelectMenu->isHidden();
}

bool scissorScene(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = screenOf(delegate);
    paintBand(screen);
    screen.showScissorView();
    host.advance(1);
    return screen.showScissorTool();
}

bool filtersScene(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = screenOf(delegate);
    paintBand(screen);
    screen.clickFilterBtn();
    host.advance(1);
    const auto& all = screen.allFilters;
    // The filter is found by its name in the controller's list; a missing name fails the scene
    // rather than opening some other filter.
    const auto blur = std::find(all.begin(), all.end(), "gaussianblur_effect");
    if (blur == all.end()) return false;
    // The row passed is one less than the name's position in allFilters, so a name at position 4
    // goes in as row 3.
    screen.applyFilterAtRow(int64_t(blur - all.begin()) - 1);
    // Waits for the filter HUD to go away before the scene goes on, giving up after the limit of
    // 30 passed to turnMainLoopUntil.
    if (!turnMainLoopUntil([&] { return screen.filterHud == nullptr; }, 30)) return false;
    host.advance(1);
    return screen.inFiltering();
}

bool singleRowScene(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = screenOf(delegate);
    paintBand(screen);
    const gfx::Size size = screen.view()->bounds().size;
    // The bottom buttons are built for the view's current size before the mask brushes are shown.
    screen.initFreePrjectBottomBtns(size);
    screen.showMaskBrushes();
    host.advance(1);
    return !screen.isMaskBrushViewHidden();
}

bool brushBarScene(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = screenOf(delegate);
    const gfx::Size size = screen.view()->bounds().size;
    screen.initFreePrjectBottomBtns(size);
    // The brush selection view is built for the same size after the bottom buttons and before the
    // free brushes are shown; the scene then needs that view to exist and be visible.
    screen.initBrushesSelectionView(size);
    screen.showFreeBrushes();
    host.advance(1);
    return screen.brushesSelectView && !screen.brushesSelectView->isHidden();
}

// A 320 × 568 point phone at scale 2 with a 20-point top inset, so the filters panel is also
// pictured 320 wide; main expects the picture to be 640 × 1136 pixels.
ui::DeviceProfile smallPhone() {
    ui::DeviceProfile profile = ui::DeviceProfile::phone();
    profile.size = {320, 568};
    profile.safeAreaInsets = {20, 0, 0, 0};
    profile.scale = 2;
    return profile;
}

} // namespace

// filtersScene serves two entries, one per device, since main shoots every entry in a process of
// its own.
std::vector<Shot> menuShots() {
    const auto pad = ui::DeviceProfile::pad();
    return {
        {"menu-selection-pad.png", pad, selectionScene},
        {"menu-pen-pad.png", pad, penScene},
        {"menu-scissor-phone.png", ui::DeviceProfile::phone(), scissorScene},
        {"menu-filters-pad.png", pad, filtersScene},
        {"menu-filters-phone320.png", smallPhone(), filtersScene},
        {"menu-single-row-pad.png", pad, singleRowScene},
        {"menu-brush-bar-pad.png", pad, brushBarScene},
    };
}
