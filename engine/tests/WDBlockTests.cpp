/*
 * Tests how WDBlock merges pixel blocks and where a new WDLayerBlock is placed. The merge cases
 * cover two colour blocks side by side, a block with a zero rectangle taking the other block, and
 * merges that are refused. Here the false flag goes with four bytes per pixel and the true flag
 * with one.
 */
#include "engine/WDBlock.h"
#include "engine/WDLayerBlock.h"

#include <gtest/gtest.h>

namespace {

TEST(WDBlockTest, MergingSideBySideBlocks) {
    WDBlock left({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}, {0, 0, 2, 2}, false);
    WDBlock right({5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8}, {2, 0, 2, 2}, false);
    ASSERT_TRUE(left.merge(right));
    EXPECT_EQ(left.rect(), gfx::Rect(0, 0, 4, 2));
    // The merged row is 4 pixels × 4 bytes = 16 bytes: left's pixels 1 and 2, then right's pixels
    // 5 and 6.
    const std::vector<uint8_t> row0{1, 1, 1, 1, 2, 2, 2, 2, 5, 5, 5, 5, 6, 6, 6, 6};
    EXPECT_TRUE(std::equal(row0.begin(), row0.end(), left.blockData().begin()));
    // Byte 16 starts row 1, which is left's pixel 3. Byte 24 is the third pixel of that row,
    // right's pixel 7.
    EXPECT_EQ(left.blockData()[16], 3);
    EXPECT_EQ(left.blockData()[24], 7);
}

TEST(WDBlockTest, ZeroRectangleTakesTheOther) {
    WDBlock empty({}, {}, true);
    // Even with a byte of data present, the zero rectangle makes the merge replace both the
    // rectangle and the data.
    empty.setBlockData({0});
    WDBlock other({9, 8, 7, 6}, {3, 4, 2, 2}, true);
    ASSERT_TRUE(empty.merge(other));
    EXPECT_EQ(empty.rect(), gfx::Rect(3, 4, 2, 2));
    EXPECT_EQ(empty.blockData(), (std::vector<uint8_t>{9, 8, 7, 6}));
}

TEST(WDBlockTest, RefusedMerges) {
    WDBlock mask({1, 2, 3, 4}, {0, 0, 2, 2}, true);
    WDBlock colour(std::vector<uint8_t>(16, 1), {0, 0, 2, 2}, false);
    EXPECT_FALSE(mask.merge(colour));
    WDBlock shortBytes(std::vector<uint8_t>(3, 1), {0, 0, 2, 2}, true);
    // Three bytes cannot fill a 2×2 one-byte block, so the constructor keeps no data.
    EXPECT_TRUE(shortBytes.blockData().empty());
    EXPECT_FALSE(shortBytes.merge(mask));
    EXPECT_FALSE(mask.merge(shortBytes));
    WDBlock fractional(std::vector<uint8_t>(4, 1), {0.5, 0, 2, 2}, true);
    EXPECT_FALSE(mask.merge(fractional));
    // None of the refused merges changed the receiving block.
    EXPECT_EQ(mask.rect(), gfx::Rect(0, 0, 2, 2));
}

TEST(WDLayerBlockTest, NewBlockPlacement) {
    WDLayerBlock block({}, {10, 10, 20, 40});
    // The centre is the origin plus half the size: (10 + 20/2, 10 + 40/2) = (20, 30).
    EXPECT_EQ(block.center(), gfx::Point(20, 30));
    EXPECT_EQ(block.scale(), 1);
    EXPECT_EQ(block.angle(), 0);
    EXPECT_TRUE(block.transform().isIdentity());
    EXPECT_EQ(block.uuid().size(), 22u);
    EXPECT_FALSE(block.name());
}

} // namespace
