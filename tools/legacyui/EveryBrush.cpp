/*
 * Paints one stroke with every brush of the active state's list on a new painting in the real
 * window, and stops at the first sign of trouble. A GLErrorWatch swaps in its own log sink for the
 * whole run, and the previous sink is restored on every return. The run waits for the browser,
 * creates the painting, and waits until the canvas controller is on top, editing, and no view
 * animates. For each brush it selects it, queues an SDL drag, draws and reads back a frame, and
 * then checks the log for a GL error and a fixed spot for darkness. It writes the last frame if
 * asked, then closes the document and waits for the close.
 */
#include "EveryBrush.h"

#include "app/ApplicationRun.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/WDCanvas.h"
#include "document/WDDocument.h"
#include "legacy/WDAppDelegate.h"
#include "legacy/WDBrowserController.h"
#include "legacy/WDCanvasController.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "tools/WindowFrameCheck.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace legacyui {
namespace {

// Size handed to createNewPainting for the painting the strokes land on.
constexpr gfx::Size kPainting{1024, 768};
// Strokes run in rows across the left of the window; this spot, right of
// them by more than the widest brush's reach, is never painted.
constexpr double kStrokeLeft = 120, kStrokeRight = 620, kFirstRow = 140, kRowGap = 55;
// Brush i paints row i % kRows, so brush 9 goes over row 0 again. The lowest row, 8, starts at y =
// 140 + 55 × 8 = 580 and ends at 560.
constexpr int kRows = 9, kMoves = 24;
// In window points; it is multiplied by the frame's scale before the pixel is read, so at scale 2
// the pixel read is (1970, 840).
constexpr gfx::Point kUnpainted{985, 420};
// The limit passed to every turnMainLoopUntil wait here, in that function's own units.
constexpr double kWait = 60;

// Every line still reaches standard error; those that tell of a GL error
// are also kept.
class GLErrorWatch {
public:
    // The sink this replaces is kept so that the destructor can put it back.
    GLErrorWatch() {
        previous_ = sys::setLogSink([this](sys::LogLevel, std::string_view line) {
            std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
            // Lines are collected, not acted on; the loop looks at `errors` after each frame, so
            // the brush named is the one whose frame first followed a logged GL error.
            if (line.find("GL error") != std::string_view::npos) errors.emplace_back(line);
        });
    }
    // Runs on every return path of paintEveryBrush, so the program's own sink comes back even
    // after a failure.
    ~GLErrorWatch() { sys::setLogSink(previous_); }
    // The installed lambda captures `this`, so a copy would share a sink that still writes into
    // the original; copying is therefore forbidden.
    GLErrorWatch(const GLErrorWatch&) = delete;
    GLErrorWatch& operator=(const GLErrorWatch&) = delete;

    std::vector<std::string> errors;

private:
    sys::LogSink previous_;
};

// Only the union member matching `type` is filled. Motion carries the left-button mask, so the
// moves between press and release read as a drag.
void pushMouse(Uint32 type, gfx::Point p, Uint32 windowId) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = windowId;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = int(p.x);
        event.motion.y = int(p.y);
    } else {
        event.button.windowID = windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = int(p.x);
        event.button.y = int(p.y);
    }
    SDL_PushEvent(&event);
}

// One stroke from left to right along row `row`, slightly rising.
void dragAlongRow(int row, Uint32 windowId) {
    // Row 2, for example: y = 140 + 110 = 250, and the stroke runs from (120, 250) to (620, 230).
    const double y = kFirstRow + kRowGap * row;
    const gfx::Point from{kStrokeLeft, y}, to{kStrokeRight, y - 20};
    // The pointer is moved to the start before the press, so the press lands where the stroke
    // begins.
    pushMouse(SDL_MOUSEMOTION, from, windowId);
    pushMouse(SDL_MOUSEBUTTONDOWN, from, windowId);
    // t runs from 1/24 to 1, so the last motion lands exactly on `to`, where the release follows.
    for (int i = 1; i <= kMoves; ++i) {
        const double t = double(i) / kMoves;
        pushMouse(SDL_MOUSEMOTION, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
                  windowId);
    }
    pushMouse(SDL_MOUSEBUTTONUP, to, windowId);
}

// Null when there is no navigation controller or its top controller is not a canvas controller,
// for instance while the browser is still on top.
std::shared_ptr<WDCanvasController> paintingScreen(WDAppDelegate& app) {
    const auto& navigation = app.navigationController();
    return navigation
               ? std::dynamic_pointer_cast<WDCanvasController>(navigation->topViewController())
               : nullptr;
}

// Every link must hold: a screen, a canvas with a painting, the editing flag, and the Editing
// interface mode.
bool editing(const std::shared_ptr<WDCanvasController>& screen) {
    return screen && screen->canvas() && screen->canvas()->painting() && screen->isEditing() &&
           screen->interfaceMode() == WDCanvasController::Editing;
}

// For example "brush 3 (unnamed, type 0)" when the brush has no name.
std::string describe(uint64_t index, const WDBrush& brush) {
    return "brush " + std::to_string(index) + " (" + brush.name().value_or("unnamed") + ", type " +
           std::to_string(brush.brushType()) + ")";
}

} // namespace

// Each failure prints one line and answers 1. Success prints a count and answers 0.
int paintEveryBrush(host::SDLHost& host, WDAppDelegate& app, const std::string& path) {
    GLErrorWatch watch;
    if (!turnMainLoopUntil([&] { return app.browserController() != nullptr; }, kWait)) {
        std::fprintf(stderr, "legacyui: the browser did not start\n");
        return 1;
    }
    // The painting opens asynchronously; the two waits below keep strokes from being sent before
    // the canvas is editing and its transition has ended.
    app.browserController()->createNewPainting(kPainting);
    if (!turnMainLoopUntil([&] { return editing(paintingScreen(app)); }, kWait) ||
        !turnMainLoopUntil([] { return !ui::View::hasRunningAnimations(); }, kWait)) {
        std::fprintf(stderr, "legacyui: the new painting did not open for editing\n");
        return 1;
    }
    // Taken once here and used at the end to close the painting's document.
    const auto screen = paintingScreen(app);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // 0 when no GL window is current.
    const Uint32 windowId = window ? SDL_GetWindowID(window) : 0;
    auto& state = WDActiveState::sharedInstance();
    // The count is read once, before the loop.
    const uint64_t count = state.brushesCount();
    gfx::ImagePtr last;
    for (uint64_t i = 0; i < count; ++i) {
        // Selected before the drag is queued, so the stroke is painted with brush i.
        state.selectBrushAtIndex(i);
        const auto brush = state.brushAtIndex(i);
        const std::string name = brush ? describe(i, *brush) : "brush " + std::to_string(i);
        dragAlongRow(int(i % kRows), windowId);
        // The queued mouse events are expected to be consumed while this frame is made; a
        // read-back failure ends the run.
        auto frame = host.drawFrameAndReadBack();
        if (!frame) {
            std::fprintf(stderr, "legacyui: %s\n", frame.error().description().c_str());
            return 1;
        }
        last = *frame;
        // Checked after every frame, so the run stops at the first brush whose frame came after a
        // GL error.
        if (!watch.errors.empty()) {
            std::fprintf(stderr, "legacyui: a GL error after painting with %s\n", name.c_str());
            return 1;
        }
        const double scale = last->scale();
        const uint8_t* p =
            last->bitmap().pixel(int(kUnpainted.x * scale), int(kUnpainted.y * scale));
        // A channel sum under 60 counts as black: 19,19,19 sums to 57 and fails, while 20,20,20
        // sums to 60 and passes.
        if (int(p[0]) + p[1] + p[2] < 60) {
            std::fprintf(stderr, "legacyui: the window shows %d,%d,%d after painting with %s\n",
                         p[0], p[1], p[2], name.c_str());
            return 1;
        }
    }
    // Only the final frame is written. With no brushes `last` stays null and nothing is written.
    if (last && !path.empty() && !tools::writePNG(*last, path)) {
        std::fprintf(stderr, "legacyui: cannot write %s\n", path.c_str());
        return 1;
    }
    // The painting reaches the disk before the process ends.
    bool closed = false;
    // Without a document there is nothing to save, so the wait below ends at once.
    if (const auto document = screen->document())
        document->closeWithCompletionHandler([&closed](bool) { closed = true; });
    else
        closed = true;
    // The wait's result is not looked at.
    turnMainLoopUntil([&] { return closed; }, kWait);
    std::printf("legacyui: painted with %llu brushes without a GL error\n",
                static_cast<unsigned long long>(count));
    return 0;
}

} // namespace legacyui
