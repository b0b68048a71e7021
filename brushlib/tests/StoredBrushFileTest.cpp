// Brushes of every definition group written to a file as a painting keeps
// them, read back and written again: the text must not change, and stored
// class names (old ones too) must lead to their definitions.

#include "brush/WDBrush.h"
#include "brushlib/PXBrushDefinition.h"
#include "document/CodedClasses.h"
#include "document/WDJSONCoder.h"
#include "platform/sys/Exception.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a brush from the named definition's generator and lets that generator configure it; the
// name must be one PXBrushDefinition knows, since the generator is used without a check.
std::shared_ptr<WDBrush> configuredBrush(const std::string& className) {
    auto generator = PXBrushDefinition::generatorWithClassName(className);
    auto brush = WDBrush::brushWithGenerator(generator);
    generator->configureBrush(*brush);
    return brush;
}

// Wraps the brushes under a "brushes" key in a root dictionary, the form the file stores, and
// returns the JSON text.
std::string written(const sys::Array& brushes) {
    sys::Dictionary root{{"brushes", sys::Value(brushes)}};
    WDJSONCoder writer;
    writer.encodeDictionary(&root, std::nullopt);
    return writer.jsonString();
}

// Returns an empty array when the text has no top-level dictionary, or when its "brushes" entry is
// missing or not an array, so callers only need to check the size.
sys::Array readBrushes(const std::string& text) {
    const auto value = WDJSONCoder().decodeText(text);
    const auto* root = value.dictionary();
    if (!root) return {};
    const auto* found = root->find("brushes");
    if (!found || !found->array()) return {};
    return *found->array();
}

// Writes one configured PXWatercolorWeti brush, swaps the first quoted occurrence of that class
// name in the text for the given stored name, and reads it back; this returns null unless exactly
// one brush comes back.
std::shared_ptr<WDStampGenerator> generatorRead(const std::string& storedClassName) {
    auto brush = configuredBrush("PXWatercolorWeti");
    std::string text = written({sys::Value(brush)});
    const std::string stored = "\"PXWatercolorWeti\"";
    const auto at = text.find(stored);
    EXPECT_NE(at, std::string::npos);
    text.replace(at, stored.size(), "\"" + storedClassName + "\"");
    const auto read = readBrushes(text);
    if (read.size() != 1) return nullptr;
    auto readBrush = read[0].objectAs<WDBrush>();
    return readBrush ? readBrush->generator() : nullptr;
}

} // namespace

// One brush from each definition group (22 names) goes through a real file, so the check covers
// the disk write and read as well as encoding.
TEST(StoredBrushFileTest, BrushesOfEveryGroupReadAndWriteBackUnchanged) {
    registerCodedClasses();
    sys::Array brushes;
    for (const char* name :
         {"PXGrainPencil",   "PXFenbi",      "PXWritingKiii",  "PXWritingBii",
          "PXWaterColorWet", "PXPlaydoh",    "PXWatercolorCv", "PXWatercolorZi",
          "PXQibi",          "PXPowderWv",   "PXPattern0",     "PXPattern47",
          "PXSmudge",        "PXShapeBrush", "PXRulerBrush",   "PXWatercolorWetwiii",
          "PXSmear",         "PXMakerTwo",   "PXText",         "PXGangbiAll",
          "PXPatternBrush",  "PXDashLine"})
        brushes.emplace_back(configuredBrush(name));
    const auto file = sys::Paths::temporary() / "brushes.json";
    const std::string first = written(brushes);
    ASSERT_FALSE(sys::FileIO::writeAtomically(file, first));
    const auto stored = sys::FileIO::read(file);
    ASSERT_TRUE(stored);
    const auto read = readBrushes(*stored);
    // Reading keeps the stored order, which is what lets each read brush be compared with the
    // original at the same index.
    ASSERT_EQ(read.size(), brushes.size());
    for (size_t i = 0; i < read.size(); ++i) {
        auto original = brushes[i].objectAs<WDBrush>();
        auto back = read[i].objectAs<WDBrush>();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->generator()->className(), original->generator()->className());
        EXPECT_EQ(back->generator()->brushType(), original->generator()->brushType());
        EXPECT_EQ(back->generator()->seed(), original->generator()->seed());
    }
    // Encoding the read brushes again must give the first text byte for byte, so any field lost,
    // added or reordered during reading fails here.
    EXPECT_EQ(written(read), first);
}

TEST(StoredBrushFileTest, StoredClassNamesLeadToTheirDefinitions) {
    registerCodedClasses();
    // An old stored name resolves to the current PXWatercolorWeti definition with its own type and
    // images, and writing it again uses only the current name.
    auto edge = generatorRead("PXShuicaiEdge");
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->className(), "PXWatercolorWeti");
    EXPECT_EQ(edge->brushType(), 153);
    EXPECT_EQ(edge->imageNames(), (std::vector<std::string>{"Paint.fill.4.blur", "PaintMat3"}));
    const std::string again = written({sys::Value(WDBrush::brushWithGenerator(edge))});
    EXPECT_NE(again.find("\"PXWatercolorWeti\""), std::string::npos);
    EXPECT_EQ(again.find("PXShuicaiEdge"), std::string::npos);

    auto wet = generatorRead("PXWet");
    ASSERT_TRUE(wet);
    EXPECT_EQ(wet->className(), "PXWaterColorWet");
    EXPECT_EQ(wet->brushType(), 152);

    // This name is not among the brushes written above, yet it still resolves by its stored name
    // alone, here to type 178.
    auto late = generatorRead("PXWatercolorWetvvvviv");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->brushType(), 178);

    auto text = generatorRead("PXText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->brushType(), 2070);
    EXPECT_EQ(text->name(), std::nullopt);

    // An older name can resolve to a class other than the one that was written, here
    // PXWatercolorDry.
    auto older = generatorRead("PXShuicai");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->className(), "PXWatercolorDry");
}

TEST(StoredBrushFileTest, AnUnknownClassNameIsACaughtError) {
    registerCodedClasses();
    // An unknown stored name makes the read throw sys::Exception named "Unknown Class"; the
    // exception passes through generatorRead before any null result, so reaching FAIL means no
    // throw happened.
    try {
        (void)generatorRead("PXWatercolorWetvvvvvv");
        FAIL() << "read a class that does not exist";
    } catch (const sys::Exception& error) {
        EXPECT_EQ(error.name(), "Unknown Class");
    }
}
