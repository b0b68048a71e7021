/*
 * Browses one folder of a cloud account as a table and hands the files the user ticks to a
 * delegate. make builds each browser and wires it up, and viewWillAppear asks the cloud client for
 * the folder listing. The client's callbacks fill items_, and the table draws from items_,
 * starting thumbnail downloads into a flat local cache. Each thumbnail is shrunk in place when it
 * arrives. Tapping a folder pushes a new browser for that path, and tapping a file toggles it in
 * selected_. Each browser saves its path in user defaults when it leaves the screen; the first
 * browser, which has no path, becomes the root and rebuilds the navigation stack down to the saved
 * folder.
 */
#include "legacy/WDImportController.h"

#include "app/FilledFormat.h"
#include "base/DeviceTests.h"
#include "base/ImageAdditions.h"
#include "base/StringAdditions.h"
#include "legacy/BarInsets.h"
#include "legacy/WDAppDelegate.h"
#include "platform/gfx/Context.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/CloudSession.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <chrono>

namespace fs = std::filesystem;

namespace {

// This user-defaults key holds the remote path of a browser that last left the screen; it is read
// when the root first appears and when a listing fails.
constexpr const char* kLastPath = "WDDropboxLastPathVisited";
// Folders and files use separate reuse identifiers because their cells differ in style, accessory
// and icon.
constexpr const char* kDirectoryCell = "kDirectoryCellIdentifier";
constexpr const char* kItemCell = "kItemCellIdentifier";
// This is the folder opened when no deeper path is saved, and it is created when a listing of it
// returns 404.
constexpr const char* kAppFolder = "/Daubery";

std::string lowered(std::string text) {
    // Each char goes through unsigned char first, because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string extensionOf(const std::string& path) {
    // Returns the extension without its dot and keeps its case; for example, "/a/b.PNG" gives
    // "PNG", and a name with no extension gives an empty string.
    std::string extension = fs::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    return extension;
}

std::string lastComponent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // For example, "/Photos/a.png" gives "a.png", a path with no slash comes back whole, and a
    // trailing slash gives an empty string.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Seconds since 1970 of a file's last change, if it has one.
std::optional<double> modificationDate(const fs::path& path) {
    std::error_code code;
    const auto time = fs::last_write_time(path, code);
    // An unreadable date returns nullopt, which makes the caller fetch the thumbnail again.
    if (code) return std::nullopt;
    // The file clock's epoch is its own: measured from now on both clocks.
    const auto age = fs::file_time_type::clock::now() - time;
    // For example, a file written 10 s ago on the file clock is placed 10 s before the system
    // clock's now.
    const auto system = std::chrono::system_clock::now() -
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(age);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

// A file's row. One that says why it cannot be imported keeps the icon and
// the name at the size of a plain row and gives the reason the whole width
// below them, in two lines.
class ItemCell : public ui::TableViewCell {
public:
    // This is the subtitle style under the item reuse identifier, so dequeued item cells are
    // always of this class.
    ItemCell() : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, kItemCell) {}
    void layoutSubviews() override {
        ui::TableViewCell::layoutSubviews();
        auto reason = detailTextLabel();
        // A row with no reason keeps the base layout.
        if (reason->text().empty()) return;
        constexpr double kLine = 44;
        const gfx::Rect b = contentView()->frame();
        // The icon is a 36-point square, inset 4 from the top of the 44-point line.
        const double side = kLine - 8;
        double left = kMargin;
        if (imageView()->image()) {
            imageView()->setFrame({left, 4, side, side});
            left += side + kMargin;
        }
        // The name fills the 44-point line to the right of the icon, with its width clamped at 0
        // for narrow rows.
        textLabel()->setFrame({left, 0, std::max(0.0, b.width() - left - 4), kLine});
        // A row used before without a reason had it right-aligned.
        reason->setTextAlignment(gfx::TextAlignment::Left);
        // The reason starts at y 38 and spans the width; in a 72-point row it is 30 points tall.
        reason->setFrame({kMargin, kLine - 6, std::max(0.0, b.width() - kMargin - 4),
                          std::max(0.0, b.height() - kLine + 2)});
    }
};

} // namespace

std::shared_ptr<WDImportController> WDImportController::make() {
    // start calls shared_from_this, which needs an owning shared_ptr to exist already, so it
    // cannot run in the constructor; every browser should come from make.
    auto controller = std::make_shared<WDImportController>();
    controller->start();
    return controller;
}

WDImportController::WDImportController() { setTitle(sys::localized("Dropbox")); }

WDImportController::~WDImportController() {
    // Removes the observer that start registered with this as its key.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

void WDImportController::start() {
    std::weak_ptr<WDImportController> weak =
        std::static_pointer_cast<WDImportController>(shared_from_this());
    // Every browser observes this notification, but only the root one acts on it (see
    // failedLoadingMissingSubdirectory).
    sys::NotificationCenter::defaultCenter().addObserver(
        this, WDDropboxSubdirectoryMissingNotification, nullptr, [weak](const sys::Notification&) {
            if (auto self = weak.lock()) self->failedLoadingMissingSubdirectory();
        });
    std::error_code ignored;
    // Errors are ignored here; if the folder is missing, later cache writes simply fail.
    fs::create_directories(imageCacheDirectory(), ignored);
    client_ = std::make_shared<ui::CloudClient>(ui::CloudSession::sharedSession());
    // The client reports to this browser through the weak reference, so it stops once the browser
    // is destroyed.
    client_->setDelegate(weak);
    importButton_ = ui::BarButtonItem::withTitle(
        sys::localized("Import"), ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->importSelectedItems();
        });
    // The button stays disabled until at least one file is ticked.
    importButton_->setEnabled(false);
    navigationItem().setRightBarButtonItem(importButton_);
    auto unlink =
        ui::BarButtonItem::withTitle(sys::localized("Unlink Dropbox"),
                                     ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
                                         if (auto self = weak.lock()) self->unlinkDropbox();
                                     });
    // On a phone the toolbar holds Unlink at the left and Cancel at the right; otherwise it holds
    // only Unlink, pushed to the right.
    if (isPhoneIdiom())
        setToolbarItems({unlink, ui::BarButtonItem::flexibleSpace(),
                         ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Cancel,
                                                           [weak](ui::BarButtonItem&) {
                                                               if (auto self = weak.lock())
                                                                   self->cancel();
                                                           })});
    else
        setToolbarItems({ui::BarButtonItem::flexibleSpace(), unlink});
    setPreferredContentSize({320, 480});
}

// Types -----------------------------------------------------------------------------------

const std::set<std::string>& WDImportController::supportedImageFormats() {
    // The list is read once per process from a plist array of strings. An unreadable file goes
    // down the parse-failure path, so a missing or malformed list leaves the set empty and only
    // Daubery files stay importable.
    static const std::set<std::string> formats = [] {
        std::set<std::string> read;
        const auto text = sys::FileIO::read(sys::Paths::resources() / "ImportFormats.plist");
        const auto parsed = text ? sys::PropertyList::parse(*text)
                                 : sys::Expected<sys::Value>(sys::Error::make("FileIO", 2, ""));
        if (parsed && parsed->array())
            for (const sys::Value& entry : *parsed->array())
                if (entry.string()) read.insert(lowered(*entry.string()));
        return read;
    }();
    return formats;
}

bool WDImportController::isDauberyType(const std::string& extension) {
    // The comparison ignores case, so "Daubery" and "DAUBERY" both match.
    return lowered(extension) == "daubery";
}

bool WDImportController::isImageType(const std::string& extension) {
    return supportedImageFormats().count(lowered(extension)) > 0;
}

bool WDImportController::isFontType(const std::string& extension) {
    // This check matches case exactly and is not part of canImportType.
    return extension == "ttf" || extension == "otf";
}

bool WDImportController::canImportType(const std::string& extension) {
    return isDauberyType(extension) || isImageType(extension);
}

std::string WDImportController::reasonNotImportable(const std::string& extension) {
    // The program writes PSD files (the layered export) but never reads one.
    if (lowered(extension) == "psd")
        return sys::localized("PSD files are written for other programs and cannot be opened here");
    return {};
}

fs::path WDImportController::imageCacheDirectory() {
    return sys::Paths::caches() / "Dropbox_Icons";
}

std::string WDImportController::iconForPathExtension(const std::string& extension) {
    // Daubery is tested first because canImportType is also true for it.
    if (isDauberyType(extension)) return "dropbox_icon_daubery.png";
    if (canImportType(extension)) return "dropbox_icon_generic.png";
    return "dropbox_icon_unsupported.png";
}

std::optional<fs::path> WDImportController::cachePathFor(const std::string& remote) const {
    std::string name = remote;
    // Slashes are replaced so every remote file maps to one flat name; for example,
    // "/Photos/a.png" gives "_Photos_a.png".
    std::replace(name.begin(), name.end(), '/', '_');
    // Only a plain file name stays inside the cache folder.
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos)
        return std::nullopt;
    return imageCacheDirectory() / name;
}

// Controllers -----------------------------------------------------------------------------

std::shared_ptr<WDImportController>
WDImportController::subdirectoryImportControllerForPath(const std::string& path) {
    // Each child is a new browser with its own client and observer. It inherits this browser's
    // delegate and is titled with the folder's last component.
    auto controller = make();
    controller->setRemotePath(path);
    controller->setTitle(lastComponent(path));
    controller->setDelegate(delegate_);
    return controller;
}

std::shared_ptr<WDImportController> WDImportController::orvaneDirectoryImportController() {
    // Returns a child browser for the app folder constant.
    return subdirectoryImportControllerForPath(kAppFolder);
}

std::string WDImportController::importButtonTitle() const {
    if (selected_.empty()) return sys::localized("Import");
    std::string format = sys::localized("Import %lu");
    // The count replaces "%lu" in the localized text; for example, 3 ticked files give "Import 3".
    // A translation without "%lu" is used unchanged.
    if (const auto at = format.find("%lu"); at != std::string::npos)
        format.replace(at, 3, std::to_string(selected_.size()));
    return format;
}

void WDImportController::importSelectedItems() {
    auto d = delegate();
    if (!d) return;
    std::vector<ui::CloudMetadata> chosen;
    // The chosen items follow listing order, and a ticked path that is no longer in items_ is left
    // out.
    for (const auto& item : items_)
        if (selected_.count(item.path)) chosen.push_back(item);
    d->importControllerDidSelectDropboxItems(*this, chosen);
}

void WDImportController::unlinkDropbox() {
    if (auto app = WDAppDelegate::current()) app->unlinkDropbox();
}

void WDImportController::cancel() { dismissViewControllerAnimated(true); }

void WDImportController::failedLoadingMissingSubdirectory() {
    // Only the root of the browser on screen goes back.
    auto nav = navigationController();
    // isRoot_ is set only on the browser created without a path, and nothing happens unless its
    // navigation controller's view is in a window.
    if (!isRoot_ || !nav || !nav->isViewLoaded() || !nav->view()->window()) return;
    nav->popToRootViewControllerAnimated(true);
}

// Views -----------------------------------------------------------------------------------

void WDImportController::loadView() {
    auto root = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 480});
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The table fills the root for now; viewWillLayoutSubviews later fits it between the bars.
    table_ = std::make_shared<ui::TableView>(root->bounds(), ui::TableViewStyle::Plain);
    table_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    std::weak_ptr<WDImportController> weak =
        std::static_pointer_cast<WDImportController>(shared_from_this());
    table_->setDataSource(weak);
    table_->setDelegate(weak);
    root->addSubview(table_);
    spinner_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Grey);
    spinner_->setHidesWhenStopped(true);
    // The spinner stays centred through resizes and hides itself when stopped.
    spinner_->setCenter(root->bounds().center());
    spinner_->setAutoresizingMask(
        ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
        ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    root->addSubview(spinner_);
    setView(root);
}

void WDImportController::viewDidLoad() {
    // A white background is set before system version 7 and on phones.
    if (!isSystemVersion7OrLater() || isPhoneIdiom())
        view()->setBackgroundColour(ui::Colour::white());
}

void WDImportController::loadListing() {
    // The spinner is stopped by the metadata callbacks (success or a failure outside the two 404
    // cases).
    if (spinner_) spinner_->startAnimating();
    // remotePath_ must already be set; viewWillAppear sets it before the first call.
    client_->loadMetadata(*remotePath_);
}

void WDImportController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setToolbarHidden(false, false);
    // A browser that already has a path reloads its listing on every appearance.
    if (remotePath_) {
        loadListing();
        return;
    }
    // The first appearance of a browser with no path makes it the root at "/".
    remotePath_ = "/";
    isRoot_ = true;
    const auto last = sys::UserDefaults::standard().stringForKey(kLastPath);
    // If the root itself was the last one saved, it just lists "/".
    if (last && *last == "/") {
        loadListing();
        return;
    }
    // The stack is rebuilt once this first appearance is over, so that the
    // folders pushed appear as the top does.
    std::weak_ptr<WDImportController> weak =
        std::static_pointer_cast<WDImportController>(shared_from_this());
    // The rebuild is deferred to the main queue so it runs after this appearance completes.
    sys::Queue::main().async([weak, last] {
        auto self = weak.lock();
        auto nav = self ? self->navigationController() : nullptr;
        if (!nav) return;
        // The root leaving for the folders is no visit: the path stored
        // stays the one to come back to.
        self->rebuilding_ = true;
        // With no saved path, or one shorter than two characters, the app folder is pushed
        // instead.
        if (!last || last->size() < 2) {
            nav->pushViewController(self->orvaneDirectoryImportController(), false);
            self->rebuilding_ = false;
            return;
        }
        std::vector<ui::ViewControllerPtr> stack = nav->viewControllers();
        std::string path;
        // For example, "/Art/Sketches" adds browsers for "/Art" and then "/Art/Sketches" above the
        // current stack.
        for (const std::string& component : split(*last, "/")) {
            if (component.empty()) continue;
            path += "/" + component;
            stack.push_back(self->subdirectoryImportControllerForPath(path));
        }
        // The whole stack is set in one step without animation, so the intermediate folders never
        // appear on their own.
        nav->setViewControllers(std::move(stack), false);
        // While rebuilding_ was true, the root's viewWillDisappear did not overwrite the saved
        // path with "/".
        self->rebuilding_ = false;
    });
}

void WDImportController::viewWillLayoutSubviews() {
    if (!table_) return;
    const gfx::EdgeInsets insets = barInsets(*this);
    const gfx::Rect b = view()->bounds();
    table_->setFrame(
        {0, insets.top, b.width(), std::max(0.0, b.height() - insets.top - insets.bottom)});
    if (spinner_) spinner_->setCenter(table_->frame().center());
}

void WDImportController::viewWillDisappear(bool) {
    if (remotePath_ && !rebuilding_)
        sys::UserDefaults::standard().setString(*remotePath_, kLastPath);
    sys::UserDefaults::standard().synchronize();
    // The ticks are cleared on leaving, so a browser that is shown again starts with none.
    selected_.clear();
}

// Table -----------------------------------------------------------------------------------

int64_t WDImportController::tableViewNumberOfRowsInSection(ui::TableView&, int64_t) {
    return int64_t(items_.size());
}

std::shared_ptr<ui::TableViewCell>
WDImportController::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) {
    // A row outside items_ gets no cell.
    if (ip.row() < 0 || size_t(ip.row()) >= items_.size()) return nullptr;
    const ui::CloudMetadata& item = items_[size_t(ip.row())];
    std::shared_ptr<ui::TableViewCell> cell;
    if (item.isDirectory) {
        cell = table.dequeueReusableCellWithIdentifier(kDirectoryCell);
        // Folder cells are the same for every folder, so they are configured only when created.
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                       kDirectoryCell);
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            cell->imageView()->setImage(relevantImageNamed("dropbox_icon_directory.png"));
        }
    } else {
        cell = table.dequeueReusableCellWithIdentifier(kItemCell);
        // The subtitle style, so that a grey row can say why under its name;
        // without a reason it lays out as the default style does.
        if (!cell) cell = std::make_shared<ItemCell>();
        // File cells are reused, so colour, reason, interaction, icon and tick are all reset for
        // each item.
        const std::string extension = extensionOf(item.path);
        const bool importable = canImportType(extension);
        cell->textLabel()->setTextColour(importable ? ui::Colour::black() : ui::Colour::grey(0.5));
        cell->detailTextLabel()->setNumberOfLines(2);
        cell->detailTextLabel()->setText(importable ? std::string()
                                                    : reasonNotImportable(extension));
        // Rows that cannot be imported ignore taps.
        cell->setUserInteractionEnabled(importable);
        // The type icon is shown first and is replaced below if a cached thumbnail decodes.
        cell->imageView()->setImage(relevantImageNamed(iconForPathExtension(extension)));
        if (item.thumbnailExists) {
            if (const auto cache = cachePathFor(item.path)) {
                std::optional<double> cachedAt;
                if (auto cached = gfx::Image::decodeFile(*cache); cached && *cached) {
                    cell->imageView()->setImage(*cached);
                    cachedAt = modificationDate(*cache);
                }
                // The thumbnail is fetched again when there is no cache file, the file is
                // unreadable, or it is older than the item's lastModifiedDate. The cache path is
                // the key the download callbacks use to find the item.
                if (!cachedAt || *cachedAt < item.lastModifiedDate) {
                    itemsKeyedByImagePath_[cache->string()] = item;
                    client_->loadThumbnail(item.path, "large", cache->string());
                }
            }
        }
        // The tick comes from selected_, so reused cells show the right state.
        cell->setAccessoryType(selected_.count(item.path)
                                   ? ui::TableViewCellAccessoryType::Checkmark
                                   : ui::TableViewCellAccessoryType::None);
    }
    cell->textLabel()->setText(lastComponent(item.path));
    return cell;
}

std::optional<double>
WDImportController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.row() < 0 || size_t(ip.row()) >= items_.size()) return std::nullopt;
    const ui::CloudMetadata& item = items_[size_t(ip.row())];
    const std::string extension = extensionOf(item.path);
    // nullopt keeps the table's default height; only grey files with a reason, such as "x.psd",
    // get the tall row.
    if (item.isDirectory || canImportType(extension) || reasonNotImportable(extension).empty())
        return std::nullopt;
    return kReasonRowHeight;
}

void WDImportController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                          const ui::IndexPath& ip) {
    if (ip.row() < 0 || size_t(ip.row()) >= items_.size()) return;
    // The item is copied so it outlives the pushes and reloads that follow.
    const ui::CloudMetadata item = items_[size_t(ip.row())];
    if (item.isDirectory) {
        if (auto nav = navigationController())
            nav->pushViewController(subdirectoryImportControllerForPath(item.path), true);
    } else if (canImportType(extensionOf(item.path))) {
        // A tap toggles the path; a cell that is off screen returns null and gets its tick from
        // selected_ when it is next built.
        const bool ticked = selected_.count(item.path) == 0;
        if (ticked)
            selected_.insert(item.path);
        else
            selected_.erase(item.path);
        if (auto cell = table.cellForRowAtIndexPath(ip))
            cell->setAccessoryType(ticked ? ui::TableViewCellAccessoryType::Checkmark
                                          : ui::TableViewCellAccessoryType::None);
    }
    table.deselectRowAtIndexPath(ip, true);
    // The button is refreshed after every tap, including taps on folders.
    importButton_->setTitle(importButtonTitle());
    importButton_->setEnabled(!selected_.empty());
}

// Cloud reports ---------------------------------------------------------------------------

void WDImportController::cloudClientLoadedMetadata(ui::CloudClient&,
                                                   const ui::CloudMetadata& metadata) {
    // A deleted folder posts the notification so the root browser can go back.
    if (metadata.isDeleted) {
        sys::NotificationCenter::defaultCenter().post(WDDropboxSubdirectoryMissingNotification,
                                                      nullptr);
        return;
    }
    if (spinner_) spinner_->stopAnimating();
    items_.clear();
    for (const auto& entry : metadata.contents)
        if (!entry.isDeleted) items_.push_back(entry);
    if (table_) table_->reloadData();
}

void WDImportController::cloudClientLoadMetadataFailedWithError(ui::CloudClient& client,
                                                                const sys::Error& error) {
    const auto found = error.userInfo.find("path");
    const std::string path = found == error.userInfo.end() ? std::string() : found->second;
    // A 404 on the saved path sends the root back. A 404 on a folder named Daubery creates the app
    // folder, and cloudClientCreatedFolder then lists it. Any other error only stops the spinner
    // and leaves the old rows in place.
    if (error.code == 404 && path == sys::UserDefaults::standard().stringForKey(kLastPath)) {
        sys::NotificationCenter::defaultCenter().post(WDDropboxSubdirectoryMissingNotification,
                                                      nullptr);
    } else if (error.code == 404 && lastComponent(path) == "Daubery") {
        client.createFolder(kAppFolder);
    } else if (spinner_) {
        spinner_->stopAnimating();
    }
}

void WDImportController::cloudClientCreatedFolder(ui::CloudClient& client,
                                                  const ui::CloudMetadata& folder) {
    // The new folder is listed at once, which also stops the spinner through
    // cloudClientLoadedMetadata.
    client.loadMetadata(folder.path);
}

void WDImportController::cloudClientCreateFolderFailedWithError(ui::CloudClient&,
                                                                const sys::Error&) {
    if (spinner_) spinner_->stopAnimating();
}

void WDImportController::cloudClientLoadedThumbnail(ui::CloudClient&,
                                                    const std::string& destination) {
    // Only downloads this browser started are handled, and each entry is removed once its file
    // arrives.
    const auto found = itemsKeyedByImagePath_.find(destination);
    if (found == itemsKeyedByImagePath_.end()) return;
    const std::string remote = found->second.path;
    itemsKeyedByImagePath_.erase(found);
    auto loaded = gfx::Image::decodeFile(destination);
    if (!loaded || !*loaded) return;
    const double scale = ui::Screen::main().scale();
    // The thumbnail is redrawn to a 40-point square at screen scale (80 by 80 pixels at scale 2)
    // and written over the downloaded file. The rewrite gives the file a fresh modification date,
    // so the check in the cell code normally stops it being fetched again.
    auto context = gfx::Context::imageContext({kThumbnailSide, kThumbnailSide}, scale);
    drawToFillRect(*context, **loaded, {0, 0, kThumbnailSide, kThumbnailSide});
    auto image = context->makeImage();
    if (!image) return;
    if (auto png = image->encodePNG())
        (void)sys::FileIO::writeAtomically(
            destination, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
    for (size_t row = 0; row < items_.size(); ++row)
        if (items_[row].path == remote && table_) table_->reloadData();
}

void WDImportController::cloudClientLoadThumbnailFailedWithError(ui::CloudClient& client,
                                                                 const sys::Error& error) {
    const auto destination = error.userInfo.find("destinationPath");
    if (destination == error.userInfo.end()) return;
    const auto found = itemsKeyedByImagePath_.find(destination->second);
    if (found == itemsKeyedByImagePath_.end()) return;
    const ui::CloudMetadata item = found->second;
    // One more try, then the type's icon stays.
    if (!itemsFailedImageLoading_.insert(item.path).second) {
        itemsKeyedByImagePath_.erase(found);
        return;
    }
    client.loadThumbnail(item.path, "large", destination->second);
}
