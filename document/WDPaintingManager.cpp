/*
 * Keeps the painting library: the folder of painting folders under the documents folder and the
 * ordered list of names held by library_, which every path, name and order operation goes through.
 * Construction runs start(), which makes the folders, copies the samples on first run, clears
 * stale temporaries, reads the names and writes the order back. Creating, importing, duplicating,
 * renaming and deleting reserve or change a name in the list, work on the folder on disk, save the
 * order and post WDPaintingAdded, WDPaintingsDeleted or WDPaintingRenamed. The reading functions
 * take thumbnails, pictures and painting.json values straight from the folder through size-limited
 * reads, without opening a document.
 */
#include "document/WDPaintingManager.h"

#include "base/Identifiers.h"
#include "base/ImageAdditions.h"
#include "base/StringAdditions.h"
#include "base/WDTypedData.h"
#include "document/ChangeDocument.h"
#include "document/DocumentContainer.h"
#include "document/PaintingFileLimits.h"
#include "document/WDAddImage.h"
#include "document/WDAddLayer.h"
#include "document/WDClearUndoStack.h"
#include "document/WDDocument.h"
#include "document/WDJSONCoder.h"
#include "engine/WDPainting.h"
#include "platform/gfx/PictureFile.h"
#include "platform/sys/Exception.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/JSON.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"

#include <algorithm>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// Takes the object before the info dictionary, which may be left out, and hands both to
// sys::Notification in its own order.
sys::Notification notification(std::string_view name, const void* sender, sys::Value object,
                               sys::Dictionary info = {}) {
    return sys::Notification(std::string(name), sender, std::move(info), std::move(object));
}

// The listing reads a painting's files as the document does: no links,
// regular files only, within the size limits.
sys::Expected<gfx::ImagePtr> storedImage(const fs::path& file, size_t mostBytes) {
    // A read that fails or exceeds mostBytes passes its error on; otherwise the bytes are decoded
    // at scale 1.0, with grey expanded to RGBA, within the stored-image limits.
    auto bytes = PaintingFileLimits::readFile(file, mostBytes);
    if (!bytes) return bytes.error();
    return gfx::Image::decode(
        std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), 1.0,
        gfx::GreyDecoding::ExpandToRGBA, WDPainting::kStoredImageLimits);
}

// The "painting" dictionary of painting.json; a missing or oversized file, a failed parse or a
// non-dictionary root or member all give nullopt, so callers see no values at all.
std::optional<sys::Dictionary> paintingMembers(const fs::path& folder) {
    auto text =
        PaintingFileLimits::readFile(folder / "painting.json", PaintingFileLimits::kMostRootBytes);
    if (!text) return std::nullopt;
    auto root = PaintingFileLimits::parseRoot(*text);
    if (!root || !root->dictionary()) return std::nullopt;
    const auto* painting = root->dictionary()->find("painting");
    if (!painting || !painting->dictionary()) return std::nullopt;
    return *painting->dictionary();
}

} // namespace

// std::call_once makes the first creation thread-safe; the heap instance is never deleted, so
// queued notifications that capture it never outlive it.
WDPaintingManager& WDPaintingManager::sharedInstance() {
    static std::once_flag once;
    static WDPaintingManager* instance = nullptr;
    std::call_once(once, [] { instance = new WDPaintingManager(sys::Paths::documents()); });
    return *instance;
}

// library_ is built from documents_, which works only because documents_ is declared before
// library_ in the class and so is set first.
WDPaintingManager::WDPaintingManager(fs::path documentDirectory)
    : documents_(std::move(documentDirectory)), library_(documents_ / "paintings") {
    start();
}

fs::path WDPaintingManager::paintingPath() const { return library_.path(); }

fs::path WDPaintingManager::paintingOrderPath() const { return library_.orderPath(); }

fs::path WDPaintingManager::pathForName(const std::string& name) const {
    return library_.pathForName(name);
}

fs::path WDPaintingManager::urlForName(const std::string& name) const {
    const fs::path path = pathForName(name);
    sys::logDebugf("path = %s", path.c_str());
    return path;
}

// The folders must exist before stale temporaries are cleared and names read; the order file is
// then rewritten from the list just read.
void WDPaintingManager::start() {
    createNecessaryDirectories();
    // What an interrupted save or import left: asides go back, temporaries go.
    DocumentContainer::removeStaleTemporaries(paintingPath());
    library_.readNames();
    savePaintingOrder();
}

// Whether the folder existed is taken before it is created, so the samples are copied only when
// the paintings folder is new; filesystem errors are ignored throughout.
void WDPaintingManager::createNecessaryDirectories() {
    std::error_code code;
    const bool existed = fs::exists(paintingPath(), code);
    fs::create_directories(paintingPath(), code);
    if (existed) return;
    const fs::path samples = sys::Paths::resources() / "Samples";
    // The loop stops on an iteration error as well as at the end; entries that are not folders or
    // whose names nameOf rejects are skipped, and a failed copy is ignored.
    for (fs::directory_iterator it(samples, code), end; !code && it != end; it.increment(code)) {
        std::error_code ignored;
        const std::string entry = it->path().filename().string();
        if (!it->is_directory(ignored) || !PaintingLibraryFolder::nameOf(entry)) continue;
        const fs::path copy = paintingPath() / entry;
        fs::copy(it->path(), copy, fs::copy_options::recursive, ignored);
        addSkipBackupAttributeToItemAtURL(copy);
    }
}

// Stub for this platform; the path is not used and nothing is marked.
bool WDPaintingManager::addSkipBackupAttributeToItemAtURL(const fs::path&) { return false; }

// An index at or past the end gives nullopt: with three names, index 3 has no file.
std::optional<std::string> WDPaintingManager::fileAtIndex(size_t index) const {
    if (index >= library_.names().size()) return std::nullopt;
    return library_.names()[index];
}

bool WDPaintingManager::paintingExists(const std::string& name) const {
    return library_.exists(name);
}

// The front is the end of the list; an unknown name is ignored, and the new order reaches disk
// only when savePaintingOrder is called.
void WDPaintingManager::paintingBringToFront(const std::string& name) {
    auto& names = library_.names();
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) return;
    names.erase(found);
    names.push_back(name);
}

void WDPaintingManager::savePaintingOrder() { library_.saveOrder(); }

std::string WDPaintingManager::uniqueFilename() { return uniqueFilenameWithPrefix("Painting"); }

std::string WDPaintingManager::cleanPrefix(const std::string& name) {
    return PaintingLibraryFolder::cleanPrefix(name);
}

// The name is reserved in the list, which is why a failed import calls removeName for it.
std::string WDPaintingManager::uniqueFilenameWithPrefix(const std::string& prefix) {
    return library_.reserveUniqueName(prefix);
}

// Names that are not plain give null; the document is created unopened and asked to load the whole
// painting, not only the thumbnail.
std::shared_ptr<WDDocument> WDPaintingManager::paintingWithName(const std::string& name) const {
    if (!PaintingLibraryFolder::isPaintingName(name)) return nullptr;
    const fs::path url = pathForName(name);
    sys::logDebugf("url: %s", url.c_str());
    auto document = WDDocument::create(url);
    document->setLoadOnlyThumbnail(false);
    return document;
}

std::shared_ptr<WDDocument> WDPaintingManager::paintingAtIndex(size_t index) const {
    auto name = fileAtIndex(index);
    return name ? paintingWithName(*name) : nullptr;
}

// With later set, the post waits for a later turn of the main queue; the task holds this and a
// copy of the name.
void WDPaintingManager::postAdded(const std::string& name, bool later) {
    auto post = [this, name] {
        sys::NotificationCenter::defaultCenter().post(
            notification(WDPaintingAdded, this, sys::Value(name)));
    };
    if (later)
        sys::Queue::main().async(post);
    else
        post();
}

void WDPaintingManager::installPainting(const std::shared_ptr<WDPainting>& painting,
                                        std::optional<std::string> name,
                                        DocumentAction initializer) {
    installPaintingWithNameInitializerAfterSave(painting, std::move(name), std::move(initializer),
                                                nullptr);
}

// A missing or non-plain name is replaced with a fresh unique one; the painting gets the path
// before the document is made from it.
void WDPaintingManager::installPaintingWithNameInitializerAfterSave(
    const std::shared_ptr<WDPainting>& painting, std::optional<std::string> name,
    DocumentAction initializer, DocumentAction afterSave) {
    if (!name || !PaintingLibraryFolder::isPaintingName(*name)) name = uniqueFilename();
    const fs::path url = pathForName(*name);
    sys::logDebugf("create url: %s", url.c_str());
    if (painting) painting->setPath(url.string());
    auto document = WDDocument::create(url, painting);
    const std::string added = *name;
    // The completion holds the document until it runs. After the initializer the undo stack is
    // cleared, so setup steps cannot be undone; only then is the document saved for creating, and
    // WDPaintingAdded and afterSave follow the save.
    document->openWithCompletionHandler([this, document, initializer, afterSave, added, url](bool) {
        if (initializer) {
            initializer(document);
            if (auto opened = document->painting())
                changeDocument(*opened, WDClearUndoStack::clearUndoStack());
        }
        document->saveToURL(url, DocumentContainer::SaveOperation::ForCreating,
                            [this, document, afterSave, added](bool) {
                                postAdded(added, true);
                                if (afterSave) afterSave(document);
                            });
    });
    // Runs at once, before opening and saving have finished; the name is already in the list.
    savePaintingOrder();
}

// If the painting cannot be made, nothing is installed and afterSave is never called; a new
// painting starts with two layers, at indices 0 and 1.
void WDPaintingManager::createNewPaintingWithSize(const gfx::Size& size, DocumentAction afterSave) {
    auto painting = WDPainting::create(size);
    if (!painting) return;
    installPaintingWithNameInitializerAfterSave(
        painting, uniqueFilename(),
        [](const std::shared_ptr<WDDocument>& document) {
            auto opened = document->painting();
            if (!opened) return;
            changeDocument(*opened, WDAddLayer::addLayerAtIndex(0));
            changeDocument(*opened, WDAddLayer::addLayerAtIndex(1));
        },
        std::move(afterSave));
}

// The painting takes the pixel size of the downsampled picture, whose longest side is kept to
// kLongestImportedSide. True means the install has started, not that the save has ended.
bool WDPaintingManager::createNewPaintingWithImageImageName(const gfx::ImagePtr& image,
                                                            const std::string& name) {
    if (!image) return false;
    auto reduced = downsampleWithMaxDimension(image, kLongestImportedSide);
    if (!reduced) return false;
    auto painting =
        WDPainting::create({double(reduced->pixelWidth()), double(reduced->pixelHeight())});
    if (!painting) return false;
    installPainting(painting, uniqueFilenameWithPrefix(name),
                    [reduced](const std::shared_ptr<WDDocument>& document) {
                        auto opened = document->painting();
                        if (!opened) return;
                        // When addImage gives no change, the painting stays without the picture.
                        if (auto change = WDAddImage::addImage(reduced, 0, false,
                                                               gfx::AffineTransform::identity()))
                            changeDocument(*opened, change);
                    });
    return true;
}

bool WDPaintingManager::createNewPaintingWithImage(const gfx::ImagePtr& image) {
    // The localized word "Photo" is the prefix of the new name.
    return createNewPaintingWithImageImageName(image, sys::localized("Photo"));
}

bool WDPaintingManager::createNewPaintingWithImageAtURL(const fs::path& url,
                                                        std::optional<sys::Error>* error) {
    // The painting keeps no more than kLongestImportedSide: a larger picture
    // is shrunk towards it as it is read, never held at its full size.
    auto image = gfx::decodePictureFileForFit(url, {kLongestImportedSide, kLongestImportedSide});
    if (!image) {
        if (error) *error = image.error();
        return false;
    }
    // The file's stem is the name prefix: "/x/Beach.jpg" asks for a name starting with "Beach".
    return createNewPaintingWithImageImageName(*image, url.stem().string());
}

// The archive is read before a name is reserved, so an unreadable archive reserves nothing; a
// failed install frees the name again and hands its error out. On success WDPaintingAdded is
// posted at once.
std::optional<std::string>
WDPaintingManager::installPaintingFromURL(const fs::path& url, std::optional<sys::Error>* error) {
    auto files = PaintingLibraryFolder::readArchive(url, error);
    if (!files) return std::nullopt;
    const std::string name = uniqueFilenameWithPrefix(url.stem().string());
    if (auto failed = PaintingLibraryFolder::installArchive(*files, pathForName(name))) {
        removeName(name);
        if (error) *error = std::move(*failed);
        return std::nullopt;
    }
    savePaintingOrder();
    postAdded(name, false);
    return name;
}

std::shared_ptr<WDDocument>
WDPaintingManager::duplicatePainting(const std::shared_ptr<WDDocument>& document) {
    // Only a closed document may be copied; any other state throws.
    if (document->documentState() != DocumentContainer::State::Closed)
        throw sys::Exception("Invalid state", "Attempting to duplicate an open document");
    const std::string name = uniqueFilenameWithPrefix(document->displayName());
    auto painting = document->painting();
    // The painting object, when loaded, gets a fresh uuid and is handed to the copy's document;
    // copy errors are ignored.
    if (painting) painting->setUuid(shortUUIDString());
    std::error_code ignored;
    fs::copy(document->fileURL(), pathForName(name), fs::copy_options::recursive, ignored);
    auto copy = WDDocument::create(pathForName(name), painting);
    postAdded(name, true);
    savePaintingOrder();
    return copy;
}

// Each folder is copied under a unique name from its stem, ignoring copy errors, and announced;
// the order is saved once after the loop.
void WDPaintingManager::installSamples(const std::vector<fs::path>& folders) {
    for (const auto& folder : folders) {
        const std::string name = uniqueFilenameWithPrefix(folder.stem().string());
        std::error_code ignored;
        fs::copy(folder, pathForName(name), fs::copy_options::recursive, ignored);
        postAdded(name, false);
    }
    savePaintingOrder();
}

// Names that are not plain give nullopt rather than a path.
std::optional<sys::Data> WDPaintingManager::packedPainting(const std::string& name) const {
    if (!PaintingLibraryFolder::isPaintingName(name)) return std::nullopt;
    return PaintingLibraryFolder::packed(pathForName(name));
}

void WDPaintingManager::removeName(const std::string& name) { library_.removeName(name); }

// Only names whose folder was removed without error leave the list.
void WDPaintingManager::deletePaintings(const std::set<std::string>& names) {
    for (const auto& name : names) {
        if (!PaintingLibraryFolder::isPaintingName(name)) continue;
        std::error_code code;
        fs::remove_all(pathForName(name), code);
        if (!code) removeName(name);
    }
    savePaintingOrder();
    // The notification lists every name asked for, including skipped and failed ones.
    sys::Array asked;
    for (const auto& name : names)
        asked.emplace_back(name);
    sys::NotificationCenter::defaultCenter().post(
        notification(WDPaintingsDeleted, this, sys::Value(std::move(asked))));
}

// The folder is removed whatever the error, and the list entry by displayName, which is taken as
// the painting's name.
void WDPaintingManager::deletePainting(const std::shared_ptr<WDDocument>& document) {
    std::error_code ignored;
    fs::remove_all(document->fileURL(), ignored);
    const std::string name = document->displayName();
    removeName(name);
    savePaintingOrder();
    sys::NotificationCenter::defaultCenter().post(
        notification(WDPaintingsDeleted, this, sys::Value(sys::Array{sys::Value(name)})));
}

// Both names must be plain, the old folder must exist and the new name must not; any failed check
// or rename error gives false with nothing changed.
bool WDPaintingManager::renamePainting(const std::string& oldName, const std::string& newName) {
    if (!PaintingLibraryFolder::isPaintingName(oldName) ||
        !PaintingLibraryFolder::isPaintingName(newName))
        return false;
    std::error_code code;
    if (!fs::exists(pathForName(oldName), code)) return false;
    // Moving onto an existing painting would lose one of the two.
    if (paintingExists(newName)) return false;
    fs::rename(pathForName(oldName), pathForName(newName), code);
    if (code) return false;
    // The new name takes the old one's place in the order; if the old name was not listed, the new
    // one is appended.
    auto& names = library_.names();
    auto found = std::find(names.begin(), names.end(), oldName);
    if (found != names.end())
        *found = newName;
    else
        names.push_back(newName);
    savePaintingOrder();
    sys::Dictionary info;
    info.set(std::string(WDPaintingOldFilenameKey), sys::Value(oldName));
    info.set(std::string(WDPaintingNewFilenameKey), sys::Value(newName));
    // The notification carries no object; both names travel in the info dictionary.
    sys::NotificationCenter::defaultCenter().post(
        notification(WDPaintingRenamed, this, sys::Value(), std::move(info)));
    return true;
}

// The handler is called exactly once, synchronously, on every path: null for a non-plain name or
// no readable thumbnail. The JPEG is preferred; a PNG found instead is returned and, in a real
// folder, also saved as JPEG at quality 0.9, so the next call finds that. A failed encode or write
// is ignored.
void WDPaintingManager::getThumbnail(const std::string& name,
                                     const std::function<void(gfx::ImagePtr)>& handler) {
    if (!PaintingLibraryFolder::isPaintingName(name)) return handler(nullptr);
    const fs::path folder = pathForName(name);
    constexpr size_t kLimit = PaintingFileLimits::kMostThumbnailBytes;
    if (auto jpeg = storedImage(folder / "thumbnail.jpg", kLimit)) return handler(*jpeg);
    auto png = storedImage(folder / "thumbnail.png", kLimit);
    if (!png) return handler(nullptr);
    // The JPEG is kept for the next listing only in a real painting folder
    // of the library: a link may lead anywhere.
    if (!PaintingFileLimits::isRealFolder(folder)) return handler(*png);
    if (auto jpeg = (*png)->encodeJPEG(0.9))
        (void)sys::FileIO::writeAtomically(
            folder / "thumbnail.jpg",
            std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
    handler(*png);
}

// Null for a non-plain name or an image.png that is missing, too large or not decodable.
gfx::ImagePtr WDPaintingManager::getFullImage(const std::string& name) const {
    if (!PaintingLibraryFolder::isPaintingName(name)) return nullptr;
    auto image =
        storedImage(pathForName(name) / "image.png", PaintingFileLimits::kMostPictureBytes);
    return image ? *image : nullptr;
}

// The path is worked out on the calling thread, so the worker never touches library_; a non-plain
// name gives a future that yields null.
std::shared_future<gfx::ImagePtr>
WDPaintingManager::getFullImageLater(const std::string& name) const {
    auto task = std::make_shared<std::packaged_task<gfx::ImagePtr()>>(
        [file = PaintingLibraryFolder::isPaintingName(name)
                    ? std::optional(pathForName(name) / "image.png")
                    : std::nullopt]() -> gfx::ImagePtr {
            if (!file) return nullptr;
            auto image = storedImage(*file, PaintingFileLimits::kMostPictureBytes);
            return image ? *image : nullptr;
        });
    std::shared_future<gfx::ImagePtr> picture = task->get_future().share();
    // The shared task stays alive until the queued call runs it and fills the future.
    sys::Queue::global(sys::Queue::Priority::High).async([task] { (*task)(); });
    return picture;
}

// Keys missing from painting.json are left out; any failure gives an empty dictionary.
sys::Dictionary WDPaintingManager::getValuesInPainting(const std::string& name,
                                                       const std::vector<std::string>& keys) const {
    sys::Dictionary values;
    if (!PaintingLibraryFolder::isPaintingName(name)) return values;
    auto members = paintingMembers(pathForName(name));
    if (!members) return values;
    for (const auto& key : keys)
        if (const auto* value = members->find(key)) values.set(key, *value);
    return values;
}

// Width and height are truncated towards zero, and a missing one is 0: {"w": 800.7, "h": 600}
// gives 800 by 600.
gfx::Size WDPaintingManager::dimensionOfPaintingWithName(const std::string& name) const {
    const auto values = getValuesInPainting(name, {"dimensions"});
    const auto* dimensions = values.find("dimensions");
    if (!dimensions || !dimensions->dictionary()) return {0, 0};
    const auto w = dimensions->dictionary()->get("w").doubleValue();
    const auto h = dimensions->dictionary()->get("h").doubleValue();
    return {double(int64_t(w.value_or(0))), double(int64_t(h.value_or(0)))};
}

// The serial queue is made on the first call and kept; no lock guards this.
sys::Queue& WDPaintingManager::importQueue() {
    if (!importQueue_) importQueue_ = sys::Queue::createSerial("com.varnel.pentimo.import");
    return *importQueue_;
}
