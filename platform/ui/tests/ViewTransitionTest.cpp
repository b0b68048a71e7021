/*
 * Checks that transitionWithView covers a view with a single ImageView snapshot of its old look,
 * crossfades from that snapshot to the changed look over the given duration, then removes the
 * snapshot and calls the completion once with true. The fixture's window hosts the page, and
 * advance steps the clock. centre reads the middle pixel of a rendered image.
 */
#include "platform/ui/ViewTransition.h"

#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class ViewTransitionTest : public testing::WindowFixture {};

std::array<int, 4> centre(View& view) {
    auto image = renderToImage(view);
    EXPECT_TRUE(image);
    // If rendering fails, the expectation above records the failure and an all-zero pixel is
    // returned, so later comparisons also fail.
    if (!image) return {};
    const auto& bitmap = (*image)->bitmap();
    const uint8_t* p = bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2);
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(ViewTransitionTest, TheOldLookFadesOverTheChangedViewForTheDuration) {
    auto page = View::create({0, 0, 100, 80});
    page->setBackgroundColour(Colour{1, 0, 0, 1});
    window->addSubview(page);
    std::vector<bool> finished;
    transitionWithView(
        page, 1.0,
        [&] {
            page->setBackgroundColour(Colour{0, 0, 1, 1});
        },
        [&](bool done) { finished.push_back(done); });
    ASSERT_EQ(page->subviews().size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<ImageView>(page->subviews().front()), nullptr);
    EXPECT_EQ(centre(*page), (std::array<int, 4>{255, 0, 0, 255})) << "the old look first";
    // Halfway through, the red and blue channels are both above 30, which shows a blend rather
    // than either end state.
    advance(0.5);
    const auto halfway = centre(*page);
    EXPECT_GT(halfway[0], 30);
    EXPECT_GT(halfway[2], 30);
    EXPECT_TRUE(finished.empty());
    // Adding 0.6 to the earlier 0.5 passes the 1.0 duration, so the snapshot is gone and the
    // completion has run exactly once.
    advance(0.6);
    EXPECT_TRUE(page->subviews().empty());
    EXPECT_EQ(centre(*page), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(finished, std::vector<bool>{true});
}

} // namespace
} // namespace ui
