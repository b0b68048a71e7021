/*
 * Builds a painting with a recorded history for runs that need one. It turns the main loop until
 * the asynchronous save and close callbacks fire, then writes the captured history bytes to the
 * document's history file.
 */
#include "legacy/PaintingHistoryFile.h"

#include "app/ApplicationRun.h"
#include "base/WDColor.h"
#include "document/ChangeDocument.h"
#include "document/WDAddLayer.h"
#include "document/WDDataProvider.h"
#include "document/WDDocument.h"
#include "document/WDFillColor.h"
#include "document/WDPaintingManager.h"
#include "engine/WDPainting.h"
#include "platform/sys/FileIO.h"

std::string paintingHistoryBytes(const WDDocument& document) {
    const auto bytes = document.historyData()->data();
    // A history with no data gives an empty string.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::optional<sys::Error> writePaintingHistoryFile(const WDDocument& document,
                                                   std::string_view bytes) {
    return sys::FileIO::writeAtomically(document.historyFile(), bytes);
}

std::shared_ptr<WDDocument> makePaintingWithHistory(WDPaintingManager& library,
                                                    const std::string& name, gfx::Size size,
                                                    int records, double seconds) {
    // An existing painting of that name is deleted first, so the given name can be used again.
    if (library.paintingExists(name)) library.deletePaintings({name});
    auto painting = WDPainting::create(size);
    if (!painting) return nullptr;
    std::shared_ptr<WDDocument> made;
    library.installPaintingWithNameInitializerAfterSave(
        painting, name,
        [](const std::shared_ptr<WDDocument>& document) {
            if (auto opened = document->painting())
                changeDocument(*opened, WDAddLayer::addLayerAtIndex(0));
        },
        [&made](const std::shared_ptr<WDDocument>& document) { made = document; });
    // `made` is set only by `afterSave`; if that has not happened within `seconds`, the result is
    // null.
    if (!turnMainLoopUntil([&] { return made != nullptr; }, seconds)) return nullptr;
    const auto opened = made->painting();
    if (!opened) return nullptr;
    // The history starts with the layer its fills go to, so that a replay
    // on a fresh painting finds it.
    if (records > 0) changeDocument(*opened, WDAddLayer::addLayerAtIndex(1));
    // `records` counts the added layer plus `records - 1` fills. With `records = 4`, one layer and
    // fills at hues 1/6, 2/6 and 3/6; `i = 6` wraps back to hue 0.
    for (int i = 1; i < records; ++i) {
        const double hue = double(i % 6) / 6;
        changeDocument(*opened, WDFillColor::fillColor(WDColor::colorWithHue(hue, 0.55, 0.85, 1),
                                                       opened->activeLayer()));
    }
    // The bytes are taken before closing, while the document is still open.
    const std::string history = paintingHistoryBytes(*made);
    bool closed = false;
    made->closeWithCompletionHandler([&closed](bool) { closed = true; });
    if (!turnMainLoopUntil([&] { return closed; }, seconds)) return nullptr;
    // An error from the write means failure and returns null. With `records` at 0 nothing is
    // written.
    if (records > 0 && writePaintingHistoryFile(*made, history)) return nullptr;
    return library.paintingWithName(name);
}
