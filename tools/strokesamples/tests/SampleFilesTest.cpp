// The sample files the tool writes: a brush's own stroke, or no file at all.

#include "tools/strokesamples/SampleFiles.h"

#include "brush/WDBrush.h"
#include "brushlib/BrushRow.h"
#include "brushlib/PXBrushDefinition.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A folder of its own under the test's temporary folder.
fs::path freshFolder(const std::string& name) {
    // Removes whatever an earlier run left, so each test starts from an empty folder.
    const fs::path folder = sys::Paths::temporary() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::shared_ptr<WDBrush> brushOn(const BrushRow& row) {
    auto generator = PXBrushDefinition::generatorWithRow(row);
    auto brush = WDBrush::brushWithGenerator(generator);
    // The generator applies the row's settings to the brush after the brush is made.
    generator->configureBrush(*brush);
    return brush;
}

} // namespace

TEST(SampleFilesTest, ABrushThatPaintsNothingLeavesNoPictureAndSaysSo) {
    // A watercolour whose edge keeps no mask at all.
    static BrushRow row = PXBrushDefinition::generatorWithClassName("PXWatercolorZii")->row();
    row.previewName = "empty-stroke";
    row.dry.push_back(brushrow::dryEdge(1));
    const fs::path folder = freshFolder("sample-files-empty");
    const fs::path stale = folder / "empty-stroke.png";
    // Any file at the brush's sample path; writeSample must delete it when the brush paints
    // nothing.
    std::ofstream(stale) << "a picture an earlier run painted";

    const auto file = strokesamples::writeSample(brushOn(row), folder);
    EXPECT_FALSE(file.written);
    // A brush that paints nothing reports no road.
    EXPECT_EQ(file.road, BrushSampleImages::Road::None);
    EXPECT_EQ(file.error, "empty-stroke: the brush painted nothing, so it has no sample");
    // The old picture is gone, so no chooser can show it.
    EXPECT_FALSE(fs::exists(stale));
}

TEST(SampleFilesTest, ABrushThatPaintsWritesItsOwnStroke) {
    const auto& row = PXBrushDefinition::generatorWithClassName("PXWatercolorZii")->row();
    const fs::path folder = freshFolder("sample-files-painted");
    const auto file = strokesamples::writeSample(brushOn(row), folder);
    EXPECT_TRUE(file.written) << file.error;
    EXPECT_EQ(file.road, BrushSampleImages::Road::Painted);
    // The file name comes from the catalogue row's preview name, which is watercolor2 for this
    // class.
    const auto decoded = gfx::Image::decodeFile(folder / "watercolor2.png");
    ASSERT_TRUE(decoded);
    // The decoded width must match the sample width that BrushSampleImages draws at.
    EXPECT_EQ((*decoded)->pixelWidth(), BrushSampleImages::kPixels.width);
    EXPECT_TRUE(BrushSampleImages::showsMarks(**decoded));
}

TEST(SampleFilesTest, APreviewNameThatIsNoPlainFileNameIsRefused) {
    static BrushRow row = PXBrushDefinition::generatorWithClassName("PXWatercolorZii")->row();
    // Climbs out of the folder; the last check looks for the file where it would have landed.
    row.previewName = "../outside";
    const fs::path folder = freshFolder("sample-files-refused");
    const auto file = strokesamples::writeSample(brushOn(row), folder);
    EXPECT_FALSE(file.written);
    EXPECT_EQ(file.error, "../outside: not a plain file name");
    EXPECT_FALSE(fs::exists(folder.parent_path() / "outside.png"));
}
