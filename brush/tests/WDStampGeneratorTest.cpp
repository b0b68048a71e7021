/*
 * Tests WDStampGenerator, which makes a greyscale stamp by calling a subclass's renderStamp. The
 * render gets a context that maps a 512-unit base square onto the generator's size and a WDRandom
 * seeded from the generator's seed, and the result can then be tent-blurred. Stamps, small stamps
 * and radial fades are cached: changes to the generator's own parameters drop the caches and tell
 * the delegate, and seed changes also tell the delegate, while the brush-size property does
 * neither. A render that throws is logged and replaced by a blank stamp. Further tests cover
 * copies, key-ordered properties, coding with bounded size and blur, older parameter dictionaries,
 * random rectangles and splats, configure passes onto a brush, and coloured previews.
 */
#include "brush/WDStampGenerator.h"

#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "brush/generators/WDMosaicGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "brush/tests/BrushTestSupport.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Context.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/Exception.h"
#include "platform/sys/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using brushtest::greyAt;
using brushtest::nonZeroCount;

// Draws one white square (in base units) and counts its renders.
class SquareGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "SquareGenerator"; }
    // Declares one parameter, "level", with range 0 to 1 and factor 100; the tests use it as an
    // edit to the generator's own parameters.
    void buildProperties() override { addProperty("level", "Level", 0, 1, 100, false); }
    // Each render counts itself and takes one draw from the randomizer it is given, so tests can
    // see how often rendering runs and with what seed.
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override {
        ++renders;
        lastDraw = randomizer.nextInt();
        context.setFillColor(gfx::Color::white());
        context.fillRect(square);
    }
    // Given in base units: one unit at the centre of the 512 base, which at the default size is
    // the single pixel (256, 256).
    gfx::Rect square{256, 256, 1, 1};
    int renders = 0;
    uint32_t lastDraw = 0;
};

// Counts generatorChanged calls, to show which edits reach the owner.
struct RecordingOwner : WDGeneratorDelegate {
    int calls = 0;
    void generatorChanged(const std::shared_ptr<WDStampGenerator>&) override { ++calls; }
};

class WDStampGeneratorTest : public ::testing::Test {
protected:
    // Registering SquareGenerator by name lets the class registry create it just like the
    // library's own generator classes.
    void SetUp() override {
        registerBrushClasses();
        sys::ClassRegistry::shared().registerClass(
            "SquareGenerator", [] { return WDStampGenerator::create<SquareGenerator>(); });
    }
};

// The box of the non-black pixels as (width, height).
std::pair<int, int> litExtent(const gfx::Image& image) {
    // Starts with an empty box (minimum at the far edge, maximum at -1) and widens it for each
    // pixel whose first byte is non-zero.
    int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.bitmap().pixel(x, y)[0]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    return {x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(WDStampGeneratorTest, BaseGeneratorDefaults) {
    auto generator = WDStampGenerator::generator();
    EXPECT_EQ(generator->toolType(), 0);
    EXPECT_EQ(generator->brushType(), -1);
    EXPECT_EQ(generator->subType(), 0);
    EXPECT_EQ(generator->size(), gfx::Size(512, 512));
    EXPECT_EQ(generator->blurRadius(), 0);
    EXPECT_EQ(generator->scale(), 1.0f);
    EXPECT_TRUE(generator->canRandomize());
    EXPECT_TRUE(generator->properties().empty());
    const auto size = generator->brushSizeProperty();
    EXPECT_EQ(size->value(), 20.0f);
    EXPECT_EQ(size->minimumValue(), 1.0f);
    EXPECT_EQ(size->maximumValue(), 100.0f);
    EXPECT_EQ(generator->brushAlphaProperty()->value(), 1.0f);
    EXPECT_EQ(generator->pressLimit()->value(), 1.0f);
    EXPECT_EQ(generator->pressLimit()->maximumValue(), 1.0f);
}

TEST_F(WDStampGeneratorTest, UnimplementedRenderingRaisesButTheCachedStampIsBlank) {
    auto generator = WDStampGenerator::generator();
    try {
        (void)generator->generateStamp();
        FAIL() << "no exception";
    } catch (const sys::Exception& e) {
        EXPECT_EQ(e.name(), "Unimplemented method");
        EXPECT_EQ(e.reason(), "renderStamp:randomizer: in WDStampGenerator");
    }
    auto stamp = generator->stamp();
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->pixelWidth(), 512);
    EXPECT_EQ(stamp->format(), gfx::PixelFormat::Grey8);
    EXPECT_EQ(nonZeroCount(*stamp), 0);
}

// The guide, text and shape tools have no tip to draw: their blank stamp is
// a developer's note, never a line at the default level. A tip that fails
// for another reason is an error.
class FailingGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "FailingGenerator"; }
    void renderStamp(gfx::Context&, WDRandom&) override {
        throw sys::Exception("Broken picture", "the tip image is damaged");
    }
};

TEST_F(WDStampGeneratorTest, ABlankStampIsANoteForToolsWithoutATipAndAnErrorOtherwise) {
    const std::string note =
        "Unimplemented method: renderStamp:randomizer: in WDStampGenerator; using a blank stamp";
    {
        // With debug logging off, the note for a tool without a tip is not logged; with debug on
        // it appears at Debug level, and a failing subclass logs at Error even when debug is off.
        sys::testing::LogCapture quiet(false);
        (void)WDStampGenerator::generator()->stamp();
        EXPECT_TRUE(quiet.lines().empty());
    }
    {
        sys::testing::LogCapture debug(true);
        (void)WDStampGenerator::generator()->stamp();
        EXPECT_TRUE(debug.has(sys::LogLevel::Debug, note));
    }
    sys::testing::LogCapture quiet(false);
    auto failing = WDStampGenerator::create<FailingGenerator>();
    ASSERT_TRUE(failing->stamp());
    EXPECT_TRUE(quiet.has(sys::LogLevel::Error,
                          "Broken picture: the tip image is damaged; using a blank stamp"));
}

TEST_F(WDStampGeneratorTest, StampBytesDependOnTheSeedAlone) {
    // Two generators with the same seed render identical bytes and make the same first draw, equal
    // to WDRandom(99)'s first draw, so rendering receives a randomizer seeded with the generator's
    // seed.
    auto first = WDStampGenerator::create<SquareGenerator>();
    first->setSeed(99);
    auto second = WDStampGenerator::create<SquareGenerator>();
    second->setSeed(99);
    EXPECT_EQ(first->generateStamp()->bitmap(), second->generateStamp()->bitmap());
    EXPECT_EQ(first->lastDraw, second->lastDraw);
    EXPECT_EQ(first->lastDraw, WDRandom(99).nextInt());
}

TEST_F(WDStampGeneratorTest, BlurRadiusAppliesATent) {
    struct Case {
        uint8_t radius;
        int extent;
    };
    // A radius r spreads the single lit pixel over 2r + 1 pixels each way: radii 0, 1 and 5 give
    // 1, 3 and 11.
    for (const Case c : {Case{0, 1}, Case{1, 3}, Case{5, 11}}) {
        auto generator = WDStampGenerator::create<SquareGenerator>();
        generator->setBlurRadius(c.radius);
        const auto stamp = generator->generateStamp();
        EXPECT_EQ(litExtent(*stamp), std::make_pair(c.extent, c.extent)) << int(c.radius);
    }
    // Radius 5 spreads the one white pixel by the weights (6 − |dx|)(6 − |dy|)
    // over 6⁴, not evenly as a box would.
    {
        auto tent = WDStampGenerator::create<SquareGenerator>();
        tent->setBlurRadius(5);
        const auto stamp = tent->generateStamp();
        struct Tap {
            int dx, dy, grey;
        };
        // Worked numbers: the centre weight is 6 × 6 = 36 of 1296, and 255 × 36 / 1296 ≈ 7.08
        // gives 7; (1, 0) has 5 × 6 = 30, giving 5.9 → 6; (5, 0) has 6, giving 1.18 → 1; (5, 5)
        // has 1, giving 0.2 → 0.
        for (const Tap tap : {Tap{0, 0, 7}, Tap{1, 0, 6}, Tap{0, -3, 4}, Tap{5, 0, 1}, Tap{2, 2, 3},
                              Tap{5, 5, 0}, Tap{6, 0, 0}})
            EXPECT_EQ(greyAt(*stamp, 256 + tap.dx, 256 + tap.dy), tap.grey)
                << tap.dx << "," << tap.dy;
    }
    // At the edge the tent blends with black beyond the stamp.
    auto edge = WDStampGenerator::create<SquareGenerator>();
    // With the whole base square filled the centre stays 255, but border pixels average in black
    // from beyond the stamp, and a corner loses more than the midpoint of an edge.
    edge->square = WDStampGenerator::baseBounds();
    edge->setBlurRadius(5);
    const auto stamp = edge->generateStamp();
    EXPECT_EQ(greyAt(*stamp, 256, 256), 255);
    EXPECT_LT(greyAt(*stamp, 0, 256), 200);
    EXPECT_LT(greyAt(*stamp, 0, 0), greyAt(*stamp, 0, 256));
}

TEST_F(WDStampGeneratorTest, LargerSizeScalesTheBaseDrawing) {
    auto generator = WDStampGenerator::create<SquareGenerator>();
    generator->square = {0, 0, 256, 256};
    // At size 1024 each base unit covers two pixels, so the 256-unit square fills pixels 0 to 511
    // and stops before 512.
    generator->setSize({1024, 1024});
    const auto stamp = generator->generateStamp();
    ASSERT_EQ(stamp->pixelWidth(), 1024);
    EXPECT_EQ(greyAt(*stamp, 10, 10), 255);
    EXPECT_EQ(greyAt(*stamp, 500, 500), 255);
    EXPECT_EQ(greyAt(*stamp, 520, 10), 0);
    EXPECT_EQ(greyAt(*stamp, 10, 520), 0);
}

TEST_F(WDStampGeneratorTest, OwnParameterChangesDropTheCachesAndTellTheOwner) {
    auto generator = WDStampGenerator::create<SquareGenerator>();
    auto owner = std::make_shared<RecordingOwner>();
    generator->setDelegate(owner);
    const auto stamp = generator->stamp();
    const auto small = generator->smallStamp();
    // The second stamp() call returns the cached image, and smallStamp did not cause another
    // render either: the count is still 1.
    EXPECT_EQ(generator->stamp(), stamp);
    EXPECT_EQ(generator->renders, 1);

    // The brush-size property changes without dropping the cached stamp or telling the owner.
    generator->brushSizeProperty()->setValue(50);
    EXPECT_EQ(generator->stamp(), stamp);
    EXPECT_EQ(owner->calls, 0);

    // Changing "level" tells the owner once and drops both the stamp and the small stamp, so the
    // next stamp() renders a second time.
    generator->propertyForKey("level")->setValue(0.5f);
    EXPECT_EQ(owner->calls, 1);
    EXPECT_NE(generator->stamp(), stamp);
    EXPECT_NE(generator->smallStamp(), small);

    // setSeed and resetSeed each tell the owner; no stamp is requested after them, so the render
    // count stays at 2.
    generator->setSeed(generator->seed() + 1);
    EXPECT_EQ(owner->calls, 2);
    generator->resetSeed();
    EXPECT_EQ(owner->calls, 3);
    EXPECT_EQ(generator->renders, 2);
}

TEST_F(WDStampGeneratorTest, CopyKeepsClassSeedValuesAndProgram) {
    auto source = WDStampGenerator::create<WDMosaicGenerator>();
    source->density()->setValue(7);
    source->deviation()->setValue(0.3f);
    source->setShaderName("brush");
    source->shaderValues().set("wet", 0.5);
    source->setSize({256, 256});

    // The copy has the same class, seed, parameter values and shader name; its shaderValues is a
    // separate map, so writing 0.9 there leaves the source at 0.5, and its size is not copied but
    // falls back to the class default.
    auto copy = source->copyGenerator();
    ASSERT_TRUE(std::dynamic_pointer_cast<WDMosaicGenerator>(copy));
    EXPECT_EQ(copy->seed(), source->seed());
    EXPECT_TRUE(copy->isEqual(*source));
    EXPECT_EQ(copy->shaderName(), "brush");
    EXPECT_EQ(copy->size(), gfx::Size(512, 512)); // the class default
    copy->shaderValues().set("wet", 0.9);
    EXPECT_EQ(source->shaderValues().get("wet"), sys::Value(0.5));

    copy->propertyForKey("density")->setValue(8);
    EXPECT_FALSE(copy->isEqual(*source));
    // A generator of another class does not compare equal, here a round generator against the
    // mosaic.
    EXPECT_FALSE(WDStampGenerator::create<WDRoundGenerator>()->isEqual(*source));
}

TEST_F(WDStampGeneratorTest, PropertiesAreOrderedByKey) {
    auto mosaic = WDStampGenerator::create<WDMosaicGenerator>();
    // properties() returns the parameters sorted by key, so "density" comes before "deviation",
    // and each has the generator as its delegate.
    const auto ordered = mosaic->properties();
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered[0], mosaic->density());
    EXPECT_EQ(ordered[1], mosaic->deviation());
    EXPECT_EQ(ordered[0]->delegate(), mosaic);
}

TEST_F(WDStampGeneratorTest, CodingRoundTrip) {
    auto source = WDStampGenerator::create<WDMosaicGenerator>();
    source->setSeed(123456);
    source->density()->setValue(9);
    source->deviation()->setValue(0.25f);
    source->setShaderName("mosaic");
    auto back = brushtest::roundTrip(source);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(*source));
    EXPECT_EQ(back->shaderName(), "mosaic");
    // After decoding, the parameters are wired to the decoded generator rather than to the source.
    EXPECT_EQ(back->density()->delegate(), back);
}

TEST_F(WDStampGeneratorTest, DecodedSizeAndBlurAreBounded) {
    struct Case {
        const char* size;
        int blur;
        gfx::Size expectedSize;
        int expectedBlur;
    };
    // A width of 1e9 caps at 4096, and heights of -5 or 0.2 and a width of 0 all floor at 1; blur
    // values of 200 and -1 both end at 64, while in-range values pass through unchanged.
    const Case cases[] = {
        {R"({"type":"size","w":1e9,"h":-5})", 200, {4096, 1}, 64},
        {R"({"type":"size","w":64,"h":32})", 3, {64, 32}, 3},
        {R"({"type":"size","w":0,"h":0.2})", -1, {1, 1}, 64},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(R"({"type":"WDRoundGenerator","seed":5,"size":)") +
                                 c.size + ",\"blurRadius\":" + std::to_string(c.blur) + "}";
        auto generator = brushtest::decoded<WDRoundGenerator>(text);
        ASSERT_TRUE(generator) << text;
        EXPECT_EQ(generator->size(), c.expectedSize) << text;
        EXPECT_EQ(generator->blurRadius(), c.expectedBlur) << text;
        EXPECT_EQ(generator->seed(), 5u);
    }
    // Seeds are cut to 32 bits, as unsigned values.
    auto unsignedSeed =
        brushtest::decoded<WDRoundGenerator>(R"({"type":"WDRoundGenerator","seed":4294967295})");
    ASSERT_TRUE(unsignedSeed);
    EXPECT_EQ(unsignedSeed->seed(), 4294967295u);
    // Missing keys keep what init made.
    auto sparse = brushtest::decoded<WDRoundGenerator>(R"({"type":"WDRoundGenerator"})");
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->size(), gfx::Size(512, 512));
}

TEST_F(WDStampGeneratorTest, OlderParameterDictionaryIsReadWhenNoFloatIsStored) {
    const char* property = R"({"type":"WDProperty","conversion":100,"min":0,"max":1,"value":0.4})";
    // The older layout keeps each parameter as a whole object under "properties"; it is read only
    // when the plain float key is absent, so 0.4 is used here and 0.7 in the next record.
    auto older = brushtest::decoded<WDRoundGenerator>(
        std::string(R"({"type":"WDRoundGenerator","seed":1,"properties":{"hardness":)") + property +
        "}}");
    ASSERT_TRUE(older);
    EXPECT_FLOAT_EQ(older->hardness()->value(), 0.4f);

    auto newer = brushtest::decoded<WDRoundGenerator>(
        std::string(
            R"({"type":"WDRoundGenerator","seed":1,"hardness":0.7,"properties":{"hardness":)") +
        property + "}}");
    ASSERT_TRUE(newer);
    EXPECT_FLOAT_EQ(newer->hardness()->value(), 0.7f);
}

TEST_F(WDStampGeneratorTest, RadialFadeIsSharedByHardness) {
    auto a = WDStampGenerator::create<WDRoundGenerator>();
    auto b = WDStampGenerator::create<WDRoundGenerator>();
    // The fade cache is keyed by hardness and shared across generators: b gets a's image for 0.37,
    // and a gets b's image for 0.5; the fade is white at the centre, black in the corner and grey
    // 180 pixels out.
    const auto fade = a->radialFadeWithHardness(0.37f);
    EXPECT_EQ(b->radialFadeWithHardness(0.37f), fade);
    EXPECT_EQ(greyAt(*fade, 256, 256), 255);
    EXPECT_EQ(greyAt(*fade, 2, 2), 0);
    const int middle = greyAt(*fade, 256 + 180, 256);
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 255);
    const auto other = b->radialFadeWithHardness(0.5f);
    EXPECT_NE(other, fade);
    EXPECT_EQ(a->radialFadeWithHardness(0.5f), other);
}

TEST_F(WDStampGeneratorTest, StampsUsingTheFadeRenderOnSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<gfx::ImagePtr> stamps(6);
    for (int i = 0; i < 6; ++i) {
        // Six threads each edit and render their own round generator twenty times with changing
        // hardness, so fades are requested concurrently; every final stamp must have some lit
        // pixels.
        threads.emplace_back([i, &stamps] {
            auto generator = WDStampGenerator::create<WDRoundGenerator>();
            generator->setSize({64, 64});
            for (int round = 0; round < 20; ++round) {
                generator->hardness()->setValue((i % 3) * 0.3f + round * 0.01f);
                stamps[i] = generator->generateStamp();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (const auto& stamp : stamps)
        EXPECT_GT(nonZeroCount(*stamp), 0);
}

TEST_F(WDStampGeneratorTest, RandomRectIsASquareInsideTheBase) {
    auto generator = WDStampGenerator::generator();
    WDRandom random(3);
    for (int i = 0; i < 2000; ++i) {
        // Over 2000 draws, every rectangle is square and lies within the 512 base, allowing a 1e-3
        // margin for float rounding.
        const gfx::Rect square = generator->randomRect(random, 0.2f, 1.0f);
        ASSERT_FLOAT_EQ(square.width(), square.height());
        ASSERT_GE(square.minX(), -1e-3);
        ASSERT_GE(square.minY(), -1e-3);
        ASSERT_LE(square.maxX(), 512 + 1e-3);
        ASSERT_LE(square.maxY(), 512 + 1e-3);
    }
}

TEST_F(WDStampGeneratorTest, SplatHasSixteenNodesAndDrawsFourPerNode) {
    auto generator = WDStampGenerator::generator();
    WDRandom random(11);
    // The splat is a closed path of 16 nodes around the centre (200, 200) of the 200-unit
    // rectangle, with 0.1 as the dent amount.
    const auto splat = generator->splatInRect({100, 100, 200, 200}, 0.1f, random);
    ASSERT_TRUE(splat);
    EXPECT_EQ(splat->nodes()->size(), 16u);
    EXPECT_TRUE(splat->closed());
    // Two draws per node: the next draw is the 33rd of the sequence.
    WDRandom reference(11);
    // Skipping 32 draws on a generator with the same seed shows that the splat consumed exactly 32
    // integers.
    for (int i = 0; i < 32; ++i)
        (void)reference.nextInt();
    EXPECT_EQ(random.nextInt(), reference.nextInt());
    // The oval of radius 100 / 1.1, dented by at most 10 %.
    for (const auto& node : *splat->nodes()) {
        const double distance = node->anchorPoint()->CGPoint().distanceTo({200, 200});
        // The oval radius is 100 / 1.1 ≈ 90.9, and a 10 % dent either way gives about 81.8 to 100,
        // with 0.1 of slack.
        EXPECT_GE(distance, 100 / 1.1 * 0.9 - 0.1);
        EXPECT_LE(distance, 100 / 1.1 * 1.1 + 0.1);
    }
}

TEST_F(WDStampGeneratorTest, ConfigurePassesWriteTheirTables) {
    auto generator = WDStampGenerator::generator();
    auto brush = WDBrush::brushWithGenerator(generator);
    brush->setIsShuiCaiBrush(true);
    // The wet pass sets the wet flag and writes its own table: spacing 0.1, rotational scatter
    // 0.4, positional scatter 0.15, intensity dynamics 1 and weight 80.
    generator->configureWetBrush(*brush);
    EXPECT_TRUE(brush->isWetBrush());
    EXPECT_FLOAT_EQ(brush->spacing()->value(), 0.1f);
    EXPECT_FLOAT_EQ(brush->rotationalScatter()->value(), 0.4f);
    EXPECT_FLOAT_EQ(brush->positionalScatter()->value(), 0.15f);
    EXPECT_EQ(brush->intensityDynamics()->value(), 1.0f);
    EXPECT_EQ(brush->weight()->value(), 80.0f);

    // The noise pass sets the noise flag, weight 100 and rotational scatter 1.
    generator->configureNoiseBrush(*brush);
    EXPECT_TRUE(brush->isNoiseBrush());
    EXPECT_EQ(brush->weight()->value(), 100.0f);
    EXPECT_EQ(brush->rotationalScatter()->value(), 1.0f);

    // The plain pass clears the wet, ShuiCai and noise flags and resets intensity to 1 and spacing
    // to 0, but leaves weight at 100.
    generator->configureBrush(*brush);
    EXPECT_FALSE(brush->isWetBrush());
    EXPECT_FALSE(brush->isShuiCaiBrush());
    EXPECT_FALSE(brush->isNoiseBrush());
    EXPECT_EQ(brush->intensity()->value(), 1.0f);
    EXPECT_EQ(brush->spacing()->value(), 0.0f);
    EXPECT_EQ(brush->weight()->value(), 100.0f); // unchanged
}

TEST_F(WDStampGeneratorTest, PreviewsPaintTheStampAsAMask) {
    auto generator = WDStampGenerator::create<SquareGenerator>();
    generator->square = {128, 128, 256, 256};
    // bigPreview is an RGBA image the size of the stamp (512) that paints white with full alpha
    // where the stamp is lit and leaves alpha at 0 elsewhere.
    const auto big = generator->bigPreview();
    ASSERT_EQ(big->pixelWidth(), 512);
    EXPECT_EQ(big->format(), gfx::PixelFormat::RGBA8);
    const uint8_t* inside = big->bitmap().pixel(256, 256);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ(big->bitmap().pixel(10, 10)[3], 0);

    // preview() is 64 × 64 and draws the figure in black with full alpha.
    const auto small = generator->preview();
    EXPECT_EQ(small->size(), gfx::Size(64, 64));
    const uint8_t* figure = small->bitmap().pixel(32, 32);
    EXPECT_EQ(figure[0], 0);
    EXPECT_EQ(figure[3], 255);
}

} // namespace
