// The share panel's "Transparent Background Painting" in a real window
// under a virtual X server: a multiply, a screen and an exclude layer over a
// bottom layer that covers half the painting keep their paint in the row's
// preview and in the saved picture, which laid over white is the painting
// over white. A program run of its own, since the window's GL context
// becomes the process's shared one.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "app/tests/window/WindowTestSupport.h"
#include "base/WDColor.h"
#include "engine/tests/BlendBandsPainting.h"
#include "platform/gfx/Image.h"
#include "platform/host/SDLHost.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Window.h"
#include "screens/PXShareCell.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The point of the main view where a preview fitted into the image view
// shows the painting's pixel (x, y).
gfx::Point inPreview(const ui::ImageView& preview, const gfx::Size& painting, int x, int y) {
    const gfx::Rect frame = preview.convertRectToView(preview.bounds(), nullptr);
    const double scale = std::min(frame.width() / painting.width, frame.height() / painting.height);
    const double left = frame.midX() - painting.width * scale / 2;
    const double top = frame.midY() - painting.height * scale / 2;
    return {left + (x + 0.5) * scale, top + (y + 0.5) * scale};
}

TEST(TransparentShareWindow, ThePreviewAndTheSavedPictureKeepEveryLayersPaint) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_transparent_share)";
    const fs::path home = windowtest::useFreshHome("transparent-share");
    auto launched = windowtest::launchInWindow("transparent share");
    ASSERT_TRUE(launched.ok()) << launched.error().description();
    host::SDLHost& host = *launched->host;
    const auto delegate = launched->delegate;

    bool ready = false, sheetShown = false;
    std::vector<painttest::BlendSample> samples;
    std::vector<std::optional<std::array<uint8_t, 4>>> previewed;
    std::vector<fs::path> saved;
    gfx::ImagePtr white;
    gfx::Size size;
    windowtest::whenApplicationReady(delegate, [&](bool started) {
        ready = started;
        if (!ready) return host.close();
        auto& controller = *delegate->canvasViewController();
        const auto painting = controller.painting();
        size = painting->dimensions();
        samples = painttest::addBlendBands(painting);
        white = painting->imageWithBackgroundColor(WDColor::whiteColor());
        controller.share(0);
        turnMainLoopUntil([] { return false; }, 1);
        const auto panel = controller.shareCollectionView;
        if (!panel) return host.close();
        panel->layoutIfNeeded();
        const auto row = std::dynamic_pointer_cast<PXShareCell>(
            panel->cellForItemAtIndexPath(ui::IndexPath::forItem(1)));
        if (!row) return host.close();
        for (const auto& sample : samples)
            previewed.push_back(windowtest::shownAt(
                host, *controller.view(), inPreview(*row->imageView(), size, sample.x, sample.y)));
        // The row clicked where a person would.
        const gfx::Point at = row->convertRectToView(row->bounds(), nullptr).center();
        windowtest::click(host, at);
        std::shared_ptr<ui::SavePanel> sheet;
        sheetShown = windowtest::waitInWindow(host, [&] {
            for (auto presenter :
                 {std::static_pointer_cast<ui::ViewController>(delegate->canvasViewController()),
                  delegate->window()->rootViewController()})
                if ((sheet = std::dynamic_pointer_cast<ui::SavePanel>(
                         presenter->presentedViewController())))
                    return true;
            return false;
        });
        if (sheet) {
            auto written = sheet->saveToFolder(home / "shared");
            if (written.ok()) saved = written.value();
            sheet->cancel();
        }
        host.close();
    });
    EXPECT_EQ(host.run(), 0);
    ASSERT_TRUE(ready);
    ASSERT_TRUE(sheetShown) << "the row's click opened no sheet";
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_TRUE(white);
    const auto picture = gfx::Image::decodeFile(saved.front());
    ASSERT_TRUE(picture.ok());
    ASSERT_EQ(previewed.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto& sample = samples[i];
        SCOPED_TRACE(testing::Message() << "(" << sample.x << ", " << sample.y << ")");
        const uint8_t* pixel = (*picture)->bitmap().pixel(sample.x, sample.y);
        const uint8_t* over = white->bitmap().pixel(sample.x, sample.y);
        EXPECT_LE(painttest::largestDifference(painttest::overWhite(pixel), over), 3);
        if (sample.overBottom) {
            EXPECT_TRUE(std::equal(pixel, pixel + 4, over));
        } else if (i == 1 && previewed[i]) {
            // The multiply band over nothing: opaque paint, shown as it is.
            EXPECT_LE(
                painttest::largestDifference(painttest::overWhite(previewed[i]->data()), over), 6);
        }
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace
