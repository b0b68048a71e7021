// A painting on the canvas in the SDL window, to paint on with the mouse or
// a pen (the brush tool, a round brush, dark blue).
//
//   canvasdemo                           opens the window until it is closed
//   canvasdemo --drag-and-check=out.png  drags the mouse across the sheet
//                                        through SDL's own event queue,
//                                        checks that the paint shows, writes
//                                        the frame and exits

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasStandInController.h"
#include "canvas/WDFreehandTool.h"
#include "document/CodedClasses.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Window.h"
#include "tools/ToolUsage.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The window's size in points; both drag ends and the point checked below the drag lie inside it.
constexpr gfx::Size kWindow{1024, 768};
// The drag runs from (300, 200) to (700, 260), so its middle, checked for ink in dragAndCheck, is
// (500, 230).
constexpr gfx::Point kDragFrom{300, 200};
constexpr gfx::Point kDragTo{700, 260};
// The paint colour set at launch; the check does not compare against it exactly, it only asks that
// blue clearly leads, as isInk does.
constexpr ui::Colour kInk{0.1, 0.2, 0.6, 1};

// The main screen as the canvas needs it here: editing, its interface shown
// and nothing else on screen.
class DemoScreen : public WDCanvasStandInController {
public:
    // A colour picked on screen goes into the shared active state, so the next stroke uses it.
    void didSelectColor(const std::shared_ptr<WDColor>& color) override {
        WDActiveState::sharedInstance().setPaintColor(color);
    }
    // Tips are printed on standard output instead of being shown in the window.
    void showTip(const std::string& text) override { std::printf("%s\n", text.c_str()); }
    void showSharedTip(const std::string& text) override { std::printf("%s\n", text.c_str()); }
};

// Builds a brush with fixed settings: weight 16, full intensity, spacing 0.1 and both dynamics at
// 0, with a fixed generator seed so every run starts from the same generator state.
std::shared_ptr<WDBrush> roundBrush() {
    auto generator = WDStampGenerator::create<WDRoundGenerator>();
    generator->setSeed(5);
    // The hardness is set only when the generator has a property under that key; otherwise the
    // generator's own value stays.
    if (auto hardness = generator->propertyForKey("hardness")) hardness->setValue(0.9f);
    auto brush = WDBrush::brushWithGenerator(generator);
    brush->weight()->setValue(16);
    brush->intensity()->setValue(1);
    brush->spacing()->setValue(0.1f);
    brush->weightDynamics()->setValue(0);
    brush->intensityDynamics()->setValue(0);
    return brush;
}

class CanvasDemo : public ui::ApplicationDelegate {
public:
    // Public so that main can detach the painting once the run or the check has ended.
    std::shared_ptr<WDCanvas> canvas;

    // The screen's root is set before it becomes the canvas's controller, and the painting gets
    // one layer, inserted at 0 and made active, before the canvas receives it.
    bool didFinishLaunching(ui::Application&) override {
        window_ = ui::Window::create();
        canvas = WDCanvas::create(window_->bounds());
        window_->addSubview(canvas);
        screen_ = std::make_shared<DemoScreen>();
        screen_->root = window_;
        canvas->setController(screen_);
        painting_ = WDPainting::create({1024, 768});
        auto layer = WDLayer::layer();
        layer->setPainting(painting_);
        painting_->insertLayer(layer, 0);
        painting_->activateLayerAtIndex(0);
        canvas->setPainting(painting_);
        // Fitting happens only the first time, so a canvas already fitted keeps its view.
        if (!canvas->hasEverBeenScaledToFit()) canvas->scaleDocumentToFit(false);
        auto& state = WDActiveState::sharedInstance();
        state.selectBrush(roundBrush());
        state.setActiveTool(state.brushTool());
        state.setPaintColor(
            WDColor::colorWithRed(float(kInk.red), float(kInk.green), float(kInk.blue), 1));
        window_->makeKeyAndVisible();
        return true;
    }

private:
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<DemoScreen> screen_;
    std::shared_ptr<WDPainting> painting_;
};

// Queues one mouse event through SDL's own queue, as a real mouse would; motion events carry the
// left-button mask so that moves between down and up read as a drag, and coordinates are cut to
// whole points.
void pushMouse(Uint32 type, gfx::Point p, Uint32 windowId) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = windowId;
        event.motion.which = 0;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = int(p.x);
        event.motion.y = int(p.y);
    } else {
        event.button.windowID = windowId;
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = int(p.x);
        event.button.y = int(p.y);
    }
    SDL_PushEvent(&event);
}

// Answers false when the file cannot be opened or the write fails.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Blue must beat red by more than 50 and green by more than 40; the ink rounds to about 26, 51,
// 153, which passes because 153 exceeds both 76 and 91.
bool isInk(const uint8_t* p) { return p[2] > p[0] + 50 && p[2] > p[1] + 40; }
// Each channel must be above 250, so only an unpainted sheet passes.
bool isWhite(const uint8_t* p) { return p[0] > 250 && p[1] > 250 && p[2] > 250; }

// The first frame is drawn before any event is queued, so the window is up and laid out when the
// drag arrives; the frame itself is not kept.
int dragAndCheck(host::SDLHost& host, const std::string& path) {
    if (auto first = host.drawFrameAndReadBack(); !first) {
        std::fprintf(stderr, "canvasdemo: %s\n", first.error().description().c_str());
        return 1;
    }
    // The events name the current GL window's id, or 0 when there is none.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    const Uint32 windowId = window ? SDL_GetWindowID(window) : 0;
    // Forty steps of (10, 1.5) points each take the drag from kDragFrom to kDragTo.
    constexpr int kSteps = 40;
    pushMouse(SDL_MOUSEMOTION, kDragFrom, windowId);
    pushMouse(SDL_MOUSEBUTTONDOWN, kDragFrom, windowId);
    for (int i = 1; i <= kSteps; ++i) {
        const double t = double(i) / kSteps;
        pushMouse(SDL_MOUSEMOTION,
                  {kDragFrom.x + (kDragTo.x - kDragFrom.x) * t,
                   kDragFrom.y + (kDragTo.y - kDragFrom.y) * t},
                  windowId);
    }
    pushMouse(SDL_MOUSEBUTTONUP, kDragTo, windowId);
    auto frame = host.drawFrameAndReadBack();
    // A second frame is drawn only when the first succeeded, and the check reads that later frame.
    if (frame) frame = host.drawFrameAndReadBack();
    if (!frame) {
        std::fprintf(stderr, "canvasdemo: %s\n", frame.error().description().c_str());
        return 1;
    }
    const gfx::Image& image = **frame;
    if (!path.empty()) {
        auto png = image.encodePNG();
        if (!png || !writeFile(path, *png)) {
            std::fprintf(stderr, "canvasdemo: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // The scale turns points into bitmap pixels; on a 2× display the middle (500, 230) is read at
    // pixel (1000, 460).
    const double scale = image.scale();
    auto pixel = [&](gfx::Point p) {
        return image.bitmap().pixel(int(p.x * scale), int(p.y * scale));
    };
    const gfx::Point middle{(kDragFrom.x + kDragTo.x) / 2, (kDragFrom.y + kDragTo.y) / 2};
    // The point 120 points below the middle, (500, 350), must still be white, so paint that
    // covered the whole sheet would fail.
    const gfx::Point away{middle.x, middle.y + 120};
    const uint8_t* under = pixel(middle);
    const uint8_t* blank = pixel(away);
    if (!isInk(under) || !isWhite(blank)) {
        std::fprintf(stderr,
                     "canvasdemo: under the drag %d,%d,%d (ink expected), away %d,%d,%d "
                     "(white expected)\n",
                     under[0], under[1], under[2], blank[0], blank[1], blank[2]);
        return 1;
    }
    std::printf("canvasdemo: the drag painted (frame %dx%d)\n", image.pixelWidth(),
                image.pixelHeight());
    return 0;
}

} // namespace

// Help is looked for first, anywhere on the line; then each word must be the bare flag, which
// means check without writing a file, or the flag with "=path", and anything else ends with the
// usage and status 2.
int main(int argc, char** argv) {
    std::optional<std::string> checkPath;
    constexpr std::string_view flag = "--drag-and-check";
    constexpr const char* kUsage = "canvasdemo [--drag-and-check[=out.png]]";
    if (tools::asksForHelp(argc, argv)) return tools::showUsage(kUsage, true);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == flag) {
            checkPath = "";
        } else if (arg.starts_with(flag) && arg.size() > flag.size() && arg[flag.size()] == '=') {
            checkPath = std::string(arg.substr(flag.size() + 1));
        } else {
            return tools::showUsage(kUsage, false);
        }
    }
    // Registered before the host and the painting are made.
    registerCodedClasses();
    host::SDLHostOptions options;
    options.title = "Pentimo canvas";
    options.size = kWindow;
    auto made = host::SDLHost::create(options);
    if (!made) {
        std::fprintf(stderr, "canvasdemo: %s\n", made.error().description().c_str());
        return 1;
    }
    host::SDLHost& host = **made;
    auto demo = std::make_shared<CanvasDemo>();
    host.launch(demo);
    // Without the flag the window runs until it is closed; with it the drag check's status is
    // returned instead.
    const int status = checkPath ? dragAndCheck(host, *checkPath) : host.run();
    // The painting is detached from the canvas before the host and the demo go away.
    demo->canvas->setPainting(nullptr);
    return status;
}
