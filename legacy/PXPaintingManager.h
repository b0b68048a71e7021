#pragma once

// A second painting library over the same folder and order file as the
// main one, with the same naming, ordering and import rules, but holding
// PXDocuments, which never open: creating a painting or reading a thumbnail
// through it only reserves a name. It posts notifications of its own
// ("PX…"). Main thread, except the deferred "PXPaintingAdded" of a
// duplicate, which arrives on the main queue.

#include "document/PaintingLibraryFolder.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Error.h"
#include "platform/sys/Queue.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class PXDocument;
class WDPainting;

inline constexpr std::string_view PXPaintingAdded = "PXPaintingAdded";
inline constexpr std::string_view PXPaintingsDeleted = "PXPaintingsDeleted";
inline constexpr std::string_view PXPaintingRenamed = "PXPaintingRenamed";
inline constexpr std::string_view PXPaintingOldFilenameKey = "PXPaintingOldFilenameKey";
inline constexpr std::string_view PXPaintingNewFilenameKey = "PXPaintingNewFilenameKey";

class PXPaintingManager {
public:
    using DocumentAction = std::function<void(const std::shared_ptr<PXDocument>&)>;

    static PXPaintingManager& sharedInstance();
    // A library in the given documents folder (the shared one uses the
    // application's); starts it at once.
    explicit PXPaintingManager(std::filesystem::path documentDirectory);

    // Paths.
    [[nodiscard]] const std::filesystem::path& documentDirectory() const { return documents_; }
    [[nodiscard]] std::filesystem::path paintingPath() const { return library_.path(); }
    [[nodiscard]] std::filesystem::path paintingOrderPath() const { return library_.orderPath(); }
    [[nodiscard]] std::filesystem::path pathForName(const std::string& name) const {
        return library_.pathForName(name);
    }
    [[nodiscard]] std::filesystem::path urlForName(const std::string& name) const {
        return pathForName(name);
    }

    // The list.
    [[nodiscard]] const std::vector<std::string>& paintingNames() const { return library_.names(); }
    [[nodiscard]] size_t numberOfPaintings() const { return library_.names().size(); }
    [[nodiscard]] std::optional<std::string> fileAtIndex(size_t index) const;
    // None for an index out of range or a name that is not plain.
    [[nodiscard]] std::shared_ptr<PXDocument> paintingAtIndex(size_t index) const;
    [[nodiscard]] std::shared_ptr<PXDocument> paintingWithName(const std::string& name) const;
    [[nodiscard]] bool paintingExists(const std::string& name) const {
        return library_.exists(name);
    }

    // Names.
    [[nodiscard]] std::string uniqueFilename() { return uniqueFilenameWithPrefix("Painting"); }
    [[nodiscard]] std::string uniqueFilenameWithPrefix(const std::string& prefix) {
        return library_.reserveUniqueName(prefix);
    }
    [[nodiscard]] static std::string cleanPrefix(const std::string& name) {
        return PaintingLibraryFolder::cleanPrefix(
            name, PaintingLibraryFolder::EmptyLastWord::CountsAsDigits);
    }

    // Creating: the holders never open, so these reserve names only.
    void installPainting(const std::shared_ptr<WDPainting>& painting,
                         std::optional<std::string> name, DocumentAction initializer);
    void installPaintingWithNameInitializerAfterSave(const std::shared_ptr<WDPainting>& painting,
                                                     std::optional<std::string> name,
                                                     DocumentAction initializer,
                                                     DocumentAction afterSave);
    void createNewPaintingWithSize(const gfx::Size& size, DocumentAction afterSave);
    // Whether an image was given; nothing is created.
    bool createNewPaintingWithImage(const gfx::ImagePtr& image);
    bool createNewPaintingWithImageImageName(const gfx::ImagePtr& image, const std::string& name);
    bool createNewPaintingWithImageAtURL(const std::filesystem::path& url);

    // Archives and samples.
    std::optional<std::string> installPaintingFromURL(const std::filesystem::path& url,
                                                      std::optional<sys::Error>* error);
    [[nodiscard]] std::optional<sys::Data> packedPainting(const std::string& name) const;
    void installSamples(const std::vector<std::filesystem::path>& folders);

    // Changes.
    std::shared_ptr<PXDocument> duplicatePainting(const std::shared_ptr<PXDocument>& document);
    void deletePaintings(const std::set<std::string>& names);
    // Drops the name from the list; the folder stays on disk.
    void deletePainting(const std::shared_ptr<PXDocument>& document);
    // Refused (false) unless the old name is listed with a folder and the
    // new one is plain and not yet a painting.
    bool renamePainting(const std::string& oldName, const std::string& newName);

    // The handler is never called: the holder never opens.
    void getThumbnail(const std::string& name, const std::function<void(gfx::ImagePtr)>& handler);
    [[nodiscard]] sys::Queue& importQueue();

private:
    void createNecessaryDirectories();
    void savePaintingOrder() { library_.saveOrder(); }
    void postAdded(const std::string& name);

    std::filesystem::path documents_;
    PaintingLibraryFolder library_;
    std::shared_ptr<sys::Queue> importQueue_;
};
