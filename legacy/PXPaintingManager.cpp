/*
 * Keeps an ordered list of painting names over one folder through `library_` and turns each
 * request into edits of that list. Every change to the list (a reservation, an install, a rename,
 * a delete) is followed by `savePaintingOrder`, so the order file on disk follows the list.
 * Listeners are then told through the default notification center, with this manager as sender.
 * New names always come from `reserveUniqueName`, which both picks a name and lists it.
 */
#include "legacy/PXPaintingManager.h"

#include "base/Identifiers.h"
#include "document/ChangeDocument.h"
#include "document/WDAddLayer.h"
#include "document/WDPaintingManager.h"
#include "engine/WDPainting.h"
#include "legacy/PXDocument.h"
#include "platform/gfx/PictureFile.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Paths.h"

#include <algorithm>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// Builds the notification from name, sender, info and object; `info` is empty unless given, as for
// the added and deleted notifications.
void post(std::string_view name, const void* sender, sys::Value object, sys::Dictionary info = {}) {
    sys::NotificationCenter::defaultCenter().post(
        sys::Notification(std::string(name), sender, std::move(info), std::move(object)));
}

// The array follows the set's sorted order, not the library's order.
sys::Value namesValue(const std::set<std::string>& names) {
    sys::Array array;
    for (const auto& name : names)
        array.emplace_back(name);
    return sys::Value(std::move(array));
}

} // namespace

PXPaintingManager& PXPaintingManager::sharedInstance() {
    static std::once_flag once;
    static PXPaintingManager* instance = nullptr;
    // `call_once` lets only the first caller, on any thread, build the instance. It is never
    // deleted, so the reference stays valid until exit.
    std::call_once(once, [] { instance = new PXPaintingManager(sys::Paths::documents()); });
    return *instance;
}

// `documents_` is declared before `library_`, so it is already set when `library_` is built from
// it; reordering the fields would break this.
PXPaintingManager::PXPaintingManager(fs::path documentDirectory)
    : documents_(std::move(documentDirectory)),
      library_(documents_ / "paintings", PaintingLibraryFolder::EmptyLastWord::CountsAsDigits) {
    createNecessaryDirectories();
    // Unlike the main library, no stale temporaries are removed here: the
    // main library may be saving into this folder right now.
    library_.readNames();
    // Writes the order file again from the names just read, so it matches the folder from the
    // start.
    savePaintingOrder();
}

void PXPaintingManager::createNecessaryDirectories() {
    // Errors are dropped; for `create_directories` a folder that already exists is not an error.
    std::error_code ignored;
    fs::create_directories(paintingPath(), ignored);
}

std::optional<std::string> PXPaintingManager::fileAtIndex(size_t index) const {
    // An index at or past the count gives none: with 3 names, index 3 gives none.
    if (index >= library_.names().size()) return std::nullopt;
    return library_.names()[index];
}

std::shared_ptr<PXDocument> PXPaintingManager::paintingAtIndex(size_t index) const {
    auto name = fileAtIndex(index);
    return name ? paintingWithName(*name) : nullptr;
}

std::shared_ptr<PXDocument> PXPaintingManager::paintingWithName(const std::string& name) const {
    // A name rejected by `isPaintingName` never becomes a document path.
    if (!PaintingLibraryFolder::isPaintingName(name)) return nullptr;
    return std::make_shared<PXDocument>(urlForName(name));
}

void PXPaintingManager::postAdded(const std::string& name) {
    post(PXPaintingAdded, this, sys::Value(name));
}

void PXPaintingManager::installPainting(const std::shared_ptr<WDPainting>& painting,
                                        std::optional<std::string> name,
                                        DocumentAction initializer) {
    installPaintingWithNameInitializerAfterSave(painting, std::move(name), std::move(initializer),
                                                nullptr);
}

void PXPaintingManager::installPaintingWithNameInitializerAfterSave(
    const std::shared_ptr<WDPainting>& painting, std::optional<std::string> name,
    DocumentAction initializer, DocumentAction afterSave) {
    // A missing or rejected name is replaced by a fresh "Painting" reservation. An accepted name
    // is used as given and does not go through `reserveUniqueName`.
    if (!name || !PaintingLibraryFolder::isPaintingName(*name)) name = uniqueFilename();
    auto document = std::make_shared<PXDocument>(urlForName(*name), painting);
    // The holder never completes opening, so neither callback runs and no
    // folder is written: the name stays reserved.
    document->openWithCompletionHandler([document, initializer, afterSave](bool) {
        if (initializer) initializer(document);
        if (afterSave) afterSave(document);
    });
    savePaintingOrder();
}

void PXPaintingManager::createNewPaintingWithSize(const gfx::Size& size, DocumentAction afterSave) {
    auto painting = WDPainting::create(size);
    // If the painting cannot be created, nothing is reserved and `afterSave` is dropped.
    if (!painting) return;
    installPaintingWithNameInitializerAfterSave(
        painting, uniqueFilename(),
        [](const std::shared_ptr<PXDocument>& document) {
            // The initializer only adds a first layer, at index 0, when the document has a
            // painting.
            if (const auto& opened = document->painting())
                changeDocument(*opened, WDAddLayer::addLayerAtIndex(0));
        },
        std::move(afterSave));
}

bool PXPaintingManager::createNewPaintingWithImageImageName(const gfx::ImagePtr& image,
                                                            const std::string&) {
    // Only checks that an image is present; the name is ignored.
    return image != nullptr;
}

bool PXPaintingManager::createNewPaintingWithImage(const gfx::ImagePtr& image) {
    return createNewPaintingWithImageImageName(image, sys::localized("Photo"));
}

bool PXPaintingManager::createNewPaintingWithImageAtURL(const fs::path& url) {
    // A painting made from a picture keeps no more than the library's
    // imported side: a larger picture is shrunk towards it as it is read.
    const int side = WDPaintingManager::kLongestImportedSide;
    // The read is bounded by a square of the imported side, so a larger picture is decoded already
    // reduced.
    auto image = gfx::decodePictureFileForFit(url, {side, side});
    if (!image) return false;
    // The file stem becomes the name, so "sunset.jpg" gives "sunset".
    return createNewPaintingWithImageImageName(*image, url.stem().string());
}

std::optional<std::string>
PXPaintingManager::installPaintingFromURL(const fs::path& url, std::optional<sys::Error>* error) {
    // On failure `readArchive` reports through `error` itself, and no name is reserved.
    auto files = PaintingLibraryFolder::readArchive(url, error);
    if (!files) return std::nullopt;
    const std::string name = uniqueFilenameWithPrefix(url.stem().string());
    // `installArchive` returns an error only on failure. The reservation is then withdrawn so the
    // name is free again, and the error is handed on only if the caller gave a slot.
    if (auto failed = PaintingLibraryFolder::installArchive(*files, pathForName(name))) {
        library_.removeName(name);
        if (error) *error = std::move(*failed);
        return std::nullopt;
    }
    savePaintingOrder();
    // The added notification goes out only after the order file includes the name.
    postAdded(name);
    return name;
}

std::optional<sys::Data> PXPaintingManager::packedPainting(const std::string& name) const {
    if (!PaintingLibraryFolder::isPaintingName(name)) return std::nullopt;
    return PaintingLibraryFolder::packed(pathForName(name));
}

void PXPaintingManager::installSamples(const std::vector<fs::path>& folders) {
    for (const auto& folder : folders) {
        const std::string name = uniqueFilenameWithPrefix(folder.stem().string());
        std::error_code ignored;
        // Copy errors are dropped. Each sample is announced once its copy has been tried, and the
        // order is saved once after the loop.
        fs::copy(folder, pathForName(name), fs::copy_options::recursive, ignored);
        postAdded(name);
    }
    savePaintingOrder();
}

std::shared_ptr<PXDocument>
PXPaintingManager::duplicatePainting(const std::shared_ptr<PXDocument>& document) {
    // The display name is the prefix, so duplicating "Sky" reserves a fresh name built on "Sky".
    const std::string name = uniqueFilenameWithPrefix(document->displayName());
    const auto& painting = document->painting();
    // The new uuid is set on the original document's painting before that painting is handed to
    // the new holder.
    if (painting) painting->setUuid(shortUUIDString());
    auto copy = std::make_shared<PXDocument>(urlForName(name), painting);
    // The notification is deferred to the main queue and holds `this`, so the manager must still
    // exist when it runs. The order file is already saved by then.
    sys::Queue::main().async([this, name] { postAdded(name); });
    savePaintingOrder();
    return copy;
}

void PXPaintingManager::deletePaintings(const std::set<std::string>& names) {
    for (const auto& name : names) {
        if (!PaintingLibraryFolder::isPaintingName(name)) continue;
        std::error_code code;
        // `remove_all` on a missing path reports no error, so a listed name without a folder is
        // still unlisted. A real failure keeps the name listed.
        fs::remove_all(pathForName(name), code);
        if (!code) library_.removeName(name);
    }
    savePaintingOrder();
    // The payload carries every given name, including ones skipped or kept.
    post(PXPaintingsDeleted, this, namesValue(names));
}

void PXPaintingManager::deletePainting(const std::shared_ptr<PXDocument>& document) {
    // Only the list changes; the display name is taken as the library name.
    const std::string name = document->displayName();
    library_.removeName(name);
    savePaintingOrder();
    post(PXPaintingsDeleted, this, namesValue({name}));
}

bool PXPaintingManager::renamePainting(const std::string& oldName, const std::string& newName) {
    if (!PaintingLibraryFolder::isPaintingName(oldName) ||
        !PaintingLibraryFolder::isPaintingName(newName) || !library_.isListed(oldName))
        return false;
    std::error_code code;
    // `is_directory` also returns false when the status cannot be read.
    if (!fs::is_directory(pathForName(oldName), code)) return false;
    // Moving onto an existing painting would lose one of the two.
    if (paintingExists(newName)) return false;
    fs::rename(pathForName(oldName), pathForName(newName), code);
    // A failed move leaves the list untouched.
    if (code) return false;
    auto& names = library_.names();
    *std::find(names.begin(), names.end(), oldName) = newName;
    savePaintingOrder();
    sys::Dictionary info;
    info.set(std::string(PXPaintingOldFilenameKey), sys::Value(oldName));
    info.set(std::string(PXPaintingNewFilenameKey), sys::Value(newName));
    // The object is empty; both names travel in `info` under the old- and new-filename keys.
    post(PXPaintingRenamed, this, sys::Value(), std::move(info));
    return true;
}

void PXPaintingManager::getThumbnail(const std::string& name,
                                     const std::function<void(gfx::ImagePtr)>& handler) {
    auto document = std::make_shared<PXDocument>(urlForName(name));
    document->openWithCompletionHandler([document, handler](bool) {
        // The handler is posted to the main queue, and `document` is kept alive until it runs.
        sys::Queue::main().async([document, handler] { handler(document->thumbnail()); });
    });
}

sys::Queue& PXPaintingManager::importQueue() {
    // The serial queue is created on first use and kept for the manager's lifetime.
    if (!importQueue_) importQueue_ = sys::Queue::createSerial("com.varnel.pentimo.import");
    return *importQueue_;
}
