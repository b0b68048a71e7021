#include "brushlib/WDBrushPreview.h"

#include "base/ImageAdditions.h"
#include "brush/BrushLibrarySeam.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "brush/generators/WDSplatGenerator.h"
#include "brushlib/BrushLibraryServices.h"
#include "brushlib/BrushSampleImages.h"
#include "brushlib/PXBrushesCenter.h"
#include "brushlib/tests/DefinedBrush.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDPath.h"
#include "platform/sys/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class WDBrushPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        WDStampGenerator::setScreenScale(2);
        preview = WDBrushPreview::create();
        if (!preview) GTEST_FAIL() << "no GL context";
    }
    void TearDown() override { WDStampGenerator::setScreenScale(1); }

    std::unique_ptr<WDBrushPreview> preview;
};

gfx::Point anchorOf(const WDBezierNode& node) { return node.anchorPoint()->CGPoint(); }

size_t alphaSum(const sys::Data& bytes) {
    size_t sum = 0;
    for (size_t i = 3; i < bytes.size(); i += 4)
        sum += bytes[i];
    return sum;
}

} // namespace

TEST_F(WDBrushPreviewTest, APreviewIsRenderedAtTheScreenScale) {
    preview->setBrush(brushtest::definedBrush("PXGrainPencil"));
    auto image = preview->previewWithSize({100, 40});
    ASSERT_TRUE(image);
    EXPECT_EQ(preview->backingWidth(), 200);
    EXPECT_EQ(preview->backingHeight(), 80);
    EXPECT_EQ(image->pixelWidth(), 200);
    EXPECT_EQ(image->pixelHeight(), 80);
    EXPECT_DOUBLE_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (gfx::Size{100, 40}));

    const auto& nodes = *preview->path()->nodes();
    ASSERT_EQ(nodes.size(), 100u);
    EXPECT_TRUE(preview->path()->limitBrushSize());
    EXPECT_NEAR(anchorOf(*nodes.front()).x, 30, 1e-4);
    EXPECT_NEAR(anchorOf(*nodes.back()).x, 70, 1e-4);
    EXPECT_NEAR(nodes.front()->anchorPressure(), 0, 1e-6);
    EXPECT_NEAR(nodes.back()->anchorPressure(), 1, 1e-6);
    double lowest = 1e9, highest = -1e9;
    for (const auto& node : nodes) {
        lowest = std::min(lowest, anchorOf(*node).y);
        highest = std::max(highest, anchorOf(*node).y);
    }
    EXPECT_NEAR(lowest, 10, 0.01);
    EXPECT_NEAR(highest, 30, 0.01);
    EXPECT_NEAR(anchorOf(*nodes.front()).y, 20, 1e-4);
    // The projection maps points (scaled by 2) onto the 200 × 80 pixel target.
    const auto& m = preview->projection();
    EXPECT_NEAR(m[0] * 100 + m[12], 1, 1e-6);
    EXPECT_NEAR(m[5] * 40 + m[13], 1, 1e-6);
}

TEST_F(WDBrushPreviewTest, TheTargetAndPathAreKeptWhileTheSizeStays) {
    // A brush the stamp walk lays.
    preview->setBrush(brushtest::definedBrush("PXWritingPii"));
    ASSERT_TRUE(preview->previewWithSize({100, 40}));
    const auto path = preview->path();
    const auto* buffer = preview->pixels().data();
    ASSERT_TRUE(preview->previewWithSize({100, 40}));
    EXPECT_EQ(preview->path(), path);
    EXPECT_EQ(preview->pixels().data(), buffer);
    ASSERT_TRUE(preview->previewWithSize({60, 30}));
    EXPECT_NE(preview->path(), path);
    EXPECT_EQ(preview->backingWidth(), 120);
}

TEST_F(WDBrushPreviewTest, SizesThatCannotBeRenderedGiveNoImageAndAllocateNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    preview->setBrush(brushtest::definedBrush("PXGrainPencil"));
    for (gfx::Size size :
         {gfx::Size{0, 40}, gfx::Size{100, 0}, gfx::Size{-5, 10}, gfx::Size{nan, 10},
          gfx::Size{10, infinity}, gfx::Size{2049, 10}, gfx::Size{10, 1e12}}) {
        EXPECT_FALSE(preview->previewWithSize(size)) << size.width << " × " << size.height;
        EXPECT_EQ(preview->backingWidth(), 0);
        EXPECT_TRUE(preview->pixels().isEmpty());
    }
    EXPECT_TRUE(preview->previewWithSize({2048, 2}));
}

TEST_F(WDBrushPreviewTest, TheStampTextureFollowsTheGenerator) {
    // Brushes the stamp walk lays.
    auto brush = brushtest::definedBrush("PXWritingSiiii");
    preview->setBrush(brush);
    ASSERT_TRUE(preview->previewWithSize({50, 20}));
    EXPECT_TRUE(preview->holdsBrushTexture());

    // Another brush on an equal generator keeps the texture.
    auto twin = WDBrush::brushWithGenerator(brush->generator()->copyGenerator());
    preview->setBrush(twin);
    EXPECT_TRUE(preview->holdsBrushTexture());

    // A change of another brush's generator changes nothing.
    brush->generator()->setSeed(brush->generator()->seed() + 1);
    EXPECT_TRUE(preview->holdsBrushTexture());
    // A change of the current brush's generator drops it.
    twin->generator()->setSeed(twin->generator()->seed() + 7);
    EXPECT_FALSE(preview->holdsBrushTexture());
    ASSERT_TRUE(preview->previewWithSize({50, 20}));
    EXPECT_TRUE(preview->holdsBrushTexture());

    // A different definition, even with the same seed, drops it.
    auto other = brushtest::definedBrush("PXWritingSv");
    other->generator()->setSeed(twin->generator()->seed());
    preview->setBrush(other);
    EXPECT_FALSE(preview->holdsBrushTexture());
    ASSERT_TRUE(preview->previewWithSize({50, 20}));
    preview->setBrush(nullptr);
    EXPECT_FALSE(preview->holdsBrushTexture());
}

TEST_F(WDBrushPreviewTest, TheSharedContextKeepsItsStateForOtherUsers) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glViewport(1, 2, 3, 4);
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    preview->setBrush(brushtest::definedBrush("PXGrainPencil"));
    ASSERT_TRUE(preview->previewWithSize({30, 20}));
    GLint bound = 0, viewport[4] = {}, source = 0, destination = 0;
    GLfloat clear[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_EQ(viewport[2], 3);
    EXPECT_FLOAT_EQ(clear[1], 0.5f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
}

TEST_F(WDBrushPreviewTest, BrushesAskTheInstalledRenderer) {
    installBrushLibraryServices();
    auto brush = brushtest::definedBrush("PXShuixing");
    auto image = brush->previewImageWithSize({80, 30});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (gfx::Size{80, 30}));
    EXPECT_EQ(brush->previewImageWithSize({80, 30}), image);
}

TEST_F(WDBrushPreviewTest, TheVellPreviewPaintsThroughAPreviewPaintingAndClearsIt) {
    auto* vell = WDBrushPreview::vellSharedInstance();
    ASSERT_TRUE(vell);
    EXPECT_EQ(WDBrushPreview::vellSharedInstance(), vell);
    auto brush = brushtest::definedBrush("PXGrainPencil");
    vell->setVellBrush(brush);
    EXPECT_EQ(vell->brush(), brush);
    auto image = vell->vellPreviewWithSize({100, 40});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 200);
    EXPECT_EQ(image->pixelHeight(), 80);
    EXPECT_EQ(image->size(), (gfx::Size{100, 40}));
    ASSERT_TRUE(vell->painting());
    EXPECT_TRUE(vell->painting()->isForPreview());
    EXPECT_EQ(vell->painting()->dimensions(), (gfx::Size{200, 80}));

    // The path runs in pixels from x 30 to width − 30 around the middle line,
    // and the brush's own weight sizes the stamps.
    const auto& nodes = *vell->path()->nodes();
    ASSERT_EQ(nodes.size(), 100u);
    EXPECT_FALSE(vell->path()->limitBrushSize());
    EXPECT_NEAR(anchorOf(*nodes.front()).x, 30, 1e-4);
    EXPECT_NEAR(anchorOf(*nodes.back()).x, 170, 1e-4);
    EXPECT_NEAR(anchorOf(*nodes.front()).y, 40, 1e-4);

    // Ink on the curve, the painting's white background far from it.
    int inked = 0;
    for (int x = 40; x < 160; ++x)
        for (int y = 25; y < 55; ++y) {
            const uint8_t* p = image->bitmap().pixel(x, y);
            if (p[0] < 200) ++inked;
        }
    EXPECT_GT(inked, 20);
    const uint8_t* corner = image->bitmap().pixel(2, 2);
    EXPECT_EQ(std::vector<uint8_t>(corner, corner + 4), (std::vector<uint8_t>{255, 255, 255, 255}));

    // The painting is kept for the same size and cleared after each preview.
    const auto painting = vell->painting();
    const auto layer = painting->activeLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(alphaSum(*layer->imageData()), 0u);
    ASSERT_TRUE(vell->vellPreviewWithSize({100, 40}));
    EXPECT_EQ(vell->painting(), painting);
    EXPECT_FALSE(vell->vellPreviewWithSize({0, 40}));

    installBrushLibraryServices();
    auto fromBrush = brush->vellPreviewImageWithSize({60, 30});
    ASSERT_TRUE(fromBrush);
    EXPECT_EQ(fromBrush->size(), (gfx::Size{60, 30}));
    EXPECT_EQ(brush->vellPreviewImageWithSize({60, 30}), fromBrush) << "kept for the size";
}

// Ink is looked for in a small window around each of a few curve points;
// the corners, far from the curve, stay clear. Rows are read unflipped, so the image's row index
// counts up from the bottom just like GL's y.
TEST_F(WDBrushPreviewTest, ABuiltInGeneratorsPreviewShowsInkAlongTheCurve) {
    const std::vector<std::shared_ptr<WDStampGenerator>> generators = {
        WDStampGenerator::create<WDRoundGenerator>(), WDStampGenerator::create<WDSplatGenerator>()};
    for (const auto& generator : generators) {
        const auto name = generator->className();
        SCOPED_TRACE(name);
        auto brush = WDBrush::brushWithGenerator(generator);
        generator->configureBrush(*brush);
        preview->setBrush(brush);
        auto image = preview->previewWithSize({200, 60});
        ASSERT_TRUE(image);
        const auto& bitmap = image->bitmap();
        const double s = image->scale();
        auto inkNear = [&](double x, double y) {
            int most = 0;
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx) {
                    const int px = static_cast<int>(x * s) + dx;
                    const int py = static_cast<int>(y * s) + dy;
                    if (px < 0 || py < 0 || px >= bitmap.width() || py >= bitmap.height()) continue;
                    most = std::max(most, static_cast<int>(bitmap.pixel(px, py)[3]));
                }
            return most;
        };
        // Pressure rises from 0 at the start, so look from a third of the way on.
        for (double t : {0.35, 0.5, 0.75, 0.95}) {
            const double x = 140 * t + 30;
            const double y = 30 + 10 * std::sin(2 * std::numbers::pi * t);
            EXPECT_GT(inkNear(x, y), 100) << "t = " << t;
        }
        for (auto [x, y] : {std::pair{4.0, 4.0}, {196.0, 4.0}, {4.0, 56.0}, {196.0, 56.0}})
            EXPECT_EQ(inkNear(x, y), 0) << x << ", " << y;
        // The same generator always gives the same picture.
        EXPECT_EQ(preview->previewWithSize({200, 60})->bitmap(), bitmap);
    }
}

TEST(WDBrushPreviewPathTest, TheSineCurveRunsBackwardsForANegativeDirection) {
    auto path = WDBrushPreview::sincurvePathWithSize({280, 50}, {30, 30}, -0.5);
    const auto& nodes = *path->nodes();
    ASSERT_EQ(nodes.size(), 100u);
    EXPECT_NEAR(anchorOf(*nodes.front()).x, 310, 1e-4);
    EXPECT_NEAR(anchorOf(*nodes.front()).y, 55, 1e-4);
    EXPECT_NEAR(nodes.front()->anchorPressure(), 1, 1e-6);
    EXPECT_NEAR(anchorOf(*nodes.back()).x, 30, 1e-4);
    EXPECT_NEAR(anchorOf(*nodes.back()).y, 55, 1e-4);
    EXPECT_NEAR(nodes.back()->anchorPressure(), 0, 1e-6);
    EXPECT_FALSE(path->limitBrushSize());
    EXPECT_EQ(path->brush(), nullptr);
    // A quarter of the way along (from the right) the curve is 0.2 × 50 off the middle.
    auto forward = WDBrushPreview::sincurvePathWithSize({280, 50}, {30, 30}, 1);
    EXPECT_NEAR(anchorOf(*(*forward->nodes())[0]).x, 30, 1e-4);
    double highest = -1e9;
    for (const auto& node : *forward->nodes())
        highest = std::max(highest, anchorOf(*node).y);
    EXPECT_NEAR(highest, 65, 0.01);
}

// The catalogue's definitions draw blank stamps: their tips are pictures,
// which a preview lays as the painting does. Every brush with a tip shows
// ink; the tools without one (guides, fill, text, shapes) have nothing to
// lay.
TEST_F(WDBrushPreviewTest, EveryCatalogueBrushWithATipPreviewsInInk) {
    const std::set<std::string> withoutTip = {"PXRulerBrush", "PXCompassBrush", "PXColorFill",
                                              "PXTextBrush", "PXShapeBrush"};
    const auto silence = sys::setLogSink([](sys::LogLevel, std::string_view) {});
    std::set<std::string> blank;
    for (const auto& brush : *PXBrushesCenter::shareInstance().brushes()) {
        preview->setBrush(brush);
        auto image = preview->previewWithSize({180, 90});
        ASSERT_TRUE(image);
        const auto& bitmap = image->bitmap();
        int inked = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                inked += bitmap.pixel(x, y)[3] > 64 ? 1 : 0;
        const std::string name = brush->generator()->className();
        EXPECT_EQ(brush->generator()->imageNames().empty(), withoutTip.contains(name)) << name;
        if (inked < bitmap.width() * bitmap.height() / 100) blank.insert(name);
    }
    sys::setLogSink(silence);
    EXPECT_EQ(blank, withoutTip);
}

// How grainy a picture's ink is: the mean change of ink between
// neighbouring pixels where there is ink, over the mean ink there. A
// speckled tip scores high, a soft one low.
template <typename Ink> double graininess(const gfx::Bitmap& bitmap, Ink ink) {
    double change = 0, amount = 0;
    int counted = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x + 1 < bitmap.width(); ++x) {
            const int a = ink(bitmap.pixel(x, y)), b = ink(bitmap.pixel(x + 1, y));
            if (std::max(a, b) < 24) continue;
            change += std::abs(a - b);
            amount += (a + b) / 2.0;
            ++counted;
        }
    return counted ? change / amount : 0;
}

// The stamp walk lays the tip a generator's strokes lay: its first image.
TEST_F(WDBrushPreviewTest, TheStampWalkLaysTheTipPicture) {
    for (const char* name : {"PXQibi", "PXPengqiang", "PXWritingPii"}) {
        SCOPED_TRACE(name);
        const auto brush = brushtest::definedBrush(name);
        const auto& names = brush->generator()->imageNames();
        ASSERT_FALSE(names.empty());
        const auto expected = downsampleWithMaxDimension(
            WDShaderTool::sharedShader()->recoverOilImageWithName(names[0]),
            static_cast<float>(64.0 * WDStampGenerator::screenScale()));
        const auto tip = WDBrushPreview::tipImage(*brush);
        ASSERT_TRUE(tip && expected);
        EXPECT_EQ(tip->bitmap(), expected->bitmap());
    }
}

// How much two pictures' ink differs, as a share of the ink there is.
double inkDifference(const gfx::Image& a, const gfx::Image& b) {
    const gfx::Bitmap& first = a.bitmap();
    const gfx::Bitmap& second = b.bitmap();
    double differs = 0, ink = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const int p = first.pixel(x, y)[3], q = second.pixel(x, y)[3];
            differs += std::abs(p - q);
            ink += std::max(p, q);
        }
    return ink > 0 ? differs / ink : 0;
}

// A wet brush's stroke is two stampings folded into the layer through a
// mask and its edge, which a stamp walk cannot show: its preview is its
// stroke painted by the engine. Two watercolours on the same pictures that
// paint differently (their passes differ) preview differently; the stamp
// walk showed them alike.
TEST_F(WDBrushPreviewTest, WetBrushesPreviewTheirOwnStrokes) {
    const auto first = brushtest::definedBrush("PXWatercolorRiiii");
    const auto second = brushtest::definedBrush("PXWatercolorRv");
    second->generator()->setSeed(first->generator()->seed());
    ASSERT_EQ(first->generator()->imageNames(), second->generator()->imageNames());
    const auto paints = [](const std::shared_ptr<WDBrush>& brush) {
        return BrushSampleImages::paintedStroke(brush);
    };
    const auto strokeA = paints(first), strokeB = paints(second);
    ASSERT_TRUE(strokeA && strokeB);
    EXPECT_GT(inkDifference(*strokeA, *strokeB), 0.1) << "distinct brushes";

    const auto previewOf = [this](const std::shared_ptr<WDBrush>& brush) {
        preview->setBrush(brush);
        return preview->previewWithSize({180, 90});
    };
    const auto a = previewOf(first), b = previewOf(second), again = previewOf(first);
    ASSERT_TRUE(a && b && again);
    EXPECT_EQ(a->size(), (gfx::Size{180, 90}));
    EXPECT_EQ(inkDifference(*a, *again), 0) << "one brush, one picture";
    EXPECT_GT(inkDifference(*a, *b), 0.1) << "each shows its own";
    EXPECT_EQ(first->weight()->value(), 70) << "the brush itself is left as it was";
    EXPECT_FALSE(first->wet() > 0);

    // The speckled first tip of this powder fills only the mask: its stroke,
    // painted by the engine, is soft, and so is its preview.
    const auto powder = brushtest::definedBrush("PXPowderWiii");
    preview->setBrush(powder);
    const auto shown = preview->previewWithSize({180, 90});
    ASSERT_TRUE(shown);
    auto* vell = WDBrushPreview::vellSharedInstance();
    vell->setVellBrush(brushtest::definedBrush("PXPowderWiii"));
    const auto painted = vell->vellPreviewWithSize({180, 90});
    ASSERT_TRUE(painted);
    const double previewGrain =
        graininess(shown->bitmap(), [](const uint8_t* p) { return int(p[3]); });
    const double strokeGrain =
        graininess(painted->bitmap(), [](const uint8_t* p) { return 255 - int(p[0]); });
    EXPECT_LT(previewGrain, 2 * strokeGrain + 0.05)
        << "preview " << previewGrain << ", stroke " << strokeGrain;
}

// A pattern brush lays its pattern inside its tip: the previews of the
// pattern brushes carry their own colours, not one black blob each.
TEST_F(WDBrushPreviewTest, PatternBrushesPreviewTheirPatternsInsideTheTip) {
    std::vector<std::vector<uint8_t>> seen;
    for (const char* name : {"PXPattern0", "PXPattern1", "PXPattern2", "PXPattern3"}) {
        SCOPED_TRACE(name);
        preview->setBrush(brushtest::definedBrush(name));
        auto image = preview->previewWithSize({180, 90});
        ASSERT_TRUE(image);
        const auto& bitmap = image->bitmap();
        int inked = 0, coloured = 0;
        std::vector<uint8_t> bytes;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                const uint8_t* p = bitmap.pixel(x, y);
                bytes.insert(bytes.end(), p, p + 4);
                if (p[3] < 200) continue;
                ++inked;
                coloured += std::max({p[0], p[1], p[2]}) > 40 ? 1 : 0;
            }
        EXPECT_GT(inked, bitmap.width() * bitmap.height() / 20);
        EXPECT_GT(coloured, inked / 2) << "the pattern's colours, not black";
        EXPECT_EQ(bitmap.pixel(0, 0)[3], 0) << "nothing outside the tip";
        for (const auto& other : seen)
            EXPECT_NE(bytes, other) << "each shows its own pattern";
        seen.push_back(std::move(bytes));
    }
}
