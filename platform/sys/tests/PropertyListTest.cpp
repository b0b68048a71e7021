/*
 * Tests the XML property list writer and reader, and the Base64 codec used for data elements. A
 * write followed by a parse gives back equal values, with key order, number kind and the boolean
 * type kept. The writer emits a fixed standard header with tab indentation. The reader accepts the
 * variations other writers produce and rejects damaged input with errors in the "PropertyList"
 * domain. Both sides share kMaxDepth, and parse takes optional ParseLimits.
 */
#include "platform/sys/PropertyList.h"

#include "platform/sys/Base64.h"

#include "platform/sys/tests/ValuePrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using sys::PropertyList;
using sys::Value;

// Every byte value from 0 to 255 in order, so the data encoding is tested on all of them.
sys::Data allBytes() {
    sys::Data bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    return bytes;
}

TEST(PropertyList, RoundTripOfEveryKind) {
    // The keys are deliberately unsorted. Integers cover both int64 ends and the uint64 maximum,
    // and reals include both infinities and values near the double range's edges.
    const sys::Dictionary original{
        {"zeta", "first key written"},
        {"escaped", "<tag> & \"quotes\" 'apos' ]]> \r\n\ttab \xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xA8"},
        {"empty string", ""},
        {"a&<key>", 1},
        {"integers",
         sys::Array{0, -1, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                    std::numeric_limits<uint64_t>::max()}},
        {"reals", sys::Array{0.5, -1e-300, 1e300, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}},
        {"yes", true},
        {"no", false},
        {"bytes", allBytes()},
        {"no bytes", sys::Data{}},
        {"dates", sys::Array{sys::Date{0}, sys::Date::fromUnixTime(1709210096),
                             sys::Date::fromUnixTime(-86400.0 * 365)}},
        {"nested",
         sys::Array{sys::Array{}, sys::Dictionary{}, sys::Dictionary{{"inner", sys::Array{"x"}}}}},
    };
    auto text = PropertyList::write(Value(original));
    ASSERT_TRUE(text.ok()) << text.error().description();
    auto parsed = PropertyList::parse(*text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().description() << "\n" << *text;
    ASSERT_TRUE(parsed->isDictionary());
    EXPECT_EQ(*parsed->dictionary(), original) << *text;
    // Dictionary equality alone need not show order, so the key sequences are compared too.
    EXPECT_EQ(parsed->dictionary()->keys(), original.keys());
    EXPECT_EQ(parsed->dictionary()->get("yes").type(), Value::Type::Bool);
    // The kind is kept as well as the value: -1 reads back as Int64 and 0.5 as Double.
    EXPECT_EQ(parsed->dictionary()->get("integers").array()->at(1).numberKind(),
              Value::NumberKind::Int64);
    EXPECT_EQ(parsed->dictionary()->get("reals").array()->at(0).numberKind(),
              Value::NumberKind::Double);

    // A float is written with the digits that make it the same float again.
    auto single = PropertyList::parse(*PropertyList::write(Value(0.1f)));
    ASSERT_TRUE(single.ok());
    EXPECT_EQ(single->floatValue(), 0.1f);

    auto nan = PropertyList::parse(*PropertyList::write(Value(std::nan(""))));
    ASSERT_TRUE(nan.ok());
    // NaN never equals itself, so only isnan can check the round trip.
    EXPECT_TRUE(std::isnan(*nan->doubleValue()));
}

TEST(PropertyList, WritesTheStandardDocument) {
    auto text = PropertyList::write(Value(sys::Array{"a<b", sys::Date::fromUnixTime(1709210096)}));
    ASSERT_TRUE(text.ok());
    // The string's "<" is escaped as an entity, and dates are written in UTC with a trailing Z and
    // whole seconds.
    EXPECT_EQ(*text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n"
                     "<array>\n"
                     "\t<string>a&lt;b</string>\n"
                     "\t<date>2024-02-29T12:34:56Z</date>\n"
                     "</array>\n"
                     "</plist>\n");
}

TEST(PropertyList, ReadsWhatOtherWritersProduce) {
    // The input has a byte-order mark, CRLF, an XML comment and whitespace between elements. It
    // also has named and numeric character references, CDATA, self-closing empty elements, padded
    // integer text and base64 split over indented lines.
    const char* text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<!-- sizes -->\n"
                       "<plist version=\"1.0\">\n<dict>\n"
                       "  <key>name</key> <string>A &amp; B &#x263A; &#65;</string>\n"
                       "  <key>cdata</key><string><![CDATA[<raw> & ]]></string>\n"
                       "  <key>empty</key><string/>\n"
                       "  <key>width</key><integer> 768 </integer>\n"
                       "  <key>scale</key><real>2</real>\n"
                       "  <key>Lanscape</key><true/>\n"
                       "  <key>blob</key><data>\n\tAAEC\n\tAw==\n</data>\n"
                       "  <key>list</key><array/>\n"
                       "</dict>\n</plist>\n";
    auto parsed = PropertyList::parse(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().description();
    const sys::Dictionary& root = *parsed->dictionary();
    EXPECT_EQ(root.get("name"), Value("A & B \xE2\x98\xBA A"));
    EXPECT_EQ(root.get("cdata"), Value("<raw> & "));
    EXPECT_EQ(root.get("empty"), Value(""));
    EXPECT_EQ(root.get("width").int32Value(), 768);
    // "2" inside a real element stays a real rather than becoming an integer.
    EXPECT_TRUE(root.get("scale").isReal());
    EXPECT_EQ(root.get("Lanscape"), Value(true));
    EXPECT_EQ(root.get("blob"), Value(sys::Data{0, 1, 2, 3}));
    EXPECT_EQ(root.get("list"), Value(sys::Array{}));
}

TEST(PropertyList, DamagedInputAnswersAnError) {
    const std::string head = "<plist version=\"1.0\">";
    // Each body has one defect: it is empty, unclosed or mismatched, has a key without a value,
    // holds bad number, base64 or date text, or names an unknown element or entity. Others have a
    // zero character reference, a truncated UTF-8 sequence, content after the plist, or a comment
    // never closed.
    for (const std::string& body : {
             std::string(""),
             head,
             head + "<dict><key>a</key><string>x</string>",
             head + "<string>unterminated",
             head + "<dict><string>no key</string></dict></plist>",
             head + "<dict><key>a</key></dict></plist>",
             head + "<integer>12x</integer></plist>",
             head + "<integer></integer></plist>",
             head + "<real>1.2.3</real></plist>",
             head + "<data>AB$=</data></plist>",
             head + "<data>A</data></plist>",
             head + "<date>2024-13-01T00:00:00Z</date></plist>",
             head + "<date>yesterday</date></plist>",
             head + "<array><string>x</array></plist>",
             head + "<object/></plist>",
             head + "<string>&bogus;</string></plist>",
             head + "<string>&#0;</string></plist>",
             head + "<string>\xC3</string></plist>",
             head + "<string>a</string></plist><string>b</string>",
             head + "<!-- never closed",
         }) {
        auto parsed = PropertyList::parse(body);
        EXPECT_FALSE(parsed.ok()) << body;
        // The guard keeps error() from being read when the parse unexpectedly succeeded.
        if (!parsed) {
            EXPECT_EQ(parsed.error().domain, "PropertyList");
        }
    }
}

TEST(PropertyList, NestingIsBounded) {
    std::string deep;
    // 100000 open arrays, far past kMaxDepth, must be refused by the depth limit.
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    EXPECT_FALSE(PropertyList::parse(deep).ok());

    Value nested = sys::Array{};
    for (int i = 0; i < PropertyList::kMaxDepth + 5; ++i)
        nested = sys::Array{nested};
    // The writer enforces the same limit, here exceeded by five levels.
    EXPECT_FALSE(PropertyList::write(nested).ok());
}

TEST(PropertyList, StringsKeysAndEntriesPastTheLimitsAreRefused) {
    // With these limits, keys and strings of 4 bytes pass and 5 fail, and containers hold at most
    // 2 entries. The 12 base64 characters decode to 9 bytes yet pass, so data is not bound by the
    // string limit.
    const PropertyList::ParseLimits limits{.longestString = 4, .mostEntries = 2};
    auto document = [](const std::string& body) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
    };
    struct Case {
        std::string body;
        bool accepted;
    };
    const Case cases[] = {
        {"<dict><key>abcd</key><string>wxyz</string><key>b</key><true/></dict>", true},
        {"<array><string>a</string><data>AAAAAAAAAAAA</data></array>", true},
        {"<dict><key>abcde</key><true/></dict>", false},
        {"<array><string>vwxyz</string></array>", false},
        {"<array><true/><true/><true/></array>", false},
        {"<dict><key>a</key><true/><key>b</key><true/><key>c</key><true/></dict>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PropertyList::parse(document(c.body), limits).ok(), c.accepted) << c.body;
        // Without limits, every one of these bodies parses.
        EXPECT_TRUE(PropertyList::parse(document(c.body)).ok()) << "no limit unless asked";
    }
}

TEST(PropertyList, WhatIsWrittenReadsBackAtTheDepthLimit) {
    // Arrays nested `levels` deep, the innermost holding a string: the
    // string is an element of its own, so `levels` + 1 elements are nested.
    // Exactly what the reader takes is written, and it reads back equal.
    for (int levels : {PropertyList::kMaxDepth - 2, PropertyList::kMaxDepth - 1,
                       PropertyList::kMaxDepth, PropertyList::kMaxDepth + 1}) {
        Value nested("leaf");
        for (int i = 0; i < levels; ++i)
            nested = sys::Array{nested};
        const int elements = levels + 1;
        auto written = PropertyList::write(nested);
        // For example, kMaxDepth - 1 levels give exactly kMaxDepth elements, which must write and
        // read back equal. kMaxDepth levels give one element too many, which write refuses.
        ASSERT_EQ(written.ok(), elements <= PropertyList::kMaxDepth) << elements << " elements";
        if (!written) {
            EXPECT_NE(written.error().description().find("nesting too deep"), std::string::npos);
            continue;
        }
        auto parsed = PropertyList::parse(*written);
        ASSERT_TRUE(parsed.ok()) << elements << " elements: " << parsed.error().description();
        EXPECT_EQ(*parsed, nested);
    }
}

TEST(PropertyList, ValuesWithoutAnElementAreRefused) {
    for (const Value& value :
         {Value(), Value(sys::Point{}), Value(sys::Rect{}), Value(sys::Transform{}),
          Value(sys::Array{Value()}), Value("bell \x07"), Value("\xFF"), Value(sys::Date{1e300})}) {
        EXPECT_FALSE(PropertyList::write(value).ok()) << sys::typeName(value.type());
    }
}

TEST(Base64, EncodesAndDecodes) {
    struct Case {
        sys::Data bytes;
        const char* text;
    };
    // Zero to three input bytes cover padding of two, one and none; 0xFF 0xEE checks the two
    // non-alphanumeric letters.
    for (const auto& c : {Case{{}, ""}, Case{{'f'}, "Zg=="}, Case{{'f', 'o'}, "Zm8="},
                          Case{{'f', 'o', 'o'}, "Zm9v"}, Case{{0xFF, 0xEE}, "/+4="}}) {
        EXPECT_EQ(sys::base64Encode(c.bytes), c.text);
        EXPECT_EQ(sys::base64Decode(c.text), c.bytes);
    }
    EXPECT_EQ(sys::base64Decode("Zm8"), (sys::Data{'f', 'o'})); // padding may be left out
    // Refused: a lone character, padding after a full group, data after padding, too much padding,
    // and a byte outside the alphabet.
    for (const char* bad : {"Z", "Zm9v=", "Zg=a", "Zg===", "Z===", "Zm\x80v"})
        EXPECT_EQ(sys::base64Decode(bad), std::nullopt) << bad;
}

} // namespace
