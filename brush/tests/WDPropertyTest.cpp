/*
 * Tests WDProperty, a bounded float with a display conversion factor. setValue clamps into
 * [minimum, maximum], reports a real change first to a weakly held delegate and then through
 * WDPropertyChangedNotification, and stays silent when the clamped value equals the one already
 * held. Increment, decrement, randomize and displayString all work on the display grid of value
 * times factor, rounding halves away from zero. Copies, equality, identity hashing and coding
 * round trips are covered as well, including clamping and missing keys on read.
 */
#include "brush/WDProperty.h"

#include "brush/tests/BrushTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using brushtest::NotificationRecorder;

// Counts every propertyChanged call and forwards the changed property to onChange when one is set,
// so a test can record whether the delegate runs before the notification.
struct RecordingDelegate : WDPropertyDelegate {
    std::function<void(const std::shared_ptr<WDProperty>&)> onChange;
    int calls = 0;
    void propertyChanged(const std::shared_ptr<WDProperty>& property) override {
        ++calls;
        if (onChange) onChange(property);
    }
};

// The factor defaults to 100, the same as a new property's, so unless a test passes another factor
// only the range differs from a fresh property.
std::shared_ptr<WDProperty> makeProperty(float minimum, float maximum, float factor = 100) {
    auto property = WDProperty::property();
    property->setMinimumValue(minimum);
    property->setMaximumValue(maximum);
    property->setConversionFactor(factor);
    return property;
}

TEST(WDPropertyTest, NewParameterHasTheDefaults) {
    auto property = WDProperty::property();
    EXPECT_FALSE(property->percentage());
    EXPECT_EQ(property->conversionFactor(), 100.0f);
    EXPECT_EQ(property->minimumValue(), 0.0f);
    EXPECT_EQ(property->maximumValue(), 1.0f);
    EXPECT_EQ(property->value(), 0.0f);
    EXPECT_FALSE(property->title());
    EXPECT_EQ(property->delegate(), nullptr);
}

TEST(WDPropertyTest, SetValueClamps) {
    struct Case {
        float minimum, maximum, input, stored;
    };
    // With reversed bounds (minimum 5, maximum 1) the minimum wins for every input: 3, 0 and 9 all
    // store 5.
    const Case cases[] = {
        {0, 1, -1, 0}, {0, 1, 2, 1}, {0, 1, 0.25f, 0.25f}, {5, 1, 3, 5}, {5, 1, 0, 5}, {5, 1, 9, 5},
    };
    for (const auto& c : cases) {
        auto property = makeProperty(c.minimum, c.maximum);
        property->setValue(c.input);
        EXPECT_EQ(property->value(), c.stored)
            << c.minimum << ".." << c.maximum << " <- " << c.input;
    }
}

TEST(WDPropertyTest, ChangeTellsTheDelegateFirstThenPostsOnce) {
    auto property = makeProperty(0, 1);
    auto delegate = std::make_shared<RecordingDelegate>();
    std::vector<std::string> order;
    delegate->onChange = [&](const std::shared_ptr<WDProperty>& changed) {
        EXPECT_EQ(changed, property);
        order.push_back("delegate");
    };
    property->setDelegate(delegate);
    auto observation = sys::NotificationCenter::defaultCenter().observe(
        WDPropertyChangedNotification, property.get(), [&](const sys::Notification& n) {
            EXPECT_EQ(n.object().objectAs<WDProperty>(), property);
            EXPECT_TRUE(n.userInfo().empty());
            order.push_back("notification");
        });

    property->setValue(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"delegate", "notification"}));

    // The value already held (also after clamping) reports nothing.
    property->setValue(0.5f);
    property->setMaximumValue(0.5f);
    property->setValue(0.9f);
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_EQ(order.size(), 2u);
}

TEST(WDPropertyTest, RangeChangeKeepsTheValueUntilTheNextWrite) {
    auto property = makeProperty(0, 10, 1);
    property->setValue(8);
    // Lowering the maximum below the held 8 leaves 8 in place; the clamp to 4 happens only on the
    // next setValue.
    property->setMaximumValue(4);
    EXPECT_EQ(property->value(), 8.0f);
    property->setValue(6);
    EXPECT_EQ(property->value(), 4.0f);
}

TEST(WDPropertyTest, SteppingMovesOnTheDisplayGrid) {
    struct Case {
        float value, factor, minimum, maximum;
        bool up;
        float expected;
    };
    // A step rounds the displayed value and then moves one unit: 7.5 at factor 1 shows 8, so up
    // gives 9 and down gives 7; 0.333 at factor 100 shows 33, so up gives 0.34; at a bound the
    // value stays where it is.
    const Case cases[] = {
        {0.5f, 100, 0, 1, true, 0.51f},   {0.5f, 100, 0, 1, false, 0.49f},
        {7.5f, 1, 1, 512, true, 9},       {7.5f, 1, 1, 512, false, 7},
        {1, 100, 0, 1, true, 1},          {0, 100, 0, 1, false, 0},
        {0.333f, 100, 0, 1, true, 0.34f},
    };
    for (const auto& c : cases) {
        auto property = makeProperty(c.minimum, c.maximum, c.factor);
        property->setValue(c.value);
        c.up ? property->increment() : property->decrement();
        EXPECT_FLOAT_EQ(property->value(), c.expected) << c.value << " factor " << c.factor;
    }
}

TEST(WDPropertyTest, IncrementAtTheMaximumReportsNothing) {
    auto property = makeProperty(0, 1);
    property->setValue(1);
    EXPECT_FALSE(property->canIncrement());
    EXPECT_TRUE(property->canDecrement());
    // The value is already at the maximum, so increment clamps back to 1 and, since nothing
    // changed, posts nothing.
    NotificationRecorder posts(WDPropertyChangedNotification, property.get());
    property->increment();
    EXPECT_EQ(property->value(), 1.0f);
    EXPECT_TRUE(posts.received.empty());
}

TEST(WDPropertyTest, RandomizeLandsOnTheGridInsideTheRange) {
    // With factor 1 every randomized value is a whole number within 2 to 50; with factor 100 every
    // value is a multiple of 0.01.
    auto property = makeProperty(2, 50, 1);
    for (int i = 0; i < 300; ++i) {
        property->randomize();
        const float v = property->value();
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 50.0f);
        ASSERT_EQ(v, std::round(v));
    }
    auto fine = makeProperty(0, 1, 100);
    for (int i = 0; i < 300; ++i) {
        fine->randomize();
        ASSERT_FLOAT_EQ(fine->value() * 100, std::round(fine->value() * 100));
    }
}

TEST(WDPropertyTest, DisplayStringRoundsHalvesAwayFromZero) {
    struct Case {
        float value, factor;
        bool percentage;
        const char* text;
    };
    // 0.125 at factor 100 displays as 12.5, which rounds away from zero to 13 (and -12.5 to -13);
    // percentage appends a "%" sign.
    const Case cases[] = {
        {0.125f, 100, false, "13"}, {-0.125f, 100, false, "-13"}, {0.5f, 100, true, "50%"},
        {7.5f, 1, false, "8"},      {360, 1, false, "360"},
    };
    for (const auto& c : cases) {
        // The wide range keeps every case value unclamped.
        auto property = makeProperty(-1000, 1000, c.factor);
        property->setPercentage(c.percentage);
        property->setValue(c.value);
        EXPECT_EQ(property->displayString(), c.text);
    }
}

TEST(WDPropertyTest, CopyIsEqualAndDetachedFromTheOwner) {
    auto property = makeProperty(-1, 3, 10);
    property->setTitle("Size");
    property->setPercentage(true);
    property->setValue(2.5f);
    auto delegate = std::make_shared<RecordingDelegate>();
    property->setDelegate(delegate);

    // The copy matches in title, range, factor, percentage and value but has no delegate, so its
    // edits do not reach the source's owner, and it stops being equal once its value moves.
    auto copy = property->copyProperty();
    EXPECT_TRUE(copy->isEqual(*property));
    EXPECT_EQ(copy->delegate(), nullptr);
    copy->setValue(1);
    EXPECT_EQ(delegate->calls, 0);
    EXPECT_FALSE(copy->isEqual(*property));
}

TEST(WDPropertyTest, EqualityComparesTitlesAndFields) {
    auto a = makeProperty(0, 1);
    auto b = makeProperty(0, 1);
    EXPECT_TRUE(a->isEqual(*b)); // both untitled
    a->setTitle("One");
    b->setTitle("Two");
    EXPECT_FALSE(a->isEqual(*b));
    b->setTitle("One");
    b->setConversionFactor(1);
    EXPECT_FALSE(a->isEqual(*b));
    // Identity hash: equal parameters still count separately in a set.
    EXPECT_NE(a->hash(), b->hash());
}

// The delegate is held weakly: once its only shared_ptr leaves scope, delegate() returns null, and
// setValue still stores the value.
TEST(WDPropertyTest, DelegateIsNotKeptAlive) {
    auto property = makeProperty(0, 1);
    {
        auto delegate = std::make_shared<RecordingDelegate>();
        property->setDelegate(delegate);
    }
    EXPECT_EQ(property->delegate(), nullptr);
    property->setValue(0.3f); // no owner to tell, no crash
    EXPECT_EQ(property->value(), 0.3f);
}

TEST(WDPropertyTest, CodingRoundTripAndClampingOnRead) {
    auto property = makeProperty(-2, 2, 10);
    property->setTitle("Angle");
    property->setPercentage(true);
    property->setValue(-1.5f);
    auto back = brushtest::roundTrip(property);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(*property));

    // On decoding, a stored value outside min..max is clamped, here from 3 to the 0.8 maximum.
    auto clamped = brushtest::decoded<WDProperty>(
        R"({"type":"WDProperty","pct":false,"conversion":100,"title":"T","min":0.2,"max":0.8,"value":3})");
    ASSERT_TRUE(clamped);
    EXPECT_FLOAT_EQ(clamped->value(), 0.8f);
    EXPECT_EQ(clamped->title(), "T");

    // Missing keys read as zero: factor 0, no title, and bounds 0..0, which clamp the stored 0.5
    // down to 0.
    auto sparse = brushtest::decoded<WDProperty>(R"({"type":"WDProperty","value":0.5})");
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->conversionFactor(), 0.0f);
    EXPECT_FALSE(sparse->title());
    EXPECT_EQ(sparse->value(), 0.0f); // range 0..0 from the missing bounds
}

} // namespace
