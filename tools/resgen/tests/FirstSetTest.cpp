// The images the brushes and the engine read by name, looked up exactly as
// they ask for them, and the contact sheet that shows them all.

#include "base/BundleImage.h"
#include "tools/resgen/ContactSheet.h"
#include "tools/resgen/ResourceSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

TEST(FirstSet, NamedImagesLoadInTheirFormat) {
    struct Case {
        const char* name;
        gfx::PixelFormat format;
    } cases[] = {
        {"pencil.2", gfx::PixelFormat::Grey8},
        {"WK7", gfx::PixelFormat::Grey8},
        {"Liquid04", gfx::PixelFormat::Grey8},
        {"maobi.1", gfx::PixelFormat::Grey8},
        {"fenbi.12", gfx::PixelFormat::Grey8},
        {"inksplat03", gfx::PixelFormat::Grey8},
        {"Paint.fill.3", gfx::PixelFormat::Grey8},
        {"marker_wet", gfx::PixelFormat::Grey8},
        {"Square3.tap", gfx::PixelFormat::Grey8},
        {"BrushTipRound", gfx::PixelFormat::Grey8},
        {"crayon.1", gfx::PixelFormat::Grey8},
        {"铅笔软", gfx::PixelFormat::Grey8},
        {"Brush.acrylic.2", gfx::PixelFormat::Grey8},
        {"Brush.Soft", gfx::PixelFormat::Grey8},
        {"grain-small-grey.png", gfx::PixelFormat::RGBA8},
        {"grain-pencil", gfx::PixelFormat::RGBA8},
        {"pattern0", gfx::PixelFormat::RGBA8},
        {"pattern47", gfx::PixelFormat::RGBA8},
        {"voroni_points2.png", gfx::PixelFormat::RGBA8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = bundleImageNamed(c.name, gfx::GreyDecoding::KeepGrey);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->format(), c.format);
    }
    // Names are exact: another case or a missing part is another image.
    for (const char* other : {"wk7", "pencil2", "Pattern0", "pattern48", "Brush.soft"})
        EXPECT_EQ(bundleImageNamed(other), nullptr) << other;
}

TEST(FirstSet, AllFortyEightPatternsAndNoNameTwice) {
    std::set<std::string> names, files;
    for (const auto& resource : resgen::allResources()) {
        EXPECT_TRUE(files.insert(resource.file).second) << resource.file;
        names.insert(resource.name);
    }
    for (int n = 0; n < 48; ++n)
        EXPECT_TRUE(names.count("pattern" + std::to_string(n))) << n;
}

// The general sheet holds one 128-pixel cell (and a 16-pixel label) per PNG
// image of no kind of its own but the Voronoi map, twelve to a row, and no
// cell is left empty.
TEST(ContactSheet, ShowsEveryTipAndPatternInItsOwnCell) {
    size_t shown = 0;
    for (const auto& resource : resgen::allResources())
        if (resource.encoding == resgen::Encoding::PNG && resource.sheet.empty() &&
            resource.name != "voroni_points2.png")
            ++shown;
    const auto sheet = resgen::makeContactSheet();
    ASSERT_NE(sheet, nullptr);
    const int rows = int((shown + 11) / 12);
    EXPECT_EQ(sheet->pixelWidth(), 12 * 128);
    EXPECT_EQ(sheet->pixelHeight(), rows * (128 + 16));
    const gfx::Bitmap& b = sheet->bitmap();
    ASSERT_EQ(b.format(), gfx::PixelFormat::RGBA8);
    for (size_t i = 0; i < shown; ++i) {
        const int x0 = int(i % 12) * 128, y0 = int(i / 12) * (128 + 16);
        // A blank cell is one colour: a tip's black square or the sheet's grey.
        const uint8_t* corner = b.pixel(x0 + 4, y0 + 4);
        int differing = 0;
        for (int y = y0 + 4; y < y0 + 124; y += 2)
            for (int x = x0 + 4; x < x0 + 124; x += 2) {
                const uint8_t* p = b.pixel(x, y);
                differing += std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) +
                                 std::abs(p[2] - corner[2]) >
                             48;
            }
        EXPECT_GT(differing, 20) << "cell " << i << " is blank";
    }
}

// Every kind has its sheet beside the general one, the glyphs two: on white
// and on grey. A glyph cell shows the glyph at its own size, centred.
TEST(ContactSheet, EachKindHasItsOwnSheet) {
    const auto pages = resgen::makeContactSheets();
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0].suffix, "");
    std::set<std::string> suffixes;
    for (const auto& page : pages) {
        ASSERT_NE(page.image, nullptr) << page.suffix;
        EXPECT_TRUE(suffixes.insert(page.suffix).second) << page.suffix;
    }
    EXPECT_TRUE(suffixes.count("-glyphs-on-white"));
    EXPECT_TRUE(suffixes.count("-glyphs-on-grey"));
    for (const auto& page : pages) {
        if (page.suffix != "-glyphs-on-white") continue;
        // The first glyph's cell: white ground at its corner, ink inside.
        const gfx::Bitmap& b = page.image->bitmap();
        const uint8_t* corner = b.pixel(2, 2);
        EXPECT_EQ(corner[0], 255);
        int inked = 0;
        for (int y = 8; y < 128; ++y)
            for (int x = 8; x < 128; ++x)
                inked += b.pixel(x, y)[0] < 128;
        EXPECT_GT(inked, 200);
    }
}

} // namespace
