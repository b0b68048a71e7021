// Every generated image a brush's pass reads, against how its readers in
// the manifest read it. A mask (a stamp tip, a tap stamp, a smudge mask) is
// a grey file whose level becomes the alpha of an alpha-only texture: it
// must reach full ink, or the commit's thresholds are never passed, and fade
// out before its square's edge, or every stamp shows its square. A grain
// the programs read by colour must be a colour file, grey in all three
// channels and opaque: a grey file would give an alpha-only texture whose
// colour reads black.

#include "base/BundleImage.h"
#include "tools/resgen/ResourceSet.h"
#include "tools/resgen/tests/ManifestRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

enum class Read { Mask, Colour };

// The manifest's kinds of image a brush pass reads, and how it reads them.
const std::map<std::string, Read>& passReads() {
    static const std::map<std::string, Read> kinds = {
        {"stamp tip", Read::Mask},
        {"tap stamp", Read::Mask},
        {"stamp tip / tap stamp", Read::Mask},
        {"stamp tip / smudge mask", Read::Mask},
        {"grain", Read::Colour},
        {"grain / second texture", Read::Colour},
    };
    return kinds;
}

// Highest level a mask must reach, and the most its outermost ring of
// pixels may hold.
constexpr int kFullInk = 230;
constexpr int kClearEdge = 8;

std::set<std::string> generatedFiles() {
    std::set<std::string> files;
    for (const auto& resource : resgen::allResources())
        files.insert(resource.file);
    return files;
}

struct Levels {
    int lowest = 255, highest = 0, edge = 0;
};

Levels levels(const gfx::Bitmap& b) {
    Levels l;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const int v = b.pixel(x, y)[0];
            l.lowest = std::min(l.lowest, v);
            l.highest = std::max(l.highest, v);
            if (x == 0 || y == 0 || x + 1 == b.width() || y + 1 == b.height())
                l.edge = std::max(l.edge, v);
        }
    return l;
}

TEST(BrushPassImages, HaveTheChannelsAndRangeTheirReadersExpect) {
    const auto generated = generatedFiles();
    int masks = 0, colours = 0;
    for (const auto& row : manifesttest::readManifest()) {
        const auto read = passReads().find(row.kind);
        if (read == passReads().end() || !generated.count(row.file)) continue;
        if (row.file.ends_with(".jpg")) continue; // the oil resources' copy
        SCOPED_TRACE(row.file + " (" + row.kind + ", read by " + row.readers + ")");
        const auto image = bundleImageNamed(row.name, gfx::GreyDecoding::KeepGrey);
        ASSERT_NE(image, nullptr);
        const gfx::Bitmap& b = image->bitmap();
        const Levels l = levels(b);
        if (read->second == Read::Mask) {
            ++masks;
            EXPECT_EQ(row.format, "grey PNG");
            ASSERT_EQ(b.format(), gfx::PixelFormat::Grey8);
            EXPECT_GE(l.highest, kFullInk) << "the ink never reaches full strength";
            EXPECT_LE(l.edge, kClearEdge) << "ink at the square's edge";
        } else {
            ++colours;
            EXPECT_EQ(row.format, "RGB PNG");
            ASSERT_EQ(b.format(), gfx::PixelFormat::RGBA8);
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x) {
                    const uint8_t* p = b.pixel(x, y);
                    ASSERT_EQ(p[3], 255) << x << "," << y;
                    ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
                }
            EXPECT_LT(l.lowest, 96) << "too little tooth";
            EXPECT_GT(l.highest, 160) << "too little tooth";
        }
    }
    EXPECT_GT(masks, 80);
    EXPECT_EQ(colours, 2);
}

// Every image a brush definition names that the generator makes is of a
// kind the check above knows how its pass reads, or one no stamp pass reads
// as a mask or a grain: a new kind needs a decision here.
TEST(BrushPassImages, EveryGeneratedImageABrushNamesHasAKnownReading) {
    const std::set<std::string> notMaskOrGrain = {
        "icon", "icon / preview", "preview", "design image", "shape picture", "sticker",
        // Colour pictures with their own alpha, drawn by the pattern program.
        "pattern",
        // The oil program's colour and height atlases.
        "oil exemplar atlas"};
    const auto generated = generatedFiles();
    for (const auto& row : manifesttest::readManifest()) {
        if (!generated.count(row.file) || row.readers.find("brushlib:PX") == std::string::npos)
            continue;
        EXPECT_TRUE(passReads().count(row.kind) || notMaskOrGrain.count(row.kind))
            << row.file << ": " << row.kind;
    }
}

} // namespace
