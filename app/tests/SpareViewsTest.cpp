// The spare widgets: the delay pad that drives the sliders and the
// interface, and the picture that lets chosen touches through.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXDelayView.h"
#include "app/PXOverTouchTestView.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"

namespace apptest {
namespace {

class SpareViewsTest : public ToolBarScreenTest {
protected:
    void press(gfx::Point at, double held) {
        host->touches({{9, ui::TouchPhase::Began, at, host->clock().now()}});
        host->advance(held);
        host->touches({{9, ui::TouchPhase::Moved, {at.x + 1, at.y}, host->clock().now()}});
        host->advance(0.1);
        host->touches({{9, ui::TouchPhase::Ended, {at.x + 1, at.y}, host->clock().now()}});
        host->runUntilIdle();
    }
};

TEST_F(SpareViewsTest, TheDelayPadTogglesTheSlidersAndTheInterface) {
    start(ui::DeviceProfile::pad());
    auto pad = PXDelayView::create({400, 300, 120, 120});
    EXPECT_FALSE(pad->selected());
    pad->setController(screen);
    screen->view()->addSubview(pad);
    const gfx::Point at{460, 360};

    const bool slidersBefore = screen->isShowSlider();
    host->tap(at);
    host->advance(0.5);
    EXPECT_EQ(screen->isShowSlider(), !slidersBefore);
    host->tap(at);
    host->advance(0.5);
    EXPECT_EQ(screen->isShowSlider(), slidersBefore);

    // A long press acts once, when it begins: the interface hides with the
    // sliders and stays hidden after the press moved and ended.
    ASSERT_FALSE(screen->interfaceHidden());
    press(at, 1.0);
    EXPECT_TRUE(screen->interfaceHidden());
    EXPECT_FALSE(screen->isShowSlider());
    press(at, 1.0);
    EXPECT_FALSE(screen->interfaceHidden());
    EXPECT_TRUE(screen->isShowSlider());
}

class OverTouchListener : public PXOverTouchDelegate {
public:
    explicit OverTouchListener(bool passes) : passes_(passes) {}
    bool canTouchOverView(int64_t tag) override {
        asked.push_back(tag);
        return passes_;
    }
    void didTouchOverAtPoint(gfx::Point point, bool over, int64_t tag) override {
        reports.push_back({point, over, tag});
    }
    struct Report {
        gfx::Point point;
        bool over;
        int64_t tag;
    };
    std::vector<int64_t> asked;
    std::vector<Report> reports;

private:
    bool passes_;
};

TEST_F(SpareViewsTest, AnOverTouchViewClaimsTouchesUnlessItsDelegateLetsThemPass) {
    start(ui::DeviceProfile::pad());
    auto holder = ui::View::create({100, 100, 400, 400});
    auto behind = ui::View::create({0, 0, 400, 400});
    holder->addSubview(behind);
    auto thumb = gfx::Image::withColor(1, 0, 0);
    auto over = PXOverTouchTestView::initWithThumb(thumb, {50, 60, 200, 100});
    over->setTag(42);
    holder->addSubview(over);
    screen->view()->addSubview(holder);
    ASSERT_NE(over->thumbView(), nullptr);
    EXPECT_EQ(over->thumbView()->frame(), (gfx::Rect{0, 0, 200, 100}));
    EXPECT_EQ(over->thumbnail(), thumb);

    // No delegate: the touch is the view's own.
    EXPECT_EQ(holder->hitTest({100, 100}, nullptr), over);
    host->advance(0.5);
    EXPECT_EQ(over->presentedAlpha(), 1);

    // A delegate that lets it pass: the view behind gets it, and the
    // delegate hears of it in the holder's coordinates.
    auto passes = std::make_shared<OverTouchListener>(true);
    over->setDelegate(passes);
    EXPECT_EQ(holder->hitTest({100, 100}, nullptr), behind);
    EXPECT_EQ(passes->asked, (std::vector<int64_t>{42}));
    ASSERT_EQ(passes->reports.size(), 1u);
    EXPECT_EQ(passes->reports[0].point, (gfx::Point{100, 100}));
    EXPECT_TRUE(passes->reports[0].over);
    // The picture flashes.
    host->advance(0.01);
    host->advance(0.07);
    EXPECT_LT(over->presentedAlpha(), 1);
    host->advance(0.5);
    EXPECT_EQ(over->presentedAlpha(), 1);

    // Outside the view nobody is asked.
    EXPECT_EQ(holder->hitTest({10, 10}, nullptr), behind);
    EXPECT_EQ(passes->asked.size(), 1u);

    // A delegate that says no keeps the touch; a view without a picture
    // never flashes.
    auto plain = std::make_shared<PXOverTouchTestView>(gfx::Rect{250, 250, 100, 100});
    holder->addSubview(plain);
    auto keeps = std::make_shared<OverTouchListener>(false);
    plain->setDelegate(keeps);
    EXPECT_EQ(holder->hitTest({300, 300}, nullptr), plain);
    ASSERT_EQ(keeps->reports.size(), 1u);
    EXPECT_FALSE(keeps->reports[0].over);
    host->advance(0.1);
    EXPECT_EQ(plain->presentedAlpha(), 1);
}

} // namespace
} // namespace apptest
