/*
 * Tests WDBrush, a brush built around a stamp generator that exposes twelve listed parameters plus
 * spaceDynamics, each with the brush as its delegate. A real change to a parameter or to the
 * generator posts a notification scoped to the brush and renews its uuid, while writing an
 * unchanged value does neither, and suppression of parameter posts is counted so that it nests.
 * Further tests cover copying, encoding and decoding (including an older record layout), property
 * groups, set membership through a hash that survives edits, preview caching, random brushes drawn
 * from canonical generators, and the use counter. BrushLibrarySeam hooks are installed per test
 * and cleared again in TearDown.
 */
#include "brush/WDBrush.h"

#include "base/WDColor.h"
#include "brush/BrushLibrarySeam.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDMosaicGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "brush/tests/BrushTestSupport.h"
#include "platform/sys/CountedSet.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using brushtest::NotificationRecorder;

class WDBrushTest : public ::testing::Test {
protected:
    // The class registry must be filled before any decoding, because the coded records in these
    // tests name their class under "type".
    void SetUp() override { registerBrushClasses(); }
    // Clearing both seams keeps a renderer or generator list installed by one test out of the
    // next; RandomBrushesNeedCanonicalGenerators relies on starting with none.
    void TearDown() override {
        BrushLibrarySeam::setCanonicalGenerators(nullptr);
        BrushLibrarySeam::setPreviewRenderer(nullptr);
    }

    // Builds a mosaic brush with density 6, then runs the mosaic's configure pass (which later
    // tests show sets intensity to 0.2), and then sets weight to 40.
    static std::shared_ptr<WDBrush> configuredBrush() {
        auto generator = WDStampGenerator::create<WDMosaicGenerator>();
        generator->density()->setValue(6);
        auto brush = WDBrush::brushWithGenerator(generator);
        generator->configureBrush(*brush);
        brush->weight()->setValue(40);
        return brush;
    }
};

TEST_F(WDBrushTest, NewBrushHasTheBuildValues) {
    auto generator = WDStampGenerator::generator();
    generator->setBrushType(17);
    generator->setName("Tip");
    // The recorder is created before the brush so that it catches the single
    // WDBrushGeneratorReplaced posted while the brush is being built.
    NotificationRecorder replaced(WDBrushGeneratorReplaced);
    auto brush = WDBrush::brushWithGenerator(generator);
    ASSERT_EQ(replaced.received.size(), 1u);
    EXPECT_EQ(replaced.received[0].userInfo().get("generator").objectAs<WDStampGenerator>(),
              generator);
    // The brush becomes its generator's delegate, which is the route by which generator edits
    // reach the brush.
    EXPECT_EQ(generator->delegate(), brush);

    EXPECT_EQ(brush->weight()->value(), 0.0f);
    EXPECT_EQ(brush->spacing()->value(), 0.0f);
    EXPECT_EQ(brush->spaceDynamics()->value(), 1.0f);
    EXPECT_EQ(brush->radius(), 0.0f);
    EXPECT_EQ(brush->brushType(), 17);
    EXPECT_EQ(brush->name(), "Tip");
    EXPECT_FALSE(brush->isWetBrush());
    EXPECT_EQ(brush->alpha(), 1.0);
    EXPECT_EQ(brush->maskWet(), 1.0f);
    // Size starts from the generator's default of 20, but it is held in a separate property object
    // with no delegate set.
    EXPECT_EQ(brush->sizeProperty()->value(), 20.0f);
    EXPECT_NE(brush->sizeProperty(), generator->brushSizeProperty());
    EXPECT_EQ(brush->sizeProperty()->delegate(), nullptr);
    EXPECT_EQ(brush->uuid().size(), 22u);
    EXPECT_EQ(brush->dictionary().get("brushType"), sys::Value(17));
}

TEST_F(WDBrushTest, ParameterTable) {
    struct Row {
        // The captureless lambdas produced by PARAM convert to this function-pointer type, so each
        // row can name a different accessor.
        std::shared_ptr<WDProperty> (*get)(const WDBrush&);
        const char* title;
        float minimum, maximum, factor;
        bool percentage;
    };
#define PARAM(name) [](const WDBrush& b) { return b.name(); }
    const Row rows[] = {
        {PARAM(weight), "Weight", 1, 512, 1, false},
        {PARAM(intensity), "Intensity", 0, 1, 100, false},
        {PARAM(angle), "Angle", 0, 360, 1, false},
        {PARAM(spacing), "Spacing", 0, 1, 100, true},
        {PARAM(rotationalScatter), "Jitter", 0, 1, 100, false},
        {PARAM(positionalScatter), "Scatter", 0, 1, 100, false},
        {PARAM(sizeScatter), "Size Scatter", 0, 1, 100, false},
        {PARAM(angleDynamics), "Dynamic Angle", -1, 1, 100, false},
        {PARAM(weightDynamics), "Dynamic Weight", -10, 10, 100, false},
        {PARAM(intensityDynamics), "Dynamic Intensity", -10, 10, 100, false},
        {PARAM(limitPaintWeight), "Limit Weight", 0, 1, 100, true},
        {PARAM(endingWeightDynamics), "Ending Weight Dynamics", -10, 10, 100, true},
        {PARAM(spaceDynamics), "Space Dynamics", 0, 1, 100, true},
    };
#undef PARAM
    auto brush = WDBrush::brushWithGenerator(WDStampGenerator::generator());
    const auto all = brush->allProperties();
    // allProperties has twelve entries, in the table's order; spaceDynamics, the thirteenth row,
    // has its settings checked but is not one of them.
    ASSERT_EQ(all.size(), 12u);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto property = rows[i].get(*brush);
        SCOPED_TRACE(rows[i].title);
        EXPECT_EQ(property->title(), rows[i].title);
        EXPECT_EQ(property->minimumValue(), rows[i].minimum);
        EXPECT_EQ(property->maximumValue(), rows[i].maximum);
        EXPECT_EQ(property->conversionFactor(), rows[i].factor);
        EXPECT_EQ(property->percentage(), rows[i].percentage);
        EXPECT_EQ(property->delegate(), brush);
        if (i < 12) {
            EXPECT_EQ(all[i], property);
        }
    }
}

TEST_F(WDBrushTest, EachChangePostsOnceAndRenewsTheIdentity) {
    auto brush = configuredBrush();
    // The recorder is scoped to brush.get(), so posts from other brushes are not counted.
    NotificationRecorder changes(WDBrushPropertyChanged, brush.get());
    const std::string before = brush->uuid();

    brush->intensity()->setValue(0.5f);
    ASSERT_EQ(changes.received.size(), 1u);
    EXPECT_EQ(changes.received[0].object().objectAs<WDBrush>(), brush);
    EXPECT_EQ(changes.received[0].userInfo().get("property").objectAs<WDProperty>(),
              brush->intensity());
    const std::string after = brush->uuid();
    EXPECT_NE(after, before);

    // Writing the same value again causes no post and keeps the uuid, so the identity changes only
    // with actual content changes.
    brush->intensity()->setValue(0.5f);
    EXPECT_EQ(changes.received.size(), 1u);
    EXPECT_EQ(brush->uuid(), after);

    // spaceDynamics posts like the other parameters, even though it is not in allProperties.
    brush->spaceDynamics()->setValue(0.5f);
    EXPECT_EQ(changes.received.size(), 2u);
}

TEST_F(WDBrushTest, GeneratorChangesArePostedAndRenewTheIdentity) {
    auto brush = configuredBrush();
    auto generator = std::dynamic_pointer_cast<WDMosaicGenerator>(brush->generator());
    NotificationRecorder changes(WDBrushGeneratorChanged, brush.get());
    const std::string before = brush->uuid();
    // Suppression covers parameter posts only; the generator's deviation change still arrives as
    // one WDBrushGeneratorChanged that carries the generator.
    brush->suppressNotifications(true); // does not hold back generator changes
    generator->deviation()->setValue(0.5f);
    brush->suppressNotifications(false);
    ASSERT_EQ(changes.received.size(), 1u);
    EXPECT_EQ(changes.received[0].userInfo().get("generator").objectAs<WDStampGenerator>(),
              generator);
    EXPECT_NE(brush->uuid(), before);
}

TEST_F(WDBrushTest, RestoreDefaultsPostsOneSummaryOrNothing) {
    auto brush = configuredBrush();
    NotificationRecorder changes(WDBrushPropertyChanged, brush.get());
    // Right after configuredBrush, every parameter that restoreDefaults touches already holds its
    // default, so no post is made.
    brush->restoreDefaults();
    EXPECT_TRUE(changes.received.empty());

    brush->intensity()->setValue(0.3f);
    brush->angle()->setValue(45);
    changes.received.clear();
    const std::string before = brush->uuid();
    // With two parameters changed, a single summary post lists exactly those two, as an array
    // under "properties", instead of one post per parameter.
    brush->restoreDefaults();
    ASSERT_EQ(changes.received.size(), 1u);
    const sys::Value listed = changes.received[0].userInfo().get("properties");
    ASSERT_TRUE(listed.array());
    std::set<WDProperty*> changed;
    for (const auto& value : *listed.array())
        changed.insert(value.objectAs<WDProperty>().get());
    EXPECT_EQ(changed, (std::set<WDProperty*>{brush->intensity().get(), brush->angle().get()}));
    EXPECT_NE(brush->uuid(), before);
    EXPECT_FLOAT_EQ(brush->intensity()->value(), 0.2f); // the mosaic's default
}

TEST_F(WDBrushTest, SuppressionNests) {
    auto brush = configuredBrush();
    NotificationRecorder changes(WDBrushPropertyChanged, brush.get());
    // Two suppress calls need two releases: after the first release the change to 20 still posts
    // nothing, and only the change to 30 after the second release posts.
    brush->suppressNotifications(true);
    brush->suppressNotifications(true);
    brush->angle()->setValue(10);
    brush->suppressNotifications(false);
    brush->angle()->setValue(20);
    EXPECT_TRUE(changes.received.empty());
    brush->suppressNotifications(false);
    brush->angle()->setValue(30);
    EXPECT_EQ(changes.received.size(), 1u);
}

TEST_F(WDBrushTest, CopyEqualsItsSourceWhateverTheFlags) {
    auto brush = configuredBrush();
    brush->angle()->setValue(33);
    brush->limitPaintWeight()->setValue(0.4f);
    brush->spaceDynamics()->setValue(0.2f);
    brush->setIsOilBrush(true);

    // copyBrush makes a distinct brush with its own generator copy, yet keeps the same uuid.
    auto copy = brush->copyBrush();
    EXPECT_NE(copy, brush);
    EXPECT_NE(copy->generator(), brush->generator());
    EXPECT_EQ(copy->uuid(), brush->uuid());
    EXPECT_TRUE(copy->isEqual(*brush));
    EXPECT_TRUE(brush->isEqual(*copy));
    // spaceDynamics and the oil flag are not carried over, yet isEqual holds in both directions,
    // so equality does not compare them; a weight change does break it.
    EXPECT_EQ(copy->spaceDynamics()->value(), 1.0f);
    EXPECT_FALSE(copy->isOilBrush());

    copy->weight()->setValue(41);
    EXPECT_FALSE(copy->isEqual(*brush));
}

TEST_F(WDBrushTest, CodingRoundTripKeepsIdentityAndValues) {
    auto brush = configuredBrush();
    brush->angleDynamics()->setValue(-0.5f);
    brush->endingWeightDynamics()->setValue(3);
    brush->setIsWetBrush(true);
    brush->spaceDynamics()->setValue(0.5f);

    // After the round trip through BrushTestSupport the brush has the same uuid, a mosaic
    // generator, and delegates wired back to the decoded brush.
    auto back = brushtest::roundTrip(brush);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->uuid(), brush->uuid());
    EXPECT_TRUE(back->isEqual(*brush));
    ASSERT_TRUE(std::dynamic_pointer_cast<WDMosaicGenerator>(back->generator()));
    EXPECT_EQ(back->generator()->delegate(), back);
    EXPECT_EQ(back->weight()->delegate(), back);
    // As with copying, the wet flag and spaceDynamics are not kept through coding, and isEqual
    // still holds.
    EXPECT_FALSE(back->isWetBrush());
    EXPECT_EQ(back->spaceDynamics()->value(), 1.0f);

    auto copyBack = brushtest::roundTrip(brush->copyBrush());
    ASSERT_TRUE(copyBack);
    EXPECT_TRUE(copyBack->isEqual(*brush));
}

TEST_F(WDBrushTest, OlderBrushesStoredParameterObjects) {
    // The string is left open after "value": so each use appends a number and a closing brace,
    // giving a parameter object with range 1 to 512 and factor 1.
    const std::string parameter =
        R"({"type":"WDProperty","conversion":1,"min":1,"max":512,"value":)";
    // In this older layout the weight sits under "noise" and the angle as a whole parameter
    // object, while intensity is a plain number; all three are read into the current float
    // parameters.
    const std::string text =
        R"({"type":"WDBrush","generator":{"type":"WDRoundGenerator","seed":3,"hardness":0.5},)"
        R"("uuid":"abcdefghijklmnopqrstuv","noise":)" +
        parameter + R"(64},"angle":)" + parameter + R"(90},"intensity":0.75})";
    auto brush = brushtest::decoded<WDBrush>(text);
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->weight()->value(), 64.0f);
    EXPECT_EQ(brush->angle()->value(), 90.0f);
    EXPECT_EQ(brush->intensity()->value(), 0.75f);
    EXPECT_EQ(brush->uuid(), "abcdefghijklmnopqrstuv");
    EXPECT_EQ(brush->generator()->seed(), 3u);

    // No generator in the record: the brush has none, with built parameters.
    auto bare = brushtest::decoded<WDBrush>(R"({"type":"WDBrush","weight":12})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->generator(), nullptr);
    EXPECT_EQ(bare->weight()->value(), 12.0f);
    EXPECT_EQ(bare->uuid().size(), 22u);
}

TEST_F(WDBrushTest, PropertyGroups) {
    auto plain = WDBrush::brushWithGenerator(WDStampGenerator::generator());
    // Group 0 exists but is empty on a plain-generator brush, and an index past the last group
    // gives null rather than throwing.
    ASSERT_TRUE(plain->propertiesForGroupAtIndex(0));
    EXPECT_TRUE(plain->propertiesForGroupAtIndex(0)->empty());
    EXPECT_FALSE(plain->propertiesForGroupAtIndex(3));
    EXPECT_EQ(WDBrush::numberOfPropertyGroups(), 3u);

    auto brush = configuredBrush();
    // With the mosaic configured, group 0 holds two entries, group 1 starts with intensity, and
    // group 2 ends with endingWeightDynamics.
    EXPECT_EQ(brush->propertiesForGroupAtIndex(0)->size(), 2u);
    EXPECT_EQ(brush->propertiesForGroupAtIndex(1)->front(), brush->intensity());
    EXPECT_EQ(brush->propertiesForGroupAtIndex(2)->back(), brush->endingWeightDynamics());
}

TEST_F(WDBrushTest, SetsFindABrushAfterItIsEdited) {
    auto brush = configuredBrush();
    sys::CountedSet used;
    used.add(brush);
    // The hash stays the same across a parameter edit and the uuid renewal it causes, so the set
    // still finds the brush it was given.
    const std::size_t hash = brush->hash();
    brush->weight()->setValue(90);
    (void)brush->uuid();
    EXPECT_EQ(brush->hash(), hash);
    EXPECT_EQ(used.countFor(*brush), 1u);
    // The copy counts as the same element: the set keeps one entry, now with a count of 2.
    used.add(brush->copyBrush());
    EXPECT_EQ(used.size(), 1u);
    EXPECT_EQ(used.countFor(*brush), 2u);
}

TEST_F(WDBrushTest, PreviewIsCachedPerSizeUntilAChange) {
    auto brush = configuredBrush();
    int renders = 0;
    // Installing the renderer through the seam lets the test count the real renders, and so see
    // when the cache answers instead.
    BrushLibrarySeam::setPreviewRenderer([&](const std::shared_ptr<WDBrush>& b, gfx::Size size) {
        ++renders;
        EXPECT_EQ(b, brush);
        return gfx::Image::create(gfx::Bitmap(
            static_cast<int>(size.width), static_cast<int>(size.height), gfx::PixelFormat::RGBA8));
    });
    const auto first = brush->previewImageWithSize({40, 20});
    // Asking again for the same size returns the same image object without rendering.
    EXPECT_EQ(brush->previewImageWithSize({40, 20}), first);
    EXPECT_EQ(renders, 1);
    // A parameter change drops the cached preview, so the next request renders again.
    brush->angle()->setValue(12);
    (void)brush->previewImageWithSize({40, 20});
    EXPECT_EQ(renders, 2);
    (void)brush->previewImageWithSize({30, 20});
    EXPECT_EQ(renders, 3);
}

TEST_F(WDBrushTest, RandomBrushesNeedCanonicalGenerators) {
    // With no canonical generators installed, randomBrush returns null.
    EXPECT_EQ(WDBrush::randomBrush(), nullptr);

    auto canonical = WDStampGenerator::create<WDMosaicGenerator>();
    BrushLibrarySeam::setCanonicalGenerators(
        [canonical] { return std::vector<std::shared_ptr<WDStampGenerator>>{canonical}; });
    const uint32_t seed = canonical->seed();
    auto brush = WDBrush::randomBrush();
    ASSERT_TRUE(brush);
    // The random brush gets a copy of the canonical generator with the same seed, plus randomized
    // settings: weight in [44, 100), intensity 0.15 and spacing 0.02.
    EXPECT_NE(brush->generator(), canonical);
    EXPECT_EQ(brush->generator()->seed(), seed);
    EXPECT_GE(brush->weight()->value(), 44.0f);
    EXPECT_LT(brush->weight()->value(), 100.0f);
    EXPECT_FLOAT_EQ(brush->intensity()->value(), 0.15f);
    EXPECT_FLOAT_EQ(brush->spacing()->value(), 0.02f);
    // The canonical generator itself is re-randomized after use, leaving its density at 2 or more
    // for the next call.
    EXPECT_GE(canonical->density()->value(), 2.0f); // randomized for the next call

    // buildBrushAtIndex also runs the mosaic's configure pass, which gives the 0.2 intensity.
    auto built = WDBrush::buildBrushAtIndex(5);
    ASSERT_TRUE(built);
    EXPECT_FLOAT_EQ(built->intensity()->value(), 0.2f); // the mosaic's configure pass
}

TEST_F(WDBrushTest, UseCounterAndColours) {
    auto brush = configuredBrush();
    // Each updateUse adds one to the generator's use count, so two calls give 2.
    brush->updateUse();
    brush->updateUse();
    EXPECT_EQ(brush->generator()->useNumber(), 2);
    // selectedColor starts equal to defaultColor.
    EXPECT_TRUE(brush->defaultColor());
    EXPECT_TRUE(brush->selectedColor()->isEqual(*brush->defaultColor()));
}

} // namespace
