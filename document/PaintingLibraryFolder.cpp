/*
 * Keeps the ordered list of painting names for a library folder whose paintings are subfolders
 * named name plus "." and kFolderExtension. readNames builds the list from the folders on disk and
 * a property-list order file, and saveOrder writes it back. reserveUniqueName adds a free name to
 * the list at once, so the next call sees it as taken before its folder exists. readArchive and
 * installArchive bring a packed painting into a new folder through the document's safe write, and
 * packed does the reverse, tarring a folder with painting.json rewritten when it names a full
 * path.
 */
#include "document/PaintingLibraryFolder.h"

#include "base/StringAdditions.h"
#include "base/WDTypedData.h"
#include "document/DocumentContainer.h"
#include "document/PaintingFileLimits.h"
#include "document/WDDocument.h"
#include "document/WDTar.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/JSON.h"
#include "platform/sys/Log.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = DocumentContainer::kFolderExtension;

std::string lowered(std::string text) {
    // Bytes are cast to unsigned char before tolower, since a negative char is outside what
    // tolower accepts; only single-byte case is folded.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code code;
    // An error opening or stepping the folder ends the loop, keeping the names gathered so far, or
    // none when the folder cannot be opened.
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        std::error_code ignored;
        if (!it->is_directory(ignored)) continue;
        if (auto name = PaintingLibraryFolder::nameOf(it->path().filename().string()))
            if (PaintingLibraryFolder::isPaintingName(*name)) names.push_back(*name);
    }
    return names;
}

// An older painting.json names its folder by the full path, the user's home
// and name with it: a packed copy gets it with the folder's own name. Nothing
// when the file needs no change (it is then packed as it is).
std::shared_ptr<WDDataProvider> rootWithoutFullPath(const fs::path& folder) {
    // Gives nothing when the file cannot be read, does not parse, lacks a "painting" object, or
    // holds a path that is not an absolute string.
    auto text =
        PaintingFileLimits::readFile(folder / "painting.json", PaintingFileLimits::kMostRootBytes);
    if (!text) return nullptr;
    auto root = PaintingFileLimits::parseRoot(*text);
    auto* members = root && root->dictionary() ? root->dictionary()->find("painting") : nullptr;
    auto* painting = members ? members->dictionary() : nullptr;
    const auto* path = painting ? painting->find("path") : nullptr;
    if (!path || !path->string() || !fs::path(*path->string()).is_absolute()) return nullptr;
    // The relative path keeps only the last component, so "/home/a/Sky.pentimo_unpacked" becomes
    // "Sky.pentimo_unpacked"; painting points into root, so root is changed in place before it is
    // written.
    painting->set("path", sys::Value(fs::path(*path->string()).filename().string()));
    auto written = sys::JSON::write(*root);
    if (!written) return nullptr;
    return WDTypedData::dataMediaType(
        std::make_shared<const sys::Data>(written->begin(), written->end()),
        std::string("application/json"));
}

} // namespace

fs::path PaintingLibraryFolder::pathForName(const std::string& name) const {
    return folder_ / (name + "." + std::string(kExtension));
}

std::optional<std::string> PaintingLibraryFolder::nameOf(const std::string& entry) {
    const std::string suffix = "." + std::string(kExtension);
    // The entry must be longer than the suffix, so ".pentimo_unpacked" on its own, with an empty
    // name, is refused.
    if (entry.size() <= suffix.size()) return std::nullopt;
    // The suffix matches in any case while the name keeps its own, so "Sky.PENTIMO_UNPACKED" gives
    // "Sky".
    if (lowered(entry.substr(entry.size() - suffix.size())) != suffix) return std::nullopt;
    return entry.substr(0, entry.size() - suffix.size());
}

// Painting names become folder names: plain, and never hidden (a hidden
// name is where saves keep their temporaries).
bool PaintingLibraryFolder::isPaintingName(const std::string& name) {
    // The folder name built from the painting name, a dot and the 16-character extension must fit
    // 255 bytes, so a 238-byte name passes and a 239-byte one does not.
    return sys::Paths::isPlainFileName(name) && name.front() != '.' &&
           name.size() + 1 + kExtension.size() <= 255;
}

void PaintingLibraryFolder::readNames() {
    std::vector<std::string> folders = folderNames(folder_);
    names_.clear();
    auto text = sys::FileIO::read(orderPath());
    // A failed read becomes an error value, so a missing file, text that does not parse and a
    // value that is not an array all take the sorted branch below.
    auto order = text ? sys::PropertyList::parse(*text) : sys::Expected<sys::Value>(sys::Error{});
    if (order && order->array()) {
        for (const auto& value : *order->array()) {
            const auto* entry = value.string();
            if (!entry) continue;
            // An entry stored with or without the extension gives the same name.
            std::string name = nameOf(*entry).value_or(*entry);
            if (!isPaintingName(name) || isListed(name)) continue;
            // A name in the order file whose folder is gone is dropped, as is a repeat through
            // isListed above.
            if (std::find(folders.begin(), folders.end(), name) == folders.end()) continue;
            names_.push_back(std::move(name));
        }
        // Folders the order file does not name follow its names, in the order the directory
        // listing gives.
        for (const auto& folder : folders)
            if (!isListed(folder)) names_.push_back(folder);
    } else {
        // No order file, or one that cannot be read: every folder, sorted.
        names_ = folders;
        std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
            return compareNumeric(a, b) < 0;
        });
    }
}

void PaintingLibraryFolder::saveOrder() const {
    sys::Array array;
    for (const auto& name : names_)
        array.emplace_back(name);
    auto text = sys::PropertyList::write(sys::Value(std::move(array)));
    // A list that cannot be written as a property list is dropped without a log, and a failed file
    // write is only logged.
    if (!text) return;
    if (auto error = sys::FileIO::writeAtomically(orderPath(), *text))
        sys::logf("%s", error->description().c_str());
}

bool PaintingLibraryFolder::isListed(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

bool PaintingLibraryFolder::exists(const std::string& name) const {
    // A reserved name counts as taken before its folder exists; an invalid name is never looked up
    // on disk, and a failed lookup counts as free.
    if (isListed(name)) return true;
    if (!isPaintingName(name)) return false;
    std::error_code code;
    return fs::exists(pathForName(name), code);
}

std::string PaintingLibraryFolder::cleanPrefix(const std::string& name, EmptyLastWord rule) {
    std::vector<std::string> words;
    size_t start = 0;
    // Splitting is on each single space, so "Sky  2" gives "Sky", "" and "2", and cleans to "Sky "
    // with the empty middle word kept.
    for (size_t space = name.find(' '); space != std::string::npos; space = name.find(' ', start)) {
        words.push_back(name.substr(start, space - start));
        start = space + 1;
    }
    words.push_back(name.substr(start));
    if (words.size() < 2) return name;
    const std::string& last = words.back();
    // The last word is dropped when it is all digits, or when it is empty and the rule allows it:
    // "Sky 3" gives "Sky", "Sky 3b" stays as it is, and "Sky " gives "Sky" unless the rule is
    // KeepsTheName.
    if (last.empty() ? rule == EmptyLastWord::KeepsTheName
                     : !std::all_of(last.begin(), last.end(),
                                    [](unsigned char c) { return std::isdigit(c); }))
        return name;
    std::string cleaned = words.front();
    for (size_t i = 1; i + 1 < words.size(); ++i)
        cleaned += " " + words[i];
    return cleaned;
}

std::string PaintingLibraryFolder::reserveUniqueName(const std::string& prefix) {
    std::string name = isPaintingName(prefix) ? prefix : "Painting";
    if (exists(name)) {
        const std::string cleaned = cleanPrefix(name, rule_);
        // Numbering restarts at 1 from the cleaned prefix, so with "Sky 2" taken and "Sky 1" free
        // the result is "Sky 1".
        for (int number = 1;; ++number) {
            name = cleaned + " " + std::to_string(number);
            if (!exists(name)) break;
        }
    }
    names_.push_back(name);
    return name;
}

// Every copy of the name leaves the list; nothing on disk is touched.
void PaintingLibraryFolder::removeName(const std::string& name) { std::erase(names_, name); }

std::optional<WDJSONCoder::FileMap>
PaintingLibraryFolder::readArchive(const fs::path& url, std::optional<sys::Error>* error) {
    auto files = PackedPainting::read(url, error);
    // The location is added only when the reader's error does not already name one.
    if (!files && error && *error && !(*error)->userInfo.contains("path"))
        (*error)->userInfo["path"] = url.string();
    return files;
}

std::optional<sys::Error> PaintingLibraryFolder::installArchive(const WDJSONCoder::FileMap& files,
                                                                const fs::path& folder) {
    // The reason keeps the details (the exception, the path) under the
    // library's own domain and code.
    auto failed = [](sys::Error reason) {
        // Only the domain and code are replaced; the rest of the reason, its userInfo among it, is
        // kept.
        reason.domain = "WDPaintingManager";
        reason.code = 1;
        return std::optional<sys::Error>(std::move(reason));
    };
    // No painting holds anywhere near this many files: one past it was made
    // to cost threads, memory and time.
    if (files.size() > kMostArchiveEntries) {
        const std::string reason = "the packed painting holds " + std::to_string(files.size()) +
                                   " files, more than " + std::to_string(kMostArchiveEntries);
        auto error = sys::Error::make("WDPaintingManager", 1, reason);
        error.userInfo["reason"] = reason;
        return failed(std::move(error));
    }
    // Any std::exception from creating the document, checking the files or writing them becomes a
    // failure naming the folder.
    try {
        auto document = WDDocument::create(folder);
        if (auto refused = document->checkContents(files)) return failed(std::move(*refused));
        // Written as a save writes a new folder: into a hidden sibling, made
        // durable, then renamed. An import cut short leaves only the sibling,
        // which the next start removes.
        const DocumentContainer::Contents contents{files, nullptr};
        if (auto unwritten = document->writeSafely(contents, folder,
                                                   DocumentContainer::SaveOperation::ForCreating)) {
            if (!unwritten->userInfo.contains("path"))
                unwritten->userInfo["path"] = folder.string();
            return failed(std::move(*unwritten));
        }
    } catch (const std::exception& exception) {
        // A worker that could not be started (a task or memory limit) fails
        // the import, never the program.
        auto error = sys::Error::make("WDPaintingManager", 1, exception.what());
        error.userInfo["path"] = folder.string();
        return failed(std::move(error));
    }
    return std::nullopt;
}

std::optional<sys::Data> PaintingLibraryFolder::packed(const fs::path& folder) {
    WDJSONCoder::FileMap files;
    std::vector<std::string> order;
    std::error_code code;
    // Every entry is listed in iteration order with no bytes of its own; only painting.json may
    // get replacement bytes below.
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string entry = it->path().filename().string();
        order.push_back(entry);
        files[entry] = nullptr;
    }
    if (auto root = rootWithoutFullPath(folder)) files["painting.json"] = root;
    sys::MemoryOutputStream stream;
    // An error while listing the folder, or a failure reported by the tar writer, gives nothing
    // instead of a partial archive.
    if (code || WDTar::writeTarToStream(stream, &files, folder, order)) return std::nullopt;
    return stream.takeData();
}
