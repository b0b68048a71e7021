// The browser's transfers: the export panel, mailing and uploading the
// marked paintings, downloading and importing from the cloud folder, the
// transfer indicator and the camera.

#include "app/FailureReason.h"
#include "app/FilledFormat.h"
#include "base/DeviceTests.h"
#include "base/ProgressHUD.h"
#include "document/DocumentContainer.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "legacy/WDAppDelegate.h"
#include "legacy/WDBrowserController.h"
#include "legacy/WDEmail.h"
#include "legacy/WDExportController.h"
#include "legacy/WDPaintingIterator.h"
#include "legacy/widgets/WDActivityController.h"
#include "legacy/widgets/WDActivityManager.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Paths.h"
#include "platform/ui/CloudSession.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Lower-cases byte by byte; the unsigned char cast keeps bytes above 127 from reaching tolower as
// negative values. "PNG" becomes "png".
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Text after the last slash: "a/b/c.png" gives "c.png", a path with no slash comes back whole, and
// one ending in a slash gives an empty name.
std::string lastComponent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The lower-cased extension of the path's file name, without its dot.
std::string extensionOf(const std::string& path) {
    // extension() keeps the dot, so "Photo.JPG" gives ".JPG" and then "jpg"; a name with no
    // extension gives an empty string.
    std::string extension = fs::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    return lowered(extension);
}

// What the picture reader found, in its own words: its description, without
// the error's domain and code, which say nothing to a person.
sys::Error pictureReason(sys::Error error) {
    // Only codec errors change, and a reason already present is kept; every other error comes back
    // as it was.
    if (error.domain == gfx::kImageCodecErrorDomain && !error.userInfo.contains("reason"))
        if (const auto found = error.userInfo.find("description"); found != error.userInfo.end())
            error.userInfo["reason"] = found->second;
    return error;
}

std::string errorPath(const sys::Error& error, const char* key) {
    // An absent key gives an empty path, which then yields an empty file name in the alerts.
    const auto found = error.userInfo.find(key);
    return found == error.userInfo.end() ? std::string() : found->second;
}

void showProblem(const std::string& title, const std::string& format, const std::string& name) {
    // The title and format are localised; the name is filled in as it is.
    ui::AlertView::create(sys::localized(title), filledFormat(sys::localized(format), {name}), {},
                          sys::localized("OK"), {})
        ->show();
}

// Where a painting's export of the type is written.
fs::path exportPath(const std::string& name, const std::string& contentType) {
    // Adding, removing and writing an export activity all build this same path, so they match on
    // it: a painting named Cat goes to Cat plus the type's extension in the temporary folder.
    return sys::Paths::temporary() /
           (name + "." + DocumentContainer::extensionForType(contentType));
}

} // namespace

std::vector<std::string> WDBrowserController::markedNames() const {
    // Copies the marked set in its own iteration order, which is the order mail and upload both
    // walk.
    return {selected_.begin(), selected_.end()};
}

// Panels ----------------------------------------------------------------------------------

void WDBrowserController::showExportPanel(ui::BarButtonItem& sender) {
    // Tapping the export button while its panel is open closes the panel instead of opening
    // another.
    if (std::dynamic_pointer_cast<WDExportController>(currentPopoverViewController())) {
        dismissPopoverAnimated(false);
        return;
    }
    auto panel = std::make_shared<WDExportController>();
    panel->setBrowserController(self());
    showController(panel, &sender);
}

void WDBrowserController::showDropboxImportPanel(ui::BarButtonItem& sender) {
    if (std::dynamic_pointer_cast<WDImportController>(currentPopoverViewController())) {
        dismissPopoverAnimated(false);
        return;
    }
    // When linked, the panel opens now. Otherwise dropboxIsLinked() has started sign-in, if there
    // is a session, and the panel waits in the delegate's after-login block, which openURL runs
    // once the session reports it is linked.
    if (dropboxIsLinked()) {
        reallyShowDropboxImportPanel(&sender);
        return;
    }
    std::weak_ptr<WDBrowserController> weak = self();
    std::weak_ptr<ui::BarButtonItem> item = sender.shared_from_this();
    if (auto app = WDAppDelegate::current())
        app->setPerformAfterDropboxLoginBlock([weak, item] {
            auto browser = weak.lock();
            auto button = item.lock();
            if (browser) browser->reallyShowDropboxImportPanel(button.get());
        });
}

void WDBrowserController::reallyShowDropboxImportPanel(ui::BarButtonItem* sender) {
    auto import = WDImportController::make();
    import->setDelegate(self());
    showController(import, sender);
}

void WDBrowserController::activityTapped() {
    auto list = std::make_shared<WDActivityController>();
    // The list shows the same activity manager the browser uses and is anchored on the round
    // indicator in the corner.
    list->setActivityManager(activities_);
    showController(list, nullptr, activityBackground_);
}

void WDBrowserController::importFromCamera(ui::BarButtonItem& sender) {
    showController(std::make_shared<ui::ImagePickerController>(self()), &sender);
}

void WDBrowserController::imagePickerControllerDidFinishPickingImage(ui::ImagePickerController&,
                                                                     const gfx::ImagePtr& image) {
    // The picker's popover closes before the painting is created from the image.
    dismissPopoverAnimated(false);
    library().createNewPaintingWithImage(image);
}

void WDBrowserController::imagePickerControllerDidCancel(ui::ImagePickerController&) {
    dismissPopoverAnimated(false);
}

// Mail ------------------------------------------------------------------------------------

void WDBrowserController::startExportActivity(const std::string& contentType) {
    // Adds one Export activity per marked painting, keyed by the path exportPath gives. Each one
    // can then be removed as its painting is reached or skipped.
    for (const std::string& name : selected_)
        activities_->addActivity(WDActivity::activityWithFilePath(
            exportPath(name, contentType).string(), WDActivity::Export));
}

void WDBrowserController::removeExportActivities(const std::vector<std::string>& names,
                                                 const std::string& contentType) {
    for (const std::string& name : names)
        activities_->removeActivityWithFilepath(exportPath(name, contentType).string());
}

void WDBrowserController::emailPaintings(const std::string& format) {
    dismissPopoverAnimated(true);
    const std::string type = WDDocument::contentTypeForFormat(format);
    startExportActivity(type);
    auto composer = std::make_shared<ui::MailComposeViewController>();
    composer->setMailComposeDelegate(self());
    auto email = std::make_shared<WDEmail>();
    // The attachment counter starts at zero against one expected attachment per marked painting.
    // emailAttached() presents the composer when the two become equal.
    email->setCompleteAttachments(0);
    email->setExpectedAttachments(int(selected_.size()));
    email->setPicker(composer);

    const std::vector<std::string> names = markedNames();
    auto iterator = std::make_shared<WDPaintingIterator>();
    iterator->setPaintings(names);
    iterator->setLibrary(library_);
    std::weak_ptr<WDBrowserController> weak = self();
    // Runs once per painting reached. Its Export activity goes, and its contents for the type
    // become an attachment. The attachment notification is posted with the painting's name whether
    // or not the contents could be made.
    iterator->setBlock([weak, email, composer, type](const std::shared_ptr<WDDocument>& document) {
        auto browser = weak.lock();
        if (!browser) return;
        const std::string name = document->displayName();
        const std::string fileName = name + "." + DocumentContainer::extensionForType(type);
        browser->activities_->removeActivityWithFilepath(
            (sys::Paths::temporary() / fileName).string());
        auto contents = document->contentsForType(type);
        if (contents && contents->bytes)
            composer->addAttachmentData(
                std::vector<uint8_t>(contents->bytes->begin(), contents->bytes->end()),
                WDDocument::mimeTypeForContentType(type), fileName);
        else
            sys::logf("%s could not be written for mailing", name.c_str());
        sys::Dictionary info;
        info.set("path", sys::Value(name));
        sys::NotificationCenter::defaultCenter().post(WDAttachmentNotification, email.get(),
                                                      std::move(info));
    });
    // A stopped run leaves no transfer behind for the paintings it did not
    // reach, and the mail is never shown.
    iterator->setStopped([weak, type](const std::vector<std::string>& left) {
        if (auto browser = weak.lock()) browser->removeExportActivities(left, type);
    });
    iterator->processNext();
    // One painting gives a subject with its name's stem; several give a general subject.
    composer->setSubject(names.size() == 1 ? sys::localized("Daubery Painting: ") +
                                                 fs::path(names[0]).stem().string()
                                           : sys::localized("Daubery Paintings"));
}

void WDBrowserController::emailAttached(WDEmail& email) {
    // Presents only when the count equals the expected number exactly, and only on a later
    // main-queue turn. With two paintings the second call presents; a third call would not present
    // again.
    email.setCompleteAttachments(email.completeAttachments() + 1);
    if (email.completeAttachments() != email.expectedAttachments()) return;
    auto picker = email.picker();
    std::weak_ptr<WDBrowserController> weak = self();
    sys::Queue::main().async([weak, picker] {
        auto browser = weak.lock();
        if (!browser || !picker) return;
        if (auto nav = browser->navigationController()) nav->presentViewController(picker, true);
    });
}

void WDBrowserController::mailComposeControllerDidFinishWithResult(ui::MailComposeViewController&,
                                                                   ui::MailComposeResult) {
    if (auto nav = navigationController()) nav->dismissViewControllerAnimated(true);
}

// Cloud -----------------------------------------------------------------------------------

bool WDBrowserController::dropboxIsLinked() {
    // More than a test: when the session is not linked, it closes the popover, starts sign-in from
    // this controller and returns false. With no shared session it only closes the popover.
    auto session = ui::CloudSession::sharedSession();
    if (session && session->isLinked()) return true;
    dismissPopoverAnimated(false);
    if (session) session->linkFromController(this);
    return false;
}

void WDBrowserController::sendToDropbox(const std::string& format) {
    auto session = ui::CloudSession::sharedSession();
    // The popover closes with animation only when already linked. Otherwise dropboxIsLinked()
    // closes it, and the send waits in the after-login block.
    dismissPopoverAnimated(session && session->isLinked());
    if (dropboxIsLinked()) {
        reallySendToDropbox(format);
        return;
    }
    std::weak_ptr<WDBrowserController> weak = self();
    if (auto app = WDAppDelegate::current())
        app->setPerformAfterDropboxLoginBlock([weak, format] {
            if (auto browser = weak.lock()) browser->reallySendToDropbox(format);
        });
}

void WDBrowserController::ensureClient() {
    // The client is made once and then reused; it reports to this controller.
    if (restClient_) return;
    restClient_ = std::make_shared<ui::CloudClient>(ui::CloudSession::sharedSession());
    restClient_->setDelegate(self());
}

std::string WDBrowserController::appFolderPath() {
    const std::string folder = "Daubery";
    // The folder name gets a leading slash unless it already has one.
    return folder.starts_with("/") ? folder : "/" + folder;
}

void WDBrowserController::reallySendToDropbox(const std::string& format) {
    // The first upload creates the client and asks for the root folder's metadata before any file
    // goes up.
    if (!restClient_) {
        ensureClient();
        restClient_->loadMetadata("/");
    }
    const std::string type = WDDocument::contentTypeForFormat(format);
    startExportActivity(type);
    auto iterator = std::make_shared<WDPaintingIterator>();
    iterator->setPaintings(markedNames());
    iterator->setLibrary(library_);
    std::weak_ptr<WDBrowserController> weak = self();
    // For each painting reached, the Export activity is replaced by an Upload activity under the
    // same temporary path, and that path is recorded as uploading. A painting whose export cannot
    // be written is logged and gets neither.
    iterator->setBlock([weak, type](const std::shared_ptr<WDDocument>& document) {
        auto browser = weak.lock();
        if (!browser) return;
        const fs::path path = exportPath(document->displayName(), type);
        browser->activities_->removeActivityWithFilepath(path.string());
        if (auto error = document->writeTemp(path, type)) {
            sys::logf("%s could not be written for the upload: %s", path.c_str(),
                      error->description().c_str());
            return;
        }
        browser->restClient_->uploadFile(path.filename().string(), appFolderPath(), std::nullopt,
                                         path.string());
        browser->activities_->addActivity(
            WDActivity::activityWithFilePath(path.string(), WDActivity::Upload));
        browser->filesBeingUploaded_.insert(path.string());
    });
    iterator->setStopped([weak, type](const std::vector<std::string>& left) {
        if (auto browser = weak.lock()) browser->removeExportActivities(left, type);
    });
    iterator->processNext();
}

void WDBrowserController::stopUploadActivity(const std::string& path) {
    // Upload success and failure both end here, keyed by source path; afterwards the navigation
    // bar items are enabled to fit the new state.
    activities_->removeActivityWithFilepath(path);
    filesBeingUploaded_.erase(path);
    properlyEnableNavBarItems();
}

void WDBrowserController::cloudClientUploadProgress(ui::CloudClient&, float progress,
                                                    const std::string&, const std::string& source) {
    activities_->updateProgressForFilepath(source, progress);
}

void WDBrowserController::cloudClientUploadedFile(ui::CloudClient&, const std::string&,
                                                  const std::string& source,
                                                  const ui::CloudMetadata&) {
    stopUploadActivity(source);
}

void WDBrowserController::cloudClientUploadFileFailedWithError(ui::CloudClient&,
                                                               const sys::Error& error) {
    // The failed file comes from the error's sourcePath. Without that key no activity matches, and
    // the alert names an empty file.
    const std::string source = errorPath(error, "sourcePath");
    stopUploadActivity(source);
    showProblem("Upload Problem",
                "There was a problem uploading \u201c%@\u201d. Check your network connection and "
                "try again.",
                lastComponent(source));
}

// Downloads -------------------------------------------------------------------------------

fs::path WDBrowserController::downloadFolder() { return sys::Paths::temporary() / "Downloads"; }

void WDBrowserController::importControllerDidSelectDropboxItems(
    WDImportController&, const std::vector<ui::CloudMetadata>& items) {
    ensureClient();
    std::error_code ignored;
    // Errors are ignored here; a folder that cannot be made shows up as failed loads.
    fs::create_directories(downloadFolder(), ignored);
    for (const auto& item : items) {
        const std::string name = lastComponent(item.path);
        // Only a plain file name lands in the download folder.
        if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos)
            continue;
        const std::string destination = (downloadFolder() / name).string();
        // A destination that already has an activity is not requested a second time.
        if (activities_->count() != 0 && activities_->activityWithFilepath(destination)) continue;
        // What the library imports is only read, and the account is a local
        // folder: it is read where it lies, never copied (a copy would write
        // every byte of an entry the import leaves out, holes included).
        if (WDImportController::canImportType(extensionOf(name)))
            restClient_->loadFileInPlace(item.path, destination);
        else
            restClient_->loadFile(item.path, destination);
        // Each accepted item gets a Download activity under its destination, which the progress,
        // finish and failure callbacks look up.
        activities_->addActivity(
            WDActivity::activityWithFilePath(destination, WDActivity::Download));
    }
    dismissPopoverAnimated(false);
}

void WDBrowserController::cloudClientLoadProgress(ui::CloudClient&, float progress,
                                                  const std::string& destination) {
    activities_->updateProgressForFilepath(destination, progress);
}

void WDBrowserController::cloudClientLoadedFile(ui::CloudClient&, const std::string& destination) {
    // A copied file is read where it was written, so both arguments are the destination.
    downloadFinished(destination, destination);
}

void WDBrowserController::cloudClientLoadedFileInPlace(ui::CloudClient&,
                                                       const std::string& destination,
                                                       const fs::path& file) {
    // An in-place load leaves the contents at file, while the activities stay keyed by the
    // destination.
    downloadFinished(destination, file);
}

void WDBrowserController::downloadFinished(const std::string& path, const fs::path& contents) {
    // Files of the program's own type are installed into the library under a temporary Import
    // activity, and picture types become new paintings; both branches then remove the destination.
    // Files with other extensions stay in the download folder, and only their Download activity
    // goes.
    const std::string extension = extensionOf(path);
    const std::string name = lastComponent(path);
    auto download = activities_->activityWithFilepath(path);
    std::error_code ignored;
    if (WDImportController::isDauberyType(extension)) {
        auto import = WDActivity::activityWithFilePath(path, WDActivity::Import);
        activities_->addActivity(import);
        std::optional<sys::Error> error;
        const auto installed = library().installPaintingFromURL(contents, &error);
        // The destination is removed whether or not the install succeeded. For an in-place load
        // there may be nothing there, and that error is ignored.
        fs::remove(path, ignored);
        activities_->removeActivity(import);
        // An install that fails without an error shows no alert. Error code 2 gets the resolution
        // message, and any other code gets an alert built from the error.
        if (!installed && error) {
            if (error->code == 2)
                showImportTooLargeMessage(name);
            else
                showImportFailure(name, *error);
        }
    } else if (WDImportController::canImportType(extension)) {
        std::optional<sys::Error> error;
        if (!library().createNewPaintingWithImageAtURL(contents, &error)) {
            // A picture the decoder knows but does not read (a CMYK JPEG)
            // says so; damaged data keeps the general message, with what
            // the reader found.
            const bool unsupported = error && error->domain == gfx::kImageCodecErrorDomain &&
                                     error->code == int(gfx::ImageCodecError::Unsupported) &&
                                     error->userInfo.contains("description");
            if (unsupported)
                showImportUnsupportedMessage(name, error->userInfo.at("description"));
            else
                showPictureImportFailure(name, error);
        }
        fs::remove(path, ignored);
    }
    // The Download activity found at the start, if there was one, is removed last, after the
    // import has run.
    if (download) activities_->removeActivity(download);
}

void WDBrowserController::cloudClientLoadFileFailedWithError(ui::CloudClient&,
                                                             const sys::Error& error) {
    // The partly written destination and its activity are removed first.
    const std::string destination = errorPath(error, "destinationPath");
    activities_->removeActivityWithFilepath(destination);
    std::error_code ignored;
    if (!destination.empty()) fs::remove(destination, ignored);
    // A file the account's folder holds but that cannot be read is no
    // network failure: the reason says what it is.
    const std::optional<sys::Error> local =
        error.userInfo.contains("reason") ? std::optional(error) : std::nullopt;
    // nameAndReason gets both texts and is passed the error only when the error carries a reason.
    ui::AlertView::create(
        sys::localized("Download Problem"),
        nameAndReason("There was a problem downloading \u201c%@\u201d: %@.",
                      "There was a problem downloading \u201c%@\u201d. Check your network "
                      "connection and try again.",
                      lastComponent(destination), local),
        {}, sys::localized("OK"), {})
        ->show();
}

void WDBrowserController::showImportErrorMessage(const std::string& name) {
    showProblem("Import Problem",
                "Daubery could not import \u201c%@\u201d. It may be corrupt or in a format that's "
                "not supported.",
                name);
}

void WDBrowserController::showPictureImportFailure(const std::string& name,
                                                   const std::optional<sys::Error>& error) {
    std::optional<sys::Error> found;
    // Codec errors have their description copied in as the reason before the alert is built.
    if (error) found = pictureReason(*error);
    ui::AlertView::create(sys::localized("Import Problem"),
                          nameAndReason("Daubery could not import \u201c%@\u201d. It may be "
                                        "corrupt or in a format that's not supported (%@).",
                                        "Daubery could not import \u201c%@\u201d. It may be "
                                        "corrupt or in a format that's not supported.",
                                        name, found),
                          {}, sys::localized("OK"), {})
        ->show();
}

void WDBrowserController::showImportFailure(const std::string& name, const sys::Error& error) {
    const std::string reason = reasonInSentence(error);
    // An error that yields no reason in sentence form falls back to the general import message.
    if (reason.empty()) return showImportErrorMessage(name);
    ui::AlertView::create(
        sys::localized("Import Problem"),
        filledFormat(sys::localized("Pentimo could not import \u201c%@\u201d: %@."),
                     {name, reason}),
        {}, sys::localized("OK"), {})
        ->show();
}

void WDBrowserController::showImportUnsupportedMessage(const std::string& name,
                                                       const std::string& reason) {
    // The reader's description is itself looked up as a localised string.
    ui::AlertView::create(
        sys::localized("Import Problem"),
        filledFormat(sys::localized("Daubery could not import \u201c%@\u201d. %@."),
                     {name, sys::localized(reason)}),
        {}, sys::localized("OK"), {})
        ->show();
}

void WDBrowserController::showImportTooLargeMessage(const std::string& name) {
    showProblem("Import Problem",
                "Daubery could not import \u201c%@\u201d. The resolution is too high for this "
                "device.",
                name);
}

void WDBrowserController::showImportMemoryWarningMessage(const std::string& name) {
    showProblem("Import Problem",
                "Daubery could not import \u201c%@\u201d. There is not enough available memory.",
                name);
}

// The transfer indicator ------------------------------------------------------------------

void WDBrowserController::activityCountChanged() {
    // The working panel is brought in line on every change, before the indicator is handled.
    showWorkingPanelWhileImporting();
    if (activities_->count() > 0) {
        if (!activityIndicator_) createActivityIndicator();
        return;
    }
    // At zero activities the round indicator is taken down, and the activity list closes if it is
    // the open popover.
    if (activityBackground_) activityBackground_->removeFromSuperview();
    activityBackground_ = nullptr;
    activityIndicator_ = nullptr;
    if (std::dynamic_pointer_cast<WDActivityController>(currentPopoverViewController()))
        dismissPopoverAnimated(true);
}

// Files coming in from the cloud folder: the working panel shows over the
// browser from the first download until the last import ends, so that the
// screen says it is busy. It takes no touches: the transfer indicator under
// it still lists the transfers.
void WDBrowserController::showWorkingPanelWhileImporting() {
    // Any Download or Import activity keeps the panel; exports and uploads alone do not. The panel
    // is held weakly, so one released elsewhere is made anew on the next change while importing.
    // Nothing is shown before the view is loaded.
    const auto& running = activities_->activities();
    const bool importing = std::any_of(running.begin(), running.end(), [](const auto& activity) {
        return activity->type() == WDActivity::Download || activity->type() == WDActivity::Import;
    });
    auto panel = workingPanel_.lock();
    if (importing && !panel && isViewLoaded()) {
        panel = ProgressHUD::showHUDAddedTo(view(), false);
        panel->setUserInteractionEnabled(false);
        workingPanel_ = panel;
    } else if (!importing && panel) {
        panel->hide(true);
        workingPanel_.reset();
    }
}

void WDBrowserController::createActivityIndicator() {
    // Without a loaded view no indicator is made; activityCountChanged() tries again on the next
    // change while activities remain.
    if (!isViewLoaded()) return;
    activityIndicator_ = std::make_shared<ui::ActivityIndicator>(
        runningOnPhone() ? ui::ActivityIndicatorStyle::White
                         : ui::ActivityIndicatorStyle::WhiteLarge);
    const gfx::Rect spinner = activityIndicator_->frame();
    // The backdrop is the spinner's frame grown by 10 points on each side and rounded into a
    // circle: a 20-point spinner gives a 40-point circle of radius 20.
    activityBackground_ = std::make_shared<ui::View>(spinner.insetBy(-10, -10));
    activityBackground_->setOpaque(false);
    activityBackground_->setBackgroundColour(ui::Colour{0, 0, 0, 0.333});
    activityBackground_->setAutoresizingMask(ui::AutoresizingFlexibleRightMargin |
                                             ui::AutoresizingFlexibleTopMargin);
    const gfx::Rect back = activityBackground_->bounds();
    activityBackground_->setCornerRadius(back.width() / 2);
    activityBackground_->setBorderColour(ui::Colour::white());
    activityBackground_->setBorderWidth(1);
    activityIndicator_->setCenter(back.center());
    activityBackground_->addSubview(activityIndicator_);
    // The superview's bounds set the height when there is a superview, otherwise the browser's own
    // view does.
    const ui::ViewPtr holder = view()->superview() ? view()->superview() : view();
    // The centre sits three quarters of the backdrop's size in from the left and up from the
    // holder's bottom. A 40-point circle is centred 30 points from the left and 30 above the
    // bottom, leaving a 10-point margin.
    activityBackground_->setCenter(
        {0.75 * back.width(), holder->bounds().maxY() - 0.75 * back.height()});
    std::weak_ptr<WDBrowserController> weak = self();
    // A tap on the indicator opens the activity list; the capture is weak, so a released browser
    // ignores the tap.
    activityBackground_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto browser = weak.lock()) browser->activityTapped();
        }));
    view()->addSubview(activityBackground_);
    activityIndicator_->startAnimating();
}
