/*
 * Runs the layer panel. A table lists the painting's layers with the last layer in row 0, and
 * commands add, delete, duplicate, merge, undo and redo. An opacity slider and a blend mode picker
 * act on the active layer. Every edit is submitted through changeDocument as a change record. The
 * table, rows and buttons then follow the painting's and undo manager's notifications instead of
 * updating where the edit was made. Selecting the active layer and renumbering rows are deferred
 * to the main run loop at zero delay. On phones, custom top and bottom bars replace the navigation
 * items and are laid out for each orientation.
 */
#include "legacy/WDLayerController.h"

#include "base/BundleImage.h"
#include "base/DeviceTests.h"
#include "base/ImageAdditions.h"
#include "base/WDColor.h"
#include "document/ChangeDocument.h"
#include "document/ChangeRecordSupport.h"
#include "document/WDAddLayer.h"
#include "document/WDChangeOpacity.h"
#include "document/WDDeleteLayer.h"
#include "document/WDJSONCoder.h"
#include "document/WDModifyLayer.h"
#include "document/WDRedoChange.h"
#include "document/WDReorderLayers.h"
#include "document/WDUndoChange.h"
#include "document/WDUpdateLayer.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "legacy/InterfaceFile.h"
#include "legacy/LayerInterfaceFiles.h"
#include "legacy/PhoneBars.h"
#include "legacy/WDPanelDismissDelegate.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDBarItem.h"
#include "legacy/widgets/WDBlendModePicker.h"
#include "platform/sys/Localized.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/UndoManager.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "screens/ColorValueEvents.h"
#include "screens/WDColorSlider.h"

#include <algorithm>
#include <cmath>

namespace {
// These are lower bounds: rowHeight uses a larger value when the thumbnails need it.
constexpr double kMinimumRowHeight = 128;
constexpr double kPhoneMinimumRowHeight = 110;
// This key lets a pending deferred selection be cancelled before a new one is posted.
constexpr const char* kSelectActiveLayer = "selectActiveLayer";
} // namespace

WDLayerController::WDLayerController() {
    registerLayerInterfaceFiles();
    setTitle(sys::localized("Layers"));
    // Laid out below a navigation bar, never under it.
    setExtendsUnderTopBar(false);
}

// Cancels every perform keyed to this controller, both the deferred selection and any pending
// renumbering.
WDLayerController::~WDLayerController() { sys::RunLoop::main().cancelPerforms(this); }

// Rounds to a whole percent, so 0.456 shows "46%". A non-finite value shows "0%".
std::string WDLayerController::opacityText(float opacity) {
    const double percent = double(opacity) * 100;
    return std::to_string(std::isfinite(percent) ? std::lround(percent) : 0) + "%";
}

// Converts a layer index to a table row and back, since the mapping is its own inverse. With 5
// layers, index 0 is row 4 and row 0 is index 4. An out-of-range value, or no painting, gives
// nullopt.
std::optional<uint64_t> WDLayerController::flipIndex(uint64_t index) const {
    const auto p = painting();
    const uint64_t count = p ? p->layers().size() : 0;
    if (index >= count) return std::nullopt;
    return count - 1 - index;
}

// Only the first layer's thumbnail height is used: half of it plus 20, but never below the
// minimum. A 256-point thumbnail gives 148. A phone thumbnail of 160 gives 100, so the 110 minimum
// applies.
double WDLayerController::rowHeight() const {
    const double minimum = isPhoneIdiom() ? kPhoneMinimumRowHeight : kMinimumRowHeight;
    const auto p = painting();
    if (!p || p->layers().empty()) return minimum;
    return std::max(p->layers().front()->thumbnailImageHeight() * 0.5 + 20, minimum);
}

void WDLayerController::loadView() {
    // If the interface file does not load, the plain default view is used.
    if (!InterfaceFile::loadControllerView("Layers", *this)) ui::ViewController::loadView();
}

void WDLayerController::viewDidLoad() {
    const auto self = std::static_pointer_cast<WDLayerController>(shared_from_this());
    const std::weak_ptr<WDLayerController> weak = self;
    // Wraps a member function as a bar item action that holds the controller weakly, so the items
    // do not keep it alive.
    auto command = [weak](void (WDLayerController::*action)()) {
        return [weak, action](ui::BarButtonItem&) {
            if (auto s = weak.lock()) ((*s).*action)();
        };
    };
    if (isPhoneIdiom())
        setUpPhoneBars();
    else {
        delete_ = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Trash,
                                                    command(&WDLayerController::deleteLayer));
        merge_ = ui::BarButtonItem::withImage(relevantImageNamed("merge.png"),
                                              ui::BarButtonItemStyle::Plain,
                                              command(&WDLayerController::mergeLayerDown));
        add_ = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Add,
                                                 command(&WDLayerController::addLayer));
        duplicate_ = ui::BarButtonItem::withImage(relevantImageNamed("duplicate.png"),
                                                  ui::BarButtonItemStyle::Plain,
                                                  command(&WDLayerController::duplicateLayer));
        navigationItem().setLeftBarButtonItems({delete_, merge_});
        navigationItem().setRightBarButtonItems({add_, duplicate_});
    }

    view()->setBackgroundColour(gfx::Color{0.95, 0.95, 0.95, 1});
    opacitySlider->setMode(6);
    // While dragging, the slider only previews in the label, row and slider. The change is
    // recorded once, on touch up, through takeOpacityFrom, so a drag makes a single undo step.
    opacitySlider->addTarget(
        "opacitySliderMoved",
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock()) s->opacitySliderMoved(static_cast<WDColorSlider&>(sender));
        },
        kColorValueEvents);
    opacitySlider->addTarget(
        "takeOpacityFrom",
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock()) s->takeOpacityFrom(static_cast<WDColorSlider&>(sender));
        },
        ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);
    layerTable->setBackgroundColour(std::nullopt);
    // Editing mode shows the reorder controls; drops arrive in
    // tableViewMoveRowAtIndexPathToIndexPath.
    layerTable->setEditing(true);
    updateRowHeight();
    // The titles select item 0 before the action exists: nothing is recorded.
    if (blendModePicker) {
        blendModePicker->setTitles(blendModeDisplayNames());
        blendModePicker->setAction([weak](WDSnappingStrip& sender) {
            if (auto s = weak.lock()) s->takeBlendModeFrom(static_cast<WDBlendModePicker&>(sender));
        });
    }
    // A double tap anywhere on the table dismisses the panel through done.
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock()) s->done();
    });
    doubleTap->setNumberOfTapsRequired(2);
    layerTable->addGestureRecognizer(doubleTap);
    setPreferredContentSize(view()->frame().size);
}

void WDLayerController::viewWillAppear(bool) {
    // Applies the thumbnail refreshes that were held back while the panel was off screen.
    for (const auto& cell : dirtyThumbnails_)
        cell->updateThumbnail();
    dirtyThumbnails_.clear();
    if (isPhoneIdiom()) {
        if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
        configureForOrientation(ui::Screen::main().interfaceOrientation());
    }
    // Brings undo and redo, button enabling and the selection up to date, since notifications may
    // have been missed while the panel was hidden.
    undoStatusDidChange();
    enableLayerButtons();
    selectActiveLayer();
    if (layerTable) layerTable->flashScrollIndicators();
}

void WDLayerController::setPainting(const std::shared_ptr<WDPainting>& painting) {
    // Setting the same painting again does nothing. Otherwise the old tokens are dropped before
    // the new painting is observed.
    if (painting == painting_.lock()) return;
    observations_.clear();
    painting_ = painting;
    observePainting();
    updateRowHeight();
}

void WDLayerController::updateRowHeight() {
    if (!layerTable) return;
    // The row height depends on the painting's thumbnails, so the table is reloaded with it.
    layerTable->setRowHeight(rowHeight());
    layerTable->reloadData();
}

void WDLayerController::observePainting() {
    const auto p = painting();
    if (!p) return;
    const std::weak_ptr<WDLayerController> weak =
        std::static_pointer_cast<WDLayerController>(shared_from_this());
    auto& centre = sys::NotificationCenter::defaultCenter();
    // Registers a handler for a notification sent by this painting. The handler holds the
    // controller weakly, and its token is kept in observations_.
    auto on = [&](std::string_view name,
                  std::function<void(WDLayerController&, const sys::Notification&)> handler) {
        observations_.push_back(
            centre.observe(name, p.get(), [weak, handler](const sys::Notification& n) {
                if (auto s = weak.lock()) handler(*s, n);
            }));
    };
    on(WDActiveLayerChangedNotification, [](WDLayerController& s, const sys::Notification&) {
        s.scheduleSelectActiveLayer();
        s.enableLayerButtons();
    });
    // These undo manager notifications come from the manager, not the painting. Each one may
    // change whether undo or redo is possible.
    if (auto* undo = p->undoManager())
        for (auto name : {sys::NSUndoManagerDidUndoChangeNotification,
                          sys::NSUndoManagerDidRedoChangeNotification,
                          sys::NSUndoManagerWillCloseUndoGroupNotification})
            observations_.push_back(centre.observe(name, undo, [weak](const sys::Notification&) {
                if (auto s = weak.lock()) s->undoStatusDidChange();
            }));
    on(WDLayerAddedNotification,
       [](WDLayerController& s, const sys::Notification& n) { s.layerAdded(n); });
    on(WDLayerDeletedNotification,
       [](WDLayerController& s, const sys::Notification& n) { s.layerDeleted(n); });
    on(WDLayerVisibilityChanged, [](WDLayerController& s, const sys::Notification& n) {
        if (auto row = s.rowOfLayer(n)) row->updateVisibilityButton();
        s.enableLayerButtons();
    });
    on(WDLayerLockedStatusChanged, [](WDLayerController& s, const sys::Notification& n) {
        if (auto row = s.rowOfLayer(n)) row->updateLockedStatusButton();
        s.enableLayerButtons();
    });
    on(WDLayerAlphaLockedStatusChanged, [](WDLayerController& s, const sys::Notification& n) {
        if (auto row = s.rowOfLayer(n)) row->updateAlphaLockedStatusButton();
    });
    on(WDLayerOpacityChanged, [](WDLayerController& s, const sys::Notification& n) {
        if (auto row = s.rowOfLayer(n)) row->updateOpacity();
        s.updateOpacity();
    });
    on(WDLayerBlendModeChanged, [](WDLayerController& s, const sys::Notification& n) {
        if (auto row = s.rowOfLayer(n)) row->updateBlendMode();
        s.updateBlendMode();
    });
    on(WDLayerThumbnailChangedNotification,
       [](WDLayerController& s, const sys::Notification& n) { s.layerThumbnailChanged(n); });
    on(WDLayersReorderedNotification, [](WDLayerController& s, const sys::Notification&) {
        // A row dragged here has moved already; any other reorder (an undo,
        // a replay) is shown afresh.
        if (s.layerTable && !s.movingRow_) {
            s.layerTable->reloadData();
            s.scheduleSelectActiveLayer();
        }
        // Row numbers shift on every reorder, even when the table itself was not reloaded.
        s.updateCellIndices();
        s.enableLayerButtons();
    });
}

// Finds the row of the layer named in the notification, searching only visible cells. An
// off-screen row gives null; it will be filled fresh when the table next creates it.
std::shared_ptr<WDLayerCell> WDLayerController::rowOfLayer(const sys::Notification& notification) {
    const auto p = painting();
    const auto layer = notification.userInfo().get("layer").objectAs<WDLayer>();
    if (!p || !layer || !layerTable) return nullptr;
    const uint64_t index = p->indexOfLayer(layer);
    const auto row = flipIndex(index);
    if (!row) return nullptr;
    for (const auto& cell : layerTable->visibleCells())
        if (const auto path = layerTable->indexPathForCell(*cell);
            path && path->row() == int64_t(*row))
            return std::dynamic_pointer_cast<WDLayerCell>(cell);
    return nullptr;
}

void WDLayerController::scheduleSelectActiveLayer() {
    const std::weak_ptr<WDLayerController> weak =
        std::static_pointer_cast<WDLayerController>(shared_from_this());
    // Cancelling first and then posting at zero delay turns a burst of notifications into a single
    // selection pass after the current event.
    sys::RunLoop::main().cancelPerform(this, kSelectActiveLayer);
    sys::RunLoop::main().performAfterDelay(this, kSelectActiveLayer, 0, [weak] {
        if (auto s = weak.lock()) s->selectActiveLayer();
    });
}

void WDLayerController::layerAdded(const sys::Notification& notification) {
    const auto p = painting();
    const auto layer = notification.userInfo().get("layer").objectAs<WDLayer>();
    const auto row = p && layer ? flipIndex(p->indexOfLayer(layer)) : std::nullopt;
    // Inserts one animated row at the new layer's flipped position. If the layer or its index
    // cannot be found, the whole table is reloaded instead.
    if (layerTable && row) {
        layerTable->beginUpdates();
        layerTable->insertRowsAtIndexPaths({ui::IndexPath::forRow(int64_t(*row), 0)},
                                           ui::TableViewRowAnimation::Fade);
        layerTable->endUpdates();
    } else if (layerTable) {
        layerTable->reloadData();
    }
    enableLayerButtons();
    updateCellIndices();
    scheduleSelectActiveLayer();
}

void WDLayerController::layerDeleted(const sys::Notification& notification) {
    const auto p = painting();
    const std::optional<uint64_t> index = notification.userInfo().get("index").uint64Value();
    const uint64_t count = p ? p->layers().size() : 0;
    // The former index counts one more layer than the list now holds: the
    // row it had is flip(index) + 1, that is count − index.
    if (layerTable && index && *index <= count) {
        // For example, deleting index 1 of 4 leaves a count of 3, so the row is 3 − 1 = 2.
        // Deleting the top layer, index 3, gives row 0.
        const uint64_t row = count - *index;
        layerTable->beginUpdates();
        layerTable->deleteRowsAtIndexPaths({ui::IndexPath::forRow(int64_t(row), 0)},
                                           ui::TableViewRowAnimation::Fade);
        layerTable->endUpdates();
    } else if (layerTable) {
        layerTable->reloadData();
    }
    enableLayerButtons();
    updateCellIndices();
}

void WDLayerController::layerThumbnailChanged(const sys::Notification& notification) {
    // A view that is not loaded has no rows, so nothing is done and the view is not loaded just
    // for this.
    if (!isViewLoaded()) return;
    const auto row = rowOfLayer(notification);
    if (!row) return;
    if (isVisible())
        row->updateThumbnail();
    else
        dirtyThumbnails_.insert(row);
}

// Visible here means the loaded view is attached to a window.
bool WDLayerController::isVisible() { return isViewLoaded() && view()->window() != nullptr; }

void WDLayerController::updateCellIndices() {
    const std::weak_ptr<WDLayerController> weak =
        std::static_pointer_cast<WDLayerController>(shared_from_this());
    // The renumbering waits until the table has applied its inserts and deletes. It is not
    // cancelled first, so several calls run several passes.
    sys::RunLoop::main().performAfterDelay(this, "updateCellIndices", 0, [weak] {
        const auto s = weak.lock();
        if (!s || !s->layerTable) return;
        for (const auto& cell : s->layerTable->visibleCells())
            if (auto row = std::dynamic_pointer_cast<WDLayerCell>(cell)) row->updateIndex();
    });
}

void WDLayerController::addLayer() {
    const auto p = painting();
    if (!p) return;
    // The new layer goes just above the active one: with layer 2 active, it is added at index 3.
    changeDocument(*p, WDAddLayer::addLayerAtIndex(p->indexOfActiveLayer() + 1));
}

void WDLayerController::duplicateLayer() {
    if (const auto p = painting()) p->duplicateActiveLayer();
}

void WDLayerController::deleteLayer() {
    const auto p = painting();
    const auto layer = p ? p->activeLayer() : nullptr;
    if (!layer) return;
    // A layer is deleted only while more than one layer exists. With a single layer, a
    // WDModifyLayer change is submitted instead.
    if (p->layers().size() > 1)
        changeDocument(*p, WDDeleteLayer::deleteLayer(layer));
    else
        changeDocument(*p, WDModifyLayer::modifyLayer(layer, 1));
}

void WDLayerController::mergeLayerDown() {
    const auto p = painting();
    const auto layer = p ? p->activeLayer() : nullptr;
    if (layer) changeDocument(*p, WDModifyLayer::modifyLayer(layer, 0));
}

void WDLayerController::undo() {
    const auto p = painting();
    // Submits a change only when there is something to undo or redo.
    if (p && p->undoManager() && p->undoManager()->canUndo())
        changeDocument(*p, WDUndoChange::undoChange());
}

void WDLayerController::redo() {
    const auto p = painting();
    if (p && p->undoManager() && p->undoManager()->canRedo())
        changeDocument(*p, WDRedoChange::redoChange());
}

void WDLayerController::done() {
    if (auto d = delegate()) d->dismissViewController(*this);
}

// Converts rows to layer indices before reordering. With 4 layers, dragging row 0 to row 2 moves
// layer 3 to index 1. movingRow_ is set only while the change runs, so the reorder handler skips
// reloading a row the table has already moved.
void WDLayerController::moveRow(int64_t from, int64_t to) {
    if (from == to || from < 0 || to < 0) return;
    const auto p = painting();
    const auto source = flipIndex(uint64_t(from));
    const auto destination = flipIndex(uint64_t(to));
    if (!p || !source || !destination) return;
    movingRow_ = true;
    changeDocument(*p, WDReorderLayers::moveLayer(p->layers()[*source], *destination));
    movingRow_ = false;
}

void WDLayerController::tableViewMoveRowAtIndexPathToIndexPath(ui::TableView&,
                                                               const ui::IndexPath& from,
                                                               const ui::IndexPath& to) {
    moveRow(from.row(), to.row());
}

// Updates both the navigation items and the phone bar items; only one set exists on a device.
void WDLayerController::enableLayerButtons() {
    const auto p = painting();
    if (!p) return;
    if (delete_) delete_->setEnabled(p->canDeleteLayer());
    if (add_) add_->setEnabled(p->canAddLayer());
    if (duplicate_) duplicate_->setEnabled(p->canAddLayer());
    if (merge_) merge_->setEnabled(p->canMergeDown());
    if (phoneItems_.remove) phoneItems_.remove->setEnabled(p->canDeleteLayer());
    if (phoneItems_.add) phoneItems_.add->setEnabled(p->canAddLayer());
    if (phoneItems_.duplicate) phoneItems_.duplicate->setEnabled(p->canAddLayer());
    if (phoneItems_.merge) phoneItems_.merge->setEnabled(p->canMergeDown());
}

void WDLayerController::undoStatusDidChange() {
    const auto p = painting();
    auto* undo = p ? p->undoManager() : nullptr;
    if (phoneItems_.undo) phoneItems_.undo->setEnabled(undo && undo->canUndo());
    if (phoneItems_.redo) phoneItems_.redo->setEnabled(undo && undo->canRedo());
}

std::shared_ptr<WDBar> WDLayerController::topBar() {
    // Created on first use and added to the view.
    if (!topBar_) topBar_ = addTopBar(*view());
    return topBar_;
}

std::shared_ptr<WDBar> WDLayerController::bottomBar() {
    if (!bottomBar_) bottomBar_ = addBottomBar(*view());
    return bottomBar_;
}

void WDLayerController::setUpPhoneBars() {
    const std::weak_ptr<WDLayerController> weak =
        std::static_pointer_cast<WDLayerController>(shared_from_this());
    auto action = [weak](void (WDLayerController::*command)()) {
        return [weak, command](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock()) ((*s).*command)();
        };
    };
    // Phone bar items run the same commands, with actions that hold the controller weakly. The
    // "turning" items also carry a landscape image.
    auto item = [&](const char* image, void (WDLayerController::*command)()) {
        return WDBarItem::barItemWithImage(bundleImageNamed(image), action(command));
    };
    auto turning = [&](const char* image, const char* landscape,
                       void (WDLayerController::*command)()) {
        return WDBarItem::barItemWithImageLandscapeImage(
            bundleImageNamed(image), bundleImageNamed(landscape), action(command));
    };
    phoneItems_.remove = item("trash.png", &WDLayerController::deleteLayer);
    phoneItems_.duplicate = item("duplicate.png", &WDLayerController::duplicateLayer);
    phoneItems_.add = item("add.png", &WDLayerController::addLayer);
    phoneItems_.merge =
        turning("merge.png", "mergeLandscape.png", &WDLayerController::mergeLayerDown);
    phoneItems_.undo = turning("undo.png", "undoLandscape.png", &WDLayerController::undo);
    phoneItems_.redo = turning("redo.png", "redoLandscape.png", &WDLayerController::redo);
    auto dismiss = dismissItem(action(&WDLayerController::done));
    auto top = topBar();
    top->addEdge();
    top->setIgnoreTouches(false);
    top->setItems(
        {phoneItems_.remove, WDBarItem::flexibleItem(), phoneItems_.duplicate, phoneItems_.add});
    top->setTitle(sys::localized("Layers"));
    auto bottom = bottomBar();
    bottom->addEdge();
    bottom->setIgnoreTouches(false);
    bottom->setItems({phoneItems_.merge, WDBarItem::flexibleItem(), phoneItems_.undo,
                      WDBarItem::flexibleItem(), phoneItems_.redo, WDBarItem::flexibleItem(),
                      dismiss});
}

// Does nothing until both bars, the table and the slider exist. After placing the bars, it insets
// the table by the top bar's bottom edge and puts the slider's container just above the bottom
// bar. It then ends the table at that container. For example, with the bottom bar at y 520 and a
// 60-point container, the container sits at y 460 and a table starting at 0 gets height 460.
void WDLayerController::configureForOrientation(ui::InterfaceOrientation orientation) {
    if (!topBar_ || !bottomBar_ || !layerTable || !opacitySlider) return;
    placePhoneBars(*this, *topBar_, *bottomBar_, orientation);
    const gfx::Rect top = topBar_->frame();
    const gfx::Rect bottom = bottomBar_->frame();
    layerTable->setContentInset({top.maxY(), 0, 0, 0});
    const auto container = opacitySlider->superview();
    if (!container) return;
    gfx::Rect frame = container->frame();
    frame.origin.y = bottom.minY() - frame.height();
    container->setFrame(frame);
    gfx::Rect table = layerTable->frame();
    table.size.height = frame.minY() - table.minY();
    layerTable->setFrame(table);
}

void WDLayerController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation orientation, double) {
    if (isPhoneIdiom()) configureForOrientation(orientation);
}

void WDLayerController::selectActiveLayer() {
    // The slider and picker are updated first, even if the table is not ready.
    updateOpacity();
    updateBlendMode();
    const auto p = painting();
    if (!p || !layerTable) return;
    const auto row = flipIndex(p->indexOfActiveLayer());
    if (!row) return;
    const auto path = ui::IndexPath::forRow(int64_t(*row), 0);
    // An already selected row is only brought into view. Otherwise the row is selected and centred
    // without animation.
    if (layerTable->indexPathForSelectedRow() == path) {
        scrollToSelectedRowIfNotVisible();
        return;
    }
    layerTable->selectRowAtIndexPath(path, false);
    layerTable->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
}

void WDLayerController::scrollToSelectedRowIfNotVisible() {
    const auto path = layerTable ? layerTable->indexPathForSelectedRow() : std::nullopt;
    if (!path) return;
    // The cell is null when the row is not on screen, and that also triggers a scroll.
    const auto cell = layerTable->cellForRowAtIndexPath(*path);
    if (cell && cell->frame().intersects(layerTable->bounds())) return;
    layerTable->scrollToRowAtIndexPath(*path, ui::TableViewScrollPosition::Middle, false);
}

void WDLayerController::updateOpacity() {
    const auto p = painting();
    const auto layer = p ? p->activeLayer() : nullptr;
    if (!layer) return;
    if (opacitySlider) opacitySlider->setColor(WDColor::colorWithWhite(1, layer->opacity()));
    if (opacityLabel) opacityLabel->setText(opacityText(layer->opacity()));
}

// Shows the slider's value in the label, the selected row's thumbnail and the slider's colour. The
// layer itself is not changed.
void WDLayerController::opacitySliderMoved(WDColorSlider& slider) {
    const float v = slider.floatValue();
    if (opacityLabel) opacityLabel->setText(opacityText(v));
    if (layerTable)
        if (const auto path = layerTable->indexPathForSelectedRow())
            if (auto row = std::dynamic_pointer_cast<WDLayerCell>(
                    layerTable->cellForRowAtIndexPath(*path)))
                row->setOpacity(v);
    slider.setColor(WDColor::colorWithWhite(1, v));
}

void WDLayerController::takeOpacityFrom(WDColorSlider& slider) {
    const auto p = painting();
    const auto layer = p ? p->activeLayer() : nullptr;
    const float v = slider.floatValue();
    // An unchanged value records nothing, so a tap without moving the slider leaves no undo step.
    if (!layer || v == layer->opacity()) return;
    changeDocument(*p, WDChangeOpacity::changeOpacity(v, layer));
}

void WDLayerController::takeBlendModeFrom(WDBlendModePicker& picker) {
    const auto p = painting();
    const auto& codes = blendModeCodes();
    // A picker index outside the code list is ignored.
    if (!p || picker.selectedIndex() >= codes.size()) return;
    setBlendModeForLayer(codes[picker.selectedIndex()], p->activeLayer());
}

// Uses the same copy-and-update pattern as the row toggles: an unchanged mode is skipped, and the
// live layer is changed only through the recorded change.
void WDLayerController::setBlendModeForLayer(int32_t mode, const std::shared_ptr<WDLayer>& layer) {
    const auto p = layer ? layer->painting() : nullptr;
    if (!p || layer->blendMode() == mode) return;
    auto copy = std::dynamic_pointer_cast<WDLayer>(
        std::const_pointer_cast<sys::Object>(WDJSONCoder::copy(layer, false)));
    if (!copy) return;
    copy->setBlendMode(mode);
    changeDocument(*p, WDUpdateLayer::updateLayer(copy));
    // Named after the record made its step: nothing recorded, nothing named.
    std::string name = sys::localized("Blend Mode: %@");
    // Puts the localized mode name in place of the first "%@" in the title.
    if (const auto at = name.find("%@"); at != std::string::npos)
        name.replace(at, 2, sys::localized(blendModeDisplayName(mode).value_or("")));
    changes::nameUndoStep(p->undoManager(), name);
}

void WDLayerController::updateBlendMode() {
    const auto p = painting();
    const auto layer = p ? p->activeLayer() : nullptr;
    if (!layer || !blendModePicker) return;
    const auto& codes = blendModeCodes();
    const auto at = std::find(codes.begin(), codes.end(), layer->blendMode());
    if (at == codes.end()) return;
    const uint64_t index = uint64_t(at - codes.begin());
    // The picker is moved only when the index differs. A mode missing from the code list leaves
    // the picker as it is.
    if (index != blendModePicker->selectedIndex()) blendModePicker->chooseItemAtIndexSilent(index);
}

void WDLayerController::editBlendModeForLayer(const std::shared_ptr<WDLayer>& layer) {
    if (!layer || !isViewLoaded()) return;
    auto sheet = WDActionSheet::sheet();
    const std::weak_ptr<WDLayer> weakLayer = layer;
    const std::weak_ptr<WDLayerController> weak =
        std::static_pointer_cast<WDLayerController>(shared_from_this());
    // Adds one button per blend mode code. Each button holds the controller and the target layer
    // weakly, so a layer deleted while the sheet is open is left alone.
    for (const int32_t code : blendModeCodes())
        sheet->addButtonWithTitle(sys::localized(blendModeDisplayName(code).value_or("")),
                                  [weak, weakLayer, code](WDTagProvider&) {
                                      auto s = weak.lock();
                                      auto target = weakLayer.lock();
                                      if (s && target) s->setBlendModeForLayer(code, target);
                                  });
    sheet->addCancelButton();
    sheet->setDelegate(std::static_pointer_cast<WDActionSheetDelegate>(
        std::static_pointer_cast<WDLayerController>(shared_from_this())));
    // The sheet is kept here until actionSheetDismissed clears it.
    blendModeSheet_ = sheet;
    sheet->platformSheet()->showInView(view());
}

void WDLayerController::actionSheetDismissed(WDActionSheet& sheet) {
    // Only clears the sheet this controller is holding.
    if (&sheet == blendModeSheet_.get()) blendModeSheet_ = nullptr;
}

int64_t WDLayerController::tableViewNumberOfRowsInSection(ui::TableView&, int64_t) {
    const auto p = painting();
    return p ? int64_t(p->layers().size()) : 0;
}

std::shared_ptr<ui::TableViewCell>
WDLayerController::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Reuses a queued row, or loads a new one from the interface file. The delegate is set only on
    // a newly loaded row, which keeps it across reuse. A negative row is treated as 0.
    auto cell = std::dynamic_pointer_cast<WDLayerCell>(
        table.dequeueReusableCellWithIdentifier(WDLayerCell::kReuseIdentifier));
    if (!cell) {
        cell = InterfaceFile::loadCell("LayerCell", *this, &WDLayerController::layerCell);
        if (!cell) return nullptr;
        cell->setDelegate(std::static_pointer_cast<WDLayerController>(shared_from_this()));
    }
    const auto p = painting();
    const auto index = flipIndex(uint64_t(std::max<int64_t>(path.row(), 0)));
    if (p && index) cell->setPaintingLayer(p->layers()[*index]);
    return cell;
}

void WDLayerController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                         const ui::IndexPath& path) {
    const auto p = painting();
    const auto index = flipIndex(uint64_t(std::max<int64_t>(path.row(), 0)));
    if (!p || !index) return;
    // Activates the layer for that row. The active layer notification then updates the slider,
    // picker and buttons, while the delete button is updated right away.
    p->activateLayerAtIndex(*index);
    if (delete_) delete_->setEnabled(p->canDeleteLayer());
}
