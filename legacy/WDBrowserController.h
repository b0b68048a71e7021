#pragma once

// The first screen of the older interface: a scrolling grid of painting
// tiles over the painting library, in the library's order, with the
// number of paintings in the title. A tap opens a painting; selection mode
// marks paintings to delete or export; a tile's name edits in place to
// rename. It follows the library and the documents through notifications.
// Main thread.

#include "legacy/WDImportController.h"
#include "legacy/WDPaintingScreen.h"
#include "legacy/widgets/WDGridView.h"
#include "legacy/widgets/WDThumbnailView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CloudClient.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

class ProgressHUD;
class WDActivityManager;
class WDBlockingView;
class WDEmail;
class WDDocument;
class WDPaintingManager;

// Posted by the application delegate once the cloud account is unlinked.
inline constexpr std::string_view WDDropboxWasUnlinkedNotification =
    "WDDropboxWasUnlinkedNotification";
// Posted by the browser for each painting attached to a mail (sender: the
// mail's record; "path": the painting's name).
inline constexpr std::string_view WDAttachmentNotification = "WDAttachmentNotification";

class WDBrowserController : public ui::ViewController,
                            public WDGridViewDataSource,
                            public WDThumbnailViewDelegate,
                            public ui::AlertViewDelegate,
                            public ui::ActionSheetDelegate,
                            public ui::PopoverControllerDelegate,
                            public ui::CloudClientDelegate,
                            public ui::MailComposeViewControllerDelegate,
                            public ui::ImagePickerControllerDelegate,
                            public WDImportControllerDelegate {
public:
    // Makes the screen a painting opens in.
    using PaintingScreenFactory = std::function<std::shared_ptr<WDPaintingScreen>()>;

    // Over the given library (the shared one when none is given).
    static std::shared_ptr<WDBrowserController> create(WDPaintingManager* library = nullptr);
    explicit WDBrowserController(WDPaintingManager* library = nullptr);
    ~WDBrowserController() override;

    [[nodiscard]] WDPaintingManager& library() const;
    void setPaintingScreenFactory(PaintingScreenFactory factory) {
        paintingScreenFactory_ = std::move(factory);
    }
    [[nodiscard]] static bool runningOnPhone();
    int cellDimension() override;
    [[nodiscard]] static int thumbnailDimension();

    // Appearance.
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    // The newest paintings (the end of the list) in view, and the first row
    // clear of the bar when every row fits.
    void showNewestPaintings();
    [[nodiscard]] const std::shared_ptr<WDGridView>& gridView() const { return gridView_; }

    // Grid data.
    size_t numberOfItemsInGridView(WDGridView& grid) override;
    ui::ViewPtr gridViewCellForIndex(WDGridView& grid, size_t index) override;

    // Bars and title.
    void buildDefaultNavBar();
    void buildEditingNavBar();
    void updateTitle();
    void properlyEnableNavBarItems();
    [[nodiscard]] const ui::BarButtonItem::Ptr& deleteItem() const { return deleteItem_; }
    [[nodiscard]] const ui::BarButtonItem::Ptr& shareItem() const { return shareItem_; }

    // Selection mode.
    void setEditing(bool editing, bool animated) override;
    void tappedOnPainting(WDThumbnailView& tile);
    [[nodiscard]] const std::set<std::string>& selectedPaintings() const { return selected_; }
    [[nodiscard]] const std::set<std::string>& savingPaintings() const { return saving_; }

    // Opening and creating.
    void openDocument(const std::shared_ptr<WDDocument>& document, bool editing);
    void showOpenFailure(const std::shared_ptr<WDDocument>& document);
    void createNewPainting(gfx::Size size);
    // The size pager, or closing it when it is open.
    void addPainting(ui::BarButtonItem& sender);
    [[nodiscard]] const ui::BarButtonItem::Ptr& addItem() const { return addItem_; }

    // Deleting.
    void showDeleteMenu(ui::BarButtonItem& sender);
    void deleteSelectedPaintings();
    [[nodiscard]] const std::shared_ptr<ui::ActionSheet>& deleteSheet() const {
        return deleteSheet_;
    }
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet, int64_t index) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int64_t index) override;
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int64_t index) override;

    // Renaming through the tiles.
    bool thumbnailShouldBeginEditing(WDThumbnailView& tile) override;
    void thumbnailDidBeginEditing(WDThumbnailView& tile) override;
    void thumbnailDidEndEditing(WDThumbnailView& tile) override;
    [[nodiscard]] const std::shared_ptr<WDThumbnailView>& editingThumbnail() const {
        return editingThumbnail_;
    }
    [[nodiscard]] const std::shared_ptr<WDBlockingView>& blockingView() const {
        return blockingView_;
    }
    void blockingViewTapped();

    // Panels: one popover at a time (full screen on a phone).
    void showController(const ui::ViewControllerPtr& controller, ui::BarButtonItem* item,
                        const ui::ViewPtr& fromView = nullptr);
    void hidePopovers();
    void dismissPopoverAnimated(bool animated);
    [[nodiscard]] ui::ViewControllerPtr currentPopoverViewController() const {
        return currentPopoverViewController_.lock();
    }
    [[nodiscard]] const std::shared_ptr<ui::PopoverController>& popoverController() const {
        return popoverController_;
    }
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;
    void didDismissModalView();

    // Sending paintings away and bringing them in.
    void showExportPanel(ui::BarButtonItem& sender);
    void showDropboxImportPanel(ui::BarButtonItem& sender);
    void reallyShowDropboxImportPanel(ui::BarButtonItem* sender);
    void activityTapped();
    void importFromCamera(ui::BarButtonItem& sender);
    void emailPaintings(const std::string& format);
    void startExportActivity(const std::string& contentType);
    void emailAttached(WDEmail& email);
    bool dropboxIsLinked();
    void sendToDropbox(const std::string& format);
    void reallySendToDropbox(const std::string& format);
    [[nodiscard]] static std::string appFolderPath();
    [[nodiscard]] static std::filesystem::path downloadFolder();
    void stopUploadActivity(const std::string& path);
    // The import steps of a finished download: `path` names it (and, with
    // its extension, what it is), `contents` is the file to read.
    void downloadFinished(const std::string& path, const std::filesystem::path& contents);
    void showImportErrorMessage(const std::string& name);
    // The general message, ending with what the picture reader found.
    void showPictureImportFailure(const std::string& name, const std::optional<sys::Error>& error);
    // The reason is the reader's own sentence, without its full stop.
    void showImportUnsupportedMessage(const std::string& name, const std::string& reason);
    // The reason the library gave for refusing the file, else the general
    // message.
    void showImportFailure(const std::string& name, const sys::Error& error);
    void showImportTooLargeMessage(const std::string& name);
    void showImportMemoryWarningMessage(const std::string& name);
    void activityCountChanged();
    void showWorkingPanelWhileImporting();
    void createActivityIndicator();
    [[nodiscard]] const std::shared_ptr<WDActivityManager>& activities() const {
        return activities_;
    }
    [[nodiscard]] const std::set<std::string>& filesBeingUploaded() const {
        return filesBeingUploaded_;
    }
    [[nodiscard]] const std::shared_ptr<ui::ActivityIndicator>& activityIndicator() const {
        return activityIndicator_;
    }
    [[nodiscard]] const ui::BarButtonItem::Ptr& organizeItem() const { return organizeItem_; }

    void mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& composer,
                                                  ui::MailComposeResult result) override;
    void
    importControllerDidSelectDropboxItems(WDImportController& controller,
                                          const std::vector<ui::CloudMetadata>& items) override;
    void imagePickerControllerDidFinishPickingImage(ui::ImagePickerController& picker,
                                                    const gfx::ImagePtr& image) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void cloudClientUploadProgress(ui::CloudClient&, float progress, const std::string& destination,
                                   const std::string& source) override;
    void cloudClientUploadedFile(ui::CloudClient&, const std::string& destination,
                                 const std::string& source, const ui::CloudMetadata&) override;
    void cloudClientUploadFileFailedWithError(ui::CloudClient&, const sys::Error& error) override;
    void cloudClientLoadProgress(ui::CloudClient&, float progress,
                                 const std::string& destination) override;
    void cloudClientLoadedFile(ui::CloudClient&, const std::string& destination) override;
    void cloudClientLoadedFileInPlace(ui::CloudClient&, const std::string& destination,
                                      const std::filesystem::path& file) override;
    void cloudClientLoadFileFailedWithError(ui::CloudClient&, const sys::Error& error) override;

    // Rotation: a cross-fade between portrait and landscape only.
    [[nodiscard]] bool ignoreOrientationChange(ui::InterfaceOrientation orientation) const;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                          double duration) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                   double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

private:
    void registerNotifications();
    void keyboardWillShow(const gfx::Rect& keyboardFrame);
    void paintingStartedSaving(const std::string& name);
    void paintingFinishedSaving(const std::string& name, const gfx::ImagePtr& thumbnail);
    void paintingsDeleted();
    [[nodiscard]] std::shared_ptr<WDThumbnailView>
    visibleTileForName(const std::string& name) const;
    std::shared_ptr<WDPaintingScreen> makePaintingScreen();
    void ensureClient();
    void removeExportActivities(const std::vector<std::string>& names,
                                const std::string& contentType);
    [[nodiscard]] std::vector<std::string> markedNames() const;
    [[nodiscard]] std::shared_ptr<WDBrowserController> self();

    WDPaintingManager* library_;
    PaintingScreenFactory paintingScreenFactory_;
    std::shared_ptr<WDGridView> gridView_;
    std::set<std::string> selected_;
    std::set<std::string> saving_;
    std::shared_ptr<WDThumbnailView> editingThumbnail_;
    std::shared_ptr<WDBlockingView> blockingView_;
    std::shared_ptr<ui::ActionSheet> deleteSheet_;
    std::shared_ptr<ui::AlertView> deleteAlert_;
    ui::BarButtonItem::Ptr addItem_;
    ui::BarButtonItem::Ptr organizeItem_;
    std::shared_ptr<WDActivityManager> activities_;
    std::set<std::string> filesBeingUploaded_;
    std::shared_ptr<ui::CloudClient> restClient_;
    std::shared_ptr<ui::ActivityIndicator> activityIndicator_;
    ui::ViewPtr activityBackground_;
    std::weak_ptr<ProgressHUD> workingPanel_;
    ui::BarButtonItem::Ptr deleteItem_;
    ui::BarButtonItem::Ptr shareItem_;
    std::shared_ptr<ui::PopoverController> popoverController_;
    std::weak_ptr<ui::ViewController> currentPopoverViewController_;
    size_t centeredIndex_ = 0;
    bool gridPlaced_ = false;
    std::shared_ptr<ui::ImageView> snapshotBeforeRotation_;
    std::shared_ptr<ui::ImageView> snapshotAfterRotation_;
    gfx::Rect frameBeforeRotation_;
    gfx::Rect frameAfterRotation_;
};
