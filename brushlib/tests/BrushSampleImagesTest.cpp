// The stored sample strokes: one per catalogue brush that names one, made
// by the build with the engine, and what the painter makes of a brush.

#include "brushlib/BrushSampleImages.h"

#include "base/BundleImage.h"
#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/BrushRow.h"
#include "brushlib/PXBrushDefinition.h"
#include "brushlib/PXBrushesCenter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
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

namespace {

const std::shared_ptr<WDBrush>& catalogued(const std::string& className) {
    for (const auto& brush : *PXBrushesCenter::shareInstance().brushes())
        if (brush->generator()->className() == className) return brush;
    static const std::shared_ptr<WDBrush> none;
    return none;
}

} // namespace

// The chalk's definition turns its own colour orange in its set-up, after
// the catalogue made the brush in black: the painter gets black, and so
// does the sample.
TEST(BrushSampleImagesTest, TheChalkSampleIsInTheColourThePainterGets) {
    const auto& chalk = catalogued("PXFenbi");
    ASSERT_TRUE(chalk);
    const auto colour = chalk->selectedColor();
    EXPECT_TRUE(colour->isEqual(*WDColor::blackColor()));
    BrushSampleImages::Road road = BrushSampleImages::Road::None;
    const auto image = BrushSampleImages::sampleImage(chalk, &road);
    ASSERT_TRUE(image);
    EXPECT_EQ(road, BrushSampleImages::Road::Painted);
    const gfx::Bitmap& b = image->bitmap();
    double red = 0, blue = 0, alpha = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const uint8_t* p = b.row(y) + 4 * x;
            red += p[0];
            blue += p[2];
            alpha += p[3];
        }
    ASSERT_GT(alpha, 0);
    EXPECT_LT(red / alpha, 0.05);
    EXPECT_LT(blue / alpha, 0.05);
}

// A painting brush whose stroke leaves nothing gets no sample at all, not a
// stand-in stroke in its colour; a tool that leaves nothing is still shown
// where it acts.
TEST(BrushSampleImagesTest, APaintingBrushThatPaintsNothingHasNoSample) {
    auto row = PXBrushDefinition::generatorWithClassName("PXWatercolorZii")->row();
    // A threshold no mask passes.
    row.dry.push_back(brushrow::dryEdge(1));
    static BrushRow unreachable;
    unreachable = row;
    auto generator = PXBrushDefinition::generatorWithRow(unreachable);
    auto brush = WDBrush::brushWithGenerator(generator);
    generator->configureBrush(*brush);
    EXPECT_FALSE(BrushSampleImages::showsMarks(*BrushSampleImages::paintedStroke(brush)));
    BrushSampleImages::Road road = BrushSampleImages::Road::Painted;
    EXPECT_FALSE(BrushSampleImages::sampleImage(brush, &road));
    EXPECT_EQ(road, BrushSampleImages::Road::None);

    const auto& ruler = catalogued("PXRulerBrush");
    ASSERT_TRUE(ruler);
    const auto marked = BrushSampleImages::sampleImage(ruler, &road);
    ASSERT_TRUE(marked);
    EXPECT_EQ(road, BrushSampleImages::Road::RoundTip);
    EXPECT_TRUE(BrushSampleImages::showsMarks(*marked));
}

// The smudge lays no paint of its own: its sample shows it dragging bands of
// paint into each other, colours that none of the bands has.
TEST(BrushSampleImagesTest, TheSmudgeSampleSmearsPaint) {
    const auto& smudge = catalogued("PXSmudge");
    ASSERT_TRUE(smudge);
    BrushSampleImages::Road road = BrushSampleImages::Road::None;
    const auto image = BrushSampleImages::sampleImage(smudge, &road);
    ASSERT_TRUE(image);
    EXPECT_EQ(road, BrushSampleImages::Road::OverPaint);
    const gfx::Bitmap& b = image->bitmap();
    int mixed = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const uint8_t* p = b.row(y) + 4 * x;
            if (p[3] < 250) continue;
            // The bands: red, yellow and blue, each with one channel low.
            const bool red = p[0] > 200 && p[1] < 80 && p[2] < 70;
            const bool yellow = p[0] > 225 && p[1] > 190 && p[2] < 70;
            const bool blue = p[0] < 70 && p[1] < 120 && p[2] > 200;
            mixed += !red && !yellow && !blue;
        }
    EXPECT_GT(mixed, 400);
}
