// Tips and progress panels are drawn over everything else on the main
// screen: over the painting, a large shape being placed on it, and views the
// screen put up since the label or panel was made.

#include "app/tests/LayersPanelFixture.h"

#include "app/PXMessageShower.h"
#include "app/PXToolButton.h"
#include "base/ProgressHUD.h"
#include "brush/WDActiveState.h"
#include "canvas/PartFill.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace apptest {
namespace {

class TipsInFrontTest : public LayersPanelTest {
protected:
    void TearDown() override {
        PartFill::part().setPartType(0);
        WDActiveState& state = WDActiveState::sharedInstance();
        if (!state.brushesTools().empty()) state.selectBrush(state.brushesTools().front());
        LayersPanelTest::TearDown();
    }

    // A shape dragged over most of the canvas with the shape tool.
    void dragLargeShape() {
        if (!screen->shapeTool->isSelected()) tapOn(screen->shapeTool);
        host->advance(1);
        const gfx::Rect bounds = screen->view()->bounds();
        const gfx::Point from{bounds.minX() + 120, bounds.minY() + 120};
        const gfx::Point to{bounds.maxX() - 120, bounds.maxY() - 120};
        host->touches({{31, ui::TouchPhase::Began, from, host->clock().now()}});
        for (int i = 1; i <= 20; ++i) {
            host->advance(host::HeadlessHost::kStep);
            const double t = i / 20.0;
            host->touches({{31,
                            ui::TouchPhase::Moved,
                            {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
                            host->clock().now()}});
        }
        host->advance(host::HeadlessHost::kStep);
        host->touches({{31, ui::TouchPhase::Ended, to, host->clock().now()}});
        host->advance(0.5);
    }

    gfx::ImagePtr frame(const char* name) {
        auto shown = host->renderFrame();
        EXPECT_TRUE(bool(shown));
        if (!shown) return nullptr;
        // PENTIMO_TIP_PNG=folder keeps the pictures there, to look at.
        if (const char* folder = std::getenv("PENTIMO_TIP_PNG")) {
            auto png = (*shown)->encodePNG();
            if (png)
                std::ofstream(std::filesystem::path(folder) / (std::string(name) + ".png"),
                              std::ios::binary)
                    .write(reinterpret_cast<const char*>(png->data()),
                           std::streamsize(png->size()));
        }
        return *shown;
    }

    // A point of the view's upper band, clear of its centred text, in
    // frame pixels.
    static std::pair<int, int> bandPixel(const ui::View& view) {
        const gfx::Rect r = view.convertRectToView(view.bounds(), nullptr);
        const double scale = ui::Screen::main().scale();
        return {int((r.midX()) * scale), int((r.minY() + 10) * scale)};
    }

    // The tip's translucent dark grey over what lies beneath it.
    static Rgba overlaid(const Rgba& beneath) {
        const auto mix = [](int under) { return int(std::lround(0.2 * 255 * 0.7 + under * 0.3)); };
        return {mix(beneath.r), mix(beneath.g), mix(beneath.b), 255};
    }
};

TEST_F(TipsInFrontTest, ATipShowsOverALargeShapeOnTheCanvas) {
    start(ui::DeviceProfile::pad());
    makeFiveLayers();
    // The label is made by an early tip, before the shape exists.
    screen->showTip("Layer was locked!");
    host->advance(3);
    dragLargeShape();
    ASSERT_TRUE(screen->tipLabel);
    const auto [x, y] = bandPixel(*screen->tipLabel);
    const auto beneath = frame("tip-beneath");
    ASSERT_TRUE(beneath);

    screen->showTip("Document saved success!");
    host->advance(0.05);
    const auto shown = frame("tip-over-shape");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(near(pixelOf(*shown, x, y), overlaid(pixelOf(*beneath, x, y)), 4))
        << pixelOf(*shown, x, y) << " over " << pixelOf(*beneath, x, y);
    host->advance(3);

    // A large picture being placed puts its overlay over the whole screen,
    // after the label was made: the next tip still shows over it.
    gfx::Bitmap picture(800, 600, gfx::PixelFormat::RGBA8);
    for (int py = 0; py < picture.height(); ++py)
        for (int px = 0; px < picture.width(); ++px) {
            uint8_t* p = picture.pixel(px, py);
            p[0] = 200, p[1] = 40, p[2] = 160, p[3] = 255;
        }
    screen->canvas()->beginPhotoPlacement(gfx::Image::create(std::move(picture)));
    host->advance(1);
    ASSERT_NE(screen->view()->subviews().back(), screen->tipLabel) << "the overlay is in front";
    const auto placing = frame("tip-beneath-placement");
    ASSERT_TRUE(placing);
    screen->showTip("Image Saved Success!");
    host->advance(0.05);
    EXPECT_EQ(screen->view()->subviews().back(), screen->tipLabel);
    const auto over = frame("tip-over-placement");
    ASSERT_TRUE(over);
    EXPECT_TRUE(near(pixelOf(*over, x, y), overlaid(pixelOf(*placing, x, y)), 4))
        << pixelOf(*over, x, y) << " over " << pixelOf(*placing, x, y);
    screen->canvas()->cancelPhotoPlacement();
    host->advance(1);
}

// A view put up while a tip fades stays beneath it until the tip has gone,
// for the screen's own tips and for the shared ones alike.
TEST_F(TipsInFrontTest, ATipStaysOverViewsPutUpWhileItFades) {
    start(ui::DeviceProfile::pad());
    const double scale = ui::Screen::main().scale();
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared tip" : "screen tip");
        if (shared)
            screen->showSharedTip("Layer was locked!");
        else
            screen->showTip("Document saved success!");
        host->advance(0.3);
        auto cover = ui::View::create(screen->view()->bounds());
        cover->setBackgroundColour(ui::Colour{0, 0.5, 0, 1});
        // The shared tip is held by the window, where popovers and menus go.
        auto parent =
            shared ? std::static_pointer_cast<ui::View>(screen->view()->window()) : screen->view();
        ASSERT_TRUE(parent);
        parent->addSubview(cover);
        host->advance(0.05);
        const ui::View* label = nullptr;
        for (const auto& each : parent->subviews())
            if (dynamic_cast<const ui::Label*>(each.get()) && each->staysInFront())
                label = each.get();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(parent->subviews().back().get(), label);
        const auto over = frame(shared ? "shared-tip-over-cover" : "tip-over-cover");
        ASSERT_TRUE(over);
        const gfx::Rect r = label->convertRectToView(label->bounds(), nullptr);
        const Rgba band = pixelOf(*over, int(r.midX() * scale), int((r.minY() + 10) * scale));
        EXPECT_GT(band.r, 20) << band << ": the green cover hides the tip";
        // Gone: the next view goes on top.
        host->advance(3);
        auto later = ui::View::create({0, 0, 10, 10});
        parent->addSubview(later);
        EXPECT_EQ(parent->subviews().back(), later);
        later->removeFromSuperview();
        cover->removeFromSuperview();
    }
}

// A tip under a popover goes beside it, into the free part of the screen
// nearest its place, whole and a gap away; where no side holds it, to the
// side that hides least of it.
TEST(TipPlacement, ATipCoveredByAPopoverGoesBesideIt) {
    const gfx::Rect screen{0, 0, 1024, 768};
    const gfx::Rect tip{282, 284, 460, 200};
    const struct {
        const char* name;
        gfx::Rect covered;
        gfx::Rect expected;
    } cases[] = {
        {"nothing over it", {10, 10, 200, 200}, tip},
        {"a chooser over its left", {142, 87, 350, 633}, {528, 284, 460, 200}},
        {"a panel over its right", {640, 40, 380, 700}, {90, 284, 460, 200}},
        {"a strip over its lower half", {0, 400, 1024, 300}, {282, 100, 460, 200}},
        // Neither beside nor above nor below holds the whole tip: the right
        // hides least of it.
        {"a popover over the middle", {200, 100, 600, 600}, {564, 284, 460, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const gfx::Rect placed = PXMessageShower::frameClearOf(tip, c.covered, screen);
        EXPECT_EQ(placed, c.expected) << placed.minX() << ", " << placed.minY();
        EXPECT_EQ(placed.intersection(screen), placed) << "off the screen";
    }
}

// A panel made ahead (the effects make theirs before they run) shows over
// what the screen put up in between.
TEST_F(TipsInFrontTest, AProgressPanelShowsOverViewsAddedBeforeItShows) {
    start(ui::DeviceProfile::pad());
    auto hud = ProgressHUD::create(screen->view());
    auto cover = ui::View::create(screen->view()->bounds());
    cover->setBackgroundColour(ui::Colour{0, 0.5, 0, 1});
    screen->view()->addSubview(cover);
    hud->show(false);
    EXPECT_EQ(screen->view()->subviews().back(), hud);
    const auto shown = frame("progress-over-added-view");
    ASSERT_TRUE(shown);
    const gfx::Point centre = screen->view()->bounds().center();
    const double scale = ui::Screen::main().scale();
    // The panel's dark centre, not the green cover.
    const Rgba middle = pixelOf(*shown, int(centre.x * scale), int((centre.y - 30) * scale));
    EXPECT_LT(middle.g, 100) << middle;
    hud->hide(false);
    cover->removeFromSuperview();
}

// A panel that shows stays over views the screen puts up while it shows
// (a panel opened, a picture being placed), each time it shows; once it has
// gone, later views go on top again.
TEST_F(TipsInFrontTest, AProgressPanelStaysOverViewsPutUpWhileItShows) {
    start(ui::DeviceProfile::pad());
    const auto root = screen->view();
    const gfx::Point centre = root->bounds().center();
    const double scale = ui::Screen::main().scale();
    auto hud = ProgressHUD::create(root);
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        hud->show(false);
        host->advance(0.05);
        auto cover = ui::View::create(root->bounds());
        cover->setBackgroundColour(ui::Colour{0, 0.5, 0, 1});
        root->addSubview(cover);
        host->advance(0.05);
        EXPECT_EQ(root->subviews().back(), hud);
        const auto shown = frame("progress-over-later-view");
        ASSERT_TRUE(shown);
        // The panel's dark centre, not the green cover.
        const Rgba middle = pixelOf(*shown, int(centre.x * scale), int((centre.y - 30) * scale));
        EXPECT_LT(middle.g, 100) << middle << ": the green cover hides the panel";

        hud->hide(false);
        host->advance(0.05);
        auto later = ui::View::create({0, 0, 10, 10});
        root->addSubview(later);
        EXPECT_EQ(root->subviews().back(), later) << "gone: the next view goes on top";
        later->removeFromSuperview();
        cover->removeFromSuperview();
        // Made ahead again for the next showing, as the effects make theirs.
        root->addSubview(hud);
    }
    hud->removeFromSuperview();
}

} // namespace
} // namespace apptest
