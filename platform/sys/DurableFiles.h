#pragma once

// What saving without ever losing the last good copy needs of the file
// system: waiting until files and folders are on the disk, swapping two
// paths in one step, and names for temporary work beside a path.

#include "platform/sys/Error.h"

#include <filesystem>
#include <optional>

namespace sys {

class DurableFiles {
public:
    // Waits until the file's bytes, or the folder's list of entries, are on
    // the disk (fsync). Errors carry the errno in the domain "FileIO".
    [[nodiscard]] static std::optional<Error> syncFile(const std::filesystem::path& file);
    [[nodiscard]] static std::optional<Error> syncFolder(const std::filesystem::path& folder);

    // Swaps what the two paths name (files or folders), atomically where the
    // file system can (renameat2 with RENAME_EXCHANGE); where it refuses, by
    // renaming aside. Both paths must exist. On failure both name what they
    // named before.
    [[nodiscard]] static std::optional<Error> exchange(const std::filesystem::path& first,
                                                       const std::filesystem::path& second);
    // The fallback: `second` is renamed to asideName(second), `first` to
    // `second`, and the aside to `first`. A crash in between leaves
    // `second` missing and its old contents aside: recoverAside() puts them
    // back.
    [[nodiscard]] static std::optional<Error>
    exchangeByRenamingAside(const std::filesystem::path& first,
                            const std::filesystem::path& second);
    // Where exchangeByRenamingAside keeps `path`'s old contents: a hidden
    // sibling.
    [[nodiscard]] static std::filesystem::path asideName(const std::filesystem::path& path);
    // Settles what an interrupted exchange left: with `path` missing, its
    // aside becomes `path` again; with both present the aside is an old
    // copy already replaced and is removed. Answers whether anything was
    // done, or the failure.
    [[nodiscard]] static Expected<bool> recoverAside(const std::filesystem::path& path);

    // A name beside `path`, in the same folder, for temporary work: hidden
    // (starting with "."), random, ending in ".tmp" (so never in the
    // library's painting extension) and not longer than a file name may be.
    // Nothing is made.
    [[nodiscard]] static std::filesystem::path temporarySibling(const std::filesystem::path& path);
    // Whether a name is one temporarySibling() or asideName() makes, so
    // that stale ones can be found and removed.
    [[nodiscard]] static bool isTemporaryName(const std::filesystem::path& name);
    // Makes a new empty folder under a temporarySibling() name.
    [[nodiscard]] static Expected<std::filesystem::path>
    createTemporarySiblingFolder(const std::filesystem::path& path);
};

} // namespace sys
