/*
 * Checks every built-in stamp generator against a table of property values and pixel features.
 * Further tests pin down seed reproducibility, fresh generators holding zeros, the bristle
 * circles' placement, rounding of fractional loop counts, star notch geometry, the property tables
 * and the brush defaults that each configureBrush applies. Generators are made by class name
 * through the registry. Pixels are read in the y-up stamp space, so points are named by their
 * distance from the bottom-left corner.
 */
#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "brush/generators/WDBristleGenerator.h"
#include "brush/generators/WDCirclesGenerator.h"
#include "brush/generators/WDCrossHatchGenerator.h"
#include "brush/generators/WDMosaicGenerator.h"
#include "brush/generators/WDPolygonGenerator.h"
#include "brush/generators/WDRectGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "brush/generators/WDSpiralGenerator.h"
#include "brush/generators/WDSplatGenerator.h"
#include "brush/generators/WDSplotchGenerator.h"
#include "brush/generators/WDSquareBristleGenerator.h"
#include "brush/generators/WDStarGenerator.h"
#include "brush/generators/WDVerticalBristleGenerator.h"
#include "brush/generators/WDZigZagGenerator.h"
#include "brush/tests/BrushTestSupport.h"
#include "platform/sys/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace {

using brushtest::greyAt;
using brushtest::nonZeroCount;

// Registering first lets any test run alone. The result is null when the registry does not know
// the name or its object is not a stamp generator.
std::shared_ptr<WDStampGenerator> make(const std::string& name) {
    registerBrushClasses();
    return std::dynamic_pointer_cast<WDStampGenerator>(sys::ClassRegistry::shared().create(name));
}

// One row of the render test: the class name, the property values to set by key, and a pixel
// check, or null when only non-emptiness and seeding are tested.
struct BuiltIn {
    const char* name;
    std::map<std::string, float> values;
    // A feature of the stamp (y-up pixel reads) that the drawing must have.
    std::function<void(const gfx::Image&)> check;
};

// Built on the first call and kept for the whole run.
const std::vector<BuiltIn>& builtIns() {
    static const std::vector<BuiltIn> table = {
        {"WDRoundGenerator",
         {{"hardness", 0.5f}},
         [](const gfx::Image& s) {
             EXPECT_EQ(greyAt(s, 256, 256), 255);
             EXPECT_EQ(greyAt(s, 256 + 100, 256), 255); // inside 0.495 × 256
             EXPECT_EQ(greyAt(s, 5, 5), 0);
         }},
        {"WDZigZagGenerator",
         {{"density", 5}},
         [](const gfx::Image& s) {
             // Lines clipped to the soft disc: the corners stay black.
             EXPECT_EQ(greyAt(s, 510, 510), 0);
         }},
        {"WDSquareBristleGenerator",
         {{"bristleDensity", 4}},
         [](const gfx::Image& s) {
             // Counts the lit centres of the 4 × 4 grid of 128-pixel cells, which sit at 64 +
             // 128·j on each axis.
             int lit = 0;
             for (int r = 0; r < 4; ++r)
                 for (int j = 0; j < 4; ++j)
                     lit += greyAt(s, 64 + 128 * j, 64 + 128 * r) > 0;
             EXPECT_GE(lit, 14); // every cell centre, unless its grey drew 0
         }},
        {"WDSplotchGenerator", {{"splotchiness", 10}}, nullptr},
        {"WDRectGenerator",
         {{"width", 0.5f}},
         [](const gfx::Image& s) {
             // With width 0.5 the rectangle covers the centre but neither x = 60 nor x = 450.
             EXPECT_EQ(greyAt(s, 256, 256), 255);
             EXPECT_EQ(greyAt(s, 60, 256), 0);
             EXPECT_EQ(greyAt(s, 450, 256), 0);
             EXPECT_LT(greyAt(s, 256, 0), 16); // inset by the blur radius
         }},
        {"WDMosaicGenerator",
         {{"density", 4}, {"deviation", 0}},
         [](const gfx::Image& s) {
             // Without deviation the cells tile the whole square.
             EXPECT_GT(nonZeroCount(s), 512 * 512 * 3 / 4);
         }},
        {"WDSpiralGenerator", {{"density", 3}}, nullptr},
        {"WDCrossHatchGenerator",
         {{"density", 3}, {"deviation", 0}},
         [](const gfx::Image& s) {
             // Lines at multiples of 128 without deviation.
             EXPECT_GT(greyAt(s, 128, 300), 0);
             // (128, 300) lies on a vertical line and (300, 384) on a horizontal one; (60, 60)
             // lies on neither.
             EXPECT_GT(greyAt(s, 300, 384), 0);
             EXPECT_EQ(greyAt(s, 60, 60), 0);
         }},
        {"WDVerticalBristleGenerator",
         {{"bristleDensity", 4}},
         [](const gfx::Image& s) {
             // (256, 64) and (256, 448) are the centres of the lowest and highest of the four dots
             // in the column from x = 192 to 320; x = 40 lies left of that column.
             EXPECT_GT(greyAt(s, 256, 64), 0);
             EXPECT_GT(greyAt(s, 256, 448), 0);
             EXPECT_EQ(greyAt(s, 40, 256), 0);
         }},
        {"WDStarGenerator",
         {{"pointCount", 5}},
         [](const gfx::Image& s) {
             EXPECT_EQ(greyAt(s, 256, 256), 255);
             EXPECT_EQ(greyAt(s, 256, 500), 255); // the upper point of an odd star
             EXPECT_EQ(greyAt(s, 256, 12), 0);    // between the two lower points
         }},
        {"WDBristleGenerator", {{"bristleDensity", 0.1f}, {"bristleSize", 0.5f}}, nullptr},
        {"WDPolygonGenerator",
         {{"sideCount", 4}},
         [](const gfx::Image& s) {
             EXPECT_EQ(greyAt(s, 256, 256), 255);
             EXPECT_EQ(greyAt(s, 500, 256), 255); // a vertex at angle 0
             EXPECT_EQ(greyAt(s, 40, 40), 0);
         }},
        {"WDCirclesGenerator", {{"density", 2}}, nullptr},
        {"WDSplatGenerator",
         {{"splotchiness", 3}},
         [](const gfx::Image& s) { EXPECT_EQ(greyAt(s, 2, 2), 0); }},
    };
    return table;
}

TEST(BuiltInGeneratorsTest, EveryGeneratorRendersItsFigureTheSameForASeed) {
    // Keeps the table at 14 rows, one per generator included above.
    ASSERT_EQ(builtIns().size(), 14u);
    for (const auto& entry : builtIns()) {
        SCOPED_TRACE(entry.name);
        auto generator = make(entry.name);
        ASSERT_TRUE(generator);
        EXPECT_EQ(generator->className(), entry.name);
        // A fixed seed makes the random draws repeatable, which the copy check below depends on.
        generator->setSeed(2024);
        for (const auto& [key, value] : entry.values) {
            ASSERT_TRUE(generator->propertyForKey(key)) << key;
            generator->propertyForKey(key)->setValue(value);
        }
        const auto stamp = generator->generateStamp();
        ASSERT_EQ(stamp->pixelWidth(), 512);
        // Every generator must draw something with these values, even those that draw nothing when
        // fresh.
        EXPECT_GT(nonZeroCount(*stamp), 0);
        if (entry.check) entry.check(*stamp);

        auto twin = generator->copyGenerator();
        // The copy must carry the seed and the property values over, because it has to draw the
        // identical bitmap.
        EXPECT_EQ(twin->generateStamp()->bitmap(), stamp->bitmap());
        twin->setSeed(2025);
        // These five draw without randomness (ZigZag ignores its randomizer), so a new seed leaves
        // their stamp unchanged; every other generator must change with the seed.
        if (generator->className() != "WDRoundGenerator" &&
            generator->className() != "WDRectGenerator" &&
            generator->className() != "WDStarGenerator" &&
            generator->className() != "WDPolygonGenerator" &&
            generator->className() != "WDZigZagGenerator") {
            EXPECT_NE(twin->generateStamp()->bitmap(), stamp->bitmap());
        }
    }
}

TEST(BuiltInGeneratorsTest, FreshGeneratorsHoldZeroValues) {
    // These eleven start with every property at 0 and then draw nothing: VerticalBristle returns
    // at n <= 0 and ZigZag at n < 2.
    const char* black[] = {"WDZigZagGenerator",
                           "WDSquareBristleGenerator",
                           "WDMosaicGenerator",
                           "WDCrossHatchGenerator",
                           "WDVerticalBristleGenerator",
                           "WDSpiralGenerator",
                           "WDCirclesGenerator",
                           "WDSplotchGenerator",
                           "WDStarGenerator",
                           "WDPolygonGenerator",
                           "WDRectGenerator"};
    for (const char* name : black) {
        auto generator = make(name);
        for (const auto& property : generator->properties())
            EXPECT_EQ(property->value(), 0.0f) << name;
        EXPECT_EQ(nonZeroCount(*generator->generateStamp()), 0) << name;
    }

    // Round and Splat still draw at zero. Round gives a soft disc that is near white at the centre
    // and black at the edge pixel 511; Splat gives a solid centre with black corners.
    const auto round = make("WDRoundGenerator")->generateStamp();
    EXPECT_GE(greyAt(*round, 256, 256), 250);
    // The grey falls off outward, so 128 pixels from the centre is brighter than 200.
    EXPECT_GT(greyAt(*round, 256 + 128, 256), greyAt(*round, 256 + 200, 256));
    EXPECT_EQ(greyAt(*round, 256 + 255, 256), 0);

    const auto splat = make("WDSplatGenerator")->generateStamp();
    EXPECT_EQ(greyAt(*splat, 256, 256), 255);
    EXPECT_EQ(greyAt(*splat, 1, 1), 0);
}

TEST(BuiltInGeneratorsTest, BristleGeneratorDrawsTwentySmallCirclesByDefault) {
    auto generator = make("WDBristleGenerator");
    generator->setSeed(77);
    const auto stamp = generator->generateStamp();

    // The circles the seed asks for: radius below 5, inside the disc.
    struct Circle {
        double x, y, r;
        int grey;
    };
    std::vector<Circle> circles;
    // The expected circles come from the same seed, 77, with four values read per circle in a
    // fixed order. Any change to how the generator draws them breaks this test.
    WDRandom random(77);
    for (int i = 0; i < 20; ++i) {
        const double r = random.nextInt() % 5;
        const double t = random.nextFloat();
        const double angle = random.nextFloat() * 2 * std::numbers::pi;
        const int grey = static_cast<int>(std::lround(random.nextFloat() * 255));
        // Scaling t by 256 − r − 1 keeps a circle of radius r, plus a pixel, inside the disc of
        // radius 256. For example, r = 4 and t = 1 put the centre 251 pixels out.
        const double v = t * (256 - r - 1);
        circles.push_back({256 + v * std::cos(angle), 256 + v * std::sin(angle), r, grey});
    }
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            bool near = false;
            for (const auto& c : circles)
                near |= std::hypot(x + 0.5 - c.x, y + 0.5 - c.y) <= c.r + 1.5;
            if (!near) {
                ASSERT_EQ(greyAt(*stamp, x, y), 0) << x << "," << y;
            }
        }
    }
    // The last circle wider than a pixel shows its own grey at its centre.
    for (auto c = circles.rbegin(); c != circles.rend(); ++c) {
        // Only radius 3 or 4 qualifies. Walking from the end picks the last such circle in draw
        // order, so no wider circle drawn later can cover its centre.
        if (c->r < 3) continue;
        // The tolerance of 2 absorbs rounding of the grey and of the edge blend.
        EXPECT_NEAR(greyAt(*stamp, static_cast<int>(c->x), static_cast<int>(c->y)), c->grey, 2);
        break;
    }
}

TEST(BuiltInGeneratorsTest, LoopCountsRoundUpFractionalValues) {
    // Both generators must round their loop count up: 2.5 draws like 3 and not like 2.
    // VerticalBristleGenerator differs, because its cast truncates.
    for (const char* name : {"WDSpiralGenerator", "WDCirclesGenerator"}) {
        auto generator = make(name);
        generator->setSeed(5);
        auto density = generator->propertyForKey("density");
        density->setValue(2.0f);
        const auto two = generator->generateStamp()->bitmap();
        density->setValue(2.5f);
        const auto twoAndHalf = generator->generateStamp()->bitmap();
        density->setValue(3.0f);
        const auto three = generator->generateStamp()->bitmap();
        EXPECT_NE(two, twoAndHalf) << name;
        EXPECT_EQ(twoAndHalf, three) << name;
    }
}

TEST(BuiltInGeneratorsTest, StarInnerRatio) {
    // A four-pointed star's notch lies at 0.2 × 255 from the centre (at 45°).
    auto star = make("WDStarGenerator");
    star->propertyForKey("pointCount")->setValue(4);
    const auto stamp = star->generateStamp();
    // 0.2 × 255 = 51 pixels from the centre.
    const double notch = 255 * 0.2;
    // Dividing by √2 turns a distance along 45° into equal x and y offsets. (51 − 6)/√2 ≈ 31.8
    // lands at (287, 287), inside the star; (51 + 6)/√2 ≈ 40.3 lands at (296, 296), outside it.
    const double inside = (notch - 6) / std::numbers::sqrt2;
    const double outside = (notch + 6) / std::numbers::sqrt2;
    EXPECT_EQ(greyAt(*stamp, 256 + static_cast<int>(inside), 256 + static_cast<int>(inside)), 255);
    EXPECT_EQ(greyAt(*stamp, 256 + static_cast<int>(outside), 256 + static_cast<int>(outside)), 0);

    // Nine points: two thirds of cos 40° ÷ cos 20°; the first notch is at 110°.
    star->propertyForKey("pointCount")->setValue(9);
    const auto nine = star->generateStamp();
    // ≈ 0.667 × 0.766 / 0.940 ≈ 0.543, which puts the notch about 139 pixels out.
    const double ratio =
        2.0 / 3 * std::cos(40 * std::numbers::pi / 180) / std::cos(20 * std::numbers::pi / 180);
    const double angle = 110 * std::numbers::pi / 180;
    for (const auto& [offset, grey] : {std::pair{-6.0, 255}, std::pair{6.0, 0}}) {
        // Six pixels inside the notch radius must be white and six outside must be black. At 110°
        // and r ≈ 132.6, the inner probe lands at about (211, 381).
        const double r = 255 * ratio + offset;
        EXPECT_EQ(greyAt(*nine, 256 + static_cast<int>(std::lround(r * std::cos(angle))),
                         256 + static_cast<int>(std::lround(r * std::sin(angle)))),
                  grey)
            << offset;
    }
}

TEST(BuiltInGeneratorsTest, ParameterTablesBlurAndRandomizing) {
    struct Row {
        const char* name;
        const char* key;
        const char* title;
        float minimum, maximum, factor;
        bool percentage;
        int blur;
        bool canRandomize;
    };
    // One row per property, so a generator with two properties has two rows and its blur radius
    // and canRandomize are checked on each of them.
    const Row rows[] = {
        {"WDRoundGenerator", "hardness", "Hardness", 0, 1, 100, false, 0, false},
        {"WDZigZagGenerator", "density", "Density", 2, 20, 1, false, 0, false},
        {"WDSquareBristleGenerator", "bristleDensity", "Bristle Density", 2, 30, 1, false, 0, true},
        {"WDSplotchGenerator", "splotchiness", "Splotchiness", 5, 50, 1, false, 10, true},
        {"WDRectGenerator", "width", "Width", 0.05f, 1, 100, false, 5, false},
        {"WDMosaicGenerator", "density", "Density", 2, 50, 1, false, 0, true},
        {"WDMosaicGenerator", "deviation", "Deviation", 0, 1, 100, true, 0, true},
        {"WDSpiralGenerator", "density", "Density", 1, 20, 1, false, 0, true},
        {"WDCrossHatchGenerator", "density", "Density", 1, 15, 1, false, 0, true},
        {"WDCrossHatchGenerator", "deviation", "Deviation", 0, 1, 100, true, 0, true},
        {"WDVerticalBristleGenerator", "bristleDensity", "Bristle Density", 2, 20, 1, false, 5,
         true},
        {"WDStarGenerator", "pointCount", "Number of Points", 3, 20, 1, false, 0, false},
        {"WDBristleGenerator", "bristleDensity", "Bristle Density", 0.01f, 1, 100, false, 0, true},
        {"WDBristleGenerator", "bristleSize", "Bristle Size", 0.01f, 1, 100, false, 0, true},
        {"WDPolygonGenerator", "sideCount", "Number of Sides", 3, 10, 1, false, 0, false},
        {"WDCirclesGenerator", "density", "Density", 1, 20, 1, false, 0, true},
        {"WDSplatGenerator", "splotchiness", "Splotchiness", 0, 25, 1, false, 10, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + "." + row.key);
        auto generator = make(row.name);
        const auto property = generator->propertyForKey(row.key);
        ASSERT_TRUE(property);
        EXPECT_EQ(property->title(), row.title);
        EXPECT_EQ(property->minimumValue(), row.minimum);
        EXPECT_EQ(property->maximumValue(), row.maximum);
        EXPECT_EQ(property->conversionFactor(), row.factor);
        EXPECT_EQ(property->percentage(), row.percentage);
        // Each property's delegate must be the generator that registered it.
        EXPECT_EQ(property->delegate(), generator);
        EXPECT_EQ(generator->blurRadius(), row.blur);
        // False exactly for the five generators that ignore the seed in the render test.
        EXPECT_EQ(generator->canRandomize(), row.canRandomize);
    }
}

TEST(BuiltInGeneratorsTest, ConfigurePassesSetBrushDefaults) {
    struct Row {
        const char* name;
        float values[8]; // intensity, angle, spacing, rotational, positional,
                         // angle/weight/intensity dyn.
    };
    const Row rows[] = {
        {"WDRoundGenerator", {1, 0, 0, 0, 0, 0, 0, 0}},
        {"WDZigZagGenerator", {0.25f, 0, 0.1f, 1, 0, 0, 0, 0}},
        {"WDSquareBristleGenerator", {0.2f, 0, 0.02f, 0, 0.5f, 1, 0, 1}},
        {"WDSplotchGenerator", {0.25f, 0, 0.1f, 1, 0.2f, 0, 0, 0.75f}},
        {"WDRectGenerator", {0.15f, 90, 0.02f, 0, 0.5f, 1, 0, 1}},
        {"WDMosaicGenerator", {0.2f, 0, 0.02f, 0, 0.5f, 1, 0, 1}},
        {"WDSpiralGenerator", {1, 0, 0, 0, 0, 0, 0, 0}},
        {"WDCrossHatchGenerator", {0.3f, 0, 0.02f, 0, 0.5f, 1, 0, 1}},
        {"WDVerticalBristleGenerator", {0.25f, 0, 0.02f, 0, 0, 1, 0, 0}},
        {"WDStarGenerator", {1, 0, 1, 1, 0, 0, 0, 0}},
        {"WDBristleGenerator", {0.25f, 0, 0.02f, 1, 1, 0, 0, 0}},
        {"WDPolygonGenerator", {1, 0, 1, 1, 0, 0, 0, 0}},
        {"WDCirclesGenerator", {1, 0, 0, 0, 0, 0, 0, 0}},
        {"WDSplatGenerator", {1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto generator = make(row.name);
        auto brush = WDBrush::brushWithGenerator(generator);
        // The wet flag is set beforehand to show which configure passes clear it. The weight is
        // set to show that none of them touches it.
        brush->setIsWetBrush(true);
        brush->weight()->setValue(33);
        generator->configureBrush(*brush);
        // In the order of each row's values.
        const std::shared_ptr<WDProperty> parameters[] = {
            brush->intensity(),         brush->angle(),
            brush->spacing(),           brush->rotationalScatter(),
            brush->positionalScatter(), brush->angleDynamics(),
            brush->weightDynamics(),    brush->intensityDynamics()};
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(parameters[i]->value(), row.values[i]) << i;
        EXPECT_EQ(brush->weight()->value(), 33.0f);
        // Only the base pass clears the medium flags.
        const bool basePass = row.values[0] == 1 && row.values[2] == 0;
        EXPECT_EQ(brush->isWetBrush(), !basePass);
    }
}

} // namespace
