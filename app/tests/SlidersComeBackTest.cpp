// The brush sliders on the left edge go away while a placement or the
// effects panel covers the painting, and come back as they were when it
// ends, whichever way it ends: driven by touches on the real main screen.

#include "app/tests/MainMenusFixture.h"

#include "canvas/WDFullTransformerOverlay.h"
#include "document/WDAddArea.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace apptest {
namespace {

namespace fs = std::filesystem;

class SlidersComeBackTest : public MainMenusTest {
public:
    // The roads of the table below, each begun with the painting covered
    // and ended by a tap.
    // A picture file dropped on the window, put into the current layer.
    void beginImport() {
        const fs::path file = fs::path(std::getenv("PENTIMO_HOME")) / "sliders-picture.png";
        gfx::Bitmap bitmap(40, 30, gfx::PixelFormat::RGBA8);
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                uint8_t* p = bitmap.pixel(x, y);
                p[0] = 0, p[1] = 160, p[2] = 0, p[3] = 255;
            }
        const auto png = gfx::Image::create(std::move(bitmap))->encodePNG();
        ASSERT_TRUE(png.ok());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
        screen->importDroppedPicture(file);
        choose("Import To Current Layer");
        ASSERT_TRUE(overlay()) << "no placement of the picture";
    }

    // The selection menu's Copy of a painted square, lifted for placing.
    void beginPiece() {
        const auto target = painting()->storeActiveLayer();
        target->fillRectWithColor({10, 10, 20, 20}, WDColor::colorWithRed(0, 0, 1, 1));
        while (!painting()->areas().empty())
            painting()->removeArea(painting()->areas().front());
        changeDocument(*painting(), WDAddArea::addAreaAtIndex(0));
        auto area = painting()->areas().at(0);
        const auto mask =
            squarePath({10, 10, 20, 20})
                ->fillingImageWithSize(
                    {100, 100},
                    gfx::AffineTransform::identity().translated(50, 50).scaled(1, -1).translated(
                        -50, -50));
        ASSERT_TRUE(mask);
        area->setImageData(std::make_shared<const sys::Data>(*mask));
        area->setDirty(true);
        area->toggleDirtyRect();
        host->advance(1);
        screen->didAreaOpts(0);
        choose("Copy");
        ASSERT_TRUE(overlay()) << "no placement of the piece";
    }

    void endPlacement(bool accept) {
        tapNavigationButton(accept);
        EXPECT_FALSE(overlay());
    }

    void beginEffects() {
        tapOn(screen->filterBtn);
        host->advance(0.5);
        ASSERT_TRUE(screen->inFiltering());
        ASSERT_NE(screen->filterCoverView, nullptr);
    }

    // The panel's ✕ or ✓ at the top of its cover, each closing it after its
    // delay.
    void endEffects(bool ok) {
        ASSERT_NE(screen->filterCoverView, nullptr);
        std::vector<std::shared_ptr<ui::View>> buttons;
        for (const auto& view : screen->filterCoverView->subviews())
            if (std::dynamic_pointer_cast<ui::Button>(view)) buttons.push_back(view);
        ASSERT_EQ(buttons.size(), 2u);
        tapOn(ok ? buttons[1] : buttons[0]);
        host->advance(1);
        EXPECT_FALSE(screen->inFiltering());
    }

    // Where the slider panel stands once it has moved: against the left
    // edge (its turned frame's edge up to rounding), or wholly past it.
    [[nodiscard]] bool panelOnScreen() const {
        return screen->brushSliderView->frame().minX() > -0.5;
    }
    [[nodiscard]] bool panelOffScreen() const {
        return screen->brushSliderView->frame().maxX() <= 0;
    }
};

TEST_F(SlidersComeBackTest, TheSlidersComeBackAsTheyWereWhenAPlacementOrTheEffectsEnd) {
    startWithPainting(ui::DeviceProfile::pad());
    ASSERT_NE(screen->brushSliderView, nullptr);
    struct Road {
        const char* name;
        std::function<void(SlidersComeBackTest&)> begin;
        std::function<void(SlidersComeBackTest&)> end;
    };
    const std::vector<Road> roads = {
        {"an imported picture placed", &SlidersComeBackTest::beginImport,
         [](SlidersComeBackTest& t) { t.endPlacement(true); }},
        {"an imported picture's placement cancelled", &SlidersComeBackTest::beginImport,
         [](SlidersComeBackTest& t) { t.endPlacement(false); }},
        {"a copied piece placed", &SlidersComeBackTest::beginPiece,
         [](SlidersComeBackTest& t) { t.endPlacement(true); }},
        {"a copied piece's placement cancelled", &SlidersComeBackTest::beginPiece,
         [](SlidersComeBackTest& t) { t.endPlacement(false); }},
        {"the effects kept", &SlidersComeBackTest::beginEffects,
         [](SlidersComeBackTest& t) { t.endEffects(true); }},
        {"the effects dropped", &SlidersComeBackTest::beginEffects,
         [](SlidersComeBackTest& t) { t.endEffects(false); }},
    };
    for (const bool shownBefore : {true, false})
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) +
                         (shownBefore ? ", sliders out" : ", sliders away"));
            screen->setIsShowSlider(shownBefore);
            host->advance(0.5);
            ASSERT_EQ(panelOnScreen(), shownBefore);

            road.begin(*this);
            if (HasFatalFailure()) return;
            EXPECT_TRUE(screen->interfaceHidden());
            EXPECT_FALSE(screen->isShowSlider()) << "the sliders stay over the covered painting";
            host->advance(0.5);
            EXPECT_TRUE(panelOffScreen());

            road.end(*this);
            if (HasFatalFailure()) return;
            host->advance(1);
            EXPECT_FALSE(screen->interfaceHidden());
            EXPECT_EQ(screen->isShowSlider(), shownBefore);
            EXPECT_TRUE(shownBefore ? panelOnScreen() : panelOffScreen())
                << "the slider panel stands at x " << screen->brushSliderView->frame().minX();
        }
}

} // namespace
} // namespace apptest
