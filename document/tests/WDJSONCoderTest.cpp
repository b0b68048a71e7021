/*
 * Checks how WDJSONCoder writes coded values as JSON text and reads them back. Tests compare
 * jsonString against exact text, then read text through decodeText, or through decodeRoot with a
 * file map of side files. Data over 256 bytes and data providers leave the text and go into that
 * map under plain names, and dataWithRootNamed adds the JSON itself. On reading, the "type" member
 * picks a class from the registry, and work that decoders dispatch is joined before the read
 * returns. Reads also enforce limits on counted-set totals and on layer and area counts. SetUp
 * registers CoderTestNode before every test, so its type name can always be rebuilt.
 */
#include "document/WDJSONCoder.h"

#include "base/WDColor.h"
#include "base/WDTypedData.h"
#include "brush/WDStampGenerator.h"
#include "document/tests/CoderTestNode.h"
#include "document/tests/MeetingPoint.h"
#include "platform/sys/CountedSet.h"
#include "platform/sys/Exception.h"
#include "platform/sys/JSON.h"

#include <gtest/gtest.h>

namespace {

// A stored object that hands one closure to its decoder; the closures of
// every such object of a read must meet.
class MeetingNode : public sys::Object, public WDCoding {
public:
    // Shared by every instance and read inside the dispatched closures, so it must point at a live
    // MeetingPoint for as long as a read of MeetingNode text is running.
    static inline MeetingPoint* meeting = nullptr;
    // Holds what arrive returned, set from the dispatched closure and checked only after the read
    // returns.
    bool met = false;

    // Maps the type name "MeetingNode" to a factory, which must be registered before any text
    // naming that type is decoded.
    static void registerClass() {
        sys::ClassRegistry::shared().registerClass("MeetingNode",
                                                   [] { return std::make_shared<MeetingNode>(); });
    }
    [[nodiscard]] std::string className() const override { return "MeetingNode"; }
    // Writes nothing, because the class is only used for reading.
    void encodeWithWDCoder(WDCoder&, bool) const override {}
    void updateWithWDDecoder(WDDecoder& decoder, bool) override {
        // shared_from_this needs the object to be owned by a shared_ptr, which the registered
        // factory provides. Capturing that pointer keeps the node alive while its closure runs
        // after this method has returned.
        auto self = std::static_pointer_cast<MeetingNode>(shared_from_this());
        decoder.dispatch([self] { self->met = meeting->arrive(); });
    }
};

class WDJSONCoderTest : public ::testing::Test {
protected:
    // Runs before each test, so CoderTestNode is registered again every time.
    void SetUp() override { CoderTestNode::registerClass(); }

    // Uses a fresh coder per call, so each case starts with empty text and no side files.
    static std::string written(const std::function<void(WDJSONCoder&)>& write) {
        WDJSONCoder coder;
        write(coder);
        return coder.jsonString();
    }

    // Sets every field away from its default so a round trip covers them all. The name holds a
    // quote, a newline and a backslash to exercise escaping. The 300-byte blob is over the
    // 256-byte inline limit and becomes a side file, and filling it with the count makes each
    // node's bytes differ.
    static std::shared_ptr<CoderTestNode> sampleNode(int32_t count) {
        auto node = std::make_shared<CoderTestNode>();
        node->count = count;
        node->weight = 0.25f;
        node->precise = 1.5;
        node->visible = true;
        node->name = "node \"" + std::to_string(count) + "\"\n\\";
        node->color = WDColor::colorWithHue(0.5, 0.25, 0.75, 1);
        node->origin = {1.5, -2};
        node->frame = {1, 2, 3, 4};
        node->size = {640, 480};
        node->transform = {1, 0, 0, 1, 10, 20};
        node->blob = sys::Data(300, static_cast<uint8_t>(count));
        return node;
    }
};

// Every case passes no key, so the value is written bare. With a key, a leading comma and "key":
// come first, as the counted-set test shows. Scalars use six fixed decimals, and an integer keeps
// only its low 32 bits, so 2^32+5 gives 5 and 2^31 gives -2147483648.
TEST_F(WDJSONCoderTest, ScalarFormsAndTheKeyRule) {
    struct Case {
        const char* what;
        std::function<void(WDJSONCoder&)> write;
        const char* text;
    } cases[] = {
        {"float", [](auto& c) { c.encodeFloat(0.1f, std::nullopt); }, "0.100000"},
        {"double", [](auto& c) { c.encodeDouble(2.0, std::nullopt); }, "2.000000"},
        {"integer", [](auto& c) { c.encodeInteger(-7, std::nullopt); }, "-7"},
        {"low 32 bits", [](auto& c) { c.encodeInteger((int64_t{1} << 32) + 5, std::nullopt); },
         "5"},
        {"sign bit", [](auto& c) { c.encodeInteger(int64_t{1} << 31, std::nullopt); },
         "-2147483648"},
        {"boolean", [](auto& c) { c.encodeBoolean(false, std::nullopt); }, "false"},
        {"absent string", [](auto& c) { c.encodeString(std::nullopt, std::nullopt); }, "null"},
        {"absent array", [](auto& c) { c.encodeArray(nullptr, std::nullopt); }, "null"},
        {"absent object", [](auto& c) { c.encodeObject(nullptr, std::nullopt, true); }, "null"},
        {"escapes", [](auto& c) { c.encodeString("q\"b\\n\n\x01", std::nullopt); },
         "\"q\\\"b\\\\n\\n\\u0001\""},
        {"point",
         [](auto& c) {
             // Geometry numbers are written in shortest form (1.5, 2), unlike encodeFloat and
             // encodeDouble, which always give six decimals.
             c.encodePoint({1.5, 2}, std::nullopt);
         },
         R"({"type":"point","x":1.5,"y":2})"},
        {"six digits",
         [](auto& c) {
             // Six significant digits: 1.23456789 becomes 1.23457, and 1e-7 keeps exponent form as
             // 1e-07.
             c.encodePoint({1.23456789, 1e-7}, std::nullopt);
         },
         R"({"type":"point","x":1.23457,"y":1e-07})"},
        {"size",
         [](auto& c) {
             c.encodeSize({640, 480}, std::nullopt);
         },
         R"({"type":"size","w":640,"h":480})"},
        {"rect",
         [](auto& c) {
             c.encodeRect({1, 2, 3, 4}, std::nullopt);
         },
         R"({"type":"rect","x":1,"y":2,"w":3,"h":4})"},
        {"transform",
         [](auto& c) {
             // A fractional translation such as 20.5 is kept as written, and whole values such as
             // 1 and 10 drop the decimal point.
             c.encodeTransform({1, 0, 0, 1, 10, 20.5}, std::nullopt);
         },
         R"({"type":"transform","a":1,"b":0,"c":0,"d":1,"tx":10,"ty":20.5})"},
        {"opaque black", [](auto& c) { c.encodeColor(WDColor::blackColor(), std::nullopt); },
         R"({"type":"color"})"},
        {"clear red",
         [](auto& c) { c.encodeColor(WDColor::colorWithRed(1, 0, 0, 0), std::nullopt); },
         R"({"type":"color","r":1,"a":0})"},
        {"coded colour",
         [](auto& c) {
             // Written through the colour's own coding, this gives type "WDColor" with h, s, b, a
             // at six decimals. The "color" form above instead omits components at their defaults:
             // opaque black writes no components, and clear red writes only r:1 and a:0.
             c.encodeObject(WDColor::colorWithHue(0.5, 0.25, 1, 1), std::nullopt, false);
         },
         R"({"type":"WDColor","h":0.500000,"s":0.250000,"b":1.000000,"a":1.000000})"},
        {"numbers by kind",
         [](auto& c) {
             // Elements are written by stored kind, and this list shows integer 1, integer 0 and
             // double 1.0 all written as booleans. Only 2.5 and 7 stay numbers.
             const sys::Array numbers{1, 0, 2.5, 7, 1.0, sys::Value(true)};
             c.encodeArray(&numbers, std::nullopt);
         },
         "[true,false,2.500000,7,true,true]"},
        {"members after empty containers",
         [](auto& c) {
             // Empty containers and a null member must not upset the commas between the members
             // that follow them.
             const sys::Dictionary members{
                 {"a", sys::Array{}}, {"b", sys::Dictionary{}}, {"c", "x"}, {"d", sys::Value()}};
             c.encodeDictionary(&members, std::nullopt);
         },
         R"({"a":[],"b":{},"c":"x","d":null})"},
    };
    // The case label is printed with any mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(written(c.write), c.text) << c.what;
}

TEST_F(WDJSONCoderTest, StringsSurviveAStandardParse) {
    // Holds a quote, a backslash, a newline, a tab and control byte 0x1f, and is used as both key
    // and value so that escaping of keys is checked too.
    const std::string tricky = "quote \" backslash \\ line\nfeed \t tab \x1f unit";
    WDJSONCoder coder;
    const sys::Dictionary members{{tricky, tricky}};
    coder.encodeDictionary(&members, std::nullopt);
    // A separate coder reads the text, so nothing carries over from the writer.
    const sys::Value read = WDJSONCoder().decodeText(coder.jsonString());
    ASSERT_TRUE(read.dictionary());
    EXPECT_EQ(read.dictionary()->get(tricky), sys::Value(tricky));
}

// Two adds of black and one of white give two members, with counts 2 and 1.
TEST_F(WDJSONCoderTest, CountedSetWritesEachMemberWithItsCount) {
    sys::CountedSet set;
    set.add(WDColor::blackColor());
    set.add(WDColor::blackColor());
    set.add(WDColor::whiteColor());
    // With a key, the text starts with a comma and the key. Each member is followed by its count:
    // 2 is written as 2, while a count of 1 is written as true.
    const std::string text = written([&](auto& c) { c.encodeCountedSet(&set, "colors"); });
    const std::string black =
        R"({"type":"WDColor","h":0.000000,"s":0.000000,"b":0.000000,"a":1.000000})";
    const std::string white =
        R"({"type":"WDColor","h":0.000000,"s":0.000000,"b":1.000000,"a":1.000000})";
    EXPECT_EQ(text, R"(,"colors":{"type":"NSCountedSet","objects":[)" + black + ",2," + white +
                        ",true]}");

    WDJSONCoder reader;
    // The set is written again without a key so that the text is a complete root value.
    const sys::Value root =
        reader.decodeText(written([&](auto& c) { c.encodeCountedSet(&set, std::nullopt); }));
    auto read = root.objectAs<sys::CountedSet>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 2u);
    // A count written as 2 reads back as 2, and the true after white reads back as 1.
    EXPECT_EQ(read->countFor(*WDColor::blackColor()), 2u);
    EXPECT_EQ(read->countFor(*WDColor::whiteColor()), 1u);
}

TEST_F(WDJSONCoderTest, DataUpTo256BytesIsInlineAndLargerBecomesSideFiles) {
    WDJSONCoder coder;
    // 256 bytes stays inline as base64, while 257 and 1000 bytes go out as binary side files.
    const sys::Data small(256, 1), large(257, 2), larger(1000, 3);
    const sys::Dictionary root{{"small", small}};
    coder.encodeDictionary(&root, std::nullopt);
    coder.encodeData(&large, "image", "image/png");
    coder.encodeData(&larger, "image", "image/png");
    // The slashes in this key become underscores in the src name, and no media type means no
    // extension is added.
    coder.encodeData(&large, "../escape/", std::nullopt);
    const std::string text = coder.jsonString();
    EXPECT_NE(text.find(R"("small":{"type":"data","encoding":"base64","data":[")"),
              std::string::npos);
    EXPECT_NE(
        text.find(
            R"("image":{"type":"data","encoding":"binary","content-type":"image/png","src":"image.png"})"),
        std::string::npos);
    EXPECT_NE(text.find(R"("src":"image2.png")"), std::string::npos);
    EXPECT_NE(text.find(R"("src":".._escape_")"), std::string::npos);
    // The file map is keyed by src name and holds the three out-of-line buffers, but not the
    // inline one.
    const auto files = coder.binaryData();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(*files.at("image.png")->data(), large);
    EXPECT_EQ(*files.at("image2.png")->data(), larger);
    EXPECT_EQ(files.at("image.png")->mediaType(), "image/png");
    // Numbering carries on after image.png and image2.png, while a prefix not used yet gets no
    // number.
    EXPECT_EQ(coder.uniqueFilenameWithPrefix("image", ".png"), "image3.png");
    EXPECT_EQ(coder.uniqueFilenameWithPrefix("thumbnail", ".png"), "thumbnail.png");
}

TEST_F(WDJSONCoderTest, EmptyDataIsOneEmptyLineAndReadsBackEmpty) {
    const sys::Data empty;
    const std::string text =
        written([&](auto& c) { c.encodeData(&empty, std::nullopt, std::nullopt); });
    // Empty data is still written inline, as a base64 list holding a single empty line.
    EXPECT_EQ(text, R"({"type":"data","encoding":"base64","data":[""]})");
    EXPECT_EQ(WDJSONCoder().decodeText(text), sys::Value(sys::Data{}));
}

// A provider with a plain uuid is stored under that uuid. One without a uuid takes its key plus
// the extension for its media type, giving "thumbnail.png". The "../x" provider ends up under its
// key, "other", without an extension because it has no media type.
TEST_F(WDJSONCoderTest, DataProvidersAreNamedByTheirIdentifier) {
    WDJSONCoder coder;
    auto layer = WDTypedData::dataMediaTypeCompressUuidIsSaved(
        std::make_shared<const sys::Data>(10, 1), std::string("image/x-daubery-layer"), true,
        std::string("Layer-ID"), 2);
    auto image = WDTypedData::dataMediaType(std::make_shared<const sys::Data>(10, 2),
                                            std::string("image/png"));
    auto hostile = WDTypedData::dataMediaTypeCompressUuidIsSaved(
        std::make_shared<const sys::Data>(1, 3), std::nullopt, false, std::string("../x"), 0);
    coder.encodeDataProvider(layer, std::nullopt);
    coder.encodeDataProvider(image, "thumbnail");
    coder.encodeDataProvider(hostile, "other");
    // Returns the side files together with the JSON text, which is stored under the given name as
    // application/json.
    const auto files = coder.dataWithRootNamed("painting.json");
    EXPECT_EQ(files.at("Layer-ID"), layer);
    EXPECT_EQ(files.at("thumbnail.png"), image);
    EXPECT_EQ(files.at("other"), hostile);
    EXPECT_EQ(files.at("painting.json")->mediaType(), "application/json");
    // No stored name may contain a slash.
    for (const auto& [name, provider] : files)
        EXPECT_EQ(name.find('/'), std::string::npos);
}

// The provider is encoded from dispatched work, yet both its src in the text and its entry in the
// map must be present once dataWithRootNamed returns.
TEST_F(WDJSONCoderTest, SideFilesWrittenByDispatchedWorkAreInTheFileMap) {
    WDJSONCoder coder;
    auto layer = WDTypedData::dataMediaTypeCompressUuidIsSaved(
        std::make_shared<const sys::Data>(10, 1), std::string("image/x-daubery-layer"), false,
        std::string("Layer-ID"), 0);
    coder.encodeString("painting", "type");
    // The coder is captured by reference, so it must outlive the dispatched work; the test relies
    // on dataWithRootNamed having run it.
    coder.dispatch([&coder, layer] { coder.encodeDataProvider(layer, "pixels"); });
    const auto files = coder.dataWithRootNamed("painting.json");
    EXPECT_NE(coder.jsonString().find(R"("src":"Layer-ID")"), std::string::npos);
    ASSERT_TRUE(files.contains("Layer-ID"));
    EXPECT_EQ(files.at("Layer-ID"), layer);
}

// Each object's hand-off keeps running while the next objects are read, and
// the read returns once all of them have finished.
TEST_F(WDJSONCoderTest, AReadDecodesItsObjectsSideBySideAndJoinsThemBeforeReturning) {
    MeetingNode::registerClass();
    // The 3 matches the three MeetingNode entries in the text below.
    MeetingPoint meeting(3);
    MeetingNode::meeting = &meeting;
    const sys::Value read =
        WDJSONCoder().decodeText(R"([{"type":"MeetingNode"},{"type":"MeetingNode"},)"
                                 R"({"type":"MeetingNode"}])");
    // Cleared once the read has joined every closure, so no closure is left using the local
    // meeting point.
    MeetingNode::meeting = nullptr;
    ASSERT_TRUE(read.array());
    ASSERT_EQ(read.array()->size(), 3u);
    // All three flags being true shows each closure ran before decodeText returned.
    for (const auto& value : *read.array())
        EXPECT_TRUE(value.objectAs<MeetingNode>()->met);
}

TEST_F(WDJSONCoderTest, MediaTypesAndExtensions) {
    // Known types map to a dotted extension, and an unknown vendor type maps to an empty string.
    EXPECT_EQ(WDJSONCoder::extensionForType("image/jpeg"), ".jpg");
    EXPECT_EQ(WDJSONCoder::extensionForType("application/json"), ".json");
    EXPECT_EQ(WDJSONCoder::extensionForType("image/x-daubery-layer"), "");
    // typeForExtension takes a file name and returns an empty optional when there is no extension,
    // as with "layer".
    EXPECT_EQ(WDJSONCoder::typeForExtension("thumbnail.png"), "image/png");
    EXPECT_EQ(WDJSONCoder::typeForExtension("shape.svg"), "image/svg");
    EXPECT_FALSE(WDJSONCoder::typeForExtension("layer"));
}

TEST_F(WDJSONCoderTest, ObjectGraphRoundTripsThroughTextAndSideFiles) {
    auto root = sampleNode(1);
    auto child = sampleNode(2);
    // Three bytes stay inline and the child's colour and name are null, so inline data and absent
    // values go through the same read as the side files.
    child->blob = sys::Data{9, 8, 7};
    child->color = nullptr;
    child->name.reset();
    root->children = {child, sampleNode(3), "text", sys::Dictionary{{"k", 4}}, 2.5};

    WDJSONCoder writer;
    writer.encodeObject(root, std::nullopt, true);
    const auto files = writer.dataWithRootNamed("root.json");
    // The side files are the 300-byte blobs of the root and of sampleNode(3), numbered in the
    // order they were written.
    EXPECT_TRUE(files.contains("image.png"));
    EXPECT_TRUE(files.contains("image2.png"));

    // decodeRoot reads the named JSON file from the map and resolves each src against that same
    // map.
    auto read = WDJSONCoder().decodeRoot("root.json", files).objectAs<CoderTestNode>();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(*root));
    EXPECT_EQ(read->name, "node \"1\"\n\\");
    ASSERT_EQ(read->children.size(), 5u);
    // An absent name reads back absent, not as an empty string.
    EXPECT_FALSE(read->children[0].objectAs<CoderTestNode>()->name);
}

TEST_F(WDJSONCoderTest, ObjectGraphIsWrittenInTheExactTextForms) {
    auto root = std::make_shared<CoderTestNode>();
    root->count = 3;
    root->weight = 0.25f;
    root->precise = 1.5;
    root->visible = true;
    root->name = "a\"b";
    root->color = WDColor::colorWithHue(0.5, 0.25, 0.75, 1);
    root->origin = {1.5, -2};
    root->frame = {1, 2, 3, 4};
    root->size = {640, 480};
    root->transform = {1, 0, 0, 1, 10, 20};
    root->blob = sys::Data(300, 1);
    auto child = std::make_shared<CoderTestNode>();
    child->count = -2;
    child->transform = {1, 0, 0, 1, 0, 0};
    // At 257 bytes this blob goes out of line as image2.png, after the root's own image.png,
    // because the root's fields are written before its children.
    child->blob = sys::Data(257, 2);
    // The 1 and 0 here are written as true and false, as the expected text shows.
    root->children = {child, 1, 0, 2.5, 7};

    WDJSONCoder writer;
    writer.encodeObject(root, std::nullopt, true);
    const std::string childText =
        R"({"type":"CoderTestNode","count":-2,"weight":0.000000,"precise":0.000000,)"
        R"("visible":false,"name":null,"color":null,"origin":{"type":"point","x":0,"y":0},)"
        R"("frame":{"type":"rect","x":0,"y":0,"w":0,"h":0},"size":{"type":"size","w":0,"h":0},)"
        R"("transform":{"type":"transform","a":1,"b":0,"c":0,"d":1,"tx":0,"ty":0},)"
        R"("image":{"type":"data","encoding":"binary","content-type":"image/png",)"
        R"("src":"image2.png"},"children":[]})";
    EXPECT_EQ(writer.jsonString(),
              R"({"type":"CoderTestNode","count":3,"weight":0.250000,"precise":1.500000,)"
              R"("visible":true,"name":"a\"b",)"
              R"("color":{"type":"WDColor","h":0.500000,"s":0.250000,"b":0.750000,"a":1.000000},)"
              R"("origin":{"type":"point","x":1.5,"y":-2},)"
              R"("frame":{"type":"rect","x":1,"y":2,"w":3,"h":4},)"
              R"("size":{"type":"size","w":640,"h":480},)"
              R"("transform":{"type":"transform","a":1,"b":0,"c":0,"d":1,"tx":10,"ty":20},)"
              R"("image":{"type":"data","encoding":"binary","content-type":"image/png",)"
              R"("src":"image.png"},"children":[)" +
                  childText + R"(,true,false,2.500000,7]})");

    const auto files = writer.dataWithRootNamed("root.json");
    // The map holds root.json and the two images.
    EXPECT_EQ(files.size(), 3u);
    auto read = WDJSONCoder().decodeRoot("root.json", files).objectAs<CoderTestNode>();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->children.size(), 5u);
    EXPECT_TRUE(read->children[0].objectAs<CoderTestNode>()->isEqual(*child));
    // 1 and 0 come back as the truth values they were written as.
    EXPECT_EQ(read->children[1], sys::Value(true));
    EXPECT_EQ(read->children[2], sys::Value(false));
    EXPECT_EQ(read->children[3], sys::Value(2.5));
    EXPECT_EQ(read->children[4], sys::Value(7));
    // The children are swapped for the written ones so that this check covers the other fields,
    // since 1 and 0 came back as booleans.
    read->children = root->children;
    EXPECT_TRUE(read->isEqual(*root));
}

TEST_F(WDJSONCoderTest, CopyAndUpdate) {
    auto source = sampleNode(5);
    source->children = {sampleNode(6)};
    // A deep copy is a new object equal to the source, whereas a shallow copy comes back with no
    // children.
    auto deep = std::dynamic_pointer_cast<CoderTestNode>(WDJSONCoder::copy(source, true));
    ASSERT_TRUE(deep);
    EXPECT_NE(deep, source);
    EXPECT_TRUE(deep->isEqual(*source));
    auto shallow = std::dynamic_pointer_cast<CoderTestNode>(WDJSONCoder::copy(source, false));
    ASSERT_TRUE(shallow);
    EXPECT_TRUE(shallow->children.empty());

    CoderTestNode target;
    target.children = {"kept"};
    // update copies the source's fields into the target but leaves the target's children as they
    // were.
    WDJSONCoder::update(target, *source);
    EXPECT_EQ(target.count, 5);
    EXPECT_EQ(target.name, source->name);
    EXPECT_EQ(target.children, sys::Array{"kept"});
}

TEST_F(WDJSONCoderTest, UnknownClassesAndBadTextRaiseNamedExceptions) {
    struct Case {
        const char* text;
        const char* name;
        const char* reason;
    } cases[] = {
        {R"({"type":"NoSuchClass"})", "Unknown Class", "Type is not supported: NoSuchClass"},
        {R"([1,{"a":{"type":"Object"}}])", "Unknown Class", "Type is not supported: Object"},
        {R"({"type":7})", "Unknown Class", nullptr},
        {R"({"a":)", "Error in JSON data", nullptr},
        {"", "Error in JSON data", nullptr},
    };
    for (const auto& c : cases) {
        try {
            (void)WDJSONCoder().decodeText(c.text);
            // Reached only if the read did not throw.
            ADD_FAILURE() << c.text;
        } catch (const sys::Exception& error) {
            EXPECT_EQ(error.name(), c.name) << c.text;
            // The reason is checked only where a case gives one.
            if (c.reason) {
                EXPECT_EQ(error.reason(), c.reason);
            }
        }
    }
    // An empty map has no root file, so the read throws.
    EXPECT_THROW((void)WDJSONCoder().decodeRoot("painting.json", {}), sys::Exception);
}

TEST_F(WDJSONCoderTest, OldClassNamesReadAsTheirSuccessors) {
    // "PXWet" names the wet watercolour definition, whose class is spelt with a capital C.
    auto read =
        WDJSONCoder().decodeText(R"({"type":"PXWet","seed":3})").objectAs<WDStampGenerator>();
    ASSERT_TRUE(read);
    // The old name is replaced by its successor's class, and the other members are still read into
    // it.
    EXPECT_EQ(read->className(), "PXWaterColorWet");
    EXPECT_EQ(read->seed(), 3u);
}

TEST_F(WDJSONCoderTest, TypedValuesRead) {
    WDJSONCoder reader;
    auto color = [&](const char* text) { return reader.decodeText(text).objectAs<WDColor>(); };
    // A "color" with no components reads as opaque black.
    auto black = color(R"({"type":"color"})");
    ASSERT_TRUE(black);
    EXPECT_TRUE(black->isEqual(*WDColor::blackColor()));
    EXPECT_EQ(color(R"({"type":"color","a":0.5})")->alpha(), 0.5);
    // Out-of-range components are clamped, so r 7 gives 1 and g -1 gives 0.
    auto clamped = color(R"({"type":"color","r":7,"g":-1,"a":"2"})");
    EXPECT_FLOAT_EQ(clamped->red(), 1);
    EXPECT_FLOAT_EQ(clamped->green(), 0);
    EXPECT_EQ(clamped->alpha(), 1);

    // The coded form clamps too: hue 1.5 becomes 1 and alpha -0.2 becomes 0, while the string
    // "0.25" reads as the number.
    auto coded = reader.decodeText(R"({"type":"WDColor","h":1.5,"s":0.5,"b":"0.25","a":-0.2})")
                     .objectAs<WDColor>();
    ASSERT_TRUE(coded);
    EXPECT_EQ(coded->hue(), 1);
    EXPECT_EQ(coded->saturation(), 0.5);
    EXPECT_EQ(coded->brightness(), 0.25);
    EXPECT_EQ(coded->alpha(), 0);

    // Point coordinates are read into floats, so the comparison uses 1.23456789f.
    EXPECT_EQ(reader.decodeText(R"({"type":"point","x":1.23456789,"y":2})"),
              sys::Value(sys::Point{1.23456789f, 2}));
    // A missing h reads as 0.
    EXPECT_EQ(reader.decodeText(R"({"type":"size","w":3})"), sys::Value(sys::Size{3, 0}));
    // The base64 lines are decoded in order and joined into one buffer.
    EXPECT_EQ(reader.decodeText(R"({"type":"data","data":["TWFu","TWE="]})"),
              sys::Value(sys::Data{'M', 'a', 'n', 'M', 'a'}));

    auto set =
        reader
            .decodeText(
                R"({"type":"NSCountedSet","objects":[{"type":"color"},true,{"type":"color","r":1},99999999999]})")
            .objectAs<sys::CountedSet>();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->countFor(*WDColor::blackColor()), 1u);
    // The total over all members is capped at 65536. Black took 1 via true, so red's 99999999999
    // is cut to the 65535 that remain.
    EXPECT_EQ(set->countFor(*WDColor::redColor()), 65535u) << "what the first member left";
}

// Counts how often its bytes are asked for: a side file that is never read
// was never inflated.
class CountingProvider : public WDDataProvider {
public:
    [[nodiscard]] std::shared_ptr<const sys::Data> data() const override {
        // Counts every request; the counter is mutable because data() is const.
        ++reads;
        return std::make_shared<const sys::Data>(16, 0);
    }
    [[nodiscard]] int32_t isSaved() const override { return 0; }
    [[nodiscard]] std::optional<std::string> mediaType() const override { return std::nullopt; }
    // This uuid matches the "pixels" key in the file maps below.
    [[nodiscard]] std::optional<std::string> uuid() const override { return "pixels"; }
    mutable int reads = 0;
};

// Joins count copies with commas and no leading comma, so a count of 0 gives an empty string.
std::string repeated(const std::string& element, size_t count) {
    std::string list;
    for (size_t i = 0; i < count; ++i)
        list += (i ? "," : "") + element;
    return list;
}

// Eleven is already too many layers or areas, whether they sit in layers, in areas, in an
// unrelated list such as penPaths, or in a bare top-level list. Each case must fail with "Error in
// JSON data" without ever asking the pixels provider for bytes.
TEST_F(WDJSONCoderTest, MoreLayersOrAreasThanAPaintingHoldsAreRefusedBeforeAnyPixelIsRead) {
    const std::string layer =
        R"({"type":"WDLayer","uuid":"l","layerImage":{"type":"data","encoding":"binary","src":"pixels"}})";
    const std::string area =
        R"({"type":"WDArea","uuid":"a","imageData":{"type":"data","encoding":"binary","src":"pixels"}})";
    const std::string painting =
        R"({"type":"WDPainting","dimensions":{"type":"size","w":8,"h":8},)";
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"eleven layers", painting + R"("layers":[)" + repeated(layer, 11) + "]}"},
        {"eleven areas", painting + R"("layers":[],"areas":[)" + repeated(layer, 11) + "]}"},
        {"layers hidden in another list",
         painting + R"("penPaths":[)" + repeated(layer, 300) + "]}"},
        {"a list of layers and areas", "[" + repeated(layer, 15) + "," + repeated(area, 15) + "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh provider per case starts its count at zero.
        auto pixels = std::make_shared<CountingProvider>();
        WDJSONCoder::FileMap files{
            {"pixels", pixels},
            {"painting.json", WDTypedData::dataMediaType(
                                  std::make_shared<const sys::Data>(c.text.begin(), c.text.end()),
                                  std::string("application/json"))}};
        WDJSONCoder reader;
        try {
            (void)reader.decodeRoot("painting.json", files);
            ADD_FAILURE() << "read without complaint";
        } catch (const sys::Exception& error) {
            EXPECT_EQ(error.name(), "Error in JSON data");
        }
        // Waits for any dispatched work, so a zero count below means no read happened at all, not
        // merely none yet.
        reader.waitForQueue();
        EXPECT_EQ(pixels->reads, 0) << "no side file was inflated";
    }
}

// The cap is 65536: the first member takes 60000, the second gets the 5536 left of its 9000, and
// every later member gets nothing and is not added.
TEST_F(WDJSONCoderTest, ACountedSetHoldsAtMostAFixedTotalOverAllItsMembers) {
    // Two thousand members, each counted a billion times: capped overall,
    // earlier members first.
    std::string pairs = R"({"type":"color","r":0.5},60000,{"type":"color","g":0.5},9000)";
    for (int i = 0; i < 2000; ++i)
        pairs += R"(,{"type":"color","b":)" + std::to_string((i + 1) / 2001.0) + "},1000000000";
    auto set = WDJSONCoder()
                   .decodeText(R"({"type":"NSCountedSet","objects":[)" + pairs + "]}")
                   .objectAs<sys::CountedSet>();
    ASSERT_TRUE(set);
    // Adds up the counts over every member.
    size_t total = 0;
    for (const auto& member : set->allObjects())
        total += set->countFor(*member);
    EXPECT_EQ(total, 65536u);
    EXPECT_EQ(set->countFor(*WDColor::colorWithRed(0.5, 0, 0, 1)), 60000u);
    EXPECT_EQ(set->countFor(*WDColor::colorWithRed(0, 0.5, 0, 1)), 5536u);
    EXPECT_EQ(set->size(), 2u) << "nothing is left for later members";
}

TEST_F(WDJSONCoderTest, SideFilesAreLookedUpOnlyByPlainNames) {
    WDJSONCoder::FileMap files;
    auto provider = WDTypedData::dataMediaType(std::make_shared<const sys::Data>(3, 1),
                                               std::string("image/png"));
    files["image.png"] = provider;
    files["root.json"] = WDTypedData::dataMediaType(
        std::make_shared<const sys::Data>(sys::Data{'[', ']'}), std::string("application/json"));
    WDJSONCoder reader;
    auto read = [&](const char* text) {
        // reconstruct takes already-parsed JSON and resolves src names against the given map.
        return reader.reconstruct(*sys::JSON::parse(text), &files);
    };
    // A plain name that is present returns the very provider stored in the map.
    EXPECT_EQ(read(R"({"type":"data","src":"image.png"})").objectAs<WDDataProvider>(), provider);
    for (const char* text :
         {R"({"type":"data","src":"missing.png","content-type":"image/png"})",
          R"({"type":"data","src":"../image.png","content-type":"image/png"})"}) {
        // A missing name, or one with a path part, still yields a provider, carrying the content
        // type from the text and empty data. The "../image.png" case does not reach image.png.
        auto missing = read(text).objectAs<WDDataProvider>();
        ASSERT_TRUE(missing) << text;
        EXPECT_EQ(missing->mediaType(), "image/png");
        EXPECT_TRUE(missing->data()->empty());
    }
    // The root file holds "[]", which reads as an empty array.
    EXPECT_EQ(reader.decodeRoot("root.json", files), sys::Value(sys::Array{}));
}

} // namespace
