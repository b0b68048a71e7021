/*
 * Tests lookup of localized strings from ".strings" tables in the resources folder, and the parser
 * underneath it. The fixture points the resources override at a fresh folder per test and clears
 * it afterwards. Each test writes its own tables there. A missing key, a missing table or a table
 * that fails to parse all answer the key itself.
 */
#include "platform/sys/Localized.h"

#include "platform/sys/Paths.h"
#include "platform/sys/StringsTable.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class LocalizedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own per test: tables are cached by path.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = sys::Paths::home() / "resources" / info->name();
        fs::create_directories(folder_);
        sys::Paths::setResourcesOverride(folder_);
    }
    void TearDown() override { sys::Paths::setResourcesOverride(std::nullopt); }

    void writeTable(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before any lookup reads it.
        std::ofstream(folder_ / (name + ".strings")) << text;
    }

    fs::path folder_;
};

TEST_F(LocalizedTest, HitsAndMisses) {
    // Both comment styles, spacing with or without blanks around "=", and escaped quote, newline
    // and backslash are all accepted.
    writeTable("Localizable", "/* Tools */\n"
                              "\"Brush\" = \"Brush\";\n"
                              "// the eraser\n"
                              "\"Eraser\"=\"Rubber\";\n"
                              "\"quote\" = \"say \\\"hi\\\"\\nthen \\\\ go\";\n");
    writeTable("helping", "\"tip.title\" = \"Layers\";");
    EXPECT_EQ(sys::localized("Eraser"), "Rubber");
    EXPECT_EQ(sys::localized("quote"), "say \"hi\"\nthen \\ go");
    EXPECT_EQ(sys::localized("Not There"), "Not There");
    EXPECT_EQ(sys::localized("tip.title", "helping"), "Layers");
    EXPECT_EQ(sys::localized("Eraser", "helping"), "Eraser");
    EXPECT_EQ(sys::localized("Eraser", "NoSuchTable"), "Eraser");
    // A table name that climbs out of the resources folder is not followed, so the key comes back
    // unchanged.
    EXPECT_EQ(sys::localized("Eraser", "../Localizable"), "Eraser");
}

TEST_F(LocalizedTest, TablesAreReadOnce) {
    writeTable("Localizable", "\"Done\" = \"Finished\";");
    EXPECT_EQ(sys::localized("Done"), "Finished");
    writeTable("Localizable", "\"Done\" = \"Changed\";");
    // The file changed on disk, but the table cached from the first read still answers.
    EXPECT_EQ(sys::localized("Done"), "Finished");
}

TEST_F(LocalizedTest, DamagedTableAnswersKeys) {
    // One missing semicolon fails the whole table, so even the well-formed first entry is not
    // served.
    writeTable("Localizable", "\"Done\" = \"Finished\"\n\"Back\" = ");
    EXPECT_EQ(sys::localized("Done"), "Done");
}

TEST(StringsTable, ErrorsNameTheLine) {
    for (const char* text : {"\"a\" = \"b\"", "\"a\" \"b\";", "\"a\" = \"b", "/* open",
                             "\"a\" = \"\\q\";", "a = \"b\";"}) {
        EXPECT_FALSE(sys::parseStringsTable(text).ok()) << text;
    }
    auto table = sys::parseStringsTable("\"a\" = \"1\";\n\n\"b\" = 2;");
    ASSERT_FALSE(table.ok());
    EXPECT_NE(table.error().description().find("line 3"), std::string::npos);
    EXPECT_TRUE(sys::parseStringsTable("").ok());
}

} // namespace
