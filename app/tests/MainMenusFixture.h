#pragma once

// The main screen with a fresh 100 × 100 painting, for the menus of
// selections and pen paths, the scissor bar and the filters panel.

#include "app/tests/LayersPanelFixture.h"

#include "base/ShareData.h"
#include "brush/WDActiveState.h"
#include "canvas/WDFullTransformerOverlay.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"

namespace apptest {

class MainMenusTest : public LayersPanelTest {
protected:
    void startWithPainting(const ui::DeviceProfile& profile, gfx::Size size = {100, 100}) {
        start(profile);
        screen->setIsShowSlider(false);
        const auto reopened = screen->painting();
        screen->createNewPainting(size, true);
        ASSERT_TRUE(turnMainLoopUntil(
            [&] {
                return screen->painting() && screen->painting() != reopened &&
                       screen->painting()->dimensions() == size &&
                       screen->canvas()->painting() == screen->painting();
            },
            30));
        host->advance(1);
        // The active state outlives each test.
        auto& state = WDActiveState::sharedInstance();
        state.setActiveTool(state.tools()[0]);
        state.setAreaMode(0);
        state.setPathPenType(0);
        state.setPaintColor(WDColor::whiteColor());
        ShareData::Instance()->setHasShowPathHelping(true);
    }

    static std::shared_ptr<WDCompoundPath> squarePath(const gfx::Rect& rect = {10, 10, 20, 20}) {
        return WDCompoundPath::compoundPathWithSubPath(WDPath::pathWithRect(rect));
    }

    // The alpha of a layer's pixel, the image's top row first.
    static int alphaOf(WDLayer& layer, int x, int y) {
        const auto bytes = layer.imageData();
        const auto width = size_t(layer.painting()->pixelWidth());
        return (*bytes)[(size_t(y) * width + size_t(x)) * 4 + 3];
    }
    // The columns and rows of a layer that hold paint (alpha over 128).
    static gfx::Rect paintedBox(WDLayer& layer) {
        const auto bytes = layer.imageData();
        const int w = layer.painting()->pixelWidth(), h = layer.painting()->pixelHeight();
        int minX = w, minY = h, maxX = -1, maxY = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((*bytes)[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 128) {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                }
        if (maxX < 0) return {};
        return {double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
    }

    // The overlay of the placement under way, if any.
    [[nodiscard]] std::shared_ptr<WDFullTransformerOverlay> overlay() const {
        return screen->canvas()->fullTransformOverlay();
    }

    // The placement's Accept (or Cancel) tapped.
    void tapNavigationButton(bool accept) {
        const auto shown = overlay();
        ASSERT_TRUE(shown);
        shown->layoutIfNeeded();
        const auto item = accept ? shown->navigationItem()->rightBarButtonItem()
                                 : shown->navigationItem()->leftBarButtonItem();
        ASSERT_TRUE(item);
        tapOn(item->view());
        host->advance(1);
    }
};

} // namespace apptest
