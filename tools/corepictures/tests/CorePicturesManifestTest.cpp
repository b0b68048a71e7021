// Every picture this step makes is listed present in the manifest, with
// the size it has.

#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"
#include "tools/corepictures/CorePictures.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

// File → (size, present) of every manifest row.
std::map<std::string, std::pair<std::string, std::string>> manifestRows() {
    std::map<std::string, std::pair<std::string, std::string>> rows;
    auto text = sys::FileIO::read(sys::Paths::resources() / "manifest.tsv");
    EXPECT_TRUE(text);
    if (!text) return rows;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, '\t'))
            cells.push_back(cell);
        // Only rows of exactly seven tab-separated cells count: cell 1 is the file, cell 5 its
        // size, cell 6 whether it is present. A line ending in a tab loses its empty last cell to
        // getline and is skipped, and a later row for the same file replaces an earlier one.
        if (cells.size() == 7) rows[cells[1]] = {cells[5], cells[6]};
    }
    return rows;
}

TEST(CorePictures, AreListedPresentAtTheirSize) {
    const auto rows = manifestRows();
    const auto pictures = corepictures::corePictures();
    ASSERT_FALSE(pictures.empty());
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.file);
        const auto row = rows.find(picture.file);
        ASSERT_NE(row, rows.end()) << "not in the manifest";
        // The present column must read exactly "yes".
        EXPECT_EQ(row->second.second, "yes");
        const auto image = gfx::Image::decodeFile(sys::Paths::resources() / picture.file);
        ASSERT_TRUE(image);
        // The size is compared as text in the manifest's form "<width>x<height>", e.g. "512x512"
        // for a shape picture.
        EXPECT_EQ(std::to_string((*image)->pixelWidth()) + "x" +
                      std::to_string((*image)->pixelHeight()),
                  row->second.first);
    }
}

} // namespace
