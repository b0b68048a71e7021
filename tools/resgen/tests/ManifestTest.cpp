// The manifest of bundle resources against what the build put into the
// resources folder.

#include "base/BundleImage.h"
#include "platform/gfx/SVGPathReader.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/JSON.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/StringsTable.h"
#include "tools/resgen/ResourceSet.h"
#include "tools/resgen/ShaderTexts.h"
#include "tools/resgen/tests/ManifestRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using manifesttest::readManifest;
using manifesttest::Row;

// Rows need a name, kind and readers; present must be exactly "yes" or begin with "no: "; set
// insert reports a second row naming the same file as a duplicate.
TEST(Manifest, RowsAreWellFormedAndFilesUnique) {
    const auto rows = readManifest();
    // readManifest returns no rows when manifest.tsv is missing, so this floor also stops the loop
    // below from passing on nothing.
    ASSERT_GT(rows.size(), 400u);
    std::set<std::string> files;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        EXPECT_FALSE(row.name.empty());
        EXPECT_FALSE(row.kind.empty());
        EXPECT_FALSE(row.readers.empty());
        EXPECT_TRUE(row.present == "yes" || row.present.starts_with("no: ")) << row.present;
        EXPECT_TRUE(files.insert(row.file).second) << "listed twice";
        // Nothing above the platform names its sources' documents.
        EXPECT_EQ(row.readers.find("Part "), std::string::npos);
    }
}

TEST(Manifest, EveryRowHasSevenColumnsAndNoNameIsListedTwice) {
    const auto rows = readManifest();
    ASSERT_FALSE(rows.empty());
    // A name may be asked for with more than one type ("brush" as vertex and
    // fragment source, "helping" as tips list and strings table), so a name
    // is a duplicate when it comes back with the same type.
    std::set<std::pair<std::string, std::string>> asked;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + " (" + row.file + ")");
        // columns is counted from the tabs before the row is padded to seven cells, so a short or
        // long row fails here even though its fields still read.
        EXPECT_EQ(row.columns, 7u);
        // The type is the file's extension, so one name with two files of different extensions
        // makes two distinct pairs, while two rows with the same name and extension collide.
        const std::string type = fs::u8path(row.file).extension().string();
        EXPECT_TRUE(asked.emplace(row.name, type).second) << "name listed twice";
    }
}

// Each present row is checked by its format column: a folder of paintings by decoding each
// painting's picture, the text formats by their parsers, and every other format as an image
// through the bundle lookup or straight from the file.
TEST(Manifest, EveryPresentImageLoadsThroughTheBundleLookup) {
    int checked = 0;
    for (const Row& row : readManifest()) {
        if (row.present != "yes") continue;
        SCOPED_TRACE(row.name + " (" + row.file + ")");
        const fs::path file = sys::Paths::resources() / fs::u8path(row.file);
        // Only entries ending in .pentimo_unpacked count, and each one's image.png must match the
        // size column written as "WxH", e.g. 1024 by 768 gives "1024x768".
        if (row.format == "folder of painting folders") {
            // Paintings, each with its flattened picture at the listed size.
            int paintings = 0;
            for (const auto& entry : fs::directory_iterator(file)) {
                if (entry.path().extension() != ".pentimo_unpacked") continue;
                auto image = gfx::Image::decodeFile(entry.path() / "image.png");
                ASSERT_TRUE(image) << entry.path();
                EXPECT_EQ(std::to_string((*image)->pixelWidth()) + "x" +
                              std::to_string((*image)->pixelHeight()),
                          row.size);
                ++paintings;
            }
            // A folder that holds no painting folder fails rather than passing on nothing.
            EXPECT_GT(paintings, 0);
            continue;
        }
        // Every format other than the painting folder must name a regular file.
        ASSERT_TRUE(fs::is_regular_file(file));
        if (row.format == "strings table") {
            auto text = sys::FileIO::read(file);
            ASSERT_TRUE(text);
            EXPECT_TRUE(sys::parseStringsTable(*text));
            continue;
        }
        if (row.format == "property list") {
            auto text = sys::FileIO::read(file);
            ASSERT_TRUE(text);
            EXPECT_TRUE(sys::PropertyList::parse(*text));
            continue;
        }
        if (row.format == "SVG") {
            auto text = sys::FileIO::read(file);
            ASSERT_TRUE(text);
            auto path = gfx::SVGPathReader::pathFromDocument(*text);
            ASSERT_TRUE(path) << path.error().description();
            const auto box = path->tightBoundingBox();
            // The SVG size is its path's tight bounding box, each side rounded with lround, so
            // 23.6 by 11.4 gives "24x11".
            EXPECT_EQ(std::to_string(int(std::lround(box.width()))) + "x" +
                          std::to_string(int(std::lround(box.height()))),
                      row.size);
            continue;
        }
        if (row.format == "JSON") {
            auto text = sys::FileIO::read(file);
            ASSERT_TRUE(text);
            EXPECT_TRUE(sys::JSON::parse(*text));
            continue;
        }
        if (row.format == "GLSL text") {
            auto text = sys::FileIO::read(file);
            ASSERT_TRUE(text);
            // Shader text is checked only for holding "void main".
            EXPECT_NE(text->find("void main"), std::string::npos);
            continue;
        }
        // Loading through bundleImageNamed when the lookup lands on this very file tests the
        // lookup too; a name that resolves elsewhere or not at all is decoded from the listed file
        // instead.
        gfx::ImagePtr image;
        const auto lookup = bundleImagePath(row.name);
        if (lookup && *lookup == file) {
            image = bundleImageNamed(row.name, gfx::GreyDecoding::KeepGrey);
        } else {
            // Kept elsewhere (the oil resources): read from the file itself.
            auto decoded = gfx::Image::decodeFile(file, 1, gfx::GreyDecoding::KeepGrey);
            if (decoded) image = *decoded;
        }
        ASSERT_NE(image, nullptr);
        // The check runs both ways: a row whose format begins with "grey" must decode as Grey8,
        // and any other row must not; KeepGrey is what lets a grey file stay Grey8.
        const bool grey = row.format.starts_with("grey");
        EXPECT_EQ(image->format() == gfx::PixelFormat::Grey8, grey);
        EXPECT_EQ(std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight()),
                  row.size);
        ++checked;
    }
    EXPECT_GT(checked, 140);
}

// Every picture marked present shows something: not blank (all clear or
// all black) and not one flat colour.
TEST(Manifest, EveryPresentPictureShowsMoreThanOneColour) {
    int checked = 0;
    for (const Row& row : readManifest()) {
        if (row.present != "yes" || !(row.format.ends_with("PNG") || row.format.ends_with("JPEG")))
            continue;
        SCOPED_TRACE(row.name + " (" + row.file + ")");
        auto decoded = gfx::Image::decodeFile(sys::Paths::resources() / fs::u8path(row.file), 1,
                                              gfx::GreyDecoding::KeepGrey);
        ASSERT_TRUE(decoded);
        const gfx::Bitmap& b = (*decoded)->bitmap();
        // Bytes per pixel come from the bitmap, so a Grey8 picture compares one byte per pixel and
        // an RGBA8 one four, alpha included.
        const int channels = b.bytesPerPixel();
        const uint8_t* first = b.pixel(0, 0);
        bool varies = false, somethingDrawn = false;
        // The row loop stops once both facts are found; the inner loop still finishes its row.
        for (int y = 0; y < b.height() && !(varies && somethingDrawn); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const uint8_t* p = b.pixel(x, y);
                for (int k = 0; k < channels; ++k) {
                    // varies is set by any byte that differs from the first pixel's,
                    // somethingDrawn by any byte that is not zero, so a fully clear RGBA picture
                    // fails somethingDrawn.
                    varies = varies || p[k] != first[k];
                    somethingDrawn = somethingDrawn || p[k] != 0;
                }
            }
        EXPECT_TRUE(varies) << "one flat colour";
        EXPECT_TRUE(somethingDrawn) << "blank";
        ++checked;
    }
    EXPECT_GT(checked, 140);
}

// Every resource is present but the few that nothing on a desktop shows,
// and each of those says why.
TEST(Manifest, OnlyTheResourcesNothingShowsAreAbsentEachWithItsReason) {
    std::set<std::string> absent;
    for (const Row& row : readManifest()) {
        if (row.present == "yes") continue;
        absent.insert(row.name);
        // The reason must be longer than "no: " plus ten characters, that is at least fifteen
        // characters in all.
        EXPECT_GT(row.present.size(), std::string("no: ").size() + 10) << row.name;
    }
    // Two plain names and fourteen "bg_" names make sixteen; set equality fails on an unexpected
    // absence and on an expected one marked present alike.
    std::set<std::string> expected = {"Samples HD", "assist_tool_text"};
    for (const char* design :
         {"acrylic", "compass", "fenbi", "grain_pencil", "maobi", "marker", "pen", "penqiang",
          "playdoh", "ruler", "scratch", "shuixing", "smudge", "watercolor"})
        expected.insert(std::string("bg_") + design);
    EXPECT_EQ(absent, expected);
}

// Every file resgen writes, whether resource, shader text or program table, must appear among the
// rows marked present.
TEST(Manifest, MarksEveryGeneratedFilePresent) {
    std::set<std::string> present;
    for (const Row& row : readManifest())
        if (row.present == "yes") present.insert(row.file);
    for (const auto& resource : resgen::allResources())
        EXPECT_TRUE(present.count(resource.file)) << resource.file;
    for (const auto& shader : resgen::allShaderTexts())
        EXPECT_TRUE(present.count(shader.file)) << shader.file;
    EXPECT_TRUE(present.count(resgen::programTableFile().file));
}

TEST(Localisation, TablesResolveTheirKeys) {
    // A second argument names the table the key is looked up in; with none, the lookup uses its
    // default table.
    EXPECT_EQ(sys::localized("RATE_TITLE"), "Enjoying Pentimo?");
    EXPECT_EQ(sys::localized("SET_FEEDBACK", "setting"), "Send Feedback");
    // English keys that are their own text stay as written.
    EXPECT_EQ(sys::localized("Maker Wet"), "Maker Wet");
    EXPECT_EQ(sys::localized("Details", "helping"), "Details");
}

} // namespace
