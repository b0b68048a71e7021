#include "platform/ui/DrawHoles.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

DrawItem quad(PixelBox reach, PixelBox cover = {}) {
    DrawItem item;
    item.reach = reach;
    item.cover = cover;
    return item;
}

// Every pixel of the reach outside the hole lies in exactly one band, and
// none inside it.
void expectBandsTile(const PixelBox& reach, const PixelBox& hole) {
    const PixelBands bands = bandsAround(reach, hole);
    const PixelBox inside = hole.intersection(reach);
    for (int y = reach.y0; y < reach.y1; ++y)
        for (int x = reach.x0; x < reach.x1; ++x) {
            int in = 0;
            for (int k = 0; k < bands.count; ++k) {
                const PixelBox& b = bands.boxes[size_t(k)];
                in += x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
            }
            const bool hidden = x >= inside.x0 && x < inside.x1 && y >= inside.y0 && y < inside.y1;
            ASSERT_EQ(in, hidden ? 0 : 1) << x << "," << y;
        }
}

TEST(DrawHolesTest, BandsAroundAHoleCoverTheRestOnce) {
    const PixelBox reach{10, 20, 50, 60};
    struct Case {
        PixelBox hole;
        int bands;
    };
    const Case cases[] = {
        {{20, 30, 40, 50}, 4}, // in the middle
        {{10, 30, 40, 50}, 3}, // on the left edge
        {{0, 0, 30, 40}, 2},   // over a corner and past it
        {{10, 20, 50, 60}, 0}, // the whole reach
        {{0, 0, 5, 5}, 1},     // outside: the reach whole
        {{}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.hole.x0 << "," << c.hole.y0 << " " << c.hole.x1 << "," << c.hole.y1);
        EXPECT_EQ(bandsAround(reach, c.hole).count, c.bands);
        expectBandsTile(reach, c.hole);
    }
}

TEST(DrawHolesTest, TheLargestLaterOpaqueBoxInsideBecomesTheHole) {
    std::vector<DrawItem> items{
        quad({0, 0, 200, 200}),                       // a shadow
        quad({90, 90, 110, 110}, {90, 90, 110, 110}), // too small to pay
        quad({10, 10, 190, 190}, {10, 10, 190, 190}), // the tile over it
        quad({0, 0, 100, 100}),                       // drawn after the tile: nothing hides it
        quad({0, 0, 400, 400}),                       // the tile hides too little of it
    };
    items.push_back(quad({500, 500, 700, 700}));
    items.back().skipped = true;
    items.push_back(quad({500, 500, 700, 700}, {500, 500, 700, 700}));
    punchHiddenHoles(items);
    EXPECT_EQ(items[0].hole, (PixelBox{10, 10, 190, 190}));
    EXPECT_TRUE(items[1].hole.isEmpty()) << "under the tile, but below the size that pays";
    EXPECT_TRUE(items[2].hole.isEmpty());
    EXPECT_TRUE(items[3].hole.isEmpty());
    EXPECT_TRUE(items[4].hole.isEmpty()) << "the tile hides a fifth of it";
    EXPECT_TRUE(items[5].hole.isEmpty()) << "skipped quads are not drawn at all";

    // A skipped quad's cover hides nothing, and clips get no holes.
    std::vector<DrawItem> others{quad({0, 0, 200, 200}), quad({0, 0, 200, 200}),
                                 quad({10, 10, 190, 190}, {10, 10, 190, 190})};
    others[0].kind = DrawItem::Kind::PushClip;
    others[2].skipped = true;
    punchHiddenHoles(others);
    EXPECT_TRUE(others[0].hole.isEmpty());
    EXPECT_TRUE(others[1].hole.isEmpty());
}

} // namespace
} // namespace ui
