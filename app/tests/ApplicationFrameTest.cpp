// The desktop window shows what the headless host renders: the frame that
// `pentimo --render-one-frame` wrote under a virtual X server is compared
// with the headless rendering of a fresh start on the same 1024 × 768 pad.
// Runs only when the window frame is given (the CTest that makes it sets
// PENTIMO_WINDOW_FRAME).

#include "app/tests/ApplicationProcess.h"

#include "platform/gfx/Image.h"

#include <algorithm>
#include <cstdlib>

namespace apptest {
namespace {

int renderHeadless(const fs::path& out, const std::string&) {
    LaunchedApplication app;
    // The window's first frame shows the help pages of a first launch.
    if (!app.waitUntilReady(false)) return 10;
    auto frame = app.host().renderFrame();
    if (!frame) return 11;
    auto png = (*frame)->encodePNG();
    if (!png || !writeBytes(out / "headless-frame.png", png->data(), png->size())) return 12;
    return app.quit() ? 0 : 13;
}
const ChildStep renderHeadlessStep("frame-headless", renderHeadless);

TEST(ApplicationFrame, TheWindowShowsTheHeadlessRenderingOfAFreshStart) {
    const char* windowFrame = std::getenv("PENTIMO_WINDOW_FRAME");
    if (!windowFrame) GTEST_SKIP() << "no window frame given";
    const fs::path root = fs::path(std::getenv("PENTIMO_HOME"));
    const fs::path home = root / "frame-home";
    const fs::path headless = root / "headless-frame.png";
    fs::remove_all(home);
    fs::create_directories(home);
    ASSERT_EQ(runInChild(home, "frame-headless", root), 0);

    auto window = gfx::Image::decodeFile(windowFrame);
    auto expected = gfx::Image::decodeFile(headless);
    ASSERT_TRUE(window) << windowFrame;
    ASSERT_TRUE(expected);
    const gfx::Bitmap& a = (*window)->bitmap();
    const gfx::Bitmap& b = (*expected)->bitmap();
    ASSERT_EQ(a.width(), 1024);
    ASSERT_EQ(a.height(), 768);
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    int worst = 0;
    int worstX = 0, worstY = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint8_t* p = a.pixel(x, y);
            const uint8_t* q = b.pixel(x, y);
            for (int c = 0; c < 4; ++c) {
                const int d = std::abs(int(p[c]) - int(q[c]));
                if (d > worst) {
                    worst = d;
                    worstX = x;
                    worstY = y;
                }
            }
        }
    EXPECT_LE(worst, 2) << "at " << worstX << ", " << worstY;
}

} // namespace
} // namespace apptest
