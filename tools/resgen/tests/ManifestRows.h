#pragma once

// The rows of the resources folder's manifest.tsv, as the resource tests
// read them.

#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace manifesttest {

struct Row {
    std::string name, file, kind, readers, format, size, present;
    size_t columns = 0; // as written, before padding
};

inline std::vector<Row> readManifest() {
    auto text = sys::FileIO::read(sys::Paths::resources() / "manifest.tsv");
    EXPECT_TRUE(text) << "manifest.tsv is not in the resources folder";
    std::vector<Row> rows;
    if (!text) return rows;
    std::istringstream lines(*text);
    std::string line;
    bool header = true;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, '\t'))
            cells.push_back(cell);
        // Counted from the tabs: getline drops an empty last cell.
        const size_t columns = std::count(line.begin(), line.end(), '\t') + 1;
        cells.resize(7);
        rows.push_back(
            {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6], columns});
    }
    return rows;
}

} // namespace manifesttest
