/*
 * Tests JSON parsing and writing of sys::Value. A round trip keeps key order and the three number
 * kinds, and bare values are allowed at the top level. Malformed text fails in the JSON domain
 * with its line and column, and nesting depth, string length and container size are bounded.
 * Writing refuses values that JSON has no form for, pretty output parses back, and toJSON and
 * fromJSON convert to and from an ordered JSON type with key order and integer kind kept.
 */
#include "platform/sys/JSON.h"

#include "platform/sys/tests/ValuePrinter.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <cmath>
#include <limits>

namespace {

using sys::JSON;
using sys::Value;

TEST(JSON, RoundTripKeepsKeyOrderAndNumberKinds) {
    // Keys are out of alphabetical order, and 18446744073709551615 is the largest uint64, beyond
    // int64, so it must come back as UInt64.
    const std::string text =
        R"({"zeta":1,"alpha":{"y":[true,false,null],"b":"x\"\n\u00e9"},"mid":2.5,"big":18446744073709551615,"neg":-3})";
    auto parsed = JSON::parse(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().description();
    const sys::Dictionary& root = *parsed->dictionary();
    EXPECT_EQ(root.keys(), (std::vector<std::string>{"zeta", "alpha", "mid", "big", "neg"}));
    EXPECT_EQ(root.get("alpha").dictionary()->keys(), (std::vector<std::string>{"y", "b"}));
    EXPECT_EQ(root.get("alpha").dictionary()->get("b"), Value("x\"\n\xC3\xA9"));
    EXPECT_EQ(root.get("zeta").numberKind(), Value::NumberKind::Int64);
    EXPECT_EQ(root.get("mid").numberKind(), Value::NumberKind::Double);
    EXPECT_EQ(root.get("big").numberKind(), Value::NumberKind::UInt64);
    EXPECT_EQ(root.get("neg").int64Value(), -3);

    auto written = JSON::write(*parsed);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(
        *written,
        R"({"zeta":1,"alpha":{"y":[true,false,null],"b":"x\"\né"},"mid":2.5,"big":18446744073709551615,"neg":-3})");
}

TEST(JSON, IntegersAndRealsStayApart) {
    struct Case {
        const char* text;
        bool integer;
    };
    // -0 stays an integer; 123456789012345678901234 is past the uint64 range, so it is read as a
    // real instead of failing.
    for (const Case c : {Case{"1", true}, Case{"-0", true}, Case{"1.0", false}, Case{"1e2", false},
                         Case{"123456789012345678901234", false}}) {
        auto parsed = JSON::parse(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed->isInteger(), c.integer) << c.text;
        EXPECT_EQ(parsed->isReal(), !c.integer) << c.text;
    }
    // A real with no fraction is written with ".0" so it reads back as a real; the float 0.1 comes
    // out as 0.1 although its double value is 0.10000000149011612.
    EXPECT_EQ(*JSON::write(Value(2.0)), "2.0");
    EXPECT_EQ(*JSON::write(Value(2)), "2");
    EXPECT_EQ(*JSON::write(Value(0.1f)), "0.1");
    EXPECT_EQ(*JSON::write(Value(uint32_t{4000000000u})), "4000000000");
}

TEST(JSON, FragmentsAtTheTopLevel) {
    EXPECT_EQ(*JSON::parse("\"text\""), Value("text"));
    EXPECT_EQ(*JSON::parse(" true "), Value(true));
    EXPECT_TRUE(JSON::parse("null")->isNull());
    EXPECT_EQ(*JSON::parse("-12"), Value(-12));
    EXPECT_EQ(*JSON::write(Value("a/b")), "\"a/b\"");
}

TEST(JSON, MalformedTextAnswersAnError) {
    // Each text breaks one rule: empty input, an unclosed container, a trailing comma, a missing
    // colon or value, a bad literal or escape, trailing data, invalid UTF-8, a leading zero, and
    // NaN, which JSON has no literal for.
    for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "nul", "\"\\x\"", "[1] 2", "{\"a\":}",
                             "\"\xFF\"", "01", "NaN"}) {
        auto parsed = JSON::parse(text);
        EXPECT_FALSE(parsed.ok()) << text;
        if (!parsed) {
            EXPECT_EQ(parsed.error().domain, "JSON");
        }
    }
    // The reason says what and where, without the parser's own tag.
    const auto parsed = JSON::parse("{ not json");
    ASSERT_FALSE(parsed.ok());
    // rfind with start 0 answers 0 only when the reason begins with that prefix.
    EXPECT_EQ(parsed.error().reason().rfind("parse error at line 1, column 4: ", 0), 0u)
        << parsed.error().reason();
}

TEST(JSON, NestingIsBounded) {
    // A hundred thousand levels are refused, while exactly kMaxDepth levels still parse.
    const std::string deep(100000, '[');
    EXPECT_FALSE(JSON::parse(deep + std::string(100000, ']')).ok());
    const int allowed = JSON::kMaxDepth;
    EXPECT_TRUE(JSON::parse(std::string(allowed, '[') + std::string(allowed, ']')).ok());
}

TEST(JSON, StringsAndKeysPastTheLimitAreRefused) {
    const JSON::ParseLimits limits{.longestString = 8};
    const std::string eight(8, 'a'), nine(9, 'a');
    // Exactly eight characters pass and nine fail, for string values and for keys alike.
    EXPECT_TRUE(JSON::parse("[\"" + eight + "\"]", limits).ok());
    EXPECT_TRUE(JSON::parse("{\"" + eight + "\":1}", limits).ok());
    for (const std::string& text : {"[\"" + nine + "\"]", "{\"" + nine + "\":1}"}) {
        auto parsed = JSON::parse(text, limits);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_NE(parsed.error().description().find("longer than 8"), std::string::npos);
        EXPECT_TRUE(JSON::parse(text).ok()) << "no limit unless asked";
    }
}

TEST(JSON, ContainersPastTheEntriesLimitAreRefused) {
    // Each container is counted on its own: an array of three three-entry containers passes, but
    // any single container with four entries fails, even when nested.
    const JSON::ParseLimits limits{.longestString = SIZE_MAX, .mostEntries = 3};
    EXPECT_TRUE(JSON::parse("[1,2,3]", limits).ok());
    EXPECT_TRUE(JSON::parse("[[1,2,3],[4,5,6],{\"a\":1,\"b\":2,\"c\":3}]", limits).ok());
    for (const char* text : {"[1,2,3,4]", "{\"a\":1,\"b\":2,\"c\":3,\"d\":4}", "[[1,2,3,4]]"}) {
        auto parsed = JSON::parse(text, limits);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_NE(parsed.error().description().find("more than 3 entries"), std::string::npos);
        EXPECT_TRUE(JSON::parse(text).ok()) << "no limit unless asked";
    }
}

TEST(JSON, WhatIsWrittenReadsBackAtTheDepthLimit) {
    // Containers nested `levels` deep around a number, or ending in an
    // empty array (which is a container level of its own).
    for (const Value& innermost : {Value(1), Value(sys::Array{})}) {
        for (int levels : {JSON::kMaxDepth - 1, JSON::kMaxDepth, JSON::kMaxDepth + 1}) {
            Value nested = innermost;
            for (int i = 0; i < levels; ++i)
                nested = sys::Array{nested};
            // An empty array adds a level of its own: with kMaxDepth levels around it there are
            // kMaxDepth + 1 containers, so the write must fail, while the same levels around a
            // number are written and read back.
            const int containers = levels + (innermost.isArray() ? 1 : 0);
            auto written = JSON::write(nested);
            EXPECT_EQ(written.ok(), containers <= JSON::kMaxDepth) << containers;
            if (!written) continue;
            auto parsed = JSON::parse(*written);
            ASSERT_TRUE(parsed.ok()) << containers << " levels: " << parsed.error().description();
            EXPECT_EQ(*parsed, nested);
        }
    }
}

TEST(JSON, ValuesJSONCannotHoldAreRefused) {
    // Data, points, dates and sizes have no JSON form, nor do infinity and NaN, and a lone 0xFF
    // byte is not valid UTF-8; the Size inside a dictionary inside an array shows that nested
    // values are checked too.
    for (const Value& value : {Value(sys::Data{1}), Value(sys::Point{1, 2}), Value(sys::Date{0}),
                               Value(std::numeric_limits<double>::infinity()), Value(std::nan("")),
                               Value(sys::Array{Value(sys::Dictionary{{"a", Value(sys::Size{})}})}),
                               Value(std::string("\xFF"))}) {
        EXPECT_FALSE(JSON::write(value).ok()) << sys::typeName(value.type());
    }
}

TEST(JSON, PrettyOutputParsesBack) {
    const Value value(sys::Dictionary{{"b", sys::Array{1, 2}}, {"a", "x"}});
    auto pretty = JSON::write(value, true);
    ASSERT_TRUE(pretty.ok());
    // Indentation is two spaces, and the array opens on the key's line with its elements starting
    // on the next line.
    EXPECT_NE(pretty->find("\n  \"b\": [\n"), std::string::npos) << *pretty;
    EXPECT_EQ(JSON::parse(*pretty)->dictionary()->keys(), (std::vector<std::string>{"b", "a"}));
}

TEST(JSON, BridgeToOrderedJSON) {
    auto json = JSON::toJSON(Value(sys::Dictionary{{"z", 1}, {"a", 1.5}}));
    ASSERT_TRUE(json.ok());
    // The converted object keeps insertion order, so its first key is z, not a; on the way back, 1
    // is still an integer.
    EXPECT_EQ(json->begin().key(), "z");
    auto back = JSON::fromJSON(*json);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->dictionary()->keys(), (std::vector<std::string>{"z", "a"}));
    EXPECT_TRUE(back->dictionary()->get("z").isInteger());
}

} // namespace
