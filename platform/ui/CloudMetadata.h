#pragma once

// One entry of a cloud-storage listing: a file or a folder, with a folder's
// entries when it was listed.

#include <string>
#include <vector>

namespace ui {

struct CloudMetadata {
    bool isDirectory = false;
    // The remote path, "/" for the account's root.
    std::string path;
    // Seconds since 1970.
    double lastModifiedDate = 0;
    bool thumbnailExists = false;
    bool isDeleted = false;
    std::vector<CloudMetadata> contents;

    // The last component of the path.
    [[nodiscard]] std::string filename() const {
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
};

} // namespace ui
