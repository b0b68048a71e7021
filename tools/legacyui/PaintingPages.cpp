// Pages of the older painting screen: each interface mode, the menus and
// sheets of its gear and action items, and its panels, over a painting of
// the pages' own library.

#include "LegacyPages.h"

#include "app/ApplicationRun.h"
#include "canvas/WDStylusManager.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "legacy/PaintingHistoryFile.h"
#include "legacy/WDCanvasController.h"
#include "legacy/widgets/WDColorWell.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Window.h"

#include <functional>

namespace legacyui {

namespace {

using Step = std::function<void(WDCanvasController&)>;

// A painting of the pages' library with the fills in its history, open
// unless the page shows the loading.
std::shared_ptr<WDDocument> painting(int fills, bool open) {
    auto& library = WDPaintingManager::sharedInstance();
    auto document = makePaintingWithHistory(library, "Harbour at Dusk", {600, 720}, fills);
    if (!document || !open) return document;
    bool done = false;
    document->openWithCompletionHandler([&done](bool) { done = true; });
    turnMainLoopUntil([&done] { return done; }, 30);
    return document;
}

// The screen with the painting, set to a mode once shown, then the step.
Page paintingPage(std::string name, std::string title, int fills, std::optional<bool> editing,
                  Step step = {}) {
    return {std::move(name), std::move(title), [fills, editing, step] {
                // Only the stylus page has Bluetooth on.
                WDStylusManager::sharedStylusManager().setBlueToothState(0);
                auto screen =
                    std::make_shared<WDCanvasController>(painting(fills, editing.has_value()));
                const std::weak_ptr<WDCanvasController> weak = screen;
                sys::RunLoop::main().performAfterDelay(
                    screen.get(), "page", 0.1, [weak, editing, step] {
                        auto shown = weak.lock();
                        if (!shown) return;
                        if (editing) shown->setEditing(*editing, false);
                        if (step) step(*shown);
                        // As the window is laid out before each frame it shows.
                        if (auto window = shown->view()->window()) window->layoutIfNeeded();
                    });
                return screen;
            }};
}

ui::ViewPtr itemView(const std::shared_ptr<WDBarItem>& item) {
    return item ? item->activeView() : nullptr;
}

} // namespace

std::vector<Page> paintingPages() {
    return {
        paintingPage("painting-loading", "Painting screen: loading", 2, std::nullopt),
        paintingPage("painting-viewing", "Painting screen: viewing a long history", 6, false),
        paintingPage("painting-editing", "Painting screen: editing", 2, true),
        paintingPage("painting-hidden", "Painting screen: bars hidden", 2, true,
                     [](WDCanvasController& s) { s.hideInterface(); }),
        paintingPage("painting-gear", "Painting screen: gear menu or sheet", 2, true,
                     [](WDCanvasController& s) {
                         if (s.runningOnPhone())
                             s.showGearSheet();
                         else
                             s.showGearMenu(itemView(s.gearItem()));
                     }),
        paintingPage("painting-share", "Painting screen: action menu or share sheet", 2, true,
                     [](WDCanvasController& s) {
                         if (s.runningOnPhone())
                             s.showActionSheet();
                         else
                             s.showActionMenu(itemView(s.actionItem()));
                     }),
        paintingPage("painting-layers", "Painting screen: layer panel", 2, true,
                     [](WDCanvasController& s) { s.showLayers(itemView(s.layerItem())); }),
        paintingPage("painting-brushes", "Painting screen: brush list", 2, true,
                     [](WDCanvasController& s) { s.showBrushPanel(itemView(s.brushItem())); }),
        paintingPage("painting-colors", "Painting screen: colour picker", 2, true,
                     [](WDCanvasController& s) { s.showColorPicker(ui::ViewPtr(s.colorWell())); }),
        paintingPage("painting-stylus", "Painting screen: stylus list", 2, true,
                     [](WDCanvasController& s) {
                         WDStylusManager::sharedStylusManager().setBlueToothState(1);
                         s.showBlueToothPanel(itemView(s.blueToothItem()));
                     }),
    };
}

} // namespace legacyui
