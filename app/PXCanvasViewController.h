#pragma once

// The one screen of the live interface: the canvas and every control around
// it. The class is split over several files by topic
// (PXCanvasViewController+Topic.cpp); this header holds the whole state so
// that one class name still finds everything.
//
// Made once by the application delegate with std::make_shared; all set-up
// happens when its view loads. Main thread only.

#include "app/PXTabMenuDelegate.h"
#include "canvas/PXGuideOwner.h"
#include "canvas/WDCanvasHost.h"
#include "effects/PXFilterCellDelegate.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/sys/Error.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ReorderableFlowLayout.h"
#include "platform/ui/SharedItem.h"
#include "platform/ui/ViewController.h"
#include "screens/PXAreaCellDelegate.h"
#include "screens/PXLayerCellDelegate.h"
#include "screens/WDPenPathLayerDelegate.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WDBrush;
class WDCanvas;
class WDColor;
class WDDocument;
class WDPainting;
class WDBrushSizeOverlay;
class PXRulerView;
class PXCompasses;
class PXViewHolder;
class PXToolButton;
class PXOverTouchView;
class PXMoreDotsView;
class PXSlider;
class PXBrushChooserOwner;
class TitleButton;
class PXTextView;
class PXKeyboardView;
class PXTextToolDelegates;
class PXTabMenu;
class WDLayer;
class PXGradientBackground;
class PXGradientToolDelegate;
class PXGalleryCell;
class PXGalleryCellDelegate;
class PXGlueShapeView;
class PXPaintingSizeSelectDelegate;
namespace ui {
class AlertView;
class AlertViewDelegate;
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class PopoverController;
class PopoverControllerDelegate;
class GestureRecognizerDelegate;
class SavePanel;
class ScrollView;
class Slider;
class TextField;
class View;
} // namespace ui
// for the menus of selections and pen paths, the scissor bar and effects
class FilterAdjustDelegate;
class GPUImageRenderProcess;
class PXFilterAdjustView;
class PXFilterHorzCell;
class ProgressHUD;
namespace ui {
class Toolbar;
} // namespace ui

// The more menu, the launch prompts, the feedback mail and the picture import.
class PXPopperView;
class PXImageReferenceView;
class PXImportListener;
struct PXImageRequestResult;
namespace ui {
class ImagePickerController;
class MailComposeViewController;
class MailComposeViewControllerDelegate;
class SavePanel;
enum class MailComposeResult;
} // namespace ui

class PXCanvasViewController : public ui::ViewController,
                               public WDCanvasHost,
                               public PXGuideOwner,
                               // the panels' lists and the confirmations
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate,
                               public ui::ReorderableFlowLayoutDelegate,
                               public ui::AlertViewDelegate,
                               // the layers panel's rows and tabs
                               public PXLayerCellDelegate,
                               public PXAreaCellDelegate,
                               public WDPenPathLayerDelegate,
                               public PXTabMenuDelegate,
                               // an effect list cell's slider
                               public PXFilterCellDelegate {
public:
    // The colour behind the canvas wherever the canvas does not cover the
    // view.
    static constexpr double kBackgroundRed = 254.0 / 255;
    static constexpr double kBackgroundGreen = 230.0 / 255;
    static constexpr double kBackgroundBlue = 221.0 / 255;

    PXCanvasViewController();
    ~PXCanvasViewController() override;

    [[nodiscard]] std::shared_ptr<PXCanvasViewController> sharedController();

    // ---- View life cycle (core) ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillTransitionToSize(gfx::Size size) override;
    void viewSafeAreaInsetsDidChange() override;
    // The older rotation calls, sent on a turn between portrait and
    // landscape: the canvas is held square through the turn and fills the
    // view again after it; an open popover and the canvas's message go.
    [[nodiscard]] bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const {
        return true;
    }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                          double duration) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                   double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
    void configureForOrientation(ui::InterfaceOrientation) {}
    [[nodiscard]] unsigned supportedOrientationMask() const;
    // Turns the interface to the painting's editing direction.
    void applyPaintingOrientation();
    void showSplash();
    void willShowInterfaces();

    // ---- Layout (core) ----
    void loadUIWithInterfaceSize(gfx::Size size);
    [[nodiscard]] gfx::Size interfaceSize() const { return interfaceSize_; }
    void showPaintingSizesSelectMenu();
    void didSelectPaintingSize(gfx::Size size, bool isLandscape);

    // ---- Builders, called in this order by loadUIWithInterfaceSize ----
    void initRuler(gfx::Size size);                   // +Guides.cpp
    void initCompasses(gfx::Size size);               // +Guides.cpp
    void initTopBtns(gfx::Size size);                 // +TopButtons.cpp
    void initBottomBtns(gfx::Size size);              // +ToolBar.cpp
    void initSliders(gfx::Size size);                 // +Sliders.cpp
    void initColorFillModeSelectView(gfx::Size size); // +TopButtons.cpp
    void initSelectionMenus();                        // +SelectionMenu.cpp
    void initPenPathMenu();                           // +PenPathMenu.cpp
    void initLayer(gfx::Size size);                   // +LayersPanel.cpp
    // Where the layers panel's left edge stands while it is shown in an
    // interface of this size.
    [[nodiscard]] double shownLayersPanelLeft(gfx::Size size) const; // +LayersPanel.cpp
    void initMenu(gfx::Size size);                                   // +MoreMenu.cpp
    void initFilters(gfx::Size size);                                // +Filters.cpp

    // ---- Document (core) ----
    // A new painting never exceeds this many pixels on a side.
    static constexpr double kMaxPaintingSide = 4096;
    [[nodiscard]] static gfx::Size clampedPaintingSize(gfx::Size size);
    void initPainting();
    // A new painting of the interface's size in pixels.
    void createStartupPainting();
    void createNewPainting(gfx::Size size, bool landscape);
    void openDocument(const std::shared_ptr<WDDocument>& document, bool editing);
    [[nodiscard]] const std::shared_ptr<WDDocument>& document() const { return document_; }
    void setDocument(const std::shared_ptr<WDDocument>& document);
    [[nodiscard]] std::shared_ptr<WDPainting> painting() const;
    [[nodiscard]] const std::shared_ptr<WDCanvas>& canvas() const { return canvas_; }
    [[nodiscard]] bool isFromOpen() const { return isFromOpen_; }
    void documentStateChanged();
    void showOpenFailure(const std::shared_ptr<WDDocument>& document);
    // Saves the installed document over its file; the completion runs on
    // the main queue once the save finished (at once without a document).
    void saveDocument(std::function<void(bool)> completion);
    // The alert of the last painting that could not be opened (tests).
    [[nodiscard]] std::shared_ptr<ui::AlertView> openFailureAlert() const {
        return openFailureAlert_.lock();
    }
    // The window is closing: saves, and when the save fails asks whether to
    // quit without saving. The reply says whether to quit.
    void saveBeforeQuitting(std::function<void(bool quit)> reply);
    // Whether the person chose to quit although the painting was not saved.
    [[nodiscard]] bool quitsWithoutSaving() const { return quitsWithoutSaving_; }
    // The alert of the last failed save, and the question of the last quit
    // whose save failed, while shown (tests).
    [[nodiscard]] std::shared_ptr<ui::AlertView> saveFailureAlert() const {
        return saveFailureAlert_.lock();
    }
    [[nodiscard]] std::shared_ptr<ui::AlertView> quitQuestion() const {
        return quitQuestion_.lock();
    }

    // ---- Sample photo: what the sample-photo picker chose (nothing here
    // reads them) ----
    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image) { image_ = std::move(image); }
    [[nodiscard]] int64_t shareIndex() const { return shareIndex_; }
    void setShareIndex(int64_t index) { shareIndex_ = index; }

    // ---- Notifications (core) ----
    void registerNotifications();
    void brushChanged();
    void activeToolChanged();
    void pathPenTypeDidChanged();
    void layerContentChanged(const sys::Notification& note);
    void penPathDidChangedNotification(const sys::Notification& note);
    void penPathActiveNotification(const sys::Notification& note);
    void areaActiveNotification(const sys::Notification& note);
    void areaDidAddedNotification(const sys::Notification& note);
    void dismissArea();
    void dismissPenPath();
    void didResign();
    void didEnterBackground();
    void orientationDidChanged();

    // ---- Undo, redo, clear (core) ----
    void undo() override;
    void redo() override;
    void clear();
    [[nodiscard]] bool canClear() const;
    void setCanClear(bool canClear) override { canClear_ = canClear; }
    void checkUndoManager() override;

    // ---- Interface mode (core) ----
    [[nodiscard]] int interfaceMode() const override { return interfaceMode_; }
    void setInterfaceMode(int mode) { setInterfaceModeForce(mode, false); }
    void setInterfaceModeForce(int mode, bool force);
    [[nodiscard]] bool interfaceHidden() const override { return interfaceMode_ == 0; }
    [[nodiscard]] bool isInterfaceShow() const override;
    void hideInterface() override { setInterfaceMode(0); }
    void showInterface() override { setInterfaceMode(3); }
    void hideAnim(bool hideColorButton);
    void showAnim();
    void hideInterfaceAnim() override;
    void showInterfaceAnim(bool force) override;
    [[nodiscard]] bool runningOnPhone() const override;
    void checkMemory() override {}
    bool checkMemoryInUsingFinish(std::function<void()> completion);
    // The bottom bar's centre while shown.
    [[nodiscard]] gfx::Point bottomBarShownCenter() const;
    // The height of the interface as last laid out.
    [[nodiscard]] double interfaceHeight() const;

    // ---- Canvas interface (core) ----
    [[nodiscard]] bool isEditing() const override { return ui::ViewController::isEditing(); }
    [[nodiscard]] bool inFiltering() const override { return inFiltering_; }
    [[nodiscard]] bool isLayersShow() const override { return isLayersShow_; }
    [[nodiscard]] std::shared_ptr<ui::View> view() const override;
    void showSharedTip(const std::string& text) override;

    // ---- Tips and toasts (+Tips.cpp) ----
    void showTip(const std::string& text) override;
    // Puts the tip where it was first centred, or beside the popover on
    // screen when that covers the place.
    void placeTip();
    // The text of the last tip asked for (tests read it).
    [[nodiscard]] const std::string& lastTip() const { return lastTip_; }

    // ---- Popovers (+Popover.cpp) ----
    // Closes the popover on screen, without animation, and forgets it.
    void hidePopovers();
    // A pad shows the content in the popover at the anchor; a phone shows
    // it full screen.
    void showController(const std::shared_ptr<ui::ViewController>& content,
                        const std::shared_ptr<ui::View>& anchor, bool animated);
    std::shared_ptr<ui::PopoverController>
    runPopoverWithController(const std::shared_ptr<ui::ViewController>& content,
                             const std::shared_ptr<ui::View>& anchor);
    [[nodiscard]] bool popoverVisible() const { return popoverController != nullptr; }
    // The platform closed the popover (a tap outside).
    void popoverControllerDidDismissPopover(ui::PopoverController& popover);
    // Whether the popover on screen shows a screen of class T (looking
    // into its navigation controller when asked to).
    template <class T>
    [[nodiscard]] bool shouldDismissPopoverForClassController(bool insideNavController) const {
        return popoverShows(
            [](const ui::ViewController& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            insideNavController);
    }
    [[nodiscard]] bool popoverShows(const std::function<bool(const ui::ViewController&)>& isOfClass,
                                    bool insideNavController) const;

    // ---- Tool bar and brush choice (+ToolBar.cpp) ----
    void didSelectBrush(const std::shared_ptr<WDBrush>& brush) override;
    void loadBrushPreview(const std::shared_ptr<WDBrush>& brush, int64_t index);
    // Marks the tool buttons for a brush of this tool type (0 painting
    // brush, 1 eraser, 2 smudge, 3 assist tool, 4 shapes).
    void selectToolButtonsForToolType(int64_t toolType);
    void clickBrushTool(PXToolButton& button);
    void doubleClickBrushTool(PXToolButton& button);
    void clickEraserTool(PXToolButton& button);
    void clickSmudgeTool(PXToolButton& button);
    void clickRulerTool(PXToolButton& button);
    void showBrushes(const std::shared_ptr<ui::View>& anchor);
    void showErasers(const std::shared_ptr<ui::View>& anchor);
    void showSmudges();
    void showRulers();

    // ---- Gradient tool (+Gradient.cpp) ----
    // Opens the overlay over the hidden interface, with the painting fitted
    // into its frame; Cancel and Done close it again.
    void loadGradientTool();
    void hideGradientTool();
    void gradientAdjustCancel();
    void gradientAdjustDone();
    // A new interface size: an open gradient edit is cancelled and the
    // overlay dropped, so that the next opening builds one for the size.
    void dropGradientTool();
    std::shared_ptr<PXGradientBackground> gradientBackgroundView;
    // Hears the overlay and tells the screen.
    std::shared_ptr<PXGradientToolDelegate> gradientDelegate;

    // ---- Colour choice (+ColorChoice.cpp) ----
    // The colour button's tap opens the palette at the button (type 0, the
    // paint colour); a tap while it shows closes it.
    void tapColor(ui::GestureRecognizer& recognizer);
    void selectColor(const std::shared_ptr<ui::View>& sender);
    void showColorPicker(const std::shared_ptr<ui::View>& anchor, int type);
    // The colour button's double tap shows or hides the brush sliders.
    void doubleTapColor(ui::GestureRecognizer& recognizer);
    // The palette's answer for a background colour: nothing uses it here.
    void changeBgColor(const std::shared_ptr<WDColor>& /*color*/) {}

    // ---- Top buttons and fill modes (+TopButtons.cpp) ----
    // The top buttons' y: the top safe inset less 5, never below 0.
    [[nodiscard]] double topSafeOffsetY() const;
    [[nodiscard]] double topUIOffsetYForSize(gfx::Size size) const;
    void clickColorFillMode(ui::Button& button);
    void showColorFillModes();
    void dismissColorFillModes();
    void clickFilterBtn(); // +Filters.cpp

    // ---- Colour (core, until the colour tools come) ----
    void didSelectColor(const std::shared_ptr<WDColor>& color) override;

    // ---- Sliders (+Sliders.cpp) ----
    [[nodiscard]] bool isShowSlider() const override { return isShowSlider_; }
    void setIsShowSlider(bool show) override;
    void sliderShouldHideWithPoint(gfx::Point point) override;
    // Shows the active brush's size and opacity on the sliders.
    void updateBrushSliders();
    // Tints both sliders with the paint colour.
    void setSlidersColor(const std::shared_ptr<WDColor>& color);
    // Track length and thickness of each slider and the panel's distance
    // from the bottom, by device class.
    struct SliderMetrics {
        double length = 0, thickness = 0, bottomOffset = 0;
        [[nodiscard]] double panelLength() const { return 2 * length + 15; }
        [[nodiscard]] double panelThickness() const { return thickness + 12; }
    };
    [[nodiscard]] static SliderMetrics sliderMetrics();
    // The panel's centre y for the view's present height, and its centre x
    // while shown.
    [[nodiscard]] double sliderPanelCenterY(const SliderMetrics& metrics) const;
    [[nodiscard]] static double shownSliderPanelX(const SliderMetrics& metrics);
    void setIsShowBrushSize(bool show);
    void brushSizeChanged(PXSlider& slider);
    void brushSizeChangeEnded(PXSlider& slider);
    void brushAlphaChanged(PXSlider& slider);
    void brushAlphaChangeEnded(PXSlider& slider);
    // The sliders' ranges and values from a brush's size and opacity.
    void loadSliderRanges(const WDBrush& brush);
    void clickInterfaceBtn();
    void clickSliderBtn();
    // The colour button's long press: hides or shows the interface and the
    // sliders together.
    void longPressInterfaceBtn(ui::GestureRecognizer& recognizer);

    // ---- Ruler and compasses (+Guides.cpp) ----
    // The ruler for 2080, the compasses for 2081, neither for any other type.
    void showGuideForBrushType(int64_t brushType);
    // The guides the canvas pulls strokes onto; none before the first layout.
    [[nodiscard]] std::shared_ptr<PXRulerView> rulerView() const override { return rulerView_; }
    [[nodiscard]] std::shared_ptr<PXCompasses> compassesView() const override {
        return compassesView_;
    }
    void panRuler(ui::GestureRecognizer& recognizer);
    void rotateRuler(ui::GestureRecognizer& recognizer);

    // ---- Text tool (+Text.cpp), shape tool (+Shapes.cpp), help (+Help.cpp) ----
    void clickText();
    void loadKeyboard();
    void onTapTextView();
    void textChanged();
    void keyboardWillShow(const sys::Notification& note);
    void keyboardWillHide(const sys::Notification& note);
    void keyboardDidHide(const sys::Notification& note);
    void moveInputBarWithKeyboardHeight(double height, double duration);
    void keyboardDone();
    void keyboardDidSelectWithFontName(const std::string& name);
    void keyboardDidSelectWithColor(const gfx::Color& colour);
    void textDidDeleted();
    void textDidAcceptWithImage(const gfx::ImagePtr& image, const gfx::Rect& frame, double angle);
    void clickShapeBtn();
    void setSelectShapeType(int64_t type) { selectShapeType = type; }
    void setSelectShapeIndex(int64_t index);
    void showIntro();
    void showPathHelping();
    std::shared_ptr<PXTextView> editTextView;
    std::shared_ptr<ui::TextField> inputTextFeild;
    std::shared_ptr<PXKeyboardView> keyboardView;
    std::shared_ptr<PXTextToolDelegates> textDelegates;
    int64_t selectShapeType = 0, selectShapeIndex = 0;

    // ---- Layers panel and its settings sheet (+LayersPanel.cpp) ----
    void setIsLayersShow(bool show) override;
    void clickShowLayerView();
    // Closes the shown panel when the point (in the view) is on it or
    // within 10 points of it.
    bool layerShouldHideWithPoint(gfx::Point point) override;
    // The list, sized to the canvas's painting (at installation).
    void loadLayerList(bool sameSize);
    void didShowLayer(bool visible, int64_t index) override;
    void willDeleteLayer(int64_t index) override;
    void didAddLayerBackground(int64_t index) override;
    void didLayerSetting(int64_t index) override;
    // The open sheet's controls show its layer's opacity, visibility and
    // blend mode as they are now (after an undo or redo too).
    void showSheetLayerState();
    void sheetLayerSettingChanged(const sys::Notification& note);
    void selectedLayerBlendMode(ui::Button& sender);
    void clickHideLayer(ui::Button& button);
    void clickOptLayerDuplicate();
    void clickOptLayerMergeDown();
    void clickOptLayerDelete();
    void clickOptLayerTransform();
    void addLayerBackground();
    void opacityValueChanged(ui::Slider& slider);
    void opacityChangedDone();
    void closeLayerSetting();
    void clickAddLayer();
    void setIsLayerTransform(bool transform);
    void clickTransReset();
    void clickTransClose();
    void clickTransDone();
    void clickAreaBtn(ui::Button& button); // +SelectionMenu.cpp
    // Shared by the panel's files: reload the list (when built), record an
    // edit made here as one change, and dry wet paint before a layer edit
    // (without waiting for it).
    void reloadLayerList();
    [[nodiscard]] int64_t layerListTab() const;
    void recordAnyChange();
    void commitWetPaint();

    // ---- Paths and selections lists (+LayerLists.cpp) ----
    void tabMenuSelectAtIndex(int64_t index) override;
    void willDeletePenPathLayer(const std::shared_ptr<WDCompoundPath>& path) override;
    void pathMore(const std::shared_ptr<WDCompoundPath>& path) override;
    // The path actions on the path at layerSetIndex.
    void copyPaths();
    void fillPaths();
    void strokePaths();
    void convertPathsToSelection();
    void willDeleteArea(int64_t index) override;
    void didAreaOpts(int64_t index) override;
    void didAreaMore(int64_t index) override;
    void clickAddArea();

    // ---- The lists' one data source and delegate (+Lists.cpp) ----
    int64_t numberOfSectionsInCollectionView(ui::CollectionView& view) override;
    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView& view,
                                                 int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                         const ui::IndexPath& indexPath) override;
    void collectionViewDidHighlightItemAtIndexPath(ui::CollectionView& view,
                                                   const ui::IndexPath& indexPath) override;
    void collectionViewDidUnhighlightItemAtIndexPath(ui::CollectionView& view,
                                                     const ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& view,
                                                const ui::IndexPath& indexPath) override;
    void
    collectionViewLayoutDidBeginDraggingItemAtIndexPath(ui::CollectionView& view,
                                                        ui::ReorderableFlowLayout& layout,
                                                        const ui::IndexPath& indexPath) override;
    void
    collectionViewLayoutWillEndDraggingItemAtIndexPath(ui::CollectionView& view,
                                                       ui::ReorderableFlowLayout& layout,
                                                       const ui::IndexPath& indexPath) override;
    void collectionViewLayoutDidEndDraggingItemAtIndexPath(ui::CollectionView& view,
                                                           ui::ReorderableFlowLayout& layout,
                                                           const ui::IndexPath& indexPath) override;

    // ---- Confirmations (+Alerts.cpp) ----
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int64_t button) override;
    // Raises an alert with the controller as delegate; every text is a
    // localisation key.
    std::shared_ptr<ui::AlertView> showAlert(int64_t tag, const std::string& title,
                                             const std::string& message, const std::string& cancel,
                                             const std::vector<std::string>& others = {});
    // The answers by tag (+LayerConfirmations.cpp).
    void mergeAfterDrag(int64_t tag, int64_t button);
    void confirmDeleteLayer(int64_t button);
    void confirmDuplicateLayer(int64_t button);
    void confirmMergeDownLayer(int64_t button);
    void confirmDeletePath(int64_t button);

    // ---- More menu (+MoreMenu.cpp) ----
    // The menu's width, row height and the reserve it keeps from the right
    // edge, by device class.
    struct MenuMetrics {
        double width = 0, rowHeight = 0, edgeReserve = 0;
    };
    [[nodiscard]] static MenuMetrics menuMetrics();
    // Opens the menu when closed, closes it when open.
    void more();
    void tapMoreMask(ui::GestureRecognizer& recognizer);
    // Hides the mask, then runs the row's command.
    void chooseMenuItem(int64_t row);
    void clickSetting();
    void clickHelping();
    std::vector<std::string> menuItems;
    std::shared_ptr<ui::View> moreMaskView;
    std::shared_ptr<PXPopperView> popperView;
    std::shared_ptr<ui::CollectionView> menuCollectionView;

    // ---- Launch prompts (+Prompts.cpp) and feedback mail (+Feedback.cpp) ----
    // What a launch shows, from the launches before it (n), whether the
    // person rated, how often the program was recommended (t) and whether
    // the build has a store page to rate and recommend it by (without one
    // neither request is made).
    enum class LaunchPrompt { Intro, Rating, TellFriend, Tip, Nothing };
    [[nodiscard]] static LaunchPrompt launchPromptFor(int n, bool rated, int t,
                                                      bool storePage = true);
    void tryRating();
    void rate();
    void shareApp();
    [[nodiscard]] static gfx::ImagePtr getAppIcon();
    void showShareTip();
    // The answers of the rating (101) and tell-a-friend (102) prompts.
    void answerLaunchPrompt(int64_t tag, int64_t button);
    void feedback();
    void sendToMail(const std::string& subject, const std::string& content);
    void mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& composer,
                                                  ui::MailComposeResult result);
    // Message results: 1 sent, 2 failed, anything else nothing.
    void messageComposeViewControllerDidFinishWithResult(int result);
    // The last recommendation sheet and result alert (tests).
    std::weak_ptr<ui::SavePanel> shareAppPanel;
    std::shared_ptr<ui::MailComposeViewControllerDelegate> mailListener;

    // ---- Importing a picture (+Import.cpp) ----
    // No picked picture is longer than this on a side.
    static constexpr double kMaxPickedSide = 2048;
    static constexpr double kReferenceSide = 300;
    static constexpr size_t kMaxReferenceFigures = 4;
    void importPicture(int64_t layerIndex);
    // An image file dropped on the window: the same choice, for that picture
    // (into the active layer, or as a reference).
    void importDroppedPicture(const std::filesystem::path& file);
    void presentImportChoice(int64_t layerIndex, const gfx::ImagePtr& picture);
    void addReferenceFigure();
    void showPhotoBrowser();
    // Asks the desktop's chooser, with a waiting panel meanwhile; our own
    // picker where there is none, or (told) where it failed.
    void showImagePicker();
    void showOwnImagePicker();
    // A file the desktop's chooser returned.
    void pictureFileChosen(const std::filesystem::path& file);
    // The picker's answers and the library's answer for an asset, which may
    // come on any thread.
    void imagePickerDidFinishPicking(ui::ImagePickerController& picker,
                                     const std::vector<gfx::ImagePtr>& photos,
                                     const std::vector<std::string>& assets);
    void imageRequestDidAnswer(const PXImageRequestResult& result);
    void showImagePickerFail(const PXImageRequestResult& result);
    void imagePickerDoneWithImage(const gfx::ImagePtr& image);
    // Starts the canvas's placement of the picture, or says it cannot.
    void placePicture(const gfx::ImagePtr& image);
    // A picture's size brought within kMaxPickedSide, aspect kept.
    [[nodiscard]] static gfx::Size pickedPictureSize(gfx::Size size);
    [[nodiscard]] static gfx::ImagePtr scaledPickedPicture(const gfx::ImagePtr& image);
    // A picture file decoded no larger than kMaxPickedSide a side.
    [[nodiscard]] static sys::Expected<gfx::ImagePtr>
    decodedPickedPicture(const std::filesystem::path& file);
    // A picture chosen in a picker shown on its own.
    void imagePickerControllerDidFinishPickingImage(ui::ViewController& picker,
                                                    const gfx::ImagePtr& image);
    void imagePickerControllerDidCancel(ui::ViewController& picker);
    void dismissImagePicker(ui::ViewController& picker);
    void referenceViewDidTap(PXImageReferenceView& view);
    void referenceViewDidLongPress(PXImageReferenceView& view);
    // References keep their relative place in an interface of a new size.
    void moveReferenceFigures(gfx::Size previous, gfx::Size size);
    // A tap the canvas passes on toggles the interface.
    void oneTap(ui::GestureRecognizer& recognizer) override;
    void clickLayer() {}
    std::vector<std::shared_ptr<PXImageReferenceView>> imageReferenceFigureViews;
    gfx::ImagePtr userPickerDegradedPicture;
    std::shared_ptr<PXImportListener> importListener;

    // ---- Delay view (+Sliders.cpp) ----
    void tapDelay();
    void longDelay();
    // ---- Saving, sharing, the gallery (+Save.cpp, +Share.cpp, +Gallery.cpp,
    // +GalleryTrash.cpp; rows in PXGalleryRows.cpp, PXShareRows.cpp) ----
    // Images handed from step to step of a photo-library run, consumed from
    // the front.
    using ImageList = std::shared_ptr<std::vector<gfx::ImagePtr>>;
    // The menu's save: over the document's own file under a HUD, then a tip.
    void saveDocument();
    // Saves under a HUD, then hands the result on; nothing without a
    // painting.
    void saveDocumentUnderHUD(std::function<void(PXCanvasViewController&, bool)> then);
    void saveImageToPhotoAlbum(const gfx::ImagePtr& image);
    void saveImage(const gfx::ImagePtr& image);
    void saveImagesToAlbum(ImageList images);
    // One image per main-queue turn; one tip; the completion runs once, at
    // the end or at the first failure.
    void saveImages(ImageList images, std::function<void()> completion);
    void imageDidFinishSaving(const gfx::ImagePtr& image, const std::optional<sys::Error>& error);
    // The sheet of four exports (no menu row shows it).
    void exportPainting(int64_t unused);
    // Every layer's image, bottom first.
    [[nodiscard]] ImageList layerImages() const;
    // The picture of a share row: 0 over white, 1 over transparency, 2 the
    // person's current layer, 3 the "layers" icon.
    [[nodiscard]] gfx::ImagePtr shareRowImage(int64_t row) const;
    // What an export hands on: 0 an image over white, 1 and 2 PNG data.
    [[nodiscard]] std::optional<ui::SharedItem> paintingShareItem(int64_t kind) const;
    [[nodiscard]] static std::optional<ui::SharedItem> pngShareItem(const gfx::ImagePtr& image,
                                                                    const std::string& name);
    [[nodiscard]] static gfx::Rect sharePanelFrame(gfx::Size viewSize);
    void share(int64_t layerIndex);
    void tapShareBackground(ui::GestureRecognizer& recognizer);
    void shareImage(std::optional<ui::SharedItem> item);
    void shareURL(const std::filesystem::path& url);
    void documentInteractionControllerDidDismissOpenInMenu();
    void goSaveToGallerys();
    void saveDoneToGallery();
    void loadGallery();
    void deloadGallery();
    // Choosing a tile of the grid (its zoom rectangle, or the trash question).
    void selectGalleryItem(ui::CollectionView& grid, const ui::IndexPath& indexPath);
    // A tile flies in from below (row 1 from the canvas) unless a tile was
    // chosen already.
    void animateGalleryCellEntry(const std::shared_ptr<PXGalleryCell>& cell, int64_t row);
    void toCanvas(int64_t row, const gfx::Rect& animRect, const gfx::ImagePtr& animImage);
    void toShare(PXGalleryCell& cell);
    void deleteGalleryCell(PXGalleryCell& cell);
    void moveToGarbage(PXGalleryCell& cell, bool isDelete);
    void deleteGallery(ui::GestureRecognizer& recognizer);
    void deleteGalleryWithState(ui::GestureState state);
    void updateGarbageLabel();
    void tapLabel(ui::GestureRecognizer& /*recognizer*/) { clickPurgeGarbage(); }
    void clickPurgeGarbage();
    void toPurgeGarbage();
    // Reloads the grid 0.6 s from now, once the tiles have wiggled.
    void reloadGalleryLater();
    void moveGarbageLabel(ui::GestureRecognizer& recognizer);
    void moveGarbageLabelWithState(ui::GestureState state, gfx::Point location);
    [[nodiscard]] static double distanceWithPointA(gfx::Point a, gfx::Point b);
    [[nodiscard]] static gfx::Path getBezierPathWithSmallCir(const ui::View& small,
                                                             const ui::View& big);
    // The answers of the trash questions (tags 1006, 1007).
    void confirmPurgeGarbage(int64_t button);
    void confirmGoToDraw(int64_t button);
    // The name a gallery row shows (row 0, the new-painting tile, has none).
    [[nodiscard]] std::optional<std::string> galleryNameAtRow(int64_t row) const;
    [[nodiscard]] bool transitionDone() const { return transitionDone_; }
    std::shared_ptr<ui::CollectionView> shareCollectionView;
    std::shared_ptr<ui::CollectionView> photosCollectionView;
    std::vector<ui::IndexPath> galleryGarbage_;
    gfx::Rect galleryToCanvasRect_;
    int64_t gallerySelectedIndex_ = 0;
    gfx::ImagePtr gallerySelectedImage_;
    bool transitionDone_ = false;
    std::shared_ptr<ui::Button> galleryGarbageBtn;
    std::shared_ptr<ui::Label> garbageLabel;
    std::shared_ptr<ui::View> garbageBgView, garbageSmallCircleView;
    // Holds and draws the sticky shape between the small circle and the label.
    std::shared_ptr<PXGlueShapeView> glueShapeView;
    // Hear the gallery's tiles and the size chooser and tell the screen.
    std::shared_ptr<PXGalleryCellDelegate> galleryCellListener;
    std::shared_ptr<PXPaintingSizeSelectDelegate> sizeSelectListener;
    // Goes on at once when the photo library may be written, after asking
    // when not yet decided; otherwise logs and tips.
    void withPhotoLibraryAccess(std::function<void()> then);
    void presentShareSheet(const std::shared_ptr<ui::SavePanel>& sheet);
    // Where the count label and the finger were when its drag began.
    gfx::Point garbageLabelStartCenter_, garbageTouchStart_;
    // ---- Selection and pen-path menus, scissor bar, filters panel ----
    // (+SelectionMenu.cpp, +PenPathMenu.cpp, +Scissor.cpp, +Filters.cpp)
    // The left-hand menus' button size, inner margin and gap by device.
    struct LeftMenuMetrics {
        double a = 0, e = 0, g = 0;
    };
    [[nodiscard]] static LeftMenuMetrics leftMenuMetrics();
    void clickAreaModeBtn();
    void clickAreaMode(ui::Button& button);
    void clickAreaPenBtn();
    void clickAreaPen(ui::Button& button);
    void clickAreaReversedMode(ui::Button& button);
    void updateAreaMode();
    void updateAreaReversed();
    void updateAreaPenType();
    std::shared_ptr<ui::Button> areaReverseBtn, areaModeBtn, areaPenBtn;
    void clickPathTools(ui::Button& button);
    void clickPenTypeBtn();
    void clickPenSelect(ui::Button& button);
    void updatePenType();
    void clickPathCopy();
    void clickPathTransform();
    void clickPathFill();
    void clickPathStroke();
    void clickPathToArea();
    std::shared_ptr<ui::Button> penTypeSelectBtn, penCopyBtn, penTransformBtn, penFillBtn,
        penStrokeBtn, penConvertToAreaBtn;
    void showScissorView() override;
    void dismissScissorView(bool animated);
    [[nodiscard]] bool showScissorTool() const override { return showScissorTool_; }
    void setShowScissorTool(bool show) override;
    void cutLayerRegion();
    void copyLayerRegion();
    void copyCanvasRegion();
    void clearLayerRegion();
    void doneSicssor();
    void undoScissor() { undo(); }
    std::shared_ptr<ui::Toolbar> scissorToolbar;
    // The filters panel: opening, one effect run, reset, cancel and OK.
    void loadFilterCollectionView();
    void deloadFilterCollectionView();
    void filterLayer(const std::shared_ptr<WDLayer>& layer, int64_t filterIndex,
                     std::function<void()> complete);
    void applyFilterAtRow(int64_t row);
    void resetFilter();
    void filterCancel();
    void filterCancelCb();
    void filterDone();
    void filterFinish();
    void filterProcessWillBegin(const std::shared_ptr<GPUImageRenderProcess>& process);
    void filterProcessDidFinished(const std::shared_ptr<GPUImageRenderProcess>& process);
    void filterAdjustColor(const std::optional<ui::Colour>& colour);
    // An effect list cell's slider let go: the current effect run again
    // with that one value, on the preview task, into the active layer.
    void filterSliderChanged(float value) override;
    void selectFilterColor();
    // The layer effects apply to, and the one whose filter state is open.
    [[nodiscard]] std::shared_ptr<WDLayer> filterTargetLayer() const;
    std::vector<std::string> allFilters;
    std::shared_ptr<GPUImageRenderProcess> currentFilterProcessHandle;
    std::shared_ptr<ProgressHUD> filterHud;
    std::shared_ptr<ui::View> filterCoverView;
    std::shared_ptr<ui::CollectionView> filterCollectionView, filterColorsCollectionView;
    std::shared_ptr<PXFilterHorzCell> resetCell;
    std::shared_ptr<PXFilterAdjustView> filterAdjustView;
    std::shared_ptr<ui::Button> selectFilterColorBtn;
    std::vector<ui::Colour> filterColors;
    // The layer whose filter state the panel opened, and the number of the
    // latest effect run (only its finishing step removes the busy indicator).
    std::weak_ptr<WDLayer> filterStateLayer;
    uint64_t filterRunGeneration = 0;
    // Two more builders of the standard bar over the view's bounds, for
    // phones (a text button, then the slider panel) and for pads (a text
    // button and the two sliders inside the bar); no start-up road builds
    // them, and either replaces the bar shown (+ToolBar.cpp).
    void initIphoneBottomBtns();
    void initIpadBottomBtns();
    // The brush, eraser, smudge and assist buttons into the bar's slots 0 to 3.
    void addToolButtons(PXOverTouchView& bar, const std::function<gfx::Rect(int)>& slot,
                        int64_t assistTag);
    // Where the bar of this width starts in an interface of this size.
    [[nodiscard]] double barLeft(gfx::Size size, double width) const;
    // The circular colour well in a slot of side b, with its gestures.
    [[nodiscard]] std::shared_ptr<ui::View> makeColorWell(const gfx::Rect& slot, double b);
    void buildAlternativeBar(bool pad);
    // The pad bar's size and opacity sliders right of the well's slot.
    void addBarSliders(double wellX, double b, double barWidth, double barHeight); // +Sliders.cpp
    // Both sliders made, styled and wired to the brush handlers.
    void makeBrushSliders(const gfx::Rect& sizeFrame, const gfx::Rect& alphaFrame);
    // The single-row tool bar, its mask-brush panel and the brush bar: a
    // second bottom bar design that no start-up road builds
    // (+SingleRowBar.cpp, +BrushBar.cpp).
    void initFreePrjectBottomBtns(gfx::Size size);
    void clickBrush(PXToolButton& button);
    void doubleClickBrush(PXToolButton& button);
    void showFreeBrushes();
    void clickEraser(PXToolButton& button);
    void clickEraserMode(ui::Button& button);
    void clickEraserThumb(ui::Button& button);
    void didSelectFreeBrush(const std::shared_ptr<WDBrush>& brush);
    // The tool and active-state half of a brush choice.
    void selectBrush(const std::shared_ptr<WDBrush>& brush);
    // The tip that a path, not the tool chosen, has the canvas, while it has.
    void tellThePathHoldsTheCanvas();
    void loadMaskBrushes(gfx::Size size);
    void showMaskBrushes();
    void hideMaskBrushes();
    [[nodiscard]] bool isMaskBrushViewHidden() const;
    void clickDryBtn(ui::Button& button);
    void clickWetBtn(ui::Button& button);
    void initBrushesSelectionView(gfx::Size size);
    void clickDumBrush();
    // Paints one sample of each oil-stroke brush into the painting and
    // hands each to the photo library; answers the samples' rectangles.
    std::vector<gfx::Rect> loadBrushesPreview();
    std::shared_ptr<ui::View> maskbrushBackgroundView, brushesSelectView;
    std::shared_ptr<ui::CollectionView> maskbrushCollectionView, brushesCollectionView;
    bool showScissorTool_ = false;
    // Hears the parameter panel and tells the screen.
    std::shared_ptr<FilterAdjustDelegate> filterAdjustListener;

    // ==== State ====
    // layout and interface mode
    std::shared_ptr<PXViewHolder> alphaHolders;
    std::shared_ptr<ui::View> separatorView;
    // top buttons
    std::shared_ptr<ui::Button> undoBtn, redoBtn, clearBtn, filterBtn, layerBtn, moreBtn;
    // bottom tool bar
    std::shared_ptr<PXOverTouchView> btmView;
    std::shared_ptr<ui::View> bottomSafePadView;
    std::shared_ptr<PXToolButton> brushTool, eraserTool, shapeTool, smudgeTool, rulerTool,
        eraserBtn, dumBrushTool;
    std::shared_ptr<ui::Button> eraserSubBtn, dryBtn, wetBtn, textBtn;
    std::shared_ptr<ui::View> colorBtn;
    std::shared_ptr<ui::View> brushSelectedTip, eraserSelectedTip, shapeSelectedTip;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<PXMoreDotsView> moreDotsView;
    double largestBottomBarHeight = 0;
    std::shared_ptr<WDBrush> selectedBrush;
    // size and opacity sliders
    std::shared_ptr<TitleButton> sliderBtn;
    bool isShowBrushSize = false;
    std::shared_ptr<WDBrushSizeOverlay> brushSizeView;
    std::shared_ptr<ui::View> brushSliderView;
    std::shared_ptr<PXSlider> brushSizeSlider, brushAlphaSlider;
    // menus built by later screens; absent until then
    std::shared_ptr<ui::View> areaSelectionMenu, areaModeSelectView, areaPenSelectView;
    std::shared_ptr<ui::Button> areaBtn;
    std::shared_ptr<ui::View> penTypeSelectView, penTypeSelectMenu;
    // layers panel: the panel, its list and tabs, the settings sheet
    std::shared_ptr<ui::View> layersView, layersSettingView;
    std::shared_ptr<ui::CollectionView> layerCollectionView;
    std::shared_ptr<PXTabMenu> layerMenu;
    std::shared_ptr<ui::Label> layerSettingTitleLabel;
    std::shared_ptr<ui::ScrollView> layerSettingScrollView;
    std::shared_ptr<TitleButton> normalOptBtn, multiOptBtn, screenOptBtn, hideOptBtn;
    std::shared_ptr<ui::ImageView> normlSelected, multiSelected, screenSelected;
    std::shared_ptr<ui::Slider> opacitySlider;
    // keeps the sheet from scrolling while the opacity thumb is dragged
    std::shared_ptr<ui::GestureRecognizerDelegate> layerSettingScrollGuard;
    std::shared_ptr<TitleButton> transBtn, transCancelBtn, transDoneBtn;
    bool isLayerTransform = false;
    // what a pending confirmation, a picked picture and a drag act on
    int64_t layerSetIndex = 0, backgroundLayerIndex = 0, layerDragIndex = 0;
    sys::Dictionary imagePickerInfo;
    // the list shown: 0 layers, 1 pen paths, 2 selections
    int32_t layerMenuType_ = 0;
    // the sheet layer's opacity when the slider's drag began
    std::optional<float> opacityDragStart_;
    // colour fill modes
    std::shared_ptr<ui::View> colorFillModeSelectView;
    // tips, and where the label was first centred
    std::shared_ptr<ui::Label> tipLabel;
    gfx::Rect tipHome;
    // popovers
    std::shared_ptr<ui::PopoverController> popoverController;
    // Hears the popover close and tells the screen.
    std::shared_ptr<ui::PopoverControllerDelegate> popoverListener;
    // What the brush choosers report to: forwards to this screen.
    std::shared_ptr<PXBrushChooserOwner> chooserOwner;
    // ruler and compasses (rulerView(), compassesView())
    gfx::Point rulerStartPoint, rulerStartCenter;

private:
    void observe(std::string_view name, const void* object,
                 std::function<void(const sys::Notification&)> handler);
    void continueInstalling(const std::shared_ptr<WDDocument>& document);

    std::shared_ptr<WDDocument> document_;
    std::shared_ptr<WDCanvas> canvas_;
    bool isFromOpen_ = false;
    gfx::ImagePtr image_;
    int64_t shareIndex_ = 1;
    bool canClear_ = false;
    int interfaceMode_ = 3;
    gfx::Size interfaceSize_;
    bool inFiltering_ = false;
    // The brush sliders were out when the effects panel hid the interface.
    bool slidersShownBeforeEffects_ = false;
    bool isLayersShow_ = false;
    bool isShowSlider_ = false;
    std::shared_ptr<PXRulerView> rulerView_;
    std::shared_ptr<PXCompasses> compassesView_;
    std::string lastTip_;
    // The paths list's stroke picks the brush for itself, not for painting:
    // no tip that the path holds the canvas.
    bool strokingPaths_ = false;
    std::weak_ptr<ui::AlertView> openFailureAlert_;
    // Failed saves: one alert per streak of failures, the quit question and
    // what answers it.
    void observeSaves();
    void documentFinishedSaving(const sys::Notification& note);
    void showSaveFailure(const std::string& message);
    sys::NotificationCenter::Observation saveObservation_;
    bool saveFailureStreak_ = false;
    std::weak_ptr<ui::AlertView> saveFailureAlert_;
    // A failure that came while a finger was painting: told once the
    // gesture ends, so that the alert does not cut the stroke short.
    sys::NotificationCenter::Observation saveFailureWaitsForGesture_;
    std::weak_ptr<ui::AlertView> quitQuestion_;
    std::shared_ptr<ui::AlertViewDelegate> quitQuestionListener_;
    bool quitsWithoutSaving_ = false;
};
