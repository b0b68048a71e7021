#include "document/WDPaintingManager.h"

#include "base/Identifiers.h"
#include "base/ImageAdditions.h"
#include "base/StringAdditions.h"
#include "base/WDTypedData.h"
#include "document/ChangeDocument.h"
#include "document/DocumentContainer.h"
#include "document/WDAddImage.h"
#include "document/WDAddLayer.h"
#include "document/WDClearUndoStack.h"
#include "document/WDDocument.h"
#include "document/WDJSONCoder.h"
#include "document/WDTar.h"
#include "engine/WDPainting.h"
#include "platform/sys/Exception.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/JSON.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = DocumentContainer::kFolderExtension;

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// "<name>.pentimo_unpacked" (any case) → name; nothing for other entries.
std::optional<std::string> paintingNameOf(const std::string& entry) {
    const std::string suffix = "." + std::string(kExtension);
    if (entry.size() <= suffix.size()) return std::nullopt;
    if (lowered(entry.substr(entry.size() - suffix.size())) != suffix) return std::nullopt;
    return entry.substr(0, entry.size() - suffix.size());
}

// Painting names become folder names: plain, and never hidden (a hidden
// name is where saves keep their temporaries).
bool isPaintingName(const std::string& name) {
    return sys::Paths::isPlainFileName(name) && name.front() != '.' &&
           name.size() + 1 + kExtension.size() <= 255;
}

std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code code;
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        std::error_code ignored;
        if (!it->is_directory(ignored)) continue;
        if (auto name = paintingNameOf(it->path().filename().string()))
            if (isPaintingName(*name)) names.push_back(*name);
    }
    return names;
}

sys::Notification notification(std::string_view name, const void* sender, sys::Value object,
                               sys::Dictionary info = {}) {
    return sys::Notification(std::string(name), sender, std::move(info), std::move(object));
}

sys::Expected<gfx::ImagePtr> storedImage(const fs::path& file) {
    return gfx::Image::decodeFile(file, 1.0, gfx::GreyDecoding::ExpandToRGBA,
                                  WDPainting::kStoredImageLimits);
}

// An older painting.json names its folder by the full path, the user's home
// and name with it: a packed copy gets it with the folder's own name. Nothing
// when the file needs no change (it is then packed as it is).
std::shared_ptr<WDDataProvider> rootWithoutFullPath(const fs::path& folder) {
    auto text = sys::FileIO::read(folder / "painting.json");
    if (!text) return nullptr;
    auto root = sys::JSON::parse(*text);
    auto* members = root && root->dictionary() ? root->dictionary()->find("painting") : nullptr;
    auto* painting = members ? members->dictionary() : nullptr;
    const auto* path = painting ? painting->find("path") : nullptr;
    if (!path || !path->string() || !fs::path(*path->string()).is_absolute()) return nullptr;
    painting->set("path", sys::Value(fs::path(*path->string()).filename().string()));
    auto written = sys::JSON::write(*root);
    if (!written) return nullptr;
    return WDTypedData::dataMediaType(
        std::make_shared<const sys::Data>(written->begin(), written->end()),
        std::string("application/json"));
}

std::optional<sys::Dictionary> paintingMembers(const fs::path& folder) {
    auto text = sys::FileIO::read(folder / "painting.json");
    if (!text) return std::nullopt;
    auto root = sys::JSON::parse(*text);
    if (!root || !root->dictionary()) return std::nullopt;
    const auto* painting = root->dictionary()->find("painting");
    if (!painting || !painting->dictionary()) return std::nullopt;
    return *painting->dictionary();
}

} // namespace

WDPaintingManager& WDPaintingManager::sharedInstance() {
    static std::once_flag once;
    static WDPaintingManager* instance = nullptr;
    std::call_once(once, [] { instance = new WDPaintingManager(sys::Paths::documents()); });
    return *instance;
}

WDPaintingManager::WDPaintingManager(fs::path documentDirectory)
    : documents_(std::move(documentDirectory)) {
    start();
}

fs::path WDPaintingManager::paintingPath() const { return documents_ / "paintings"; }

fs::path WDPaintingManager::paintingOrderPath() const { return paintingPath() / ".order.plist"; }

fs::path WDPaintingManager::pathForName(const std::string& name) const {
    return paintingPath() / (name + "." + std::string(kExtension));
}

fs::path WDPaintingManager::urlForName(const std::string& name) const {
    const fs::path path = pathForName(name);
    sys::logDebugf("path = %s", path.c_str());
    return path;
}

void WDPaintingManager::start() {
    createNecessaryDirectories();
    // What an interrupted save or import left: asides go back, temporaries go.
    DocumentContainer::removeStaleTemporaries(paintingPath());
    std::vector<std::string> folders = folderNames(paintingPath());
    names_.clear();
    auto text = sys::FileIO::read(paintingOrderPath());
    auto order = text ? sys::PropertyList::parse(*text) : sys::Expected<sys::Value>(sys::Error{});
    if (order && order->array()) {
        for (const auto& value : *order->array()) {
            const auto* entry = value.string();
            if (!entry) continue;
            std::string name = paintingNameOf(*entry).value_or(*entry);
            if (!isPaintingName(name)) continue;
            if (std::find(names_.begin(), names_.end(), name) != names_.end()) continue;
            if (std::find(folders.begin(), folders.end(), name) == folders.end()) continue;
            names_.push_back(std::move(name));
        }
        for (const auto& folder : folders)
            if (std::find(names_.begin(), names_.end(), folder) == names_.end())
                names_.push_back(folder);
    } else {
        // No order file, or one that cannot be read: every folder, sorted.
        names_ = folders;
        std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
            return compareNumeric(a, b) < 0;
        });
    }
    savePaintingOrder();
}

void WDPaintingManager::createNecessaryDirectories() {
    std::error_code code;
    const bool existed = fs::exists(paintingPath(), code);
    fs::create_directories(paintingPath(), code);
    if (existed) return;
    const fs::path samples = sys::Paths::resources() / "Samples";
    for (fs::directory_iterator it(samples, code), end; !code && it != end; it.increment(code)) {
        std::error_code ignored;
        const std::string entry = it->path().filename().string();
        if (!it->is_directory(ignored) || !paintingNameOf(entry)) continue;
        const fs::path copy = paintingPath() / entry;
        fs::copy(it->path(), copy, fs::copy_options::recursive, ignored);
        addSkipBackupAttributeToItemAtURL(copy);
    }
}

bool WDPaintingManager::addSkipBackupAttributeToItemAtURL(const fs::path&) { return false; }

std::optional<std::string> WDPaintingManager::fileAtIndex(size_t index) const {
    if (index >= names_.size()) return std::nullopt;
    return names_[index];
}

bool WDPaintingManager::paintingExists(const std::string& name) const {
    if (std::find(names_.begin(), names_.end(), name) != names_.end()) return true;
    if (!isPaintingName(name)) return false;
    std::error_code code;
    return fs::exists(pathForName(name), code);
}

void WDPaintingManager::paintingBringToFront(const std::string& name) {
    auto found = std::find(names_.begin(), names_.end(), name);
    if (found == names_.end()) return;
    names_.erase(found);
    names_.push_back(name);
}

void WDPaintingManager::savePaintingOrder() {
    sys::Array array;
    for (const auto& name : names_)
        array.emplace_back(name);
    auto text = sys::PropertyList::write(sys::Value(std::move(array)));
    if (!text) return;
    if (auto error = sys::FileIO::writeAtomically(paintingOrderPath(), *text))
        sys::logf("%s", error->description().c_str());
}

std::string WDPaintingManager::uniqueFilename() { return uniqueFilenameWithPrefix("Painting"); }

std::string WDPaintingManager::cleanPrefix(const std::string& name) {
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t space = name.find(' '); space != std::string::npos; space = name.find(' ', start)) {
        words.push_back(name.substr(start, space - start));
        start = space + 1;
    }
    words.push_back(name.substr(start));
    if (words.size() < 2) return name;
    const std::string& last = words.back();
    if (last.empty() ||
        !std::all_of(last.begin(), last.end(), [](unsigned char c) { return std::isdigit(c); }))
        return name;
    std::string cleaned = words.front();
    for (size_t i = 1; i + 1 < words.size(); ++i)
        cleaned += " " + words[i];
    return cleaned;
}

std::string WDPaintingManager::uniqueFilenameWithPrefix(const std::string& prefix) {
    std::string name = isPaintingName(prefix) ? prefix : "Painting";
    if (paintingExists(name)) {
        const std::string cleaned = cleanPrefix(name);
        for (int number = 1;; ++number) {
            name = cleaned + " " + std::to_string(number);
            if (!paintingExists(name)) break;
        }
    }
    names_.push_back(name);
    return name;
}

std::shared_ptr<WDDocument> WDPaintingManager::paintingWithName(const std::string& name) const {
    if (!isPaintingName(name)) return nullptr;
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

void WDPaintingManager::installPaintingWithNameInitializerAfterSave(
    const std::shared_ptr<WDPainting>& painting, std::optional<std::string> name,
    DocumentAction initializer, DocumentAction afterSave) {
    if (!name || !isPaintingName(*name)) name = uniqueFilename();
    const fs::path url = pathForName(*name);
    sys::logDebugf("create url: %s", url.c_str());
    if (painting) painting->setPath(url.string());
    auto document = WDDocument::create(url, painting);
    const std::string added = *name;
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
    savePaintingOrder();
}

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

bool WDPaintingManager::createNewPaintingWithImageImageName(const gfx::ImagePtr& image,
                                                            const std::string& name) {
    if (!image) return false;
    auto reduced = downsampleWithMaxDimension(image, 1024);
    if (!reduced) return false;
    auto painting =
        WDPainting::create({double(reduced->pixelWidth()), double(reduced->pixelHeight())});
    if (!painting) return false;
    installPainting(painting, uniqueFilenameWithPrefix(name),
                    [reduced](const std::shared_ptr<WDDocument>& document) {
                        auto opened = document->painting();
                        if (!opened) return;
                        if (auto change = WDAddImage::addImage(reduced, 0, false,
                                                               gfx::AffineTransform::identity()))
                            changeDocument(*opened, change);
                    });
    return true;
}

bool WDPaintingManager::createNewPaintingWithImage(const gfx::ImagePtr& image) {
    return createNewPaintingWithImageImageName(image, sys::localized("Photo"));
}

bool WDPaintingManager::createNewPaintingWithImageAtURL(const fs::path& url) {
    auto image = gfx::Image::decodeFile(url);
    if (!image) return false;
    return createNewPaintingWithImageImageName(*image, url.stem().string());
}

std::optional<std::string>
WDPaintingManager::installPaintingFromURL(const fs::path& url, std::optional<sys::Error>* error) {
    auto entries = WDTar::readTar(url, error);
    if (!entries || entries->empty()) return std::nullopt;
    WDJSONCoder::FileMap files;
    for (auto& [entry, bytes] : *entries)
        files[entry] = WDTypedData::dataMediaType(
            std::make_shared<const sys::Data>(std::move(bytes)), std::nullopt);
    entries.reset();
    const std::string name = uniqueFilenameWithPrefix(url.stem().string());
    const fs::path folder = pathForName(name);
    // The reason keeps the details (the exception, the path) under the
    // library's own domain and code.
    auto fail = [&](sys::Error reason) -> std::optional<std::string> {
        removeName(name);
        reason.domain = "WDPaintingManager";
        reason.code = 1;
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // The archive is read exactly as an open reads it (the painting, every
    // layer's pixels), so that nothing the library cannot open lands in it.
    auto document = WDDocument::create(folder);
    if (auto refused =
            document->loadFromContents(files, std::string(DocumentContainer::kPackedType)))
        return fail(std::move(*refused));
    // Written as a save writes a new folder: into a hidden sibling, made
    // durable, then renamed. An import cut short leaves only the sibling,
    // which the next start removes.
    const DocumentContainer::Contents contents{files, nullptr};
    if (auto failed = document->writeSafely(contents, folder,
                                            DocumentContainer::SaveOperation::ForCreating)) {
        if (!failed->userInfo.contains("path")) failed->userInfo["path"] = folder.string();
        return fail(std::move(*failed));
    }
    savePaintingOrder();
    postAdded(name, false);
    return name;
}

std::shared_ptr<WDDocument>
WDPaintingManager::duplicatePainting(const std::shared_ptr<WDDocument>& document) {
    if (document->documentState() != DocumentContainer::State::Closed)
        throw sys::Exception("Invalid state", "Attempting to duplicate an open document");
    const std::string name = uniqueFilenameWithPrefix(document->displayName());
    auto painting = document->painting();
    if (painting) painting->setUuid(shortUUIDString());
    std::error_code ignored;
    fs::copy(document->fileURL(), pathForName(name), fs::copy_options::recursive, ignored);
    auto copy = WDDocument::create(pathForName(name), painting);
    postAdded(name, true);
    savePaintingOrder();
    return copy;
}

void WDPaintingManager::installSamples(const std::vector<fs::path>& folders) {
    for (const auto& folder : folders) {
        const std::string name = uniqueFilenameWithPrefix(folder.stem().string());
        std::error_code ignored;
        fs::copy(folder, pathForName(name), fs::copy_options::recursive, ignored);
        postAdded(name, false);
    }
    savePaintingOrder();
}

std::optional<sys::Data> WDPaintingManager::packedPainting(const std::string& name) const {
    if (!isPaintingName(name)) return std::nullopt;
    const fs::path folder = pathForName(name);
    WDJSONCoder::FileMap files;
    std::vector<std::string> order;
    std::error_code code;
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string entry = it->path().filename().string();
        order.push_back(entry);
        files[entry] = nullptr;
    }
    if (auto root = rootWithoutFullPath(folder)) files["painting.json"] = root;
    sys::MemoryOutputStream stream;
    if (code || WDTar::writeTarToStream(stream, &files, folder, order)) return std::nullopt;
    return stream.takeData();
}

void WDPaintingManager::removeName(const std::string& name) { std::erase(names_, name); }

void WDPaintingManager::deletePaintings(const std::set<std::string>& names) {
    for (const auto& name : names) {
        if (!isPaintingName(name)) continue;
        std::error_code code;
        fs::remove_all(pathForName(name), code);
        if (!code) removeName(name);
    }
    savePaintingOrder();
    sys::Array asked;
    for (const auto& name : names)
        asked.emplace_back(name);
    sys::NotificationCenter::defaultCenter().post(
        notification(WDPaintingsDeleted, this, sys::Value(std::move(asked))));
}

void WDPaintingManager::deletePainting(const std::shared_ptr<WDDocument>& document) {
    std::error_code ignored;
    fs::remove_all(document->fileURL(), ignored);
    const std::string name = document->displayName();
    removeName(name);
    savePaintingOrder();
    sys::NotificationCenter::defaultCenter().post(
        notification(WDPaintingsDeleted, this, sys::Value(sys::Array{sys::Value(name)})));
}

bool WDPaintingManager::renamePainting(const std::string& oldName, const std::string& newName) {
    if (!isPaintingName(oldName) || !isPaintingName(newName)) return false;
    std::error_code code;
    if (!fs::exists(pathForName(oldName), code)) return false;
    // Moving onto an existing painting would lose one of the two.
    if (paintingExists(newName)) return false;
    fs::rename(pathForName(oldName), pathForName(newName), code);
    if (code) return false;
    auto found = std::find(names_.begin(), names_.end(), oldName);
    if (found != names_.end())
        *found = newName;
    else
        names_.push_back(newName);
    savePaintingOrder();
    sys::Dictionary info;
    info.set(std::string(WDPaintingOldFilenameKey), sys::Value(oldName));
    info.set(std::string(WDPaintingNewFilenameKey), sys::Value(newName));
    sys::NotificationCenter::defaultCenter().post(
        notification(WDPaintingRenamed, this, sys::Value(), std::move(info)));
    return true;
}

void WDPaintingManager::getThumbnail(const std::string& name,
                                     const std::function<void(gfx::ImagePtr)>& handler) {
    if (!isPaintingName(name)) return handler(nullptr);
    const fs::path folder = pathForName(name);
    if (auto jpeg = storedImage(folder / "thumbnail.jpg")) return handler(*jpeg);
    auto png = storedImage(folder / "thumbnail.png");
    if (!png) return handler(nullptr);
    if (auto jpeg = (*png)->encodeJPEG(0.9))
        (void)sys::FileIO::writeAtomically(
            folder / "thumbnail.jpg",
            std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
    handler(*png);
}

gfx::ImagePtr WDPaintingManager::getFullImage(const std::string& name) const {
    if (!isPaintingName(name)) return nullptr;
    auto image = storedImage(pathForName(name) / "image.png");
    return image ? *image : nullptr;
}

sys::Dictionary WDPaintingManager::getValuesInPainting(const std::string& name,
                                                       const std::vector<std::string>& keys) const {
    sys::Dictionary values;
    if (!isPaintingName(name)) return values;
    auto members = paintingMembers(pathForName(name));
    if (!members) return values;
    for (const auto& key : keys)
        if (const auto* value = members->find(key)) values.set(key, *value);
    return values;
}

gfx::Size WDPaintingManager::dimensionOfPaintingWithName(const std::string& name) const {
    const auto values = getValuesInPainting(name, {"dimensions"});
    const auto* dimensions = values.find("dimensions");
    if (!dimensions || !dimensions->dictionary()) return {0, 0};
    const auto w = dimensions->dictionary()->get("w").doubleValue();
    const auto h = dimensions->dictionary()->get("h").doubleValue();
    return {double(int64_t(w.value_or(0))), double(int64_t(h.value_or(0)))};
}

sys::Queue& WDPaintingManager::importQueue() {
    if (!importQueue_) importQueue_ = sys::Queue::createSerial("com.varnel.pentimo.import");
    return *importQueue_;
}
