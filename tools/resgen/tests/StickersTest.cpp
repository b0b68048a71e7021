// The sticker pictures as the chooser reads them: one family of die-cut
// stickers, each a picture of its own.

#include "base/BundleImage.h"
#include "tools/resgen/StickerArt.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kCount = 136;
constexpr int kSide = 512;

std::vector<gfx::ImagePtr> loadStickers() {
    std::vector<gfx::ImagePtr> stickers;
    for (int n = 0; n < kCount; ++n)
        stickers.push_back(bundleImageNamed("sticker" + std::to_string(n)));
    return stickers;
}

const std::vector<gfx::ImagePtr>& stickers() {
    static const std::vector<gfx::ImagePtr> loaded = loadStickers();
    return loaded;
}

bool isWhite(const uint8_t* p) { return p[3] >= 250 && p[0] >= 245 && p[1] >= 245 && p[2] >= 245; }
// Clearly darker than the white paper: the rim.
bool isDark(const uint8_t* p) { return p[3] >= 250 && p[0] + p[1] + p[2] < 3 * 170; }

TEST(Stickers, AllLoadAtTheirSizeWithClearCornersAndNothingClipped) {
    for (int n = 0; n < kCount; ++n) {
        SCOPED_TRACE("sticker" + std::to_string(n));
        const auto& image = stickers()[n];
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->format(), gfx::PixelFormat::RGBA8);
        ASSERT_EQ(image->pixelWidth(), kSide);
        ASSERT_EQ(image->pixelHeight(), kSide);
        const gfx::Bitmap& b = image->bitmap();
        int cornerInk = 0, frameInk = 0;
        constexpr int kCorner = kSide / 12;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int alpha = b.pixel(x, y)[3];
                const bool inCorner =
                    (x < kCorner || x >= kSide - kCorner) && (y < kCorner || y >= kSide - kCorner);
                const bool onFrame = x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2;
                cornerInk += inCorner && alpha > 0;
                frameInk += onFrame && alpha > 0;
            }
        EXPECT_EQ(cornerInk, 0);
        EXPECT_EQ(frameInk, 0) << "the white border runs off the picture";
    }
}

// Coming in from any side, the first solid pixel is white sticker paper,
// and the darker rim lies within the border's width of it.
TEST(Stickers, HaveTheWhiteBorderAndTheDarkerRimAllRound) {
    const int reach =
        int(std::ceil(resgen::StickerArt::kBorder + resgen::StickerArt::kRimWidth)) + 4;
    for (int n = 0; n < kCount; ++n) {
        SCOPED_TRACE("sticker" + std::to_string(n));
        const gfx::Bitmap& b = stickers()[n]->bitmap();
        auto rimNear = [&](int cx, int cy) {
            for (int y = std::max(0, cy - reach); y <= std::min(kSide - 1, cy + reach); ++y)
                for (int x = std::max(0, cx - reach); x <= std::min(kSide - 1, cx + reach); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= reach * reach &&
                        isDark(b.pixel(x, y)))
                        return true;
            return false;
        };
        int lines = 0, white = 0, rimmed = 0;
        // Every eighth row and column, from both ends.
        for (int i = 4; i < kSide; i += 8)
            for (int direction = 0; direction < 4; ++direction) {
                auto at = [&](int step) -> std::pair<int, int> {
                    switch (direction) {
                    case 0:
                        return {step, i};
                    case 1:
                        return {kSide - 1 - step, i};
                    case 2:
                        return {i, step};
                    default:
                        return {i, kSide - 1 - step};
                    }
                };
                int step = 0;
                while (step < kSide && b.pixel(at(step).first, at(step).second)[3] < 250)
                    ++step;
                if (step == kSide) continue;
                ++lines;
                const auto [x, y] = at(step);
                if (!isWhite(b.pixel(x, y))) continue;
                ++white;
                rimmed += rimNear(x, y);
            }
        ASSERT_GT(lines, 40);
        // Scan lines that only graze a thin part may miss the paper.
        EXPECT_GE(white, lines * 95 / 100) << white << " of " << lines;
        EXPECT_GE(rimmed, white * 98 / 100) << rimmed << " of " << white;
    }
}

// A 32 × 32 thumbnail of each, compared with every other: no two stickers
// look alike even at the size of a small cell.
TEST(Stickers, AreDistinctPairwiseAtThumbnailSize) {
    std::vector<std::vector<float>> thumbnails;
    for (const auto& image : stickers()) {
        ASSERT_NE(image, nullptr);
        const auto small = image->resized(32, 32);
        std::vector<float> values;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                for (int c = 0; c < 4; ++c)
                    values.push_back(small->bitmap().pixel(x, y)[c]);
        thumbnails.push_back(std::move(values));
    }
    double closest = 1e9;
    std::pair<int, int> closestPair;
    for (int a = 0; a < kCount; ++a)
        for (int b = a + 1; b < kCount; ++b) {
            double sum = 0;
            for (size_t i = 0; i < thumbnails[a].size(); ++i)
                sum += std::abs(thumbnails[a][i] - thumbnails[b][i]);
            const double mean = sum / double(thumbnails[a].size());
            if (mean < closest) {
                closest = mean;
                closestPair = {a, b};
            }
        }
    EXPECT_GE(closest, 8.0) << "sticker" << closestPair.first << " and sticker"
                            << closestPair.second << " differ by " << closest << "/255";
}

// The first sticker is the family's yellow star: a good part of it is the
// palette's yellow.
TEST(Stickers, TheFirstIsTheYellowStar) {
    const gfx::Bitmap& b = stickers().front()->bitmap();
    int yellow = 0, solid = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint8_t* p = b.pixel(x, y);
            if (p[3] < 255) continue;
            ++solid;
            yellow +=
                std::abs(p[0] - 255) <= 2 && std::abs(p[1] - 199) <= 2 && std::abs(p[2] - 41) <= 2;
        }
    EXPECT_GT(yellow, solid / 4);
}

} // namespace
