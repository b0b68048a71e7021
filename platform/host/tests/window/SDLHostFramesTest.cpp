// The window host draws one window over its own last frame, kept in the
// back buffer, only where it changed, to the very pixels of a whole frame;
// a frame asked for while an animation runs is one frame.
// Runs in a program of its own under a virtual X server, since the window's
// GL context becomes the process's shared one.

#include "platform/host/SDLHost.h"
#include "platform/host/tests/PaintedGLView.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace {

// Whether EGL keeps the window's back buffer across swaps, as the host asks
// it to: only then may its frames be partial.
bool backBufferKept() {
    EGLint behaviour = 0;
    return eglQuerySurface(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW),
                           EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE &&
           behaviour == EGL_BUFFER_PRESERVED;
}

class CanvasWindow : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        gl = std::make_shared<host::testing::PaintedGLView>(window->bounds());
        gl->setContentScaleFactor(ui::Screen::main().scale());
        window->addSubview(gl);
        bar = ui::View::create({0, 0, 320, 30});
        bar->setBackgroundColour(ui::Colour{0.1, 0.1, 0.1, 0.5});
        window->addSubview(bar);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<host::testing::PaintedGLView> gl;
    std::shared_ptr<ui::View> bar;
};

// Opens the window host over a canvas window of 320 x 240.
std::unique_ptr<host::SDLHost> openCanvasWindow(const std::shared_ptr<CanvasWindow>& app) {
    host::SDLHostOptions options;
    options.title = "frames";
    options.size = {320, 240};
    auto made = host::SDLHost::create(options);
    if (!made.ok()) {
        ADD_FAILURE() << made.error().description();
        return nullptr;
    }
    (*made)->launch(app);
    return std::move(*made);
}

TEST(SDLHostWindow, OneWindowIsDrawnAgainOnlyWhereItChangedToThePixelsOfAWholeFrame) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest host_window_frames)";
    auto app = std::make_shared<CanvasWindow>();
    const auto made = openCanvasWindow(app);
    ASSERT_TRUE(made);
    host::SDLHost& host = *made;

    ASSERT_TRUE(host.drawFrameAndReadBack().ok());
    ASSERT_TRUE(host.drawFrameAndReadBack().ok());
    // The virtual server's EGL keeps the back buffer when asked; one that
    // refuses gets whole frames, which must show the same pixels.
    const bool kept = backBufferKept();
    if (!kept) std::cout << "EGL does not keep this back buffer: whole frames only\n";
    // Strokes under the bar and in the open, a frame each.
    const ui::PixelBox strokes[] = {{10, 220, 20, 235}, {100, 100, 130, 110}, {5, 5, 9, 9}};
    float green = 0.3f;
    gfx::ImagePtr partial;
    for (const ui::PixelBox& stroke : strokes) {
        app->gl->paint(stroke, green += 0.2f);
        auto frame = host.drawFrameAndReadBack();
        ASSERT_TRUE(frame.ok());
        partial = *frame;
        EXPECT_EQ(host.lastFrameStats().partial, kept);
        if (kept) {
            EXPECT_LT(host.lastFrameStats().redrawn.area(), 320.0 * 240 / 20);
        }
    }
    // A second window drawn over it makes the frames whole; once it is
    // hidden, the first is drawn whole again: the same pixels.
    auto other = ui::Window::create({0, 0, 50, 50});
    other->setBackgroundColour(ui::Colour{0, 0, 0, 0.5});
    other->makeKeyAndVisible();
    ASSERT_TRUE(host.drawFrameAndReadBack().ok());
    EXPECT_FALSE(host.lastFrameStats().partial);
    other->setHidden(true);
    auto whole = host.drawFrameAndReadBack();
    ASSERT_TRUE(whole.ok());
    EXPECT_TRUE((*whole)->bitmap() == partial->bitmap());

    host.close();
    EXPECT_EQ(host.run(), 0);
}

// The work waiting when the frame is asked for runs, and the frame is
// drawn: the call does not go on turning the loop, a frame a turn, for as
// long as an animation runs (a test pressing the mouse would hold it down
// that long).
TEST(SDLHostWindow, AFrameAskedForWhileAnAnimationRunsIsOneFrame) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest host_window_animation_frame)";
    auto app = std::make_shared<CanvasWindow>();
    const auto made = openCanvasWindow(app);
    ASSERT_TRUE(made);
    host::SDLHost& host = *made;
    ASSERT_TRUE(host.drawFrameAndReadBack().ok());

    ui::View::animate(600, 0, ui::AnimationCurve::Linear, [&] { app->bar->setAlpha(0); }, {});
    ASSERT_TRUE(ui::View::hasRunningAnimations());
    auto& loop = sys::RunLoop::main();
    bool waitingWorkRan = false;
    loop.post([&] { waitingWorkRan = true; });
    int turns = 0;
    const auto observer = loop.addEndOfTurnObserver([&] { ++turns; });
    const auto frame = host.drawFrameAndReadBack();
    loop.removeEndOfTurnObserver(observer);
    ASSERT_TRUE(frame.ok());
    EXPECT_TRUE(waitingWorkRan);
    EXPECT_TRUE(ui::View::hasRunningAnimations());
    EXPECT_LE(turns, 3) << "turns of the main loop for one frame";

    host.close();
    EXPECT_EQ(host.run(), 0);
}

} // namespace
