/*
 * Tests WDShadow's keyed archive, equality, copy and colour adjustment. It also tests PXItems,
 * which pairs values from a flat list with the keys after them, and PXItem's integer reading of
 * its key.
 */
#include "base/PXItems.h"
#include "base/WDShadow.h"

#include "platform/sys/PropertyList.h"

#include <gtest/gtest.h>

namespace {

// Builds one shadow with a fixed colour, radius 4.5 and offset 3; only the angle can vary, so two
// calls with the same angle give equal shadows.
std::shared_ptr<WDShadow> sample(float angle = 45) {
    return WDShadow::shadowWithColor(WDColor::colorWithHue(0.25, 0.5, 0.75, 0.5), 4.5f, 3, angle);
}

TEST(WDShadow, KeyedArchiveRoundTripsThroughAPropertyList) {
    const auto shadow = sample();
    sys::Dictionary archive;
    shadow->encodeWithCoder(archive);
    EXPECT_TRUE(archive.contains("WDShadowColorKey"));
    EXPECT_EQ(archive.get("WDShadowRadiusKey").floatValue(), 4.5f);

    // The archive goes through property list text and back, as a saved file would.
    auto written = sys::PropertyList::write(sys::Value(archive));
    ASSERT_TRUE(written);
    auto read = sys::PropertyList::parse(*written);
    ASSERT_TRUE(read && read->dictionary());
    const auto decoded = WDShadow::initWithCoder(*read->dictionary());
    EXPECT_TRUE(decoded->isEqual(*shadow));
}

TEST(WDShadow, KeyedArchiveKeepsColourComponentsThatAFloatCannotHold) {
    const auto shadow =
        WDShadow::shadowWithColor(WDColor::colorWithHue(0.1, 0.3, 0.7, 0.9), 2.5f, 1, 30);
    sys::Dictionary archive;
    shadow->encodeWithCoder(archive);
    auto written = sys::PropertyList::write(sys::Value(archive));
    ASSERT_TRUE(written);
    auto read = sys::PropertyList::parse(*written);
    ASSERT_TRUE(read && read->dictionary());
    const auto decoded = WDShadow::initWithCoder(*read->dictionary());
    // Components such as 0.1 come back exactly as doubles, which a float could not hold, so
    // equality holds after the round trip.
    EXPECT_EQ(decoded->color()->hue(), 0.1);
    EXPECT_EQ(decoded->color()->alpha(), 0.9);
    EXPECT_TRUE(decoded->isEqual(*shadow));
}

TEST(WDShadow, MissingEntriesReadZero) {
    // A missing radius reads 0, an angle that is text reads 0, and a colour entry that is a number
    // still leaves a colour set, with no failure.
    const auto decoded = WDShadow::initWithCoder(
        {{"WDShadowOffsetKey", 2.0f}, {"WDShadowAngleKey", "damaged"}, {"WDShadowColorKey", 17}});
    EXPECT_EQ(decoded->radius(), 0);
    EXPECT_EQ(decoded->offset(), 2);
    EXPECT_EQ(decoded->angle(), 0);
    ASSERT_TRUE(decoded->color());
}

TEST(WDShadow, EqualityCopyAndColourAdjustment) {
    const auto a = sample();
    EXPECT_TRUE(a->isEqual(*sample()));
    EXPECT_EQ(a->hash(), sample()->hash());
    EXPECT_FALSE(a->isEqual(*sample(46)));
    EXPECT_FALSE(a->isEqual(*WDColor::blackColor()));
    // copy hands back the same object.
    EXPECT_EQ(a->copy(), a);

    // adjustColor gives a new shadow with the colour passed through the function and the radius
    // and angle kept.
    const auto inverted =
        a->adjustColor([](std::shared_ptr<const WDColor> color) { return color->inverted(); });
    EXPECT_TRUE(inverted->color()->isEqual(*a->color()->inverted()));
    EXPECT_EQ(inverted->radius(), a->radius());
    EXPECT_EQ(inverted->angle(), a->angle());
    EXPECT_FALSE(inverted->isEqual(*a));
}

TEST(PXItems, PairsObjectsWithTheKeysThatFollowThem) {
    // Even places hold objects and odd places the keys that follow them; a last object with no key
    // after it gets no key.
    const PXItems items({"P", "one", "Q", "two", "R"});
    ASSERT_EQ(items.items().size(), 3u);
    EXPECT_EQ(items.items()[2]->object(), sys::Value("R"));
    EXPECT_EQ(items.items()[2]->key(), std::nullopt);
    EXPECT_EQ(items.objectForKey("two"), sys::Value("Q"));
    EXPECT_EQ(items.objectForKey("three"), std::nullopt);
    EXPECT_TRUE(PXItems(std::vector<sys::Value>{}).items().empty());
}

TEST(PXItems, FirstItemOfAKeyWins) {
    // When a key repeats, objectForKey returns the first object paired with it.
    const PXItems items({1, "k", 2, "k"});
    EXPECT_EQ(items.objectForKey("k"), sys::Value(1));
}

TEST(PXItem, IntKey) {
    struct Case {
        std::optional<std::string> key;
        int64_t value;
    } cases[] = {
        {"12", 12},
        {"-7x", -7},
        {" 3", 3},
        {"x12", 0},
        {"", 0},
        {std::nullopt, 0},
        {"99999999999999999999999", INT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.value_or("(none)"));
        PXItem item;
        item.setKey(c.key);
        // The key is read as a leading integer: spaces before it are skipped and text after it is
        // ignored. No digits or no key give 0, and a value too large clamps to INT64_MAX.
        EXPECT_EQ(item.intKey(), c.value);
    }
}

} // namespace
