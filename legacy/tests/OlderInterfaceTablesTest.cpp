// The property lists the older interface reads from the bundle.

#include "legacy/WDImportController.h"
#include "legacy/WDPaintingSizeController.h"
#include "platform/gfx/Image.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"

#include <gtest/gtest.h>

namespace {

// Reads and parses a property list from the resources folder. A missing or unparsable file records
// a failure naming it and yields an empty value, which the callers' ASSERTs then stop on.
sys::Value readTable(const std::string& file) {
    const auto text = sys::FileIO::read(sys::Paths::resources() / file);
    EXPECT_TRUE(text) << file;
    if (!text) return {};
    auto parsed = sys::PropertyList::parse(*text);
    EXPECT_TRUE(parsed) << file;
    return parsed ? *parsed : sys::Value();
}

TEST(OlderInterfaceTables, SizePresetsFitTheLargestPaintingWithOneCustomEntry) {
    // Both size tables must meet the same rules, and SCOPED_TRACE names the file in any failure.
    for (const char* file : {"DocSizes.plist", "DocSizes_LowRes.plist"}) {
        SCOPED_TRACE(file);
        const sys::Value list = readTable(file);
        ASSERT_NE(list.array(), nullptr);
        ASSERT_FALSE(list.array()->empty());
        int custom = 0;
        for (const sys::Value& entry : *list.array()) {
            const sys::Dictionary* d = entry.dictionary();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(d->find("Name") && d->find("Name")->string());
            // The custom entry carries no sizes and is only counted. Every other entry needs a
            // Width and a Height, each from 64 up to the painting's largest side.
            if (d->contains("Custom")) {
                ++custom;
                continue;
            }
            for (const char* side : {"Width", "Height"}) {
                const auto value = d->find(side) ? d->find(side)->int64Value() : std::nullopt;
                ASSERT_TRUE(value) << side;
                EXPECT_GE(*value, 64);
                EXPECT_LE(*value, int64_t(WDPaintingSizeController::kMaxDimension));
            }
        }
        // Exactly one custom entry per table.
        EXPECT_EQ(custom, 1);
    }
}

TEST(OlderInterfaceTables, ImportFormatsAreTheDecodablePictures) {
    const auto& decodable = gfx::Image::decodableExtensions();
    // The import formats must be the image decoder's extensions, compared as sets, so order and
    // duplicates don't matter.
    EXPECT_EQ(WDImportController::supportedImageFormats(),
              std::set<std::string>(decodable.begin(), decodable.end()));
    // The cases show extensions matched without regard to case, "daubery" among them, while "psd",
    // "ttf" and an empty extension are refused.
    struct Case {
        const char* extension;
        bool importable;
    } cases[] = {{"png", true},     {"PNG", true},  {"jpg", true},  {"daubery", true},
                 {"DAUBERY", true}, {"psd", false}, {"ttf", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(WDImportController::canImportType(c.extension), c.importable) << c.extension;
    // Font types are matched with regard to case: "ttf" counts, "TTF" doesn't.
    EXPECT_TRUE(WDImportController::isFontType("ttf"));
    EXPECT_FALSE(WDImportController::isFontType("TTF"));
}

TEST(OlderInterfaceTables, DefaultsNeverTurnOnTheJournalConversion) {
    const sys::Value defaults = readTable("Defaults.plist");
    ASSERT_NE(defaults.dictionary(), nullptr);
    // The conversion runs when the key is present at all, whatever its value.
    EXPECT_FALSE(defaults.dictionary()->contains("autoconvert"));
    // Each custom-size default must be present, must be a number, and must lie between 64 and
    // 2048.
    for (const char* key : {"WDCustomSizeWidth", "WDCustomSizeHeight"}) {
        const auto side = defaults.dictionary()->find(key);
        ASSERT_TRUE(side && side->doubleValue()) << key;
        EXPECT_GE(*side->doubleValue(), 64);
        EXPECT_LE(*side->doubleValue(), 2048);
    }
}

} // namespace
