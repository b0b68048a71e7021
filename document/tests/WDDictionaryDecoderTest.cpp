/*
 * Tests a dictionary-backed decoder. It turns members into numbers, booleans, strings, containers,
 * geometry, colors and data, and falls back to the caller's default on a missing, null or
 * mismatched member. Number conversions run through a table of cases read four ways each. The last
 * tests check that waitForQueue runs dispatched closures in order, and that decoders sharing a
 * DecodeJoin run their queues side by side.
 */
#include "document/WDDictionaryDecoder.h"

#include "base/WDColor.h"
#include "base/WDTypedData.h"
#include "document/tests/MeetingPoint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>

namespace {

// Wraps the given members in a decoder with nullptr as its second argument.
WDDictionaryDecoder decoderOver(sys::Dictionary members) { return {std::move(members), nullptr}; }

TEST(WDDictionaryDecoder, NumbersFromNumbersStringsAndDefaults) {
    // Each row gives a member and what the float, double, integer and boolean reads must return
    // when the defaults are 9 and true. Leading spaces and trailing text around a number still
    // yield it, and -3.75 truncates to the integer -3. Text that is not a number reads as 0, yet
    // "yes" stays true while "no" gives false. 2^40 clamps to INT32_MAX, and -1e300 overflows the
    // float to minus infinity while the integer clamps to INT32_MIN. An array gives every default.
    struct Case {
        const char* what;
        sys::Value member;
        float asFloat;
        double asDouble;
        int32_t asInteger;
        bool asBoolean;
    } cases[] = {
        {"missing", sys::Value(), 9, 9, 9, true},
        {"real", 2.5, 2.5f, 2.5, 2, true},
        {"string", "2.5", 2.5f, 2.5, 2, true},
        {"padded string", "  -3.75xyz", -3.75f, -3.75, -3, true},
        {"word", "yes", 0, 0, 0, true},
        {"no", "no", 0, 0, 0, false},
        {"true", true, 1, 1, 1, true},
        {"zero", 0, 0, 0, 0, false},
        {"huge integer", int64_t{1} << 40, 1099511627776.0f, 1099511627776.0, INT32_MAX, true},
        {"very negative", -1e300, -std::numeric_limits<float>::infinity(), -1e300, INT32_MIN, true},
        {"huge unsigned", std::numeric_limits<uint64_t>::max(), 1.8446744e19f,
         1.8446744073709552e19, INT32_MAX, true},
        {"array", sys::Array{1}, 9, 9, 9, true},
    };
    for (const auto& c : cases) {
        auto decoder =
            decoderOver(c.member.isNull() ? sys::Dictionary{} : sys::Dictionary{{"k", c.member}});
        EXPECT_EQ(decoder.decodeFloatForKeyDefaultTo("k", 9), c.asFloat) << c.what;
        EXPECT_EQ(decoder.decodeDoubleForKeyDefaultTo("k", 9), c.asDouble) << c.what;
        EXPECT_EQ(decoder.decodeIntegerForKeyDefaultTo("k", 9), c.asInteger) << c.what;
        EXPECT_EQ(decoder.decodeBooleanForKeyDefaultTo("k", true), c.asBoolean) << c.what;
    }
}

TEST(WDDictionaryDecoder, NullAndWrongKindsGiveTheDefaults) {
    auto decoder = decoderOver({{"null", sys::Value()}, {"number", 3}, {"text", "t"}});
    // The "text" key is left out because its string read succeeds; the null, the number and the
    // absent key must all give empty, zero or identity results.
    for (const char* key : {"null", "number", "absent"}) {
        EXPECT_FALSE(decoder.decodeStringForKey(key)) << key;
        EXPECT_FALSE(decoder.decodeArrayForKey(key)) << key;
        EXPECT_FALSE(decoder.decodeDictionaryForKey(key)) << key;
        EXPECT_EQ(decoder.decodeColorForKey(key), nullptr) << key;
        EXPECT_FALSE(decoder.decodeDataForKey(key)) << key;
        EXPECT_EQ(decoder.decodePointForKey(key), gfx::Point()) << key;
        EXPECT_EQ(decoder.decodeRectForKey(key), gfx::Rect()) << key;
        EXPECT_EQ(decoder.decodeSizeForKey(key), gfx::Size()) << key;
        EXPECT_TRUE(decoder.decodeTransformForKey(key).isIdentity()) << key;
    }
    // objectForKey hands back the null member as it is, while the DefaultTo form treats null as
    // absent and returns the fallback.
    EXPECT_TRUE(decoder.objectForKey("null").isNull());
    EXPECT_EQ(decoder.decodeObjectForKeyDefaultTo("null", "fallback"), sys::Value("fallback"));
    EXPECT_EQ(decoder.decodeStringForKeyDefaultTo("number", "d"), "d");
    EXPECT_EQ(decoder.decodeStringForKey("text"), "t");
}

TEST(WDDictionaryDecoder, TypedMembers) {
    auto provider =
        WDTypedData::dataMediaType(std::make_shared<const sys::Data>(2, 5), std::nullopt);
    auto decoder = decoderOver({{"point", sys::Point{1, 2}},
                                {"rect", sys::Rect{{1, 2}, {3, 4}}},
                                {"transform", sys::Transform{2, 0, 0, 2, 5, 6}},
                                {"color", WDColor::whiteColor()},
                                {"provider", provider},
                                {"inline", sys::Data{1, 2}}});
    EXPECT_EQ(decoder.decodePointForKey("point"), gfx::Point(1, 2));
    EXPECT_EQ(decoder.decodeRectForKey("rect"), gfx::Rect(1, 2, 3, 4));
    EXPECT_EQ(decoder.decodeTransformForKey("transform"), (gfx::AffineTransform{2, 0, 0, 2, 5, 6}));
    EXPECT_TRUE(decoder.decodeColorForKey("color")->isEqual(*WDColor::whiteColor()));
    // A typed-data member yields its bytes as Data and the same provider object as a provider.
    // Inline Data is wrapped in a provider on read, and its bytes come back either way.
    EXPECT_EQ(decoder.decodeDataForKey("provider"), sys::Data(2, 5));
    EXPECT_EQ(decoder.decodeDataProviderForKey("provider"), provider);
    EXPECT_EQ(*decoder.decodeDataProviderForKey("inline")->data(), (sys::Data{1, 2}));
    EXPECT_EQ(decoder.decodeDataForKey("inline"), (sys::Data{1, 2}));
}

TEST(WDDictionaryDecoder, WaitForQueueRunsEveryDispatchedClosureInOrder) {
    auto decoder = decoderOver({});
    decoder.waitForQueue(); // nothing dispatched: returns at once
    std::vector<int> order;
    for (int i = 0; i < 50; ++i)
        decoder.dispatch([&order, i] { order.push_back(i); });
    // Returns only after all 50 closures have run, each appending its own index, so order must
    // read 0 to 49.
    decoder.waitForQueue();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

// The decoders of one read hand their closures to a shared join: the
// decoders' queues run side by side, each still in its own order, a decoder
// left behind does not wait for its closures, and waiting waits for all.
TEST(WDDictionaryDecoder, DecodersOfAJoinedReadRunSideBySideEachInOrder) {
    auto join = std::make_shared<DecodeJoin>();
    MeetingPoint meeting(2);
    bool firstMet = false, secondMet = false;
    std::vector<int> order;
    {
        // first is destroyed at the end of this block without waiting; its two closures still run
        // under the shared join.
        WDDictionaryDecoder first({}, nullptr, join);
        first.dispatch([&] {
            firstMet = meeting.arrive();
            order.push_back(1);
        });
        first.dispatch([&] { order.push_back(2); });
    }
    WDDictionaryDecoder second({}, nullptr, join);
    second.dispatch([&] { secondMet = meeting.arrive(); });
    // Waiting on second also waits for first's closures, so both meeting results and first's order
    // 1 then 2 are set by now.
    second.waitForQueue();
    EXPECT_TRUE(firstMet);
    EXPECT_TRUE(secondMet);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

} // namespace
