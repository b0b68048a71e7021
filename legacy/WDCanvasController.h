#pragma once

// The painting screen of the older interface: one painting on a WDCanvas
// under a top and a bottom WDBar, in one of four interface modes (0 hidden,
// 1 loading, 2 viewing, 3 editing). It watches a long history being
// replayed or edits the painting: panels one popover at a time (full screen
// and sheets on a phone), layer operations, paste, undo and redo as change
// records, sharing, and the pressure-stylus hookup.
//
// Opening a painting: make the screen (with the document, or setDocument
// afterwards), push it on a navigation controller, open the document if it
// is not open yet, then setEditing(true) to edit or setEditing(false) to
// view. The screen follows the document's state: once it is open the canvas
// shows its painting, fitted.
//
// Main thread only. Split by topic over WDCanvasController*.cpp.

#include "canvas/WDCanvasStandInController.h"
#include "document/WDDocumentReplay.h"
#include "legacy/WDPaintingScreen.h"
#include "legacy/WDPanelDismissDelegate.h"
#include "legacy/widgets/WDActionNameView.h"
#include "legacy/widgets/WDActionSheet.h"
#include "legacy/widgets/WDBar.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Error.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WDBarSlider;
class WDBrushesController;
class WDCanvas;
class WDColorBalanceController;
class WDColorPickerController;
class WDColorWell;
class WDDocument;
class WDHueSaturationController;
class WDLayerController;
class WDMenu;
class WDMenuItem;
class WDPainting;
class WDProgressView;
class WDTool;
class WDUnlockView;
namespace ui {
class Button;
class NavigationController;
} // namespace ui

class WDCanvasController : public WDPaintingScreen,
                           public WDCanvasStandInController,
                           public ui::PopoverControllerDelegate,
                           public ui::ImagePickerControllerDelegate,
                           public ui::MailComposeViewControllerDelegate,
                           public ui::AlertViewDelegate,
                           public WDActionSheetDelegate,
                           public WDDocumentReplayDelegate,
                           public WDActionNameViewDelegate,
                           public WDPanelDismissDelegate {
public:
    enum InterfaceMode : int32_t { Hidden = 0, Loading = 1, Viewing = 2, Editing = 3 };
    // What a menu row does, kept as the row's tag so that rows can be
    // validated by their action.
    enum MenuAction : int32_t {
        OtherAction = 0,
        ClearLayerAction,
        FillLayerAction,
        DesaturateLayerAction,
        InvertLayerAction,
        ColorBalanceAction,
        HueAndSaturationAction,
        FlipHorizontallyAction,
        FlipVerticallyAction,
        TransformLayerAction,
        DuplicateLayerAction,
        PasteImageAction,
        AddToPhotoAlbumAction,
        CopyPaintingAction,
        DuplicatePaintingAction,
        TweetAction,
        EmailJPEGAction,
        EmailPNGAction,
    };
    // Photos are brought to at most this many pixels on their longer side.
    static constexpr double kMaxPhotoSide = 2048;
    // Names this long or longer are shortened in the title on a tablet.
    static constexpr size_t kLongTitle = 22;
    static constexpr size_t kShortTitle = 18;
    static constexpr double kShowProgressDelay = 0.5;
    static constexpr double kDuplicateCurlDuration = 1.0;
    static constexpr gfx::Size kActionNameSize{180, 60};
    static constexpr gfx::Size kProgressSize{72, 72};

    // A screen showing the document (nothing until setDocument without one).
    explicit WDCanvasController(std::shared_ptr<WDDocument> document = nullptr);
    ~WDCanvasController() override;

    // ---- The screen (WDCanvasController.cpp) ----
    [[nodiscard]] std::shared_ptr<WDDocument> document() const override { return document_; }
    void setDocument(const std::shared_ptr<WDDocument>& document) override;
    // The painting the canvas shows: the document's, or the replay's.
    [[nodiscard]] std::shared_ptr<WDPainting> painting() const;
    [[nodiscard]] const std::shared_ptr<WDCanvas>& canvas() const { return canvas_; }
    void setEditing(bool editing, bool animated) override;
    void documentStateChanged();
    void registerNotifications();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The view is given up (the desktop never asks): the bars go, the
    // canvas's view settings are kept for the next load.
    void viewWillUnload();
    // Asks the document to autosave.
    void didReceiveMemoryWarning();
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                          double duration) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                   double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
    void configureForOrientation(ui::InterfaceOrientation orientation);
    void viewDidLayoutSubviews() override;
    void didResign();
    void didEnterBackground();
    // The background task of the last background save (0 when none is open).
    [[nodiscard]] uint64_t backgroundTask() const { return backgroundTask_ ? *backgroundTask_ : 0; }

    // Interface modes.
    [[nodiscard]] int interfaceMode() const override { return interfaceMode_; }
    [[nodiscard]] bool interfaceHidden() const override { return interfaceMode_ == Hidden; }
    [[nodiscard]] bool isInterfaceShow() const override { return interfaceMode_ != Hidden; }
    void setInterfaceMode(int32_t mode) { setInterfaceModeForce(mode, false); }
    void setInterfaceModeForce(int32_t mode, bool force);
    void showInterface() override;
    void hideInterface() override;
    void oneTap(ui::GestureRecognizer& recognizer) override;
    void oneTap();
    void showProgress();
    [[nodiscard]] WDProgressView& progressIndicator();
    [[nodiscard]] const std::shared_ptr<WDProgressView>& existingProgressIndicator() const {
        return progressIndicator_;
    }
    void loadProgress(const sys::Notification& notification);
    // The painting's name for titles and mail: the document's, else the replay's.
    [[nodiscard]] std::string paintingName() const;
    void updateTitle();
    void setTitle(std::string title) override;
    // A name shortened to its first characters and "…" when it is long
    // (counted in characters, never splitting one).
    [[nodiscard]] static std::string shortenedName(const std::string& name);
    void goBack();
    void setUserInteractionEnabled(bool enabled);
    [[nodiscard]] bool runningOnPhone() const override;
    [[nodiscard]] bool phoneLandscapeMode() const;
    [[nodiscard]] bool isEditing() const override { return ui::ViewController::isEditing(); }
    [[nodiscard]] std::shared_ptr<ui::View> view() const override;
    using ui::ViewController::view;
    // The canvas's notes (a stroke on a hidden or locked layer, a photo for
    // a hidden one) show as the shared tip over the window.
    void showSharedTip(const std::string& text) override;
    // What failed flows show: an alert whose dismissal leaves the screen.
    // Names the painting, and says why when the error does.
    void showOpenFailure(const std::string& name,
                         const std::optional<sys::Error>& error = std::nullopt);
    [[nodiscard]] const std::shared_ptr<ui::AlertView>& openFailureAlert() const {
        return openFailureAlert_;
    }
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int64_t index) override;

    // ---- Bars (+Bars.cpp) ----
    [[nodiscard]] WDBar& topBar();
    [[nodiscard]] WDBar& bottomBar();
    [[nodiscard]] std::shared_ptr<WDBar> existingTopBar() const { return topBar_.lock(); }
    [[nodiscard]] std::shared_ptr<WDBar> existingBottomBar() const { return bottomBar_.lock(); }
    [[nodiscard]] WDBar::Items editingTopBarItems();
    [[nodiscard]] WDBar::Items replayTopBarItems();
    [[nodiscard]] WDBar::Items loadingTopBarItems();
    [[nodiscard]] WDBar::Items bottomBarItems();
    void addToolButtons(const std::vector<std::shared_ptr<WDTool>>& tools, WDBar::Items& items);
    [[nodiscard]] gfx::ImagePtr layerImage() const;
    void takeBrushSizeFrom(WDBarSlider& slider);
    void brushSliderBegan();
    void decrementBrushSize();
    void incrementBrushSize();
    // The slider shows the chosen size of the brush the active tool uses.
    void showActiveBrushSize();
    void enableItems();
    void undoStatusDidChange();
    [[nodiscard]] const std::shared_ptr<WDBarItem>& albumItem() const { return albumItem_; }
    [[nodiscard]] const std::shared_ptr<WDBarItem>& undoItem() const { return undoItem_; }
    [[nodiscard]] const std::shared_ptr<WDBarItem>& redoItem() const { return redoItem_; }
    [[nodiscard]] const std::shared_ptr<WDBarItem>& gearItem() const { return gearItem_; }
    [[nodiscard]] const std::shared_ptr<WDBarItem>& layerItem() const { return layerItem_; }
    [[nodiscard]] const std::shared_ptr<WDBarItem>& brushItem() const { return brushItem_; }
    [[nodiscard]] const std::shared_ptr<WDBarItem>& actionItem() const { return actionItem_; }
    [[nodiscard]] const std::shared_ptr<WDBarItem>& blueToothItem() const { return blueToothItem_; }
    [[nodiscard]] const std::shared_ptr<WDColorWell>& colorWell() const { return colorWell_; }
    [[nodiscard]] const std::shared_ptr<WDBarSlider>& brushSlider() const { return brushSlider_; }

    // ---- Panels and popovers (+Panels.cpp) ----
    void showControllerFromBarButtonItem(const ui::ViewControllerPtr& controller,
                                         const ui::ViewPtr& sender, bool animated);
    std::shared_ptr<ui::PopoverController>
    runPopoverWithController(const ui::ViewControllerPtr& controller, const ui::ViewPtr& sender);
    void hidePopovers();
    [[nodiscard]] bool popoverVisible() const;
    [[nodiscard]] const std::shared_ptr<ui::PopoverController>& popover() const { return popover_; }
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;
    // Whether the popover shows a panel of the class (or, with the flag, a
    // navigation controller holding one).
    [[nodiscard]] bool
    shouldDismissPopoverForClass(const std::function<bool(ui::ViewController&)>& isPanel,
                                 bool insideNav) const;
    void dismissViewController(ui::ViewController& panel) override;
    void showBrushPanel(const ui::ViewPtr& sender);
    void showColorPicker(const ui::ViewPtr& sender);
    void showLayers(const ui::ViewPtr& sender);
    void showPhotoBrowser(const ui::ViewPtr& sender);
    // The floating adjustment panels; nothing until the screen can make them.
    void showHueAndSaturation();
    void showColorBalance();
    void imagePickerControllerDidFinishPickingImage(ui::ImagePickerController& picker,
                                                    const gfx::ImagePtr& image) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void dismissImagePicker(ui::ImagePickerController& picker);
    // The size a picked photo is brought to.
    [[nodiscard]] static gfx::Size pickedPhotoSize(gfx::Size size);
    // Resizes a photo (in pixels) and begins placing it; a missing photo or
    // one with a zero side is ignored, and one for a hidden layer refused.
    void placePickedPhoto(const gfx::ImagePtr& image);
    // Whether the layer photos go into is hidden, so that a photo placed
    // there would vanish at Accept; the canvas then says so.
    [[nodiscard]] bool refusesPhotoForHiddenLayer() const;
    // Reads a picture file the desktop's chooser gave, shrunk to the side a
    // placed photo keeps, and begins placing it; one that does not decode
    // is told, with the reason where the reader knows it.
    void placePhotoFile(const std::filesystem::path& file);
    void showGearMenu(const ui::ViewPtr& sender);
    void showActionMenu(const ui::ViewPtr& sender);
    void showGearSheet();
    void showActionSheet();
    void actionSheetDismissed(WDActionSheet& sheet) override;
    [[nodiscard]] const std::shared_ptr<WDMenu>& visibleMenu() const { return visibleMenu_; }
    [[nodiscard]] const std::shared_ptr<WDMenu>& gearMenu() const { return gearMenu_; }
    [[nodiscard]] const std::shared_ptr<WDMenu>& actionMenu() const { return actionMenu_; }
    [[nodiscard]] const std::shared_ptr<WDActionSheet>& gearSheet() const { return gearSheet_; }
    [[nodiscard]] const std::shared_ptr<WDActionSheet>& shareSheet() const { return shareSheet_; }
    [[nodiscard]] const std::shared_ptr<WDLayerController>& layerController() const {
        return layerController_;
    }
    [[nodiscard]] const std::shared_ptr<WDHueSaturationController>& hueAndSaturationPanel() const {
        return hueAndSaturation_;
    }
    [[nodiscard]] const std::shared_ptr<WDColorBalanceController>& colorBalancePanel() const {
        return colorBalance_;
    }

    // ---- Layer, undo and edit actions (+Actions.cpp) ----
    void clearLayer();
    void fillLayer();
    void desaturateLayer();
    void invertLayer();
    void flipHorizontally();
    void flipVertically();
    void transformLayer();
    void duplicateLayer();
    [[nodiscard]] bool canPasteImage() const;
    // Places the clipboard's picture, read in the next turn under a working
    // panel (another program's picture may take a moment to read); tells the
    // person when there is none to be had or it cannot be drawn.
    void pasteImage();
    // An alert saying why a picture did not come in (texts are keys).
    void showPictureFailure(const char* title, const std::string& message);
    void undo() override;
    void redo() override;
    void willUndo();
    void willRedo();
    [[nodiscard]] WDActionNameView& actionNameView();
    [[nodiscard]] const std::shared_ptr<WDActionNameView>& existingActionNameView() const {
        return actionNameView_;
    }
    void fadingOutActionNameView(WDActionNameView& view) override;
    void validateVisibleMenuItems();
    void validateMenuItem(WDMenuItem& item);
    void layerVisibilityChanged();

    // ---- Sharing (+Sharing.cpp) ----
    void addToPhotoAlbum();
    void copyPainting();
    void duplicatePainting();
    void tweetPainting();
    void emailPNG();
    void emailJPEG();
    void emailPainting(const std::string& mimeType, const std::vector<uint8_t>& data);
    void mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& controller,
                                                  ui::MailComposeResult result) override;
    // The text a tweet starts with.
    [[nodiscard]] static std::string tweetText();

    // ---- Replay (+Replay.cpp) ----
    [[nodiscard]] const std::shared_ptr<WDDocumentReplay>& replay() const { return replay_; }
    void setReplay(std::shared_ptr<WDDocumentReplay> replay);
    [[nodiscard]] std::optional<float> replayScale() const { return replayScale_; }
    void setReplayScale(std::optional<float> scale) { replayScale_ = scale; }
    [[nodiscard]] ui::Button& playButton();
    [[nodiscard]] WDUnlockView& unlockView();
    [[nodiscard]] const std::shared_ptr<ui::Button>& existingPlayButton() const {
        return playButton_;
    }
    [[nodiscard]] const std::shared_ptr<WDUnlockView>& existingUnlockView() const {
        return unlockView_;
    }
    void sliderUnlocked();
    void replayPainting();
    void replayFinished(WDDocumentReplay& replay) override;
    void replayError(WDDocumentReplay& replay) override;
    void fadePlayControls();
    [[nodiscard]] const std::shared_ptr<ui::AlertView>& replayErrorAlert() const {
        return replayErrorAlert_;
    }

    // ---- Stylus (+Stylus.cpp) ----
    void registerCanvasWithStylusKit();
    void showBlueToothPanel(const ui::ViewPtr& sender);
    void blueToothStatusChanged();
    void stylusConnected(const sys::Notification& notification);
    void stylusDisconnected(const sys::Notification& notification);
    void primaryStylusButtonPressed();
    void secondaryStylusButtonPressed();

private:
    [[nodiscard]] std::shared_ptr<WDCanvasController> self();
    [[nodiscard]] std::weak_ptr<WDCanvasController> weakSelf();
    std::shared_ptr<WDCanvas> makeCanvas(const gfx::Rect& frame);
    void changeActiveLayer(int32_t operation);
    void placeClipboardImage();
    [[nodiscard]] bool activeLayerEditable() const;
    void showMenu(std::shared_ptr<WDMenu>& menu,
                  const std::vector<std::shared_ptr<WDMenuItem>>& rows, const ui::ViewPtr& sender);
    // A menu row calling the method, tagged with its action.
    [[nodiscard]] std::shared_ptr<WDMenuItem> menuRow(const char* title, MenuAction tag,
                                                      void (WDCanvasController::*method)());
    [[nodiscard]] std::vector<std::shared_ptr<WDMenuItem>> gearMenuRows();
    [[nodiscard]] std::vector<std::shared_ptr<WDMenuItem>> actionMenuRows();
    using SheetRow = std::pair<std::string, std::function<void(WDCanvasController&)>>;
    std::shared_ptr<WDActionSheet> showSheet(const std::vector<SheetRow>& rows);
    [[nodiscard]] std::shared_ptr<WDBarItem> makeActionItem(bool enabled);
    [[nodiscard]] std::shared_ptr<WDBarItem> blueToothBarItem();
    void refreshLayerItem();
    // Floating adjustment panels that stick out of the view come back inside.
    void bringPanelsOnScreen();
    void failFlow(const std::string& name, const std::optional<sys::Error>& error = std::nullopt);
    void turnReplayIntoEditing();
    // The canvas shows the replay's painting, fitted.
    void showReplayPainting();

    std::shared_ptr<WDDocument> document_;
    std::shared_ptr<WDCanvas> canvas_;
    std::shared_ptr<WDDocumentReplay> replay_;
    std::optional<float> replayScale_;
    std::optional<sys::Dictionary> canvasSettings_;
    int32_t interfaceMode_ = Hidden;
    bool hasAppearedBefore_ = false;
    bool needsToResetInterfaceMode_ = false;
    bool wasPlayingBeforeRotation_ = false;
    std::shared_ptr<uint64_t> backgroundTask_;

    std::weak_ptr<WDBar> topBar_;
    std::weak_ptr<WDBar> bottomBar_;
    std::shared_ptr<WDBarItem> albumItem_, undoItem_, redoItem_, gearItem_, layerItem_, brushItem_,
        actionItem_, blueToothItem_;
    std::shared_ptr<WDColorWell> colorWell_;
    std::shared_ptr<WDBarSlider> brushSlider_;
    std::optional<WDBar::Items> editingTopBarItems_;

    std::shared_ptr<ui::PopoverController> popover_;
    std::shared_ptr<WDMenu> visibleMenu_, gearMenu_, actionMenu_;
    std::shared_ptr<WDLayerController> layerController_;
    std::shared_ptr<WDHueSaturationController> hueAndSaturation_;
    std::shared_ptr<WDColorBalanceController> colorBalance_;
    std::shared_ptr<WDColorPickerController> colorPickerController_;
    std::shared_ptr<ui::NavigationController> brushController_;
    std::shared_ptr<WDActionSheet> shareSheet_, gearSheet_;

    std::shared_ptr<WDActionNameView> actionNameView_;
    std::shared_ptr<WDProgressView> progressIndicator_;
    std::shared_ptr<ui::Button> playButton_;
    std::shared_ptr<WDUnlockView> unlockView_;
    std::shared_ptr<ui::AlertView> openFailureAlert_, replayErrorAlert_;

    std::vector<sys::NotificationCenter::Observation> observations_;
    sys::NotificationCenter::Observation progressObservation_;
};
