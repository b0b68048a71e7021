// The stored sample strokes: one per catalogue brush that names one, made
// by the build with the engine, and what the painter makes of a brush.

#include "brushlib/BrushSampleImages.h"

#include "base/BundleImage.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/PXBrushesCenter.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(BrushSampleImagesTest, EveryCatalogueBrushHasAStoredSampleThatShowsMarks) {
    const auto brushes = PXBrushesCenter::shareInstance().brushes();
    ASSERT_EQ(brushes->size(), 147u);
    std::set<std::string> unnamed;
    for (const auto& brush : *brushes) {
        if (!brush->previewName()) {
            unnamed.insert(brush->generator()->className());
            continue;
        }
        const auto image = bundleImageNamed(*brush->previewName());
        ASSERT_TRUE(image) << *brush->previewName();
        EXPECT_EQ(image->pixelWidth(), 600) << *brush->previewName();
        EXPECT_EQ(image->pixelHeight(), 120) << *brush->previewName();
        EXPECT_TRUE(BrushSampleImages::showsMarks(*image)) << *brush->previewName();
    }
    // The brushes the catalogue gives no preview (no chooser lists them):
    // their rows would show only the number.
    EXPECT_EQ(unnamed, (std::set<std::string>{"PXCumao", "PXShapeBrush", "PXXianwei"}));
}

TEST(BrushSampleImagesTest, APaintedSampleIsTheBrushsOwnStroke) {
    const auto brushes = PXBrushesCenter::shareInstance().brushes();
    BrushSampleImages samples;
    std::vector<std::shared_ptr<WDBrush>> writings;
    for (const auto& brush : *brushes)
        if (brush->subType() == 2) writings.push_back(brush);
    ASSERT_GE(writings.size(), 2u);
    const auto& first = writings[0];
    const auto& second = writings[1];
    const auto a = samples.sampleImage(first);
    const auto again = samples.sampleImage(first);
    const auto b = samples.sampleImage(second);
    ASSERT_TRUE(a && again && b);
    EXPECT_EQ(a->pixelWidth(), 600);
    EXPECT_DOUBLE_EQ(a->scale(), 2);
    EXPECT_TRUE(BrushSampleImages::showsMarks(*a));
    // Seeded from the generator: the same brush paints the same picture.
    EXPECT_EQ(a->bitmap(), again->bitmap());
    EXPECT_NE(a->bitmap(), b->bitmap());
    // The stroke keeps to the middle band and leaves the corners clear.
    const auto& bitmap = a->bitmap();
    EXPECT_EQ(bitmap.row(0)[3], 0);
    EXPECT_EQ(bitmap.row(bitmap.height() - 1)[4 * (bitmap.width() - 1) + 3], 0);
}
