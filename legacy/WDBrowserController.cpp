/*
 * Runs the gallery screen: it shows the library's paintings as a grid of thumbnails and lets the
 * user open, create, select, delete and rename them. A painting can only be opened once the grid
 * is showing. `create` must build the object, because `self()` needs a `shared_ptr` owner before
 * notifications and bar buttons can hold weak references to it. The grid pulls its count and cells
 * from this controller. Taps come back through each tile's action, and library and document
 * notifications update the tiles through the `selected_` and `saving_` name sets. Panels, sheets
 * and alerts each live in one member at a time, and a turn of the device takes three calls in
 * order: before, during and after.
 */
#include "legacy/WDBrowserController.h"

#include "app/FailureReason.h"
#include "base/DeviceTests.h"
#include "base/ViewAdditions.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "legacy/BarInsets.h"
#include "legacy/WDCanvasController.h"
#include "legacy/WDEmail.h"
#include "legacy/WDPaintingSizeController.h"
#include "legacy/widgets/WDActivityManager.h"
#include "legacy/widgets/WDBlockingView.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

// Reuse identifier registered in `loadView` and dequeued in `gridViewCellForIndex`; the two must
// match or no tile is made.
constexpr const char* kThumbnailIdentifier = "thumbnail";
// Grey level shared by the root view and the grid, so parts the turn's snapshots leave uncovered
// match the grid.
constexpr double kBrowserGrey = 0.95;

// A count filled into a localised format written with "%d".
std::string withCount(const std::string& key, size_t count) {
    // Only the first "%d" is replaced; a format without one comes back unchanged. For example, a
    // format reading "Gallery: %d" with count 7 gives "Gallery: 7".
    std::string format = sys::localized(key);
    if (const auto at = format.find("%d"); at != std::string::npos)
        format.replace(at, 2, std::to_string(count));
    return format;
}

// A snapshot shown as a view of the frame would show it with its content
// centred. Only its centre moves: a picture whose view changed size
// during the turn's animation would be stretched to it in between.
void placeCentred(ui::ImageView& snapshot, const gfx::Rect& frame) {
    snapshot.setCenter(frame.center());
}

// The frame `rect` would give the view with setFramePreservingHeight.
gfx::Rect framePreservingHeight(const gfx::Rect& current, const gfx::Rect& rect) {
    // Takes the origin and width of `rect` but keeps the height of `current`. For example, current
    // height 1004 and rect {0, 64, 1024×704} give {0, 64, 1024×1004}.
    return {rect.origin, {rect.width(), current.height()}};
}

} // namespace

// Set-up happens here rather than in the constructor, because `self()` relies on
// `shared_from_this`, which only works once a `shared_ptr` owns the object.
std::shared_ptr<WDBrowserController> WDBrowserController::create(WDPaintingManager* library) {
    auto browser = std::make_shared<WDBrowserController>(library);
    // Must exist before `registerNotifications`, whose activity observers filter on this manager's
    // pointer.
    browser->activities_ = std::make_shared<WDActivityManager>();
    browser->registerNotifications();
    browser->buildDefaultNavBar();
    return browser;
}

// `library_` may be null; `library()` then falls back to the shared manager.
WDBrowserController::WDBrowserController(WDPaintingManager* library) : library_(library) {}

WDBrowserController::~WDBrowserController() {
    // Every observer below is added with `this` as its owner, so this one call drops them all.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<WDBrowserController> WDBrowserController::self() {
    return std::static_pointer_cast<WDBrowserController>(shared_from_this());
}

WDPaintingManager& WDBrowserController::library() const {
    return library_ ? *library_ : WDPaintingManager::sharedInstance();
}

void WDBrowserController::registerNotifications() {
    auto& centre = sys::NotificationCenter::defaultCenter();
    // The centre holds only weak references, so it never keeps the browser alive; a handler firing
    // after the browser is gone does nothing.
    std::weak_ptr<WDBrowserController> weak = self();
    // Captures by reference are used only while this function runs; each registered closure keeps
    // its own copies of `weak` and `handler`.
    auto on = [&](std::string_view name,
                  std::function<void(WDBrowserController&, const sys::Notification&)> handler) {
        // A null sender filter means the handler runs whatever object posts the name.
        centre.addObserver(this, name, nullptr, [weak, handler](const sys::Notification& note) {
            if (auto browser = weak.lock()) handler(*browser, note);
        });
    };
    on(WDPaintingAdded, [](WDBrowserController& b, const sys::Notification&) {
        if (b.gridView_) b.gridView_->setNeedsLayout();
        b.updateTitle();
    });
    on(WDPaintingsDeleted,
       [](WDBrowserController& b, const sys::Notification&) { b.paintingsDeleted(); });
    on(WDDropboxWasUnlinkedNotification,
       [](WDBrowserController& b, const sys::Notification&) { b.dismissPopoverAnimated(true); });
    on(ui::KeyboardWillShowNotification, [](WDBrowserController& b, const sys::Notification& n) {
        // A missing end frame, or one that is not a rect, leaves the keyboard ignored.
        const sys::Value* end = n.userInfo().find(ui::KeyboardFrameEndUserInfoKey);
        const auto rect = end ? end->rectValue() : std::nullopt;
        if (rect)
            b.keyboardWillShow(
                {rect->origin.x, rect->origin.y, rect->size.width, rect->size.height});
    });
    on(ui::ApplicationDidEnterBackgroundNotification,
       [](WDBrowserController& b, const sys::Notification&) {
           if (b.editingThumbnail_) b.editingThumbnail_->stopEditing();
       });
    // Only documents post these, with themselves as the sender.
    on(WDDocumentStartedSavingNotification, [](WDBrowserController& b, const sys::Notification& n) {
        // A null sender is skipped.
        if (const auto* document = static_cast<const WDDocument*>(n.sender()))
            b.paintingStartedSaving(document->displayName());
    });
    // Unlike the others, these observe only notifications whose sender is this browser's activity
    // manager.
    for (auto name : {WDActivityAddedNotification, WDActivityRemovedNotification})
        centre.addObserver(this, name, activities_.get(), [weak](const sys::Notification&) {
            if (auto browser = weak.lock()) browser->activityCountChanged();
        });
    on(WDAttachmentNotification, [](WDBrowserController& b, const sys::Notification& n) {
        // Only the browser posts these, with the mail's record as sender.
        if (auto* email = static_cast<WDEmail*>(const_cast<void*>(n.sender())))
            b.emailAttached(*email);
    });
    on(WDDocumentFinishedSavingNotification,
       [](WDBrowserController& b, const sys::Notification& n) {
           if (const auto* document = static_cast<const WDDocument*>(n.sender()))
               b.paintingFinishedSaving(document->displayName(), document->thumbnail());
       });
}

// Asked each time: a process never changes device, but the tools that
// picture the screen on several devices in one run do.
bool WDBrowserController::runningOnPhone() { return isPhoneIdiom(); }

// Phones get 96 points and other devices 235; `cellDimension` returns the same value.
int WDBrowserController::thumbnailDimension() { return isPhoneIdiom() ? 96 : 235; }

int WDBrowserController::cellDimension() { return thumbnailDimension(); }

// Appearance ------------------------------------------------------------------------------

void WDBrowserController::loadView() {
    // Root and grid both start at the screen's bounds; `viewWillLayoutSubviews` later moves the
    // grid below the bar.
    const gfx::Rect frame = ui::Screen::main().bounds();
    auto root = std::make_shared<ui::View>(frame);
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The grid's grey, where a turn's pictures leave the view uncovered.
    root->setBackgroundColour(ui::Colour::grey(kBrowserGrey));
    gridView_ = std::make_shared<WDGridView>(frame);
    gridView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    gridView_->setBackgroundColour(ui::Colour::grey(kBrowserGrey));
    // With this as data source, the grid asks `numberOfItemsInGridView` and `gridViewCellForIndex`
    // for its content.
    gridView_->setDataSource(self());
    gridView_->setAlwaysBounceVertical(true);
    // The raw pointer is copied so the factory does not capture `this`; tiles get `library_` as
    // is, possibly null.
    WDPaintingManager* library = library_;
    gridView_->registerClass(kThumbnailIdentifier, [library](const gfx::Rect& cellFrame) {
        return std::make_shared<WDThumbnailView>(cellFrame, library);
    });
    root->addSubview(gridView_);
    setView(root);
    // The grid's final frame is not known yet, so `viewWillLayoutSubviews` repeats this once when
    // it first places the grid.
    showNewestPaintings();
}

void WDBrowserController::viewWillAppear(bool animated) {
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        // The toolbar is hidden without animation, whatever `animated` says.
        nav->setToolbarHidden(true, false);
    }
    // An index of 0 counts as nothing remembered. A remembered index is restored only when the
    // grid's centre has moved from it, as recorded by `viewWillDisappear` or a turn.
    if (centeredIndex_ != 0 && gridView_ && centeredIndex_ != gridView_->approximateIndexOfCenter())
        gridView_->centerIndex(centeredIndex_);
}

void WDBrowserController::viewWillLayoutSubviews() {
    // The grid starts below the navigation bar, which lies over the screen.
    if (!gridView_) return;
    const auto nav = navigationController();
    // Top edge is the larger of the controller's and the screen's top safe inset plus the bar
    // height; with a hidden bar or no navigation controller the grid starts at 0.
    const double top =
        nav && !nav->isNavigationBarHidden()
            ? std::max(safeAreaInsets().top, ui::Screen::main().safeAreaInsets().top) +
                  ui::NavigationBar::kHeight
            : 0;
    const gfx::Rect b = view()->bounds();
    // Height is clamped to 0 so a top below the view's bottom gives an empty frame, not a negative
    // one.
    const gfx::Rect frame{0, top, b.width(), std::max(0.0, b.height() - top)};
    // An unchanged frame returns early, so repeated layout passes neither reset the frame nor
    // scroll.
    if (gridView_->frame() == frame) return;
    gridView_->setFrame(frame);
    // The newest paintings, at the end of the list, stay in view.
    if (!gridPlaced_) showNewestPaintings();
    gridPlaced_ = true;
}

void WDBrowserController::showNewestPaintings() {
    if (!gridView_) return;
    // The grid's content ends a row spacing below its last row: when every
    // row already fits, scrolling to that end would only push the first row
    // under the bar for blank space.
    const int columns = gridView_->cellsPerRow();
    const size_t count = library().numberOfPaintings();
    // Ceiling division: 10 paintings in 4 columns give 3 rows. Zero columns give 0 rows, which
    // takes the fits branch.
    const size_t rows = columns > 0 ? (count + size_t(columns) - 1) / size_t(columns) : 0;
    // For example, 3 rows at a spacing of 250 need 750 points, which fits a grid 900 high, so the
    // grid stays at the top.
    if (double(rows) * gridView_->centerSpacing() <= gridView_->bounds().height()) {
        // Content size is recomputed before the offset is reset, so the offset applies to the
        // current list.
        gridView_->setContentSize(gridView_->computeContentSize());
        gridView_->setContentOffset({0, 0});
        return;
    }
    gridView_->scrollToBottom();
}

void WDBrowserController::viewWillDisappear(bool) {
    // Remembered for `viewWillAppear` to restore when the browser returns.
    if (gridView_) centeredIndex_ = gridView_->approximateIndexOfCenter();
}

// Grid data -------------------------------------------------------------------------------

size_t WDBrowserController::numberOfItemsInGridView(WDGridView&) {
    // Read from the library on every call, so additions and deletions show after the next layout.
    return library().numberOfPaintings();
}

ui::ViewPtr WDBrowserController::gridViewCellForIndex(WDGridView& grid, size_t index) {
    // A dequeued view that is not a `WDThumbnailView` yields a null cell.
    auto tile = std::dynamic_pointer_cast<WDThumbnailView>(
        grid.dequeueReusableCellWithReuseIdentifier(kThumbnailIdentifier, index));
    if (!tile) return nullptr;
    std::weak_ptr<WDBrowserController> weak = self();
    // Action and delegate are set again on every reuse; the action holds the browser weakly so
    // tiles never own it.
    tile->setAction([weak](WDThumbnailView& sender) {
        if (auto browser = weak.lock()) browser->tappedOnPainting(sender);
    });
    tile->setDelegate(self());
    // An index with no file gets an empty name.
    const std::string name = library().fileAtIndex(index).value_or("");
    tile->setFilename(name);
    // The tag holds the index; `tappedOnPainting` reads it back.
    tile->setTag(int64_t(index));
    // A reused tile carries the previous index's state, so activity and selection are both set
    // explicitly from `saving_` and `selected_`, keyed by file name.
    if (saving_.count(name))
        tile->startActivity();
    else
        tile->stopActivity();
    tile->setSelected(selected_.count(name) > 0);
    return tile;
}

// Bars and title --------------------------------------------------------------------------

void WDBrowserController::buildDefaultNavBar() {
    // The title depends on `isEditing()`, which `setEditing` updates before calling this.
    updateTitle();
    std::weak_ptr<WDBrowserController> weak = self();
    // Add and organise buttons are built once and reused; the left "Select" button is rebuilt on
    // every call.
    if (!addItem_)
        addItem_ = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Add,
                                                     [weak](ui::BarButtonItem& item) {
                                                         if (auto browser = weak.lock())
                                                             browser->addPainting(item);
                                                     });
    if (!organizeItem_)
        organizeItem_ = ui::BarButtonItem::withSystemItem(
            ui::BarButtonSystemItem::Organize, [weak](ui::BarButtonItem& item) {
                if (auto browser = weak.lock()) browser->showDropboxImportPanel(item);
            });
    // From the right: add, then the cloud import.
    navigationItem().setRightBarButtonItems({addItem_, organizeItem_});
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withTitle(
        sys::localized("Select"), ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
            if (auto browser = weak.lock()) browser->setEditing(true, true);
        }));
}

void WDBrowserController::buildEditingNavBar() {
    updateTitle();
    std::weak_ptr<WDBrowserController> weak = self();
    // Trash and action buttons are likewise built once and kept for the next time selection mode
    // starts.
    if (!deleteItem_)
        deleteItem_ = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Trash,
                                                        [weak](ui::BarButtonItem& item) {
                                                            if (auto browser = weak.lock())
                                                                browser->showDeleteMenu(item);
                                                        });
    if (!shareItem_)
        shareItem_ = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Action,
                                                       [weak](ui::BarButtonItem& item) {
                                                           if (auto browser = weak.lock())
                                                               browser->showExportPanel(item);
                                                       });
    // From the right: the action button, then the trash.
    navigationItem().setRightBarButtonItems({shareItem_, deleteItem_});
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
        ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
            if (auto browser = weak.lock()) browser->setEditing(false, true);
        }));
}

void WDBrowserController::updateTitle() {
    // In selection mode the title counts selected names; otherwise it counts the library's
    // paintings.
    if (isEditing())
        setTitle(withCount("%d Selected", selected_.size()));
    else
        setTitle(withCount("Gallery: %d", library().numberOfPaintings()));
}

void WDBrowserController::properlyEnableNavBarItems() {
    // Delete and share are enabled only while at least one painting is selected.
    const bool any = !selected_.empty();
    if (deleteItem_) deleteItem_->setEnabled(any);
    if (shareItem_) shareItem_->setEnabled(any);
}

// Selection mode --------------------------------------------------------------------------

void WDBrowserController::setEditing(bool editing, bool animated) {
    // Any popover, presented controller or delete sheet is closed before the mode switches.
    dismissPopoverAnimated(false);
    // The base call comes first so `isEditing()` already reflects the new mode when the bars and
    // title are rebuilt.
    ui::ViewController::setEditing(editing, animated);
    if (editing) {
        buildEditingNavBar();
        properlyEnableNavBarItems();
        return;
    }
    // Only visible tiles are unselected here; tiles made later take their selection from
    // `selected_`, which is cleared next.
    if (gridView_)
        for (const ui::ViewPtr& cell : gridView_->visibleCells())
            if (auto tile = std::dynamic_pointer_cast<WDThumbnailView>(cell))
                tile->setSelected(false);
    selected_.clear();
    buildDefaultNavBar();
}

void WDBrowserController::tappedOnPainting(WDThumbnailView& tile) {
    // Taps are ignored while a title is being renamed.
    if (editingThumbnail_) return;
    const size_t index = size_t(tile.tag());
    if (isEditing()) {
        // Selection is kept by file name, the same key `saving_` uses and `deletePaintings`
        // receives.
        const auto name = library().fileAtIndex(index);
        if (!name) return;
        if (selected_.count(*name)) {
            selected_.erase(*name);
            tile.setSelected(false);
        } else {
            selected_.insert(*name);
            tile.setSelected(true);
        }
        updateTitle();
        properlyEnableNavBarItems();
        return;
    }
    // A tile left over from a longer list opens nothing.
    if (auto document = library().paintingAtIndex(index)) openDocument(document, false);
}

// Opening and creating --------------------------------------------------------------------

std::shared_ptr<WDPaintingScreen> WDBrowserController::makePaintingScreen() {
    // The factory is optional; a factory that returns null also falls back to a canvas screen.
    if (paintingScreenFactory_)
        if (auto screen = paintingScreenFactory_()) return screen;
    return std::make_shared<WDCanvasController>();
}

void WDBrowserController::openDocument(const std::shared_ptr<WDDocument>& document, bool editing) {
    if (!document) return;
    auto screen = makePaintingScreen();
    // The screen is pushed before the document opens, so it appears at once. Without a navigation
    // controller it is not shown, but it still gets the document.
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
    screen->setDocument(document);
    std::weak_ptr<WDBrowserController> weak = self();
    std::weak_ptr<WDPaintingScreen> weakScreen = screen;
    // The document is held strongly until its open completes; the browser and screen are held
    // weakly.
    document->openWithCompletionHandler([weak, weakScreen, document, editing](bool success) {
        // The result is handed to the main queue before any UI is touched.
        sys::Queue::main().async([weak, weakScreen, document, editing, success] {
            auto browser = weak.lock();
            if (!browser) return;
            if (!success) {
                browser->showOpenFailure(document);
                return;
            }
            // Paintings with longer histories open for viewing.
            if (auto shown = weakScreen.lock())
                shown->setEditing(editing || document->history().size() < 5, false);
        });
    });
}

void WDBrowserController::showOpenFailure(const std::shared_ptr<WDDocument>& document) {
    // A null document passes an empty name and no error to `openFailureMessage`.
    ui::AlertView::create(sys::localized("Could Not Open Painting"),
                          openFailureMessage(document ? document->displayName() : std::string(),
                                             document ? document->lastError() : std::nullopt),
                          self(), sys::localized("OK"), {})
        ->show();
}

// The screen is pushed first and gets its document from the library's callback; a screen already
// gone by then is skipped.
void WDBrowserController::createNewPainting(gfx::Size size) {
    dismissPopoverAnimated(false);
    auto screen = makePaintingScreen();
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
    std::weak_ptr<WDPaintingScreen> weakScreen = screen;
    library().createNewPaintingWithSize(size, [weakScreen](const std::shared_ptr<WDDocument>& doc) {
        if (auto shown = weakScreen.lock()) {
            shown->setDocument(doc);
            shown->setEditing(true, false);
        }
    });
    // Scrolls to the newest paintings and forgets the remembered index, so `viewWillAppear` does
    // not move the grid back.
    showNewestPaintings();
    centeredIndex_ = 0;
}

void WDBrowserController::addPainting(ui::BarButtonItem& sender) {
    // Tapping add while the size panel is showing closes it instead of opening another.
    if (std::dynamic_pointer_cast<WDPaintingSizeController>(currentPopoverViewController())) {
        dismissPopoverAnimated(false);
        return;
    }
    auto pager = WDPaintingSizeController::make();
    pager->setBrowserController(self());
    showController(pager, &sender);
}

// Deleting --------------------------------------------------------------------------------

void WDBrowserController::showDeleteMenu(ui::BarButtonItem& sender) {
    // A second tap on the trash while its sheet is up closes the sheet.
    if (deleteSheet_) {
        dismissPopoverAnimated(true);
        return;
    }
    dismissPopoverAnimated(false);
    // One selected painting gets the singular title; otherwise the count is filled in.
    const std::string title = selected_.size() == 1
                                  ? sys::localized("Delete Painting")
                                  : withCount("Delete %d Paintings", selected_.size());
    // On phones the sheet has a Cancel button and covers the view. Elsewhere it has no cancel
    // title and is anchored to the button's view, or to the whole view if the button has none.
    if (runningOnPhone()) {
        deleteSheet_ =
            ui::ActionSheet::create(std::nullopt, self(), sys::localized("Cancel"), title);
        deleteSheet_->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
        deleteSheet_->showInView(view());
    } else {
        deleteSheet_ = ui::ActionSheet::create(std::nullopt, self(), std::string(), title);
        const ui::ViewPtr anchor = sender.view();
        if (anchor)
            deleteSheet_->showFromRect(anchor->bounds(), anchor, true);
        else
            deleteSheet_->showInView(view());
    }
}

void WDBrowserController::actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet,
                                                               int64_t index) {
    // Only the delete sheet is handled. Its destructive button leads to a confirmation alert, and
    // the member is cleared whichever button was chosen.
    if (&sheet != deleteSheet_.get()) return;
    if (index == sheet.destructiveButtonIndex()) deleteSelectedPaintings();
    deleteSheet_ = nullptr;
}

void WDBrowserController::deleteSelectedPaintings() {
    // A second confirmation before anything is deleted; the answer arrives in
    // `alertViewClickedButtonAtIndex`.
    const bool one = selected_.size() == 1;
    deleteAlert_ = ui::AlertView::create(
        one ? sys::localized("Delete Painting")
            : withCount("Delete %d Paintings", selected_.size()),
        one ? sys::localized("Once deleted, this painting cannot be recovered.")
            : sys::localized("Once deleted, these paintings cannot be recovered."),
        self(), sys::localized("Cancel"), {sys::localized("Delete")});
    deleteAlert_->show();
}

void WDBrowserController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int64_t index) {
    // The member is cleared for any button; Cancel then does nothing.
    if (&alert != deleteAlert_.get()) return;
    deleteAlert_ = nullptr;
    if (index == alert.cancelButtonIndex()) return;
    // `selected_` is not cleared here; `paintingsDeleted` clears it when the deletion notification
    // arrives.
    library().deletePaintings(selected_);
    updateTitle();
}

void WDBrowserController::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int64_t) {
    // The open failure returns to the browser; the delete question stays.
    if (alert.title() != sys::localized("Could Not Open Painting")) return;
    // Pops back past the painting screen that `openDocument` pushed.
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void WDBrowserController::paintingsDeleted() {
    selected_.clear();
    if (gridView_) {
        // The grid is told its cells went away before it lays out again; the selected names no
        // longer exist, so the selection is emptied.
        gridView_->cellsDeleted();
        gridView_->setNeedsLayout();
    }
    updateTitle();
    properlyEnableNavBarItems();
}

// Renaming --------------------------------------------------------------------------------

bool WDBrowserController::thumbnailShouldBeginEditing(WDThumbnailView&) {
    // Renaming is allowed only outside selection mode, and only for one tile at a time.
    return !isEditing() && !editingThumbnail_;
}

void WDBrowserController::thumbnailDidBeginEditing(WDThumbnailView& tile) {
    // The tile must be owned by a `shared_ptr` for `shared_from_this` to work.
    editingThumbnail_ = std::static_pointer_cast<WDThumbnailView>(tile.shared_from_this());
}

void WDBrowserController::keyboardWillShow(const gfx::Rect& keyboardFrame) {
    // Runs once per rename, because `blockingView_` exists after the first show. The keyboard
    // frame arrives in window coordinates (null view) and is converted into the grid's.
    if (!editingThumbnail_ || blockingView_ || !gridView_) return;
    const gfx::Rect keyboard = gridView_->convertRectFromView(keyboardFrame, nullptr);
    gfx::Rect tile = editingThumbnail_->frame();
    // 20 points are added below the tile. For example, a tile ending at 700 after the extra space,
    // with the keyboard top at 600, scrolls the grid down by 100.
    tile.size.height += 20;
    if (keyboard.height() > 0 && keyboard.intersects(tile)) {
        gfx::Point offset = gridView_->contentOffset();
        offset.y += tile.maxY() - keyboard.minY();
        gridView_->setContentOffsetAnimated(offset, true);
    }
    // The blocking view covers the screen inside the window and passes touches only to the title
    // field; a tap anywhere else ends the rename.
    auto window = view() ? view()->window() : nullptr;
    if (!window) return;
    blockingView_ = std::make_shared<WDBlockingView>(ui::Screen::main().bounds());
    blockingView_->setPassthroughViews({editingThumbnail_->titleField()});
    std::weak_ptr<WDBrowserController> weak = self();
    blockingView_->setAction([weak](WDBlockingView&, const ui::Event*) {
        if (auto browser = weak.lock()) browser->blockingViewTapped();
    });
    window->addSubview(blockingView_);
}

void WDBrowserController::blockingViewTapped() {
    if (editingThumbnail_) editingThumbnail_->stopEditing();
}

void WDBrowserController::thumbnailDidEndEditing(WDThumbnailView&) {
    // The local copy keeps the view alive through the 0.2-second fade and its removal, while the
    // member is cleared at once.
    if (auto blocking = blockingView_) {
        ui::View::animate(
            0.2, 0, ui::AnimationCurve::EaseInOut, [blocking] { blocking->setAlpha(0); },
            [blocking](bool) { blocking->removeFromSuperview(); });
    }
    blockingView_ = nullptr;
    editingThumbnail_ = nullptr;
}

// Library and document notifications ------------------------------------------------------

std::shared_ptr<WDThumbnailView>
WDBrowserController::visibleTileForName(const std::string& name) const {
    // The tile's index is the name's position in `paintingNames`. The result is null when there is
    // no grid, the name is unknown, or no visible cell is returned for that index.
    if (!gridView_) return nullptr;
    const auto& names = library().paintingNames();
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) return nullptr;
    return std::dynamic_pointer_cast<WDThumbnailView>(
        gridView_->visibleCellForIndex(size_t(at - names.begin())));
}

void WDBrowserController::paintingStartedSaving(const std::string& name) {
    // The name is recorded even when no tile is visible, so a tile scrolled into view later starts
    // its activity in `gridViewCellForIndex`.
    saving_.insert(name);
    if (auto tile = visibleTileForName(name)) tile->startActivity();
}

void WDBrowserController::paintingFinishedSaving(const std::string& name,
                                                 const gfx::ImagePtr& thumbnail) {
    auto tile = visibleTileForName(name);
    if (tile) {
        // A document keeps the thumbnail it was opened with (none for a new
        // or imported painting): the tile takes the one the save has just
        // written, as the library hands it out.
        gfx::ImagePtr saved;
        // `saved` is filled only by a callback that runs before `getThumbnail` returns; otherwise
        // the document's thumbnail is used.
        library().getThumbnail(name, [&saved](gfx::ImagePtr image) { saved = std::move(image); });
        tile->updateThumbnail(saved ? saved : thumbnail);
    }
    // Erased after the lookup, whether or not a tile was visible.
    saving_.erase(name);
    if (tile) tile->stopActivity();
}

// Panels ----------------------------------------------------------------------------------

void WDBrowserController::showController(const ui::ViewControllerPtr& controller,
                                         ui::BarButtonItem* item, const ui::ViewPtr& fromView) {
    // Only one panel shows at a time; a null controller just closes what was open.
    dismissPopoverAnimated(false);
    if (!controller) return;
    ui::ViewControllerPtr shown = controller;
    // Controllers are wrapped in a navigation controller unless they already are one.
    if (!std::dynamic_pointer_cast<ui::NavigationController>(controller))
        shown = ui::NavigationController::create(controller);
    // Phones present full screen. Otherwise a popover is anchored to the bar item's view, then to
    // `fromView`, then to the whole view.
    if (runningOnPhone()) {
        shown->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
        presentViewController(shown, true);
        return;
    }
    popoverController_ = ui::PopoverController::create(shown);
    popoverController_->setDelegate(self());
    ui::ViewPtr anchor = item ? item->view() : fromView;
    if (!anchor) anchor = view();
    popoverController_->presentPopoverFromRect(anchor->bounds(), anchor,
                                               ui::PopoverArrowDirectionAny, false);
    // The unwrapped controller is remembered so `addPainting` can recognise the size panel.
    currentPopoverViewController_ = controller;
}

// Unlike `dismissPopoverAnimated`, this leaves `currentPopoverViewController_`, presented
// controllers and the delete sheet untouched.
void WDBrowserController::hidePopovers() {
    if (popoverController_) popoverController_->dismissPopoverAnimated(false);
    popoverController_ = nullptr;
}

void WDBrowserController::dismissPopoverAnimated(bool animated) {
    if (popoverController_) popoverController_->dismissPopoverAnimated(animated);
    popoverController_ = nullptr;
    currentPopoverViewController_.reset();
    if (presentedViewController()) dismissViewControllerAnimated(animated);
    // The member is cleared before the sheet is dismissed, so
    // `actionSheetDidDismissWithButtonIndex` ignores it and nothing is deleted.
    if (auto sheet = deleteSheet_) {
        deleteSheet_ = nullptr;
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    }
}

void WDBrowserController::popoverControllerDidDismissPopover(ui::PopoverController& popover) {
    // Only the popover this browser currently holds clears the state.
    if (&popover != popoverController_.get()) return;
    currentPopoverViewController_.reset();
    popoverController_ = nullptr;
}

void WDBrowserController::didDismissModalView() { dismissViewControllerAnimated(true); }

// Rotation --------------------------------------------------------------------------------

bool WDBrowserController::ignoreOrientationChange(ui::InterfaceOrientation orientation) const {
    auto portrait = [](ui::InterfaceOrientation o) {
        return o == ui::InterfaceOrientation::Portrait ||
               o == ui::InterfaceOrientation::PortraitUpsideDown;
    };
    // True when both orientations are portrait or both are landscape. Portrait to upside-down is
    // ignored; portrait to landscape is not.
    return portrait(interfaceOrientation()) == portrait(orientation);
}

// First of three turn steps. It stops any rename and snapshots the grid as it stands;
// `willAnimateRotationToInterfaceOrientation` then adds a snapshot of the new layout, and
// `didRotateFromInterfaceOrientation` removes both.
void WDBrowserController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                           double) {
    if (editingThumbnail_) editingThumbnail_->stopEditing();
    if (ignoreOrientationChange(orientation) || !gridView_) return;
    frameBeforeRotation_ = gridView_->frame();
    centeredIndex_ = gridView_->approximateIndexOfCenter();
    // The snapshot is rendered at scale 1.
    snapshotBeforeRotation_ = std::make_shared<ui::ImageView>(imageForViewWithScale(*gridView_, 1));
    placeCentred(*snapshotBeforeRotation_, frameBeforeRotation_);
    view()->insertSubviewAbove(snapshotBeforeRotation_, gridView_);
}

void WDBrowserController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation,
                                                                    double) {
    if (!snapshotBeforeRotation_ || !gridView_) return;
    frameAfterRotation_ = gridView_->frame();
    const double beforeHeight = frameBeforeRotation_.height();
    bool taller = false;
    // Without animation, the grid is recentred, laid out in its new frame and snapshotted, and the
    // new picture starts at the old size.
    ui::View::performWithoutAnimation([&] {
        gridView_->centerIndex(centeredIndex_);
        gridView_->layoutIfNeeded();
        snapshotAfterRotation_ =
            std::make_shared<ui::ImageView>(imageForViewWithScale(*gridView_, 1));
        placeCentred(*snapshotAfterRotation_,
                     framePreservingHeight(frameAfterRotation_, frameBeforeRotation_));
        // The taller new picture fades in over the old one from nothing.
        taller = frameAfterRotation_.height() > beforeHeight;
        if (taller) snapshotAfterRotation_->setAlpha(0);
    });
    // A taller new picture goes above the old one and fades in; otherwise it goes below, and the
    // old picture fades out.
    if (taller) {
        view()->insertSubviewAbove(snapshotAfterRotation_, snapshotBeforeRotation_);
        snapshotAfterRotation_->setAlpha(1);
    } else {
        view()->insertSubviewBelow(snapshotAfterRotation_, snapshotBeforeRotation_);
        snapshotBeforeRotation_->setAlpha(0);
    }
    placeCentred(*snapshotAfterRotation_, frameAfterRotation_);
    placeCentred(*snapshotBeforeRotation_,
                 framePreservingHeight(frameBeforeRotation_, frameAfterRotation_));
    // The grid stays hidden so only the snapshots show until `didRotateFromInterfaceOrientation`
    // reveals it.
    gridView_->setHidden(true);
}

void WDBrowserController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
    // When `willRotate` ignored the turn there is no snapshot and nothing to undo.
    if (!snapshotBeforeRotation_) return;
    snapshotBeforeRotation_->removeFromSuperview();
    if (snapshotAfterRotation_) snapshotAfterRotation_->removeFromSuperview();
    snapshotBeforeRotation_ = nullptr;
    snapshotAfterRotation_ = nullptr;
    if (gridView_) gridView_->setHidden(false);
}
