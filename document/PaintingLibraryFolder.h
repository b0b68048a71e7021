#pragma once

// The painting library on disk, as both painting libraries keep it: the
// folder of "<name>.pentimo_unpacked" painting folders, the ordered list of
// names and its order file ".order.plist", the naming rules, and packing and
// installing archives. Main thread.
//
// Every name that reaches a path (from the order file, an import, a rename)
// is a plain file name, never hidden; names with dots are kept whole.

#include "document/PackedPainting.h"
#include "document/WDJSONCoder.h"
#include "platform/sys/Error.h"
#include "platform/sys/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class PaintingLibraryFolder {
public:
    // Whether "Name " (an empty last word) cleans to "Name": the two
    // libraries differ there.
    enum class EmptyLastWord { KeepsTheName, CountsAsDigits };

    explicit PaintingLibraryFolder(std::filesystem::path folder,
                                   EmptyLastWord rule = EmptyLastWord::KeepsTheName)
        : folder_(std::move(folder)), rule_(rule) {}

    [[nodiscard]] const std::filesystem::path& path() const { return folder_; }
    [[nodiscard]] std::filesystem::path orderPath() const { return folder_ / ".order.plist"; }
    [[nodiscard]] std::filesystem::path pathForName(const std::string& name) const;

    // The list: the order file's names that have a folder, without repeats,
    // then the folders it does not list; every folder in numeric order when
    // there is no readable order file.
    void readNames();
    // Written atomically; a failure is logged and the old file stays.
    void saveOrder() const;
    [[nodiscard]] std::vector<std::string>& names() { return names_; }
    [[nodiscard]] const std::vector<std::string>& names() const { return names_; }
    [[nodiscard]] bool isListed(const std::string& name) const;
    // Listed, or a folder of that name exists.
    [[nodiscard]] bool exists(const std::string& name) const;
    // The prefix, or its cleaned form with the first free number; appended
    // to the list at once, before any folder exists.
    std::string reserveUniqueName(const std::string& prefix);
    void removeName(const std::string& name);

    // "<name>.pentimo_unpacked" (any case) → name; nothing for other entries.
    [[nodiscard]] static std::optional<std::string> nameOf(const std::string& entry);
    [[nodiscard]] static bool isPaintingName(const std::string& name);
    // "A B 7" → "A B": a last word of digits (or an empty one) goes.
    [[nodiscard]] static std::string cleanPrefix(const std::string& name,
                                                 EmptyLastWord rule = EmptyLastWord::KeepsTheName);

    // The files of the archive that its painting uses (PackedPainting), or
    // nothing for a missing, damaged or empty archive, or one that is no
    // regular file: the reader's error passed out, naming the archive under
    // "path".
    [[nodiscard]] static std::optional<WDJSONCoder::FileMap>
    readArchive(const std::filesystem::path& url, std::optional<sys::Error>* error);
    // The most files a packed painting may hold (a painting holds a few
    // dozen at most).
    static constexpr std::size_t kMostArchiveEntries = PackedPainting::kMostEntries;
    // Writes the files as a new painting folder, after reading its painting
    // exactly as an open reads it (its thumbnail aside), so that nothing the
    // library cannot open lands in it. The error is under the library's domain "WDPaintingManager",
    // code 1; nothing is left behind on failure.
    [[nodiscard]] static std::optional<sys::Error>
    installArchive(const WDJSONCoder::FileMap& files, const std::filesystem::path& folder);
    // The folder's files as a tar archive, in listing order.
    [[nodiscard]] static std::optional<sys::Data> packed(const std::filesystem::path& folder);

private:
    std::filesystem::path folder_;
    EmptyLastWord rule_;
    std::vector<std::string> names_;
};
