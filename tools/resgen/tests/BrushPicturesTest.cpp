// The brush bar's pictures and the older rows' tool pictures as the rows
// read them: objects standing upright with the tip down, the tool pairs one
// drawing in grey and in colour.

#include "base/BundleImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every brush and tool picture must be exactly 120 × 180 pixels, or load rejects it.
constexpr int kWidth = 120;
constexpr int kHeight = 180;

// These are checked only by the upright test; the tool pairs are checked by both tests.
const std::vector<std::string> kBrushes = {
    "b_acrylic",    "b_ben",      "b_carbon_pencil", "b_clearEraser", "b_colorink",
    "b_crayon",     "b_cumao",    "b_drycolor",      "b_eraser",      "b_fenbi",
    "b_fillbucket", "b_maobi",    "b_marker",        "b_pattern4_p",  "b_pencil",
    "b_pengqiang",  "b_pixel",    "b_playdoh",       "b_qibi",        "b_sandpencil",
    "b_scratch",    "b_shuixing", "b_smudge",        "b_watercolor",  "b_xianwei"};

// Off, on.
const std::vector<std::pair<std::string, std::string>> kToolPairs = {
    {"Scrivlet.tool.pen.ink02.off@3x", "Scrivlet.tool.pen.ink02.on@3x"},
    {"Scrivlet.tool.criterium.Off@3x", "Scrivlet.tool.criterium.on@3x"},
    {"Scrivlet.tool.pen.paint.off@3x", "Scrivlet.tool.pen.paint.on@3x"},
    {"Scrivlet.tool.paint.large.off@3x", "Scrivlet.tool.paint.large.on@3x"},
    {"Scrivlet.tool.ruler.off@3x", "Scrivlet.tool.ruler.on@3x"},
    {"Scrivlet.tool.smudge@3x", "Scrivlet.tool.Smudge.on@3x"}};

// Returns null both for a missing image (already recorded by EXPECT_NE) and for a wrong size, so
// each caller stops on null before reading pixels.
gfx::ImagePtr load(const std::string& name) {
    auto image = bundleImageNamed(name);
    EXPECT_NE(image, nullptr) << name;
    if (image && (image->pixelWidth() != kWidth || image->pixelHeight() != kHeight)) {
        ADD_FAILURE() << name << " is " << image->pixelWidth() << "x" << image->pixelHeight();
        return nullptr;
    }
    return image;
}

// Covered columns of a row.
int rowWidth(const gfx::Bitmap& b, int y) {
    // The span runs from the first to the last column with alpha at least 128, counting gaps:
    // covered columns 50 and 70 alone give 21. A row with no such column gives 0.
    int first = -1, last = -1;
    for (int x = 0; x < b.width(); ++x)
        if (b.pixel(x, y)[3] >= 128) {
            if (first < 0) first = x;
            last = x;
        }
    return first < 0 ? 0 : last - first + 1;
}

TEST(BrushPictures, StandUprightInTheMiddleDownToTheFootAndNothingClipped) {
    std::vector<std::string> all = kBrushes;
    for (const auto& [off, on] : kToolPairs) {
        all.push_back(off);
        all.push_back(on);
    }
    for (const std::string& name : all) {
        SCOPED_TRACE(name);
        const auto image = load(name);
        ASSERT_NE(image, nullptr);
        const gfx::Bitmap& b = image->bitmap();
        // Clear along every edge: nothing runs off the picture.
        int edge = 0;
        // Any alpha above zero on a border pixel counts. Corners are counted twice, which cannot
        // matter since only a total of zero passes.
        for (int x = 0; x < kWidth; ++x)
            edge += (b.pixel(x, 0)[3] > 0) + (b.pixel(x, kHeight - 1)[3] > 0);
        for (int y = 0; y < kHeight; ++y)
            edge += (b.pixel(0, y)[3] > 0) + (b.pixel(kWidth - 1, y)[3] > 0);
        EXPECT_EQ(edge, 0);
        // Much taller than wide, centred, its working end down at the foot
        // where every brush's stroke starts.
        int top = -1, bottom = -1, widest = 0;
        double sumX = 0, count = 0;
        // top and bottom come from rows with any covered span. The centroid sums the x of every
        // pixel with alpha at least 128.
        for (int y = 0; y < kHeight; ++y) {
            const int width = rowWidth(b, y);
            widest = std::max(widest, width);
            if (width > 0) {
                if (top < 0) top = y;
                bottom = y;
            }
            for (int x = 0; x < kWidth; ++x)
                if (b.pixel(x, y)[3] >= 128) {
                    sumX += x;
                    ++count;
                }
        }
        // Without this, an empty picture would divide by zero in the centroid check.
        ASSERT_GT(count, 0);
        // For example, a widest row of 40 pixels needs more than 72 rows from top to bottom.
        EXPECT_GT(bottom - top, 1.8 * widest) << "not upright";
        // The lowest covered row must lie within the last 20 rows, at row 160 or below.
        EXPECT_GE(bottom, kHeight - 20);
        // The centroid must fall within 8 pixels of column 60.
        EXPECT_NEAR(sumX / count, kWidth / 2.0, 8);
    }
}

TEST(BrushPictures, EachToolPairIsOneDrawingInGreyAndInColour) {
    for (const auto& [offName, onName] : kToolPairs) {
        SCOPED_TRACE(offName);
        const auto off = load(offName), on = load(onName);
        ASSERT_TRUE(off && on);
        // alphaDifference keeps the largest alpha gap between the two looks and must stay 0, so
        // both looks cover exactly the same pixels.
        int alphaDifference = 0, colouredOn = 0, colouredOff = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = off->bitmap().pixel(x, y);
                const uint8_t* q = on->bitmap().pixel(x, y);
                alphaDifference = std::max(alphaDifference, std::abs(p[3] - q[3]));
                // The colour counts look at every pixel, transparent ones included. Off allows
                // channel differences of up to 2 as grey, while on needs more than 300 pixels
                // differing by over 24.
                colouredOff += std::abs(p[0] - p[1]) > 2 || std::abs(p[1] - p[2]) > 2;
                colouredOn += std::abs(q[0] - q[1]) > 24 || std::abs(q[1] - q[2]) > 24;
            }
        EXPECT_EQ(alphaDifference, 0);
        EXPECT_EQ(colouredOff, 0);
        EXPECT_GT(colouredOn, 300);
    }
}

} // namespace
