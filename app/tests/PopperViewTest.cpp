// The more menu's bubble: where its arrow goes and what its outline lets
// through.

#include "app/PXPopperView.h"

#include "platform/gfx/Context.h"

#include <gtest/gtest.h>

namespace {

// The bubble drawn into a 200 × 490 image; answers the alpha at points.
gfx::ImagePtr drawBubble(gfx::Point arrowPos, std::optional<ui::Colour> colour = std::nullopt,
                         bool clearImage = false) {
    PXPopperView bubble({0, 0, 200, 490});
    if (colour) bubble.setColor(*colour);
    if (clearImage) bubble.setBubbleImage(nullptr);
    bubble.setArrowPos(arrowPos);
    auto context = gfx::Context::imageContext({200, 490});
    bubble.drawRect(*context, bubble.bounds());
    return context->makeImage();
}

int alphaAt(const gfx::Image& image, int x, int y) { return image.bitmap().pixel(x, y)[3]; }

TEST(PopperViewTest, ArrowSitsOnTheSideItsPositionNames) {
    struct Case {
        gfx::Point arrowPos;
        gfx::Point probe;
        bool opaque;
    };
    const Case cases[] = {
        // top arrow: its tip region is filled, the corner beside it is not
        {{0.5, 0}, {100, 2}, true},
        {{0.5, 0}, {20, 2}, false},
        {{0.5, 0}, {100, 488}, true},
        // left arrow at mid height
        {{0, 0.5}, {2, 200}, false},
        {{0, 0.5}, {2, 245}, true},
        // right arrow
        {{1, 0.5}, {197, 245}, true},
        {{1, 0.5}, {197, 200}, false},
        // bottom arrow
        {{0.5, 1}, {100, 487}, true},
        {{0.5, 1}, {20, 487}, false},
        {{0.5, 1}, {20, 2}, true},
        // a point that names no side: the body fills the frame
        {{0.5, 0.5}, {2, 200}, true},
        {{0.5, 0.5}, {100, 2}, true},
        // (0, 0) is no arrow, not a left arrow at the top
        {{0, 0}, {2, 200}, true},
        // the rounded corners stay clear
        {{0, 0}, {0, 0}, false},
    };
    for (const auto& c : cases) {
        const auto image = drawBubble(c.arrowPos);
        const int alpha = alphaAt(*image, int(c.probe.x), int(c.probe.y));
        if (c.opaque)
            EXPECT_GT(alpha, 250) << c.arrowPos.x << "," << c.arrowPos.y << " at " << c.probe.x
                                  << "," << c.probe.y;
        else
            EXPECT_LT(alpha, 5) << c.arrowPos.x << "," << c.arrowPos.y << " at " << c.probe.x << ","
                                << c.probe.y;
    }
}

TEST(PopperViewTest, FillFollowsTheColourAndFallsBackToWhite) {
    const auto white = drawBubble({0.5, 0}, std::nullopt, true);
    const uint8_t* p = white->bitmap().pixel(100, 200);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 255);

    // A set colour survives a cleared image: the next drawing rebuilds it.
    const auto red = drawBubble({0.5, 0}, ui::Colour{1, 0, 0, 1}, true);
    p = red->bitmap().pixel(100, 200);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 255);
}

} // namespace
