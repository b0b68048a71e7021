#pragma once

// The painting library: the folder of painting folders ("<name>.pentimo_unpacked"
// inside "paintings" of the documents folder), the ordered list of names
// kept in ".order.plist", and the operations that create, import,
// duplicate, rename and delete paintings and read them without opening.
// Main thread, except the completions of opening and saving.
//
// Every name that reaches a path (from the order file, an import, a
// rename) is a plain file name; names with dots are kept whole.

#include "document/PaintingLibraryFolder.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Error.h"
#include "platform/sys/Queue.h"
#include "platform/sys/Value.h"

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class WDDocument;
class WDPainting;

inline constexpr std::string_view WDPaintingAdded = "WDPaintingAdded";
inline constexpr std::string_view WDPaintingsDeleted = "WDPaintingsDeleted";
inline constexpr std::string_view WDPaintingRenamed = "WDPaintingRenamed";
inline constexpr std::string_view WDPaintingOldFilenameKey = "WDPaintingOldFilenameKey";
inline constexpr std::string_view WDPaintingNewFilenameKey = "WDPaintingNewFilenameKey";

class WDPaintingManager {
public:
    using DocumentAction = std::function<void(const std::shared_ptr<WDDocument>&)>;

    static WDPaintingManager& sharedInstance();
    // A library in the given documents folder (the shared one uses the
    // application's); starts it at once.
    explicit WDPaintingManager(std::filesystem::path documentDirectory);

    // Paths.
    [[nodiscard]] const std::filesystem::path& documentDirectory() const { return documents_; }
    [[nodiscard]] std::filesystem::path paintingPath() const;
    [[nodiscard]] std::filesystem::path paintingOrderPath() const;
    [[nodiscard]] std::filesystem::path pathForName(const std::string& name) const;
    [[nodiscard]] std::filesystem::path urlForName(const std::string& name) const;

    // The list.
    [[nodiscard]] const std::vector<std::string>& paintingNames() const { return library_.names(); }
    [[nodiscard]] size_t numberOfPaintings() const { return library_.names().size(); }
    [[nodiscard]] std::optional<std::string> fileAtIndex(size_t index) const;
    [[nodiscard]] bool paintingExists(const std::string& name) const;
    void paintingBringToFront(const std::string& name);
    void savePaintingOrder();

    // Names.
    [[nodiscard]] std::string uniqueFilename();
    [[nodiscard]] std::string uniqueFilenameWithPrefix(const std::string& prefix);
    [[nodiscard]] static std::string cleanPrefix(const std::string& name);

    // Documents (not opened).
    [[nodiscard]] std::shared_ptr<WDDocument> paintingWithName(const std::string& name) const;
    [[nodiscard]] std::shared_ptr<WDDocument> paintingAtIndex(size_t index) const;

    // Creating.
    // The longest side of a painting made from a picture.
    static constexpr int kLongestImportedSide = 1024;
    void createNewPaintingWithSize(const gfx::Size& size, DocumentAction afterSave);
    bool createNewPaintingWithImage(const gfx::ImagePtr& image);
    // False, with the decoder's error when asked for it, for a file that
    // is no picture the program reads.
    bool createNewPaintingWithImageAtURL(const std::filesystem::path& url,
                                         std::optional<sys::Error>* error = nullptr);
    bool createNewPaintingWithImageImageName(const gfx::ImagePtr& image, const std::string& name);
    void installPainting(const std::shared_ptr<WDPainting>& painting,
                         std::optional<std::string> name, DocumentAction initializer);
    void installPaintingWithNameInitializerAfterSave(const std::shared_ptr<WDPainting>& painting,
                                                     std::optional<std::string> name,
                                                     DocumentAction initializer,
                                                     DocumentAction afterSave);

    // Importing and copying.
    std::optional<std::string> installPaintingFromURL(const std::filesystem::path& url,
                                                      std::optional<sys::Error>* error);
    std::shared_ptr<WDDocument> duplicatePainting(const std::shared_ptr<WDDocument>& document);
    void installSamples(const std::vector<std::filesystem::path>& folders);
    [[nodiscard]] std::optional<sys::Data> packedPainting(const std::string& name) const;

    // Removing and renaming.
    void deletePaintings(const std::set<std::string>& names);
    void deletePainting(const std::shared_ptr<WDDocument>& document);
    // Refused (false) for a name that is not plain or already a painting.
    bool renamePainting(const std::string& oldName, const std::string& newName);

    // Reading without opening.
    void getThumbnail(const std::string& name, const std::function<void(gfx::ImagePtr)>& handler);
    [[nodiscard]] gfx::ImagePtr getFullImage(const std::string& name) const;
    // The same picture read on a worker: the caller goes on and takes it
    // from the future when it must show it.
    [[nodiscard]] std::shared_future<gfx::ImagePtr>
    getFullImageLater(const std::string& name) const;
    [[nodiscard]] sys::Dictionary getValuesInPainting(const std::string& name,
                                                      const std::vector<std::string>& keys) const;
    [[nodiscard]] gfx::Size dimensionOfPaintingWithName(const std::string& name) const;

    [[nodiscard]] std::shared_ptr<WDPainting> editingPainting() const {
        return editingPainting_.lock();
    }
    void setEditingPainting(const std::shared_ptr<WDPainting>& painting) {
        editingPainting_ = painting;
    }
    // Linux keeps no backup attribute: always false.
    static bool addSkipBackupAttributeToItemAtURL(const std::filesystem::path& url);
    void createNecessaryDirectories();
    [[nodiscard]] sys::Queue& importQueue();

private:
    void start();
    void removeName(const std::string& name);
    void postAdded(const std::string& name, bool later);

    std::filesystem::path documents_;
    PaintingLibraryFolder library_;
    std::weak_ptr<WDPainting> editingPainting_;
    std::shared_ptr<sys::Queue> importQueue_;
};
