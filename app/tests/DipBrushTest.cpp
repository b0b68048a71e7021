// The dip brush on the main screen carries paint: over a clear layer, where
// it has nothing to pick up, its stroke lays the paint colour.

#include "app/tests/ToolBarScreenFixture.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brushlib/tests/DefinedBrush.h"
#include "canvas/WDCanvas.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

#include <algorithm>

namespace apptest {
namespace {

class DipBrushTest : public ToolBarScreenTest {
protected:
    void TearDown() override {
        WDActiveState& state = WDActiveState::sharedInstance();
        if (!state.brushesTools().empty()) state.selectBrush(state.brushesTools().front());
        state.setOilColor(nullptr);
        ToolBarScreenTest::TearDown();
    }
};

TEST_F(DipBrushTest, ADipStrokeOverAClearLayerLaysThePaintColour) {
    start(ui::DeviceProfile::pad());
    const auto painting = screen->painting();
    ASSERT_TRUE(painting && painting->activeLayer());
    ASSERT_TRUE(painting->activeLayer()->isClear());
    auto& state = WDActiveState::sharedInstance();
    auto dip = brushtest::definedBrush("PXDip");
    ASSERT_TRUE(dip);
    ASSERT_EQ(dip->brushType(), 51);
    dip->weight()->setValue(30);
    screen->didSelectBrush(dip);
    ASSERT_EQ(state.brush(), dip);
    state.setPaintColor(WDColor::colorWithRed(0, 0, 1, 1));
    host->advance(0.5);

    const gfx::Point from{300, 384}, to{700, 384};
    host->touches({{41, ui::TouchPhase::Began, from, host->clock().now()}});
    for (int i = 1; i <= 40; ++i) {
        host->advance(1.0 / 60);
        host->touches({{41,
                        ui::TouchPhase::Moved,
                        {from.x + (to.x - from.x) * i / 40.0, from.y},
                        host->clock().now()}});
    }
    host->advance(1.0 / 60);
    host->touches({{41, ui::TouchPhase::Ended, to, host->clock().now()}});
    host->advance(1);

    // Along the stroke's middle, clear of its ends: solid blue nearly all
    // the way, though the colour it carries has faded to almost nothing.
    const auto data = painting->activeLayer()->imageData();
    ASSERT_TRUE(data);
    const int width = int(painting->width());
    const gfx::Point a = screen->canvas()->convertPointToDocument({from.x + 30, from.y});
    const gfx::Point b = screen->canvas()->convertPointToDocument({to.x - 30, to.y});
    int along = 0, solid = 0;
    for (int x = int(std::min(a.x, b.x)); x <= int(std::max(a.x, b.x)); ++x) {
        const uint8_t* p = data->data() + (size_t(a.y) * size_t(width) + size_t(x)) * 4;
        ++along;
        if (p[3] > 200 && p[2] > 200 && p[0] < 40 && p[1] < 40) ++solid;
    }
    EXPECT_GT(solid, along * 9 / 10) << solid << " of " << along;
    const auto& carried = state.oilColor();
    ASSERT_TRUE(carried);
    EXPECT_LT(carried->alpha(), 0.2) << "nothing was picked up on the way";
}

} // namespace
} // namespace apptest
