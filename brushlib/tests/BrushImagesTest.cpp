// Every image a definition names: stamp and tap images load through the
// painting's own lookup, and every name is listed in the resource manifest.

#include "brushlib/BrushRows.h"
#include "brushlib/PXBrushDefinition.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

// Builds the set of names listed in the resource manifest, keeping the text before the first tab
// of each row. Blank lines and lines that start with '#' are skipped. A row with no tab gives
// find() npos, so substr keeps the whole line. If the file can't be read, the failure is recorded
// and an empty set is returned, which the caller's ASSERT_FALSE then stops on.
std::set<std::string> manifestNames() {
    std::set<std::string> names;
    const auto text = sys::FileIO::read(sys::Paths::resources() / "manifest.tsv");
    EXPECT_TRUE(text);
    if (!text) return names;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        names.insert(line.substr(0, line.find('\t')));
    }
    return names;
}

// Takes the union of stamp and tap image names over every row. Because the result is a set, a name
// shared by several rows is checked once.
std::set<std::string> stampNames() {
    std::set<std::string> names;
    for (const auto& row : BrushRows::all()) {
        names.insert(row.imageNames.begin(), row.imageNames.end());
        names.insert(row.tapImageNames.begin(), row.tapImageNames.end());
    }
    return names;
}

} // namespace

// Gathers every name the shared shader tool fails to recover, so a single failure message lists
// all missing images instead of stopping at the first.
TEST(BrushImagesTest, EveryStampImageLoads) {
    auto tool = WDShaderTool::sharedShader();
    std::set<std::string> missing;
    for (const auto& name : stampNames())
        if (!tool->recoverOilImageWithName(name)) missing.insert(name);
    EXPECT_EQ(missing, std::set<std::string>{});
}

TEST(BrushImagesTest, EveryNamedImageIsAManifestRow) {
    const auto listed = manifestNames();
    // An empty manifest would make every name look unlisted, so the test stops here.
    ASSERT_FALSE(listed.empty());
    std::set<std::string> named = stampNames();
    for (const auto& row : BrushRows::all()) {
        // These four names are optional, and only the ones a row actually sets are checked.
        for (const auto& name : {row.icon, row.selectedIcon, row.previewName, row.designImage})
            if (name) named.insert(*name);
    }
    // Shape names come from the shape brush's groups rather than from the rows, so they are added
    // separately.
    auto shapeBrush = PXBrushDefinition::generatorWithClassName("PXShapeBrush");
    for (const auto& group : shapeBrush->allShapes())
        for (const auto& name : *group.array())
            named.insert(*name.stringValue());
    std::set<std::string> unlisted;
    for (const auto& name : named)
        if (!listed.contains(name)) unlisted.insert(name);
    // The unlisted names are joined with spaces to form the failure message.
    EXPECT_TRUE(unlisted.empty()) << [&] {
        std::string text;
        for (const auto& name : unlisted)
            text += name + " ";
        return text;
    }();
}
