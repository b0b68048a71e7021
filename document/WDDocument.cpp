/*
 * Loads a painting from a folder of files, a packed archive or, when only a picture is wanted, a
 * stored thumbnail, and builds and writes its contents for saving as a folder, an archive, PNG,
 * JPEG or PSD. Reads list the folder's files, then decode them on the main queue through a JSON
 * coder; a read that fails puts a placeholder painting in place and sets readFailed_, which stops
 * later saves to that same path. Saves build the contents and snapshot the change journal together
 * under queueMutex_, write them on the file access queue or the calling thread, then finish on the
 * main queue by dropping the journal records that the save covered. The painting, the thumbnail,
 * the last autosave time and the save failure share stateMutex_, and the journal has a lock of its
 * own. create() must be used to make a document, because initialise() needs shared_from_this.
 */
#include "document/WDDocument.h"

#include "base/DeviceData.h"
#include "base/Identifiers.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "document/ChangeDocument.h"
#include "document/PackedPainting.h"
#include "document/PaintingFileLimits.h"
#include "document/WDCodingProgress.h"
#include "document/WDDeferredImage.h"
#include "document/WDDocumentChange.h"
#include "document/WDFileData.h"
#include "document/WDFilePlusData.h"
#include "document/WDPSDPaintingSource.h"
#include "document/WDSynchronizer.h"
#include "document/WDTar.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/DurableFiles.h"
#include "platform/sys/Exception.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The root entry's name, used when the file map is decoded and built, when folder entries are
// checked and in the error paths that point at the root file.
constexpr std::string_view kRootName = "painting.json";
// The threads that encode and write a painting's files at once: the save's
// own and three more.
constexpr size_t kFileWriters = 4;
// Type identifiers that contentsForType and writeTemp branch on and that contentTypeForFormat
// returns.
constexpr std::string_view kPNGType = "public.png";
constexpr std::string_view kJPEGType = "public.jpeg";
constexpr std::string_view kPSDType = "com.adobe.photoshop-image";

// An error in WDDocument's domain carrying at most one userInfo entry; an empty key adds none, as
// in readFromURL's code 2.
sys::Error documentError(int code, std::string key, std::string value) {
    auto error = sys::Error::make(std::string(WDDocument::kErrorDomain), code);
    if (!key.empty()) error.userInfo[std::move(key)] = std::move(value);
    return error;
}

// A file error's reason is the system's word for its errno.
std::string reasonOf(const sys::Error& error) {
    // Only FileIO errors with a positive code use the C library's message text; every other error
    // keeps its own reason().
    if (error.domain == "FileIO" && error.code > 0) return std::strerror(error.code);
    return error.reason();
}

// An empty optional becomes null, which contentsForType later reports as a "type" error because it
// has no bytes.
std::shared_ptr<const sys::Data> shared(std::optional<sys::Data> bytes) {
    if (!bytes) return nullptr;
    return std::make_shared<const sys::Data>(std::move(*bytes));
}

// Stops at the first failing step, in this order: open, write, sync when durable, close. The
// close's result is returned only when every earlier step succeeded. The stream is opened in
// Exclusive mode, and writeTemp removes the path before it calls this.
std::optional<sys::Error> writeNewFile(const fs::path& path, const sys::Data& bytes,
                                       bool durable = false) {
    auto stream = sys::FileOutputStream::open(path, sys::FileOutputStream::Mode::Exclusive);
    if (!stream) return stream.error();
    if (auto error = (*stream)->write(bytes)) return error;
    if (durable)
        if (auto error = (*stream)->sync()) return error;
    return (*stream)->close();
}

} // namespace

// initialise() runs after make_shared because it calls shared_from_this, which works only once a
// shared_ptr owns the object.
std::shared_ptr<WDDocument> WDDocument::create(fs::path fileURL,
                                               std::shared_ptr<WDPainting> painting) {
    auto document = std::make_shared<WDDocument>(std::move(fileURL));
    document->initialise(std::move(painting));
    return document;
}

WDDocument::WDDocument(fs::path fileURL) : DocumentContainer(std::move(fileURL)) {}

// The document starts as a folder document with a fresh progress object. Every observer closure
// holds only a weak pointer, so the notification center never keeps the document alive. A closure
// whose document is gone does nothing.
void WDDocument::initialise(std::shared_ptr<WDPainting> painting) {
    if (painting) painting->setPath(fs::absolute(fileURL()).string());
    savingFileType_ = std::string(kFolderType);
    progress_ = WDCodingProgress::create();
    std::weak_ptr<WDDocument> weak = std::static_pointer_cast<WDDocument>(shared_from_this());
    // Registered before the document's own observation of the painting, so
    // a change is applied before it is journalled.
    synchronizer_ = std::make_shared<WDSynchronizer>([weak]() -> std::shared_ptr<WDPainting> {
        auto document = weak.lock();
        return document ? document->painting() : nullptr;
    });
    // The painting is held back, not set: it has no change observation until readFromURL or
    // saveToURL adopts it.
    preloadedPainting_ = std::move(painting);
    auto& center = sys::NotificationCenter::defaultCenter();
    observations_.push_back(center.observe(
        WDCodingProgressNotification, progress_.get(), [weak](const sys::Notification&) {
            // Progress notifications may arrive on any thread. They are posted again from the main
            // queue, with the document as sender and the progress object under "progress".
            sys::Queue::main().async([weak] {
                auto document = weak.lock();
                if (!document) return;
                sys::Dictionary info;
                info.set("progress", sys::Value(std::shared_ptr<sys::Object>(document->progress_)));
                sys::NotificationCenter::defaultCenter().post(sys::Notification(
                    std::string(WDCodingProgressNotification), document.get(), std::move(info)));
            });
        }));
    // Gesture notifications from any sender switch the document's gesture state, which
    // autosaveWithCompletionHandler checks.
    observations_.push_back(
        center.observe(WDGestureBegan, nullptr, [weak](const sys::Notification&) {
            if (auto document = weak.lock()) document->gestureBegan();
        }));
    observations_.push_back(
        center.observe(WDGestureEnded, nullptr, [weak](const sys::Notification&) {
            if (auto document = weak.lock()) document->gestureEnded();
        }));
}

// The observations go first, then the journal is emptied under its own lock.
WDDocument::~WDDocument() {
    sys::logDebugf("%s : %s", "-[WDDocument dealloc]", displayName().c_str());
    observations_.clear();
    paintingObservation_.reset();
    std::lock_guard lock(queueMutex_);
    changeQueue_.clear();
}

// Locked because saves read the painting from the file access queue while the main thread may
// replace it.
std::shared_ptr<WDPainting> WDDocument::painting() const {
    std::lock_guard lock(stateMutex_);
    return painting_;
}

// The old observation is dropped before the swap, so edits to the old painting stop being
// journalled. A null painting leaves no observation at all. A painting that already has a path
// keeps it.
void WDDocument::setPainting(std::shared_ptr<WDPainting> painting) {
    paintingObservation_.reset();
    {
        std::lock_guard lock(stateMutex_);
        painting_ = painting;
    }
    if (!painting) return;
    if (!painting->path()) painting->setPath(fs::absolute(fileURL()).string());
    std::weak_ptr<WDDocument> weak = std::static_pointer_cast<WDDocument>(shared_from_this());
    paintingObservation_ = sys::NotificationCenter::defaultCenter().observe(
        WDDocumentChangedNotification, painting.get(), [weak](const sys::Notification& n) {
            auto document = weak.lock();
            if (!document) return;
            // A notification with no WDDocumentChange under "change" is ignored.
            if (auto change = n.userInfo().get("change").objectAs<WDDocumentChange>())
                document->recordChange(change);
        });
}

gfx::ImagePtr WDDocument::thumbnail() const {
    std::lock_guard lock(stateMutex_);
    return thumbnail_;
}

void WDDocument::setThumbnail(gfx::ImagePtr thumbnail) {
    std::lock_guard lock(stateMutex_);
    thumbnail_ = std::move(thumbnail);
}

// An empty saving type falls back to the container's fileType().
std::string WDDocument::savingFileType() const {
    return savingFileType_.empty() ? fileType() : savingFileType_;
}

std::string WDDocument::displayName() const { return DocumentContainer::displayName(); }

// Autosave timing, both lastAutosave_ and the interval in recordChange, uses the main run loop's
// clock.
double WDDocument::now() const { return sys::RunLoop::main().now(); }

// Empty until a read or an autosave stamps it.
std::optional<double> WDDocument::lastAutosave() const {
    std::lock_guard lock(stateMutex_);
    return lastAutosave_;
}

void WDDocument::adoptPreloadedPainting() {
    if (!preloadedPainting_) return;
    // reset() after the move leaves the member empty whatever state the move left it in, so a
    // second call does nothing.
    setPainting(std::move(preloadedPainting_));
    preloadedPainting_.reset();
}

// --- Reading ---

std::optional<sys::Error> WDDocument::readFromURL(const fs::path& url) {
    // Three cases are settled on the main queue without reading any file. An open painting with
    // something to undo is refused with code 2. An open painting with nothing to undo is kept, and
    // the call succeeds. A preloaded painting is adopted. Only when none of these applies does the
    // disk work below run, on the calling thread.
    std::optional<sys::Error> result;
    bool done = false;
    sys::Queue::main().sync([&] {
        auto open = painting();
        if (open && open->canUndo()) {
            result = documentError(2, {}, {});
            done = true;
        } else if (open) {
            done = true;
        } else if (preloadedPainting_) {
            adoptPreloadedPainting();
            done = true;
        }
    });
    if (!done) {
        const std::string type = savingFileType();
        // A thumbnail-only read is chosen before the type is looked at.
        if (loadOnlyThumbnail_) {
            result = readThumbnail(url);
        } else if (type == kFolderType) {
            result = readFolder(url);
        } else if (type == kPackedType) {
            // Only the files a painting uses are read.
            std::optional<sys::Error> archiveError;
            // A null file map with no archive error becomes a generic error that names the path.
            auto files = PackedPainting::read(url, &archiveError);
            if (!files)
                result = archiveError ? *archiveError : documentError(1, "path", url.string());
            else
                sys::Queue::main().sync([&] { result = loadFromContents(*files, type); });
        } else {
            // Only the folder and the archive are documents.
            result = documentError(1, "type", type);
        }
    }
    // Stamped whatever the outcome, so the autosave interval in recordChange is counted from the
    // read.
    std::lock_guard lock(stateMutex_);
    lastAutosave_ = now();
    return result;
}

// Only the directory listing is made here: each entry records its path, and no bytes are read
// until the main-queue load decodes them.
std::optional<sys::Error> WDDocument::readFolder(const fs::path& url) {
    FileMap files;
    std::error_code code;
    // Why painting.json cannot be read at all, found before a byte of it is.
    std::optional<std::string> rootRefusal;
    // An iteration error ends the loop with code set. The files gathered so far are then discarded
    // for an error.
    for (fs::directory_iterator it(url, code), end; !code && it != end; it.increment(code)) {
        std::error_code ignored;
        const std::string name = it->path().filename().string();
        // Links and folders never enter the map: a save would copy what a
        // link names into the painting.
        if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) {
            // Any other skipped name is dropped silently. For painting.json, the reason it cannot
            // be used is kept.
            if (name != kRootName) continue;
            if (it->is_symlink(ignored))
                rootRefusal = std::string(kRootName) + " is a link, not a file of the painting's";
            else if (auto opened = sys::openRegularFile(it->path()); !opened)
                rootRefusal = std::string(kRootName) + ": " + opened.error().reason();
            continue;
        }
        if (!sys::Paths::isPlainFileName(name)) continue;
        // Checked before anything is read: a painting.json past the limit
        // is refused without being read whole.
        if (name == kRootName) {
            // A size that cannot be read raises no refusal here.
            const auto size = it->file_size(ignored);
            if (!ignored && size > PaintingFileLimits::kMostRootBytes)
                rootRefusal = std::string(kRootName) + " is larger than " +
                              std::to_string(PaintingFileLimits::kMostRootBytes) + " bytes";
        }
        files[name] = WDFileData::withPath(it->path(), std::nullopt);
    }
    std::optional<sys::Error> result;
    sys::Queue::main().sync([&] {
        // A root refusal is reported before an iteration error. For example, a linked
        // painting.json and a later listing failure give the JSON error.
        if (rootRefusal) {
            usePlaceholder();
            result = documentError(1, "exception", "Error in JSON data: " + *rootRefusal);
            result->userInfo["path"] = (url / std::string(kRootName)).string();
            return;
        }
        if (code) {
            usePlaceholder();
            result = documentError(1, "path", url.string());
            result->userInfo["exception"] = code.message();
            return;
        }
        result = loadFromContents(files, std::string(kFolderType));
    });
    return result;
}

// thumbnail.jpg is tried first, then thumbnail.png. Each read is capped at kMostThumbnailBytes and
// decoded with grey expanded to RGBA under the stored image limits.
std::optional<sys::Error> WDDocument::readThumbnail(const fs::path& url) {
    constexpr auto kGrey = gfx::GreyDecoding::ExpandToRGBA;
    constexpr auto kLimits = WDPainting::kStoredImageLimits;
    const auto decoded = [&](const char* name) -> sys::Expected<gfx::ImagePtr> {
        auto bytes =
            PaintingFileLimits::readFile(url / name, PaintingFileLimits::kMostThumbnailBytes);
        if (!bytes) return bytes.error();
        return gfx::Image::decode(
            std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), 1.0, kGrey,
            kLimits);
    };
    if (auto jpeg = decoded("thumbnail.jpg")) {
        setThumbnail(*jpeg);
        return std::nullopt;
    }
    auto png = decoded("thumbnail.png");
    // The error names thumbnail.png even when the JPEG also failed.
    if (!png) return documentError(1, "path", (url / "thumbnail.png").string());
    setThumbnail(*png);
    // Only a real painting folder keeps the JPEG: a link may lead anywhere.
    if (!PaintingFileLimits::isRealFolder(url)) return std::nullopt;
    // Once the PNG has been used, a JPEG at quality 0.9 is written atomically beside it, so a
    // later read takes the first branch. A failed encode or write is ignored.
    if (auto jpeg = (*png)->encodeJPEG(0.9))
        (void)sys::FileIO::writeAtomically(
            url / "thumbnail.jpg",
            std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
    return std::nullopt;
}

// A 100 by 100 painting. When create() returns null, the thumbnail is set to null as well.
void WDDocument::usePlaceholder() {
    auto empty = WDPainting::create({100, 100});
    setPainting(empty);
    setThumbnail(empty ? empty->thumbnailImage() : nullptr);
    // The folder on disk is the only copy of what could not be read: no save
    // may replace it with the placeholder.
    readFailed_ = true;
}

namespace {

// A stored thumbnail's bytes within the thumbnail's own limit; a side file
// past it is refused before it is read.
std::shared_ptr<const sys::Data> thumbnailBytes(const std::shared_ptr<WDDataProvider>& provider) {
    // A WDFileData is read from its path with the limit applied during the read. Any other
    // provider's bytes are fetched whole and dropped when they are over the limit. A null provider
    // or a failed read gives null.
    constexpr size_t kLimit = PaintingFileLimits::kMostThumbnailBytes;
    if (!provider) return nullptr;
    if (const auto* file = dynamic_cast<const WDFileData*>(provider.get())) {
        auto bytes = PaintingFileLimits::readFile(file->path(), kLimit);
        if (!bytes) return nullptr;
        return std::make_shared<const sys::Data>(bytes->begin(), bytes->end());
    }
    auto bytes = provider->data();
    return bytes && bytes->size() <= kLimit ? bytes : nullptr;
}

// Null bytes or a failed decode give null, which callers replace with the painting's own thumbnail
// image.
gfx::ImagePtr decodedThumbnail(const std::shared_ptr<const sys::Data>& bytes) {
    if (!bytes) return nullptr;
    auto image = gfx::Image::decode(*bytes, 1.0, gfx::GreyDecoding::ExpandToRGBA,
                                    WDPainting::kStoredImageLimits);
    return image ? *image : nullptr;
}

} // namespace

// The type is not used: folder and archive contents load the same way.
std::optional<sys::Error> WDDocument::loadFromContents(const FileMap& files, const std::string&) {
    return loadFiles(files, true);
}

// Loads without the thumbnail but still sets the painting on success. On failure it puts the
// placeholder in place, just as a full load does.
std::optional<sys::Error> WDDocument::checkContents(const FileMap& files) {
    return loadFiles(files, false);
}

std::optional<sys::Error> WDDocument::loadFiles(const FileMap& files, bool withThumbnail) {
    // Reset here and completed at the end on both the success and the error path.
    progress_->reset();
    // The thumbnail a save writes is decoded on a worker beside the layers,
    // not after them; it is used only if the painting names that same file.
    std::shared_ptr<WDDataProvider> early;
    std::future<gfx::ImagePtr> earlyThumbnail;
    // Started only when the thumbnail is wanted and the map has a non-null provider named
    // thumbnail.png.
    if (const auto found = files.find("thumbnail.png");
        withThumbnail && found != files.end() && found->second) {
        early = found->second;
        try {
            // std::async with launch::async throws std::system_error when no thread can be
            // started. A future that is never read still blocks in its destructor until the worker
            // finishes.
            earlyThumbnail = std::async(
                std::launch::async, [early] { return decodedThumbnail(thumbnailBytes(early)); });
        } catch (const std::system_error&) {
            // No thread to spare: decoded below, on this one.
            early = nullptr;
        }
    }
    std::optional<sys::Error> result;
    try {
        WDJSONCoder coder(progress_);
        const sys::Value root = coder.decodeRoot(kRootName, files);
        // Work the coder dispatched finishes before the painting and its layers are inspected.
        coder.waitForQueue();
        const auto* members = root.dictionary();
        auto painting = members ? members->get("painting").objectAs<WDPainting>() : nullptr;
        // A root that is not a dictionary, or that has no WDPainting under "painting", fails the
        // whole read.
        if (!painting) throw sys::Exception("Error in JSON data", "no painting");
        // One damaged layer fails the read. No painting with missing pixels is ever set.
        for (const auto& layer : painting->layers()) {
            layer->checkStoredPixels();
            if (layer->decodingError())
                throw sys::Exception("Error in JSON data",
                                     "damaged layer file " + *layer->decodingError());
        }
        setPainting(painting);
        if (withThumbnail) {
            gfx::ImagePtr thumbnail;
            const sys::Value stored = members->get("thumbnail");
            // The early decode is used only when the root's "thumbnail" is that very provider
            // object, compared by pointer.
            if (early && stored.objectAs<WDDataProvider>() == early)
                thumbnail = earlyThumbnail.get();
            else if (const auto* inlined = stored.data())
                thumbnail = inlined->size() <= PaintingFileLimits::kMostThumbnailBytes
                                ? decodedThumbnail(std::make_shared<const sys::Data>(*inlined))
                                : nullptr;
            else
                thumbnail = decodedThumbnail(thumbnailBytes(stored.objectAs<WDDataProvider>()));
            setThumbnail(thumbnail ? thumbnail : painting->thumbnailImage());
        }
        // Cleared only on success, which allows saves to this path again.
        readFailed_ = false;
    } catch (const sys::Exception& exception) {
        // The message reads as the exception's name, a colon, then its reason, and userInfo points
        // at the root file.
        result = documentError(1, "exception", exception.name() + ": " + exception.reason());
        result->userInfo["path"] = (fileURL() / std::string(kRootName)).string();
        usePlaceholder();
    } catch (const std::exception& exception) {
        result = documentError(1, "exception", exception.what());
        result->userInfo["path"] = (fileURL() / std::string(kRootName)).string();
        usePlaceholder();
    }
    progress_->complete();
    return result;
}

// --- Building the contents ---

sys::Expected<DocumentContainer::Contents> WDDocument::contentsForType(const std::string& type) {
    // A document without a painting has no contents of any type.
    auto current = painting();
    if (!current) return documentError(1, "type", type);
    Contents contents;
    if (type == kPNGType) {
        contents.bytes = shared(current->PNGRepresentation());
    } else if (type == kJPEGType) {
        contents.bytes = shared(current->JPEGRepresentation());
    } else if (type == kPSDType) {
        // A uniquely named temporary file is written, read back and removed, and it is removed
        // whether or not the read succeeded.
        const fs::path path = sys::Paths::temporary() / shortUUIDString();
        if (auto error = writeTemp(path, type)) return *error;
        auto bytes = sys::FileIO::read(path);
        std::error_code ignored;
        fs::remove(path, ignored);
        if (!bytes) return bytes.error();
        contents.bytes = std::make_shared<const sys::Data>(bytes->begin(), bytes->end());
    } else if (type == kFolderType || type == kPackedType) {
        progress_->reset();
        WDJSONCoder coder(progress_);
        sys::logDebug("start saving...");
        // The layers are read back first, so that their packing (the bulk of
        // the work) starts on the workers at once; the painting is then
        // flattened and read back once, and its two pictures are encoded
        // beside them.
        const auto thumbnail =
            WDDeferredImage::image(nullptr, "image/png", current->thumbnailSize());
        // Both images start empty. They are placed in the root before encoding so that the coder
        // gives them entries, and they receive their picture afterwards.
        const auto image = WDDeferredImage::image(nullptr, "image/png", current->dimensions());
        const sys::Dictionary root{
            {"painting", sys::Value(std::static_pointer_cast<sys::Object>(current))},
            {"thumbnail", sys::Value(std::static_pointer_cast<sys::Object>(thumbnail))},
            {"image", sys::Value(std::static_pointer_cast<sys::Object>(image))},
        };
        coder.encodeDictionary(&root, std::nullopt);
        sys::logDebug("painting written");
        // The painting is flattened once, at full size over its background colour, and the same
        // image feeds both the thumbnail and the full picture.
        const gfx::ImagePtr flat =
            current->imageWithSize(current->dimensions(), current->bgColor());
        thumbnail->setImage(flat);
        image->setImage(flat);
        thumbnail->encodeAhead();
        image->encodeAhead();
        sys::logDebug("images made");
        // Builds the file map with the root entry under kRootName.
        FileMap files = coder.dataWithRootNamed(std::string(kRootName));
        progress_->complete();
        sys::logDebug("file map taken");
        if (type == kFolderType) {
            contents.files = std::move(files);
        } else {
            sys::MemoryOutputStream stream;
            // For the archive, the map is written as a tar into memory and those bytes become the
            // contents.
            if (auto error = WDTar::writeTarToStream(stream, &files, fileURL(),
                                                     {"thumbnail.jpg", std::string(kRootName)}))
                return *error;
            contents.bytes = std::make_shared<const sys::Data>(stream.takeData());
        }
    } else {
        return documentError(1, "type", type);
    }
    // For example, a PNG or JPEG representation that could not be made leaves both fields empty
    // and gives a "type" error.
    if (!contents.files && !contents.bytes) return documentError(1, "type", type);
    return contents;
}

// --- Writing ---

std::optional<sys::Error> WDDocument::writeFileData(const FileMap& files, const fs::path& url,
                                                    std::set<std::string>& alreadySaved) {
    // When the map's thumbnail.jpg is a deferred image, its scaled image becomes the document's
    // thumbnail before anything is written.
    if (const auto found = files.find("thumbnail.jpg"); found != files.end())
        if (auto image = std::dynamic_pointer_cast<WDDeferredImage>(found->second))
            setThumbnail(image->scaledImage());
    // Encoding (layer compression, PNG) is most of a save: the entries are
    // encoded and written by a few workers at once, this thread among them,
    // each entry also fsynced by its worker so that the fsyncs overlap
    // instead of running one after another at the end (the folder is still
    // synced whole before the swap). Never a thread per entry: a painting
    // from outside may hold thousands. Completions are noted in the map's
    // order.
    struct Entry {
        std::string name;
        std::shared_ptr<WDDataProvider> provider;
        std::optional<sys::Error> written;
    };
    std::vector<Entry> pending;
    // A single name that is not a plain file name fails the whole write before any file is
    // created. Entries whose isSaved() is 2 are not rewritten: they are named in alreadySaved, and
    // writeContents copies them from the old folder.
    for (const auto& [name, provider] : files) {
        if (!sys::Paths::isPlainFileName(name))
            return documentError(1, "path", (url / name).string());
        if (provider && provider->isSaved() == 2) {
            alreadySaved.insert(name);
            continue;
        }
        pending.push_back({name, provider, std::nullopt});
    }
    // Each thread claims the next index by post-increment, so each entry is taken by one thread
    // only. Results go into each entry's own slot, so no lock is needed, and they are read only
    // after the joins.
    std::atomic<size_t> next{0};
    auto work = [&pending, &next, &url] {
        for (size_t i = next++; i < pending.size(); i = next++) {
            Entry& entry = pending[i];
            try {
                // A null provider, or a provider with no bytes, is recorded as a failure for that
                // entry.
                auto bytes = entry.provider ? entry.provider->data() : nullptr;
                // An entry without bytes would leave the painting incomplete.
                entry.written = bytes
                                    ? writeNewFile(url / entry.name, *bytes, true)
                                    : documentError(1, "reason", "the contents could not be made");
            } catch (const std::exception& exception) {
                entry.written = documentError(1, "reason", exception.what());
            }
        }
    };
    std::vector<std::thread> workers;
    // This counts helpers besides the calling thread. For example, 10 entries give min(10,4) minus
    // 1, which is 3 helpers. 2 entries give 1 helper, and 0 entries give 0.
    const size_t helpers =
        std::min(pending.size(), kFileWriters) - std::min<size_t>(1, pending.size());
    for (size_t n = 0; n < helpers; ++n) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer helpers: this thread still writes every entry left
        }
    }
    // The calling thread works too, so every entry gets written even when no helper could be
    // started.
    work();
    for (auto& worker : workers)
        worker.join();
    std::optional<sys::Error> failure;
    // Entries are walked in the map's order. Each written entry is noted as a save step until the
    // first failure. That failure becomes the error, with its reason from reasonOf, and the loop
    // stops on the next pass.
    for (const auto& entry : pending) {
        if (failure) break;
        const fs::path path = url / entry.name;
        if (entry.written) {
            failure = documentError(1, "path", path.string());
            failure->userInfo["reason"] = reasonOf(*entry.written);
            continue;
        }
        noteSaveStep("file " + path.string());
    }
    return failure;
}

std::optional<sys::Error> WDDocument::writeContents(const Contents& contents, const fs::path& url,
                                                    SaveOperation operation,
                                                    const std::optional<fs::path>& original) {
    // Anything that is not a folder with a file map goes to the container's own writer.
    if (savingFileType() != kFolderType || !contents.files)
        return DocumentContainer::writeContents(contents, url, operation, original);
    std::error_code code;
    // A folder that already exists is not an error.
    fs::create_directories(url, code);
    if (code) return sys::Error::make("FileIO", code.value(), code.message());
    std::set<std::string> alreadySaved;
    if (auto error = writeFileData(*contents.files, url, alreadySaved)) return error;
    for (const auto& name : alreadySaved) {
        const fs::path target = url / name;
        // An entry marked as already saved needs an old folder to copy from. Without one, the save
        // fails.
        if (!original) return documentError(1, "path", target.string());
        const fs::path source = *original / name;
        // Only a regular file of the old folder is carried over.
        if (!fs::is_regular_file(fs::symlink_status(source, code)) ||
            !fs::copy_file(source, target, fs::copy_options::none, code) || code ||
            sys::DurableFiles::syncFile(target))
            return documentError(1, "path", target.string());
        noteSaveStep("file " + target.string());
    }
    return std::nullopt;
}

// --- Saving ---

void WDDocument::saveToURL(const fs::path& url, SaveOperation operation,
                           CompletionHandler handler) {
    // Every return path reports through finishAt, which calls the handler later on the main queue.
    handler = trackSave(std::move(handler));
    adoptPreloadedPainting();
    auto finishAt = [handler](bool success) {
        sys::Queue::main().async([handler, success] {
            if (handler) handler(success);
        });
    };
    if (!painting()) return finishAt(false);
    // After a failed read, the folder on disk must not be overwritten with the placeholder. A save
    // to another path is still allowed.
    if (readFailed_ && fs::absolute(url) == fs::absolute(fileURL())) {
        handleError(documentError(1, "path", url.string()), false);
        return finishAt(false);
    }
    // With nothing unsaved, the save reports success without writing, unless it is creating the
    // file.
    if (operation != SaveOperation::ForCreating && !hasUnsavedChanges()) return finishAt(true);
    auto self = std::static_pointer_cast<WDDocument>(shared_from_this());
    // The started notification is posted before the contents are built.
    sys::NotificationCenter::defaultCenter().post(
        sys::Notification(std::string(WDDocumentStartedSavingNotification), this));
    std::optional<sys::Expected<Contents>> contents;
    std::vector<sys::Data> covered;
    int64_t token = 0;
    {
        // Built under the journal's lock, so recordChange cannot append between the contents and
        // the snapshot. covered is exactly the set of records this save wrote.
        std::lock_guard lock(queueMutex_);
        savingOperation_ = operation;
        token = changeCountTokenForSaveOperation(operation);
        contents = contentsForType(savingFileType());
        covered = changeQueue_;
    }
    // Every outcome passes through completeSave, which removes the covered records only on
    // success.
    CompletionHandler wrapped = [self, covered, handler](bool success) {
        self->completeSave(success, covered, handler);
    };
    if (!*contents) {
        noteSaveFailure(contents->error());
        return wrapped(false);
    }
    Contents written = std::move(contents->value());
    // An active application writes on the file access queue. Otherwise the write runs at once on
    // this thread.
    if (isApplicationActive()) {
        sys::logDebug("Async save....");
        fileAccessQueue().async([self, written, url, operation, wrapped, token, covered]() mutable {
            self->saveCoordinated(written, url, operation, wrapped, token, covered);
            // What the task held, the document among it, goes on the
            // main thread, where the painting's GL resources live.
            sys::Queue::main().async([self = std::move(self), wrapped = std::move(wrapped),
                                      written = std::move(written)]() mutable {
                written = {};
                wrapped = nullptr;
                self.reset();
            });
        });
    } else {
        saveCoordinated(written, url, operation, wrapped, token, covered);
    }
}

void WDDocument::saveCoordinated(const Contents& contents, const fs::path& url,
                                 SaveOperation operation, const CompletionHandler& handler,
                                 int64_t token, const std::vector<sys::Data>&) {
    // Unsaved changes are checked again at write time. A save that finds none, unless it is
    // creating, reports false.
    const bool changed = hasUnsavedChanges();
    sys::logDebugf("changed = %d", int(changed));
    if (!changed && operation != SaveOperation::ForCreating) return handler(false);
    sys::logDebug("write contents...");
    if (auto error = writeSafely(contents, url, operation)) {
        sys::logDebug("write error!");
        // A failed create, write or fsync names the file it failed on.
        if (error->domain != kErrorDomain) {
            auto path = error->userInfo.find("path");
            auto wrapped = documentError(
                1, "path", path != error->userInfo.end() ? path->second : url.string());
            wrapped.userInfo["description"] = error->description();
            wrapped.userInfo["reason"] = reasonOf(*error);
            error = std::move(wrapped);
        }
        noteSaveFailure(*error);
        return handler(false);
    }
    // The token was taken when the contents were built.
    updateChangeCountWithToken(token, operation);
    sys::logDebugf("write complete = %d", 1);
    handler(true);
}

// Runs on the main queue. On success, every journal record equal to a covered one is removed.
// Layers with isSaved() of 1 become 2 on success or 0 on failure. Any stored failure reason goes
// into the finished notification and is then cleared. The handler runs before that notification,
// which is posted in a later main-queue task.
void WDDocument::completeSave(bool success, const std::vector<sys::Data>& covered,
                              const CompletionHandler& handler) {
    auto self = std::static_pointer_cast<WDDocument>(shared_from_this());
    // Completions run on the main thread, where the painting lives.
    sys::Queue::main().async([self, success, covered, handler] {
        if (success) {
            std::lock_guard lock(self->queueMutex_);
            auto& queue = self->changeQueue_;
            std::erase_if(queue, [&covered](const sys::Data& entry) {
                return std::find(covered.begin(), covered.end(), entry) != covered.end();
            });
        }
        if (auto current = self->painting())
            for (const auto& layer : current->layers())
                if (layer->isSaved() == 1) layer->setIsSaved(success ? 2 : 0);
        // A save that failed says why; one that found nothing to write does not.
        sys::Dictionary info;
        {
            std::lock_guard lock(self->stateMutex_);
            if (!success && self->saveFailure_) info.set("error", self->saveFailure_->reason());
            self->saveFailure_.reset();
        }
        sys::Queue::main().async([self, info] {
            sys::NotificationCenter::defaultCenter().post(sys::Notification(
                std::string(WDDocumentFinishedSavingNotification), self.get(), info));
        });
        if (handler) handler(success);
    });
}

// Stored for completeSave, which reads and clears it.
void WDDocument::noteSaveFailure(const sys::Error& error) {
    handleError(error, false);
    std::lock_guard lock(stateMutex_);
    saveFailure_ = error;
}

void WDDocument::autosaveWithCompletionHandler(CompletionHandler handler) {
    {
        std::lock_guard lock(stateMutex_);
        // Stamped even when a gesture then skips the autosave.
        lastAutosave_ = now();
    }
    if (gesture_) return;
    DocumentContainer::autosaveWithCompletionHandler(std::move(handler));
}

// --- Exports ---

std::optional<sys::Error> WDDocument::writeTemp(const fs::path& path, const std::string& type) {
    // PSD is handled before contentsForType is called, because contentsForType calls writeTemp for
    // PSD. Taking it first keeps the two from calling each other without end.
    if (type == kPSDType) {
        auto current = painting();
        if (!current) return documentError(1, "type", type);
        auto stream = sys::FileOutputStream::open(path, sys::FileOutputStream::Mode::Truncate);
        if (!stream) return stream.error();
        WDPSDWriter writer(psdSourceWithPainting(*current));
        if (auto error = writer.writePSD(**stream)) return error;
        return (*stream)->close();
    }
    // A folder is not a single file, so it is refused with code 3.
    if (type == kFolderType)
        return documentError(3, "message", "writeTemp does not handle unpacked files");
    auto contents = contentsForType(type);
    if (!contents) return contents.error();
    if (!contents->bytes) return documentError(1, "type", type);
    std::error_code ignored;
    // The path is cleared first because writeNewFile opens the file in Exclusive mode.
    fs::remove(path, ignored);
    return writeNewFile(path, *contents->bytes);
}

// Unknown formats pass through unchanged. For example, "TIFF" returns "TIFF".
std::string WDDocument::contentTypeForFormat(const std::string& format) {
    if (format == "PNG") return std::string(kPNGType);
    if (format == "Photoshop") return std::string(kPSDType);
    if (format == "JPEG") return std::string(kJPEGType);
    if (format == "Daubery") return std::string(kPackedType);
    return format;
}

std::string WDDocument::mimeTypeForContentType(const std::string& type) {
    // The packed type and two literal names share one MIME type. Every other type becomes "image/"
    // followed by its extension.
    if (type == kPackedType || type == "daubery" || type == "pentimo")
        return "application/x-pentimo";
    return "image/" + extensionForType(type);
}

// --- The journal ---

void WDDocument::recordChange(const std::shared_ptr<WDDocumentChange>& change) {
    // The change is encoded as one JSON record and appended under the journal's lock, then counted
    // as done.
    WDJSONCoder coder;
    coder.encodeObject(change, std::nullopt, true);
    sys::Data text = coder.jsonData();
    {
        std::lock_guard lock(queueMutex_);
        changeQueue_.push_back(std::move(text));
    }
    updateChangeCount(ChangeKind::Done);
    if (auto current = painting()) {
        // Stored as seconds since the epoch.
        current->setLastModifiedTime(
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                .count());
        int64_t orientation = 0;
        if (auto device = DeviceData::Instance()) orientation = device->interfaceOrientation();
        // Orientations 1 and 2 give direction 1. Any other value gives 3, including 0 when there
        // is no DeviceData.
        current->setEditingDirection(orientation == 1 || orientation == 2 ? 1 : 3);
    }
    const auto last = lastAutosave();
    // When there has been no autosave yet, one counts as due. The autosave is posted to the main
    // queue and holds only a weak pointer.
    if (!last || now() - *last > kAutosaveInterval) {
        std::weak_ptr<WDDocument> weak = std::static_pointer_cast<WDDocument>(shared_from_this());
        sys::Queue::main().async([weak] {
            if (auto document = weak.lock()) document->autosaveWithCompletionHandler(nullptr);
        });
    }
}

fs::path WDDocument::historyFile() const { return fileURL() / "history.json"; }

// Each record is framed as a newline, its JSON, a newline and a NUL. The NUL is what history()
// splits on.
sys::Data WDDocument::queuedHistoryRecords() const {
    sys::Data records;
    std::lock_guard lock(queueMutex_);
    for (const auto& entry : changeQueue_) {
        records.push_back('\n');
        records.insert(records.end(), entry.begin(), entry.end());
        records.push_back('\n');
        records.push_back(0);
    }
    return records;
}

// Pairs the history file's path with the session's queued records, typed as JSON.
std::shared_ptr<WDDataProvider> WDDocument::historyData() const {
    return WDFilePlusData::withPath(historyFile(), queuedHistoryRecords(),
                                    std::string("application/json"));
}

namespace {

// The records a history's bytes hold: the pieces between NUL bytes that
// are not empty.
size_t recordCount(const sys::Data& bytes) {
    // Counts the starts of runs of non-NUL bytes. For example, the bytes a, NUL, NUL, b count 2,
    // and leading NULs count for nothing.
    size_t count = 0;
    bool inRecord = false;
    for (const uint8_t byte : bytes) {
        if (byte != 0 && !inRecord) ++count;
        inRecord = byte != 0;
    }
    return count;
}

} // namespace

std::vector<sys::Data> WDDocument::history() const {
    // The painting's brushes and undone brushes are first added to the active state as temporary
    // brushes.
    if (auto current = painting()) {
        auto& state = WDActiveState::sharedInstance();
        if (current->brushes())
            for (const auto& object : current->brushes()->allObjects())
                if (auto brush = std::dynamic_pointer_cast<WDBrush>(object))
                    state.addTemporaryBrush(brush);
        for (const auto& value : current->undoneBrushes())
            if (auto brush = value.objectAs<WDBrush>()) state.addTemporaryBrush(brush);
    }
    // The history file's bytes (none when it is past its size), then the
    // records of this session. A file of more records than a history may
    // hold is damaged or made to hurt: it is passed over whole, as one past
    // its size is, since a replay of only its first part would show a
    // painting that never was without saying so.
    const auto provider = WDFilePlusData::withPath(historyFile(), {}, std::nullopt);
    // The size is checked only to log a warning. The existing comment above says data() gives no
    // bytes for such a file.
    if (provider->fileSize() > PaintingFileLimits::kMostHistoryBytes)
        sys::logf("Warning: the history of %s holds more than %zu bytes and is ignored",
                  fileURL().c_str(), PaintingFileLimits::kMostHistoryBytes);
    const auto file = provider->data();
    sys::Data bytes;
    // A file with too many records is dropped whole. The session's records are still returned.
    if (file && recordCount(*file) <= PaintingFileLimits::kMostHistoryRecords)
        bytes = *file;
    else if (file)
        sys::logf("Warning: the history of %s holds more than %zu records and is ignored",
                  fileURL().c_str(), PaintingFileLimits::kMostHistoryRecords);
    const sys::Data queued = queuedHistoryRecords();
    bytes.insert(bytes.end(), queued.begin(), queued.end());
    // An empty piece holds no record: it is passed over, never stored, so
    // that a file of NUL bytes costs no more than its own reading.
    std::vector<sys::Data> entries;
    auto start = bytes.begin();
    const auto end = bytes.end();
    // Splits on NUL. For example, newline A newline NUL newline B newline NUL gives two entries. A
    // trailing NUL ends the loop, because start moves to end.
    while (start != end) {
        const auto stop = std::find(start, end, uint8_t(0));
        if (stop != start) entries.emplace_back(start, stop);
        start = stop == end ? end : stop + 1;
    }
    return entries;
}

// Returns a copy taken under the lock, so callers never see the journal while it is changing.
std::vector<sys::Data> WDDocument::changeQueue() const {
    std::lock_guard lock(queueMutex_);
    return changeQueue_;
}
