#include "platform/ui/DrawList.h"

#include <gtest/gtest.h>

#include <numbers>

namespace ui {
namespace {

using Kind = DrawItem::Kind;

DrawItem quad(PixelBox reach, PixelBox cover = {}, Kind kind = Kind::Fill) {
    DrawItem item;
    item.kind = kind;
    item.reach = reach;
    item.cover = cover;
    return item;
}

TEST(PixelBoxTest, QuadsToPixels) {
    const auto twice = gfx::AffineTransform::scale(2, 2);
    struct Case {
        const char* what;
        gfx::AffineTransform toPixels;
        gfx::Rect rect;
        PixelBox touched, inside, aligned;
    };
    const Case cases[] = {
        {"whole pixels",
         {},
         {10, 20, 30, 40},
         {10, 20, 40, 60},
         {10, 20, 40, 60},
         {10, 20, 40, 60}},
        {"scaled", twice, {1, 2, 3, 4}, {2, 4, 8, 12}, {2, 4, 8, 12}, {2, 4, 8, 12}},
        // Pixel 10's centre (10.5) is outside a quad from 10.6; 12's is
        // inside one ending at 12.6.
        {"between pixels", {}, {10.6, 0, 2, 1}, {10, 0, 13, 1}, {11, 0, 13, 1}, {}},
        {"half pixels", {}, {10.5, 0, 2, 1}, {10, 0, 13, 1}, {11, 0, 12, 1}, {}},
        {"turned a quarter",
         gfx::AffineTransform::rotation(std::numbers::pi / 2),
         {0, 0, 10, 20},
         {-20, 0, 0, 10},
         {-20, 0, 0, 10},
         {-20, 0, 0, 10}},
        {"turned an eighth",
         gfx::AffineTransform::rotation(std::numbers::pi / 4),
         {0, 0, 10, 10},
         {-8, 0, 8, 15},
         {},
         {}},
        {"empty", {}, {5, 5, 0, 10}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pixelsTouched(c.toPixels, c.rect), c.touched);
        EXPECT_EQ(pixelsSurelyInside(c.toPixels, c.rect), c.inside);
        EXPECT_EQ(pixelAlignedBox(c.toPixels, c.rect), c.aligned);
    }
}

TEST(PixelBoxTest, TexelsOnPixelsOnlyOneForOneUprightOnWholePixels) {
    struct Case {
        const char* what;
        gfx::AffineTransform toPixels;
        gfx::Rect rect;
        int width, height;
        bool aligned;
    };
    const Case cases[] = {
        {"one for one", {}, {10, 20, 30, 40}, 30, 40, true},
        {"twice the texels", gfx::AffineTransform::scale(2, 2), {1, 2, 15, 20}, 30, 40, true},
        {"stretched", {}, {10, 20, 30, 40}, 15, 40, false},
        {"half a pixel off", {}, {10.5, 20, 30, 40}, 30, 40, false},
        {"mirrored", gfx::AffineTransform::scale(-1, 1), {10, 20, 30, 40}, 30, 40, false},
        {"turned a quarter",
         gfx::AffineTransform::rotation(std::numbers::pi / 2),
         {0, 0, 30, 40},
         30,
         40,
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texelsOnPixels(c.toPixels, c.rect, c.width, c.height), c.aligned) << c.what;
}

TEST(CullHiddenDrawsTest, ALaterOpaqueQuadHidesOrTrimsWhatIsBelow) {
    std::vector<DrawItem> items{
        quad({0, 0, 100, 100}),  // wholly under the last
        quad({0, 0, 200, 100}),  // its left half under the last: trimmed
        quad({50, 50, 150, 80}), // a hole in the middle of a cover stays whole
        quad({0, 0, 100, 100}, {0, 0, 100, 100}),
    };
    cullHiddenDraws(items);
    EXPECT_TRUE(items[0].skipped);
    EXPECT_FALSE(items[1].skipped);
    EXPECT_EQ(items[1].reach, (PixelBox{100, 0, 200, 100}));
    EXPECT_FALSE(items[2].skipped);
    EXPECT_EQ(items[2].reach, (PixelBox{100, 50, 150, 80}));
    EXPECT_FALSE(items[3].skipped);
    // Trimmed quads must be cut to their reach when drawn; the others only
    // to their clips.
    EXPECT_TRUE(items[1].trimmed);
    EXPECT_TRUE(items[2].trimmed);
    EXPECT_FALSE(items[3].trimmed);
}

TEST(CullHiddenDrawsTest, OnlyLaterOpaqueQuadsHide) {
    std::vector<DrawItem> items{
        quad({0, 0, 100, 100}, {0, 0, 100, 100}), // opaque, but drawn first
        quad({10, 10, 20, 20}),
        quad({0, 0, 100, 100}), // see-through: hides nothing
        quad({0, 0, 60, 100}),
        quad({40, 0, 100, 50}, {40, 0, 100, 50}),
        quad({40, 50, 100, 100}, {40, 50, 100, 100}),
    };
    cullHiddenDraws(items);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_FALSE(items[i].skipped) << i;
    EXPECT_EQ(items[1].reach, (PixelBox{10, 10, 20, 20}));
    // Two covers that each hide half a side trim nothing: what is left
    // would not be one box.
    EXPECT_EQ(items[2].reach, (PixelBox{0, 0, 100, 100}));
    EXPECT_EQ(items[3].reach, (PixelBox{0, 0, 60, 100}));
}

TEST(CullHiddenDrawsTest, TrimmingByOneCoverLetsAnotherTrim) {
    std::vector<DrawItem> items{
        quad({0, 0, 100, 100}), quad({0, 0, 50, 60}, {0, 0, 50, 60}), // spans the left half only
        quad({50, 0, 100, 100}, {50, 0, 100, 100}),                   // takes the right half
    };
    cullHiddenDraws(items);
    EXPECT_EQ(items[0].reach, (PixelBox{0, 60, 50, 100}));
    // Together they hide it whole.
    items.push_back(quad({0, 60, 50, 100}, {0, 60, 50, 100}));
    items[0].reach = {0, 0, 100, 100};
    cullHiddenDraws(items);
    EXPECT_TRUE(items[0].skipped);
}

TEST(CullHiddenDrawsTest, ClipsStayUnlessNothingInsideIsDrawn) {
    std::vector<DrawItem> items{
        quad({0, 0, 50, 50}, {}, Kind::PushClip), // 0: around a hidden quad only
        quad({0, 0, 50, 50}),
        quad({0, 0, 50, 50}, {}, Kind::PopClip),
        quad({0, 0, 80, 80}, {}, Kind::PushClip), // 3: around a visible quad
        quad({60, 60, 80, 80}),
        quad({0, 0, 80, 80}, {}, Kind::PopClip),
        quad({0, 0, 60, 60}, {0, 0, 60, 60}),
        quad({}), // reaches nothing
    };
    items[0].popIndex = 2;
    items[3].popIndex = 5;
    cullHiddenDraws(items);
    EXPECT_TRUE(items[0].skipped);
    EXPECT_TRUE(items[1].skipped);
    EXPECT_TRUE(items[2].skipped);
    EXPECT_FALSE(items[3].skipped);
    EXPECT_FALSE(items[4].skipped);
    EXPECT_FALSE(items[5].skipped);
    // The stencil quads keep their reach: what they count is read later.
    EXPECT_EQ(items[3].reach, (PixelBox{0, 0, 80, 80}));
    EXPECT_TRUE(items[7].skipped);
}

} // namespace
} // namespace ui
