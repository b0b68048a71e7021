/*
 * Builds the layer panel's three screenshot scenes: the layer list, the pen paths and the
 * selections. Each scene takes the canvas screen's current painting, paints five layers of flat
 * shapes with paintLayers, adds three pen paths where the scene needs them, picks an active item,
 * then opens the panel on one tab through openPanelOn, which hides the slider, shows the panel and
 * taps that tab's label. The selections scene turns each path into a selection through the
 * screen's own conversion and checks that exactly three resulted. A scene returns false only when
 * there is no painting or that selection count is wrong.
 */
#include "tools/screenshots/LayerScenes.h"

#include "app/AppDelegate.h"
#include "app/PXCanvasViewController.h"
#include "app/PXTabMenu.h"
#include "base/ShareData.h"
#include "base/WDColor.h"
#include "document/ChangeDocument.h"
#include "document/WDAddLayer.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Label.h"

#include <cstdio>

namespace {

// Only the colour channels are narrowed to float; alpha passes through as given, defaulting to
// opaque.
std::shared_ptr<WDColor> colour(double r, double g, double b, double a = 1) {
    return WDColor::colorWithRed(float(r), float(g), float(b), a);
}

// A painting worth a list: a warm ground, then a sun, a hill and a house
// front, each on a layer of its own.
void paintLayers(WDPainting& painting) {
    // Layers are appended at an index equal to the current count until there are five; a painting
    // that already has five or more gains none. Each addition goes through changeDocument.
    while (painting.layers().size() < 5)
        changeDocument(painting, WDAddLayer::addLayerAtIndex(painting.layers().size()));
    const gfx::Size size = painting.dimensions();
    const double w = size.width, h = size.height;
    // Shapes are fractions of the painting's size, so any size works: on a 1000 by 800 painting
    // the hill starts at y 480 and is 320 high, and the sun is a 140 by 140 square at (650, 96).
    painting.layers()[0]->fill(colour(0.98, 0.93, 0.82));
    painting.layers()[1]->fillRectWithColor({0, 0.6 * h, w, 0.4 * h}, colour(0.42, 0.66, 0.36));
    // The sun uses 0.14 w for both sides, so it stays square whatever the aspect.
    painting.layers()[2]->fillRectWithColor({0.65 * w, 0.12 * h, 0.14 * w, 0.14 * w},
                                            colour(0.96, 0.76, 0.2));
    painting.layers()[3]->fillRectWithColor({0.2 * w, 0.38 * h, 0.26 * w, 0.3 * h},
                                            colour(0.75, 0.35, 0.3));
    // The only colour here that is not fully opaque: alpha 0.8.
    painting.layers()[4]->fillRectWithColor({0.28 * w, 0.5 * h, 0.07 * w, 0.18 * h},
                                            colour(0.3, 0.22, 0.2, 0.8));
}

std::shared_ptr<WDCompoundPath> outline(const std::shared_ptr<WDPath>& path) {
    return WDCompoundPath::compoundPathWithSubPath(path);
}

// Three pen paths: a frame, a circle and a small square.
void drawPaths(WDPainting& painting) {
    const gfx::Size size = painting.dimensions();
    const double w = size.width, h = size.height;
    // The frame leaves a tenth of the painting clear on each side; each path is wrapped as a
    // compound path with a single subpath.
    painting.addPenPath(outline(WDPath::pathWithRect({0.1 * w, 0.1 * h, 0.8 * w, 0.8 * h})), true);
    // The oval's box uses 0.5 w for both width and height, so it is a circle, and the last square
    // likewise uses 0.2 w twice.
    painting.addPenPath(outline(WDPath::pathWithOvalInRect({0.25 * w, 0.2 * h, 0.5 * w, 0.5 * w})),
                        true);
    painting.addPenPath(outline(WDPath::pathWithRect({0.6 * w, 0.65 * h, 0.2 * w, 0.2 * w})), true);
}

// Opens the panel and taps the tab as a person would.
void openPanelOn(host::HeadlessHost& host, PXCanvasViewController& screen, size_t tab) {
    // The slider is hidden before the panel is shown, and half a second lets the panel lay out
    // before the tab label is looked up; at() throws if the tab index is past the menu's end.
    screen.setIsShowSlider(false);
    screen.setIsLayersShow(true);
    host.advance(0.5);
    const auto& label = *screen.layerMenu->menus().at(tab);
    // The label's bounds are converted to window space and their centre tapped, as a finger would.
    host.tap(label.convertRectToView(label.bounds(), nullptr).center());
    host.advance(1);
}

bool showLayers(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = *delegate.canvasViewController();
    auto painting = screen.painting();
    if (!painting) return false;
    paintLayers(*painting);
    // Layer 3 is made active and set to multiply, and once the panel is open the screen's
    // layer-setting handler is called for the same index.
    painting->setActiveLayerAtIndex(3);
    painting->layers()[3]->setBlendMode(kWDBlendModeMultiply);
    openPanelOn(host, screen, 0);
    screen.didLayerSetting(3);
    host.advance(0.5);
    return true;
}

bool showPaths(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = *delegate.canvasViewController();
    auto painting = screen.painting();
    if (!painting) return false;
    ShareData::Instance()->setHasShowPathHelping(true);
    paintLayers(*painting);
    drawPaths(*painting);
    // Index 1 is the circle, the second path drawn.
    painting->activatePenPathAtIndex(1);
    openPanelOn(host, screen, 1);
    return true;
}

bool showSelections(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = *delegate.canvasViewController();
    auto painting = screen.painting();
    if (!painting) return false;
    paintLayers(*painting);
    drawPaths(*painting);
    // Each closed path becomes a selection of its own.
    for (int64_t i = 0; i < 3; ++i) {
        // Before each conversion the active area is cleared and the screen's layerSetIndex set to
        // i, so passes 0, 1 and 2 each convert one path.
        painting->setActiveArea(nullptr);
        screen.layerSetIndex = i;
        screen.convertPathsToSelection();
    }
    // Any count other than three is printed to stderr and the scene fails rather than producing a
    // misleading picture.
    if (painting->areas().size() != 3) {
        std::fprintf(stderr, "screenshots: %zu selections instead of 3\n",
                     painting->areas().size());
        return false;
    }
    // The middle selection is made active before the panel opens on tab 2.
    painting->setActiveAreaAtIndex(1);
    openPanelOn(host, screen, 2);
    return true;
}

} // namespace

// The three scenes open tabs 0, 1 and 2 of the layer menu, in the same order as listed here.
std::vector<Shot> layerShots() {
    return {
        {"layers-pad.png", ui::DeviceProfile::pad(), showLayers, false},
        {"paths-phone.png", ui::DeviceProfile::phone(), showPaths, false},
        {"selections-pad.png", ui::DeviceProfile::pad(), showSelections, false},
    };
}
