/*
 * Puts the legacy painting browser into a series of named states. Each scene is a name and a step
 * that drives a headless host and the app delegate by tapping, triggering bar items or adding
 * activities, then advances the host. makeSamplePaintings fills the painting library beforehand
 * and waits until saving has produced thumbnails. The import scene reads the first of those
 * paintings when it stocks the cloud folder. browserSwatch reports a small spot in the grid's left
 * gutter, in window coordinates.
 */
#include "BrowserScenes.h"

#include "document/WDPaintingManager.h"
#include "legacy/WDAppDelegate.h"
#include "legacy/WDBrowserController.h"
#include "legacy/WDImportController.h"
#include "legacy/widgets/WDActivity.h"
#include "legacy/widgets/WDActivityManager.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/CloudSession.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace legacyui {

namespace {

namespace fs = std::filesystem;

// Turns the main loop until done (real time: saving runs on other queues).
bool turnUntil(const std::function<bool()>& done) {
    // A 30-second real-time deadline. The condition is checked before each turn, so a condition
    // already met returns true at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        // Yields the thread when the loop had nothing to run, so waiting on other queues does not
        // spin.
        if (!sys::RunLoop::main().runOnce()) std::this_thread::yield();
        if (std::chrono::steady_clock::now() > end) return false;
    }
    return true;
}

// A picture of soft discs on a wash, different for each seed.
gfx::ImagePtr samplePicture(int seed) {
    const gfx::Size size{480, 360};
    auto context = gfx::Context::imageContext(size, 1);
    // Each seed moves the hue by 0.17 of the wheel; seed 7 gives 1.19, wrapped to 0.19.
    const double hue = seed * 0.17;
    auto tone = [&](double shift, double light) {
        // A piecewise-linear hue wheel: h runs from 0 to 6 and each channel is a clamped triangle,
        // so h = 0 gives red 1, green 0, blue 0.
        const double h = std::fmod(hue + shift, 1.0) * 6;
        const double r = std::clamp(std::abs(h - 3) - 1, 0.0, 1.0);
        const double g = std::clamp(2 - std::abs(h - 2), 0.0, 1.0);
        const double b = std::clamp(2 - std::abs(h - 4), 0.0, 1.0);
        // Mixes toward white by light, with the colour scaled to 0.8, so with light 0.75 each
        // channel stays between 0.75 and 0.95.
        return gfx::Color{light + (1 - light) * r * 0.8, light + (1 - light) * g * 0.8,
                          light + (1 - light) * b * 0.8, 1};
    };
    context->setFillColor(tone(0, 0.75));
    context->fillRect({{0, 0}, size});
    for (int i = 0; i < 5; ++i) {
        // Radii cycle through 40, 65, 90 and 115. x steps by 90 from 60, and y takes one of seven
        // rows 30 apart, from 90 to 270.
        const double r = 40 + 25 * ((seed + i) % 4);
        const gfx::Point c{60.0 + i * 90, 90.0 + ((seed * 3 + i * 5) % 7) * 30};
        gfx::Path disc;
        disc.addEllipseInRect({c.x - r, c.y - r, 2 * r, 2 * r});
        context->setFillColor(tone(i * 0.13, 0.15));
        context->fillPath(disc);
    }
    return context->makeImage();
}

std::shared_ptr<WDBrowserController> browserOf(WDAppDelegate& app) {
    return app.browserController();
}

// Views are laid out when a frame is drawn; the steps need them before.
void layOut() {
    for (const auto& window : ui::Application::shared().windows())
        window->layoutIfNeeded();
}

// Advances the host sixty fixed steps of kStep each.
void settle(host::HeadlessHost& host) {
    for (int i = 0; i < 60; ++i)
        host.advance(host::HeadlessHost::kStep);
}

gfx::Point centreOf(const ui::View& view) {
    // Converts to window coordinates (null target view), where the host's taps are given.
    return view.convertRectToView(view.bounds(), nullptr).center();
}

// Enters editing without animation, then taps the first two visible tiles; an index with no
// visible tile is skipped.
void markFirstTwo(host::HeadlessHost& host, WDAppDelegate& app) {
    auto browser = browserOf(app);
    browser->setEditing(true, false);
    settle(host);
    layOut();
    for (size_t i : {0u, 1u})
        if (auto tile = browser->gridView()->visibleCellForIndex(i)) host.tap(centreOf(*tile));
    settle(host);
}

void link() {
    // Links only when a session exists and is not linked yet, passing no controller.
    if (auto session = ui::CloudSession::sharedSession(); session && !session->isLinked())
        session->linkFromController(nullptr);
}

// A picture, a packed painting and a file nothing imports in the
// program's cloud folder.
void fillCloudFolder() {
    // Errors from making the folder and from each write are ignored, so the scene goes on even if
    // the folder could not be stocked.
    const fs::path folder = ui::CloudSession::accountFolder() / "Daubery";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    auto write = [&](const std::string& name, std::string_view bytes) {
        (void)sys::FileIO::writeAtomically(folder / name, bytes);
    };
    if (auto png = samplePicture(7)->encodePNG())
        write("Meadow.png",
              std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
    auto& library = WDPaintingManager::sharedInstance();
    // The packed painting is written only when the library has a first file and packing it
    // succeeds.
    if (auto name = library.fileAtIndex(0))
        if (auto packed = library.packedPainting(*name))
            write("Harbour.daubery",
                  std::string_view(reinterpret_cast<const char*>(packed->data()), packed->size()));
    write("Notes.txt", "Colours for the harbour series.\n");
}

} // namespace

std::optional<gfx::Rect> browserSwatch(const WDAppDelegate& app) {
    const auto& browser = app.browserController();
    // No value when the browser or its grid is missing.
    if (!browser || !browser->gridView()) return std::nullopt;
    const WDGridView& grid = *browser->gridView();
    // The first column's left edge is the gutter's width.
    const double gutter = grid.centeredFrameForIndex(0).minX();
    const gfx::Rect bounds = grid.bounds();
    // The midpoint of the gutter at half the grid's height, converted to window coordinates; the
    // swatch is the 2 × 2 square centred on it.
    const gfx::Point middle =
        grid.convertPointToView({bounds.minX() + gutter / 2, bounds.midY()}, nullptr);
    return gfx::Rect{middle.x - 1, middle.y - 1, 2, 2};
}

bool makeSamplePaintings() {
    auto& library = WDPaintingManager::sharedInstance();
    constexpr size_t kSamples = 5;
    // Creates only the paintings missing below five, so a library that already has five or more
    // gets none; each new one's seed is its index.
    for (size_t i = library.numberOfPaintings(); i < kSamples; ++i)
        if (!library.createNewPaintingWithImage(samplePicture(int(i)))) return false;
    // Waits, up to the deadline, until there are five paintings and each has a JPEG or PNG
    // thumbnail on disk; false if creation fails or time runs out.
    return turnUntil([&] {
        if (library.numberOfPaintings() < kSamples) return false;
        for (const auto& name : library.paintingNames())
            if (!fs::exists(library.pathForName(name) / "thumbnail.jpg") &&
                !fs::exists(library.pathForName(name) / "thumbnail.png"))
                return false;
        return true;
    });
}

std::vector<BrowserScene> browserScenes() {
    return {
        {"browser", [](host::HeadlessHost&, WDAppDelegate&) {}},
        {"selecting", markFirstTwo},
        {"renaming",
         [](host::HeadlessHost& host, WDAppDelegate& app) {
             layOut();
             // Only a thumbnail tile has a title field; another kind of cell, or no visible tile,
             // ends the step.
             auto tile = std::dynamic_pointer_cast<WDThumbnailView>(
                 browserOf(app)->gridView()->visibleCellForIndex(0));
             if (!tile) return;
             tile->titleField()->becomeFirstResponder();
             settle(host);
         }},
        {"pager",
         [](host::HeadlessHost& host, WDAppDelegate& app) {
             browserOf(app)->addItem()->trigger();
             settle(host);
         }},
        {"export",
         [](host::HeadlessHost& host, WDAppDelegate& app) {
             markFirstTwo(host, app);
             browserOf(app)->shareItem()->trigger();
             settle(host);
         }},
        {"import",
         [](host::HeadlessHost& host, WDAppDelegate& app) {
             link();
             fillCloudFolder();
             // As on first use: the program's own folder.
             sys::UserDefaults::standard().setObject(sys::Value(), "WDDropboxLastPathVisited");
             settle(host);
             browserOf(app)->organizeItem()->trigger();
             // Four more rounds of settling after the trigger, 240 steps in all.
             for (int i = 0; i < 4; ++i)
                 settle(host);
         }},
        {"activities",
         [](host::HeadlessHost& host, WDAppDelegate& app) {
             auto browser = browserOf(app);
             auto& activities = *browser->activities();
             const fs::path temp = sys::Paths::temporary();
             // Three activities, one of each kind. Progress is set only on the first two, 60% and
             // 25%, matched by their file paths.
             activities.addActivity(WDActivity::activityWithFilePath(
                 (temp / "Harbour.psd").string(), WDActivity::Upload));
             activities.addActivity(WDActivity::activityWithFilePath(
                 (temp / "Downloads" / "Meadow.png").string(), WDActivity::Download));
             activities.addActivity(WDActivity::activityWithFilePath(
                 (temp / "Downloads" / "Garden.daubery").string(), WDActivity::Import));
             activities.updateProgressForFilepath((temp / "Harbour.psd").string(), 0.6f);
             activities.updateProgressForFilepath((temp / "Downloads" / "Meadow.png").string(),
                                                  0.25f);
             settle(host);
             // After the activities settle, the browser's activity tap is called and the host
             // settles again.
             browser->activityTapped();
             settle(host);
         }},
    };
}

} // namespace legacyui
