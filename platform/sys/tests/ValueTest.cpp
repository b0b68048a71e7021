/*
 * Tests sys::Value and sys::Dictionary: the number kind each constructor records, conversions
 * between kinds, typed accessors, equality, and dictionary order, lookup and removal. Tag is a
 * minimal sys::Object whose equality and hash follow its id, so the tests can tell comparison by
 * isEqual from comparison by pointer. The printer header makes failed expectations show values as
 * JSON.
 */
#include "platform/sys/Value.h"

#include "platform/sys/tests/ValuePrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using sys::Value;
using Kind = Value::NumberKind;

class Tag : public sys::Object {
public:
    explicit Tag(int id) : id_(id) {}
    [[nodiscard]] std::string className() const override { return "Tag"; }
    // Only another Tag with the same id is equal; any other Object subclass makes dynamic_cast
    // yield null and compares unequal.
    [[nodiscard]] bool isEqual(const Object& other) const override {
        auto* tag = dynamic_cast<const Tag*>(&other);
        return tag && tag->id_ == id_;
    }
    // The hash is the id itself, so tags that compare equal also hash alike.
    [[nodiscard]] std::size_t hash() const override { return static_cast<std::size_t>(id_); }
    [[nodiscard]] int id() const { return id_; }

private:
    int id_;
};

TEST(Value, NumbersRememberTheirKind) {
    struct Case {
        Value value;
        Kind kind;
    };
    // short has no kind of its own, so this case expects it to be widened to Int32.
    const Case cases[] = {
        {Value(int32_t{-5}), Kind::Int32},  {Value(int64_t{-5}), Kind::Int64},
        {Value(uint32_t{5}), Kind::UInt32}, {Value(uint64_t{5}), Kind::UInt64},
        {Value(short{5}), Kind::Int32},     {Value(1.5f), Kind::Float},
        {Value(1.5), Kind::Double},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.value.isNumber());
        EXPECT_EQ(c.value.numberKind(), c.kind);
    }
    EXPECT_FALSE(Value(true).isNumber());
    EXPECT_EQ(Value(true).numberKind(), std::nullopt);
    EXPECT_TRUE(Value(int64_t{1}).isInteger());
    EXPECT_TRUE(Value(1.0f).isReal());
}

TEST(Value, NumericConversions) {
    EXPECT_EQ(Value(3.9).int32Value(), 3);
    EXPECT_EQ(Value(-3.9).int32Value(), -3);
    // A double out of range saturates at the target's limit instead of wrapping, a negative one
    // becomes 0 as an unsigned value, and NaN becomes 0.
    EXPECT_EQ(Value(1e300).int32Value(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Value(-1e300).int64Value(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Value(-1.0).uint32Value(), 0u);
    EXPECT_EQ(Value(std::nan("")).int64Value(), 0);
    EXPECT_EQ(Value(int64_t{0x100000001}).int32Value(), 1); // modulo 2^32, as in C++
    // The all-ones uint64 read as int64 wraps to -1, the two's-complement pattern.
    EXPECT_EQ(Value(uint64_t{18446744073709551615u}).int64Value(), -1);
    EXPECT_EQ(Value(7).doubleValue(), 7.0);
    EXPECT_FLOAT_EQ(*Value(0.1).floatValue(), 0.1f);
    // A bool converts to 1 or 0, and a number converts to bool by being nonzero; strings and null
    // give no number at all.
    EXPECT_EQ(Value(true).int32Value(), 1);
    EXPECT_EQ(Value(0.0).boolValue(), false);
    EXPECT_EQ(Value(-2).boolValue(), true);
    EXPECT_EQ(Value("12").int32Value(), std::nullopt);
    EXPECT_EQ(Value().doubleValue(), std::nullopt);
}

TEST(Value, TypedAccessorsAnswerOnlyTheirKind) {
    const Value text("hello");
    EXPECT_EQ(text.stringValue(), "hello");
    EXPECT_EQ(text.array(), nullptr);
    EXPECT_EQ(text.pointValue(), std::nullopt);

    const Value point(sys::Point{1, 2});
    EXPECT_EQ(point.pointValue(), (sys::Point{1, 2}));
    EXPECT_EQ(point.sizeValue(), std::nullopt);

    const Value rect(sys::Rect{{1, 2}, {3, 4}});
    EXPECT_EQ(rect.rectValue()->size.height, 4);
    EXPECT_EQ(Value(sys::Transform{}).transformValue(), (sys::Transform{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Value(sys::Data{1, 2}).data()->size(), 2u);

    auto tag = std::make_shared<Tag>(4);
    const Value object(tag);
    EXPECT_EQ(object.type(), Value::Type::Object);
    EXPECT_EQ(object.objectAs<Tag>(), tag);
    EXPECT_EQ(Value(std::shared_ptr<Tag>()).type(), Value::Type::Null);
}

TEST(Value, Equality) {
    // Numbers compare by value across kinds, so int 1 equals double 1.0.
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value(uint64_t{3}), Value(int64_t{3}));
    // Equality does not wrap the way int64Value does: the largest uint64 stays unequal to -1.
    EXPECT_NE(Value(uint64_t{18446744073709551615u}), Value(int64_t{-1}));
    // 9007199254740993 is 2^53 + 1, which as a double rounds to 2^53. Expecting inequality means
    // integers and doubles are compared exactly, not by first converting the integer to double.
    EXPECT_NE(Value(int64_t{9007199254740993}), Value(9007199254740992.0));
    // Bools are not numbers, so true is not equal to 1.
    EXPECT_NE(Value(true), Value(1));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(), Value(nullptr));
    // Two distinct Tag objects with the same id compare equal, so object values compare through
    // isEqual.
    EXPECT_EQ(Value(std::make_shared<Tag>(2)), Value(std::make_shared<Tag>(2)));
    EXPECT_NE(Value(std::make_shared<Tag>(2)), Value(std::make_shared<Tag>(3)));
    // Arrays compare element by element in order, with each element compared by value.
    EXPECT_EQ(Value(sys::Array{1, "a"}), Value(sys::Array{1.0, "a"}));
    EXPECT_NE(Value(sys::Array{1, "a"}), Value(sys::Array{"a", 1}));
}

TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlace) {
    // keys() follows insertion order, not sorted order, so "zeta" stays first. Replacing "alpha"
    // keeps it in second place.
    sys::Dictionary dictionary{{"zeta", 1}, {"alpha", 2}, {"mid", 3}};
    dictionary.set("alpha", "two");
    EXPECT_EQ(dictionary.keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(dictionary.get("alpha"), Value("two"));
    EXPECT_TRUE(dictionary.get("missing").isNull());

    // remove reports true only the first time; the second call finds nothing.
    EXPECT_TRUE(dictionary.remove("zeta"));
    EXPECT_FALSE(dictionary.remove("zeta"));
    EXPECT_EQ(dictionary.keys(), (std::vector<std::string>{"alpha", "mid"}));
    // Lookups still find the entries that moved.
    EXPECT_EQ(dictionary.get("mid"), Value(3));
    dictionary.set("new", 4);
    EXPECT_EQ(dictionary.keys().back(), "new");
}

// Small dictionaries are searched in order and large ones through an index:
// growing past the point where the index starts and shrinking back below it,
// every key is still found where it is, replaced in place and removed.
TEST(Dictionary, LookupsHoldAsTheDictionaryGrowsAndShrinks) {
    sys::Dictionary dictionary;
    std::vector<std::string> order;
    // After each step this checks the order of the keys, every value and a miss on an absent key.
    const auto check = [&] {
        ASSERT_EQ(dictionary.keys(), order);
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(dictionary.get(order[i]), Value(order[i] + "!")) << order[i];
        EXPECT_FALSE(dictionary.contains("absent"));
    };
    for (int i = 0; i < 40; ++i) {
        // 7 and 40 share no factor, so i * 7 % 40 visits each of 0..39 once (0, 7, 14, 21, 28, 35,
        // 2, 9, ...). The keys are unique and arrive out of numeric order.
        order.push_back("key number " + std::to_string(i * 7 % 40));
        dictionary.set(order.back(), order.back() + "!");
        check();
    }
    // Replacing keeps the place, also in the indexed dictionary.
    dictionary.set(order[5], 0);
    EXPECT_EQ(dictionary.get(order[5]), Value(0));
    EXPECT_EQ(dictionary.keys(), order);
    dictionary.set(order[5], order[5] + "!");
    // Removed from the front, the middle and the back down to nothing.
    while (!order.empty()) {
        // The removal position cycles with the size. At 40, 40 % 3 == 1 picks the middle, index
        // 20. At 39 it picks the front, and at 38 the back, index 37.
        const std::size_t at = order.size() % 3 == 0   ? 0
                               : order.size() % 3 == 1 ? order.size() / 2
                                                       : order.size() - 1;
        EXPECT_TRUE(dictionary.remove(order[at]));
        EXPECT_FALSE(dictionary.remove(order[at]));
        // The expected order drops the same key, so check() compares against what the dictionary
        // should now hold.
        order.erase(order.begin() + std::ptrdiff_t(at));
        check();
    }
    EXPECT_TRUE(dictionary.empty());
}

TEST(Dictionary, EqualityIgnoresOrder) {
    // The same pairs in another order compare equal; a different key set or value does not.
    EXPECT_EQ((sys::Dictionary{{"a", 1}, {"b", 2}}), (sys::Dictionary{{"b", 2}, {"a", 1}}));
    EXPECT_NE((sys::Dictionary{{"a", 1}}), (sys::Dictionary{{"a", 1}, {"b", 2}}));
    EXPECT_NE((sys::Dictionary{{"a", 1}}), (sys::Dictionary{{"a", 2}}));
}

} // namespace
