/*
 * Lists the brushes of the active state that have rows, mapped between brush indices and rows by
 * rowOfBrushIndex, brushIndexOfRow and shownBrushIndices, with the active brush's row selected.
 * Add, duplicate, delete, select and move go to WDActiveState, and the table follows from that
 * state's notifications. viewDidLoad sets up the navigation items and the table. On a phone,
 * setUpPhoneBars adds a command bar and a size bar, which configureForOrientation lays out.
 * Observers exist only between viewDidAppear and viewDidDisappear, and the brushes are saved in
 * viewWillDisappear.
 */
#include "legacy/WDBrushesController.h"

#include "base/BundleImage.h"
#include "base/DeviceTests.h"
#include "base/ImageAdditions.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "legacy/BrushInterfaceFiles.h"
#include "legacy/BrushListRows.h"
#include "legacy/BrushSize.h"
#include "legacy/InterfaceFile.h"
#include "legacy/PhoneBars.h"
#include "legacy/WDBrushController.h"
#include "legacy/WDPanelDismissDelegate.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDBarItem.h"
#include "legacy/widgets/WDBarSlider.h"
#include "platform/sys/Localized.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

WDBrushesController::WDBrushesController() {
    registerBrushInterfaceFiles();
    setTitle(sys::localized("Brushes"));
    // Laid out below a navigation bar, never under it.
    setExtendsUnderTopBar(false);
}

void WDBrushesController::loadView() {
    // Without the "Brushes" file the base controller's plain view is used.
    if (!InterfaceFile::loadControllerView("Brushes", *this)) ui::ViewController::loadView();
}

void WDBrushesController::viewDidLoad() {
    // The buttons hold the controller weakly, so they neither keep it alive nor act after it is
    // gone. The member pointer lets one factory serve all three commands.
    const auto self = std::static_pointer_cast<WDBrushesController>(shared_from_this());
    const std::weak_ptr<WDBrushesController> weak = self;
    auto item = [weak](void (WDBrushesController::*action)()) {
        return [weak, action](ui::BarButtonItem&) {
            if (auto s = weak.lock()) ((*s).*action)();
        };
    };
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
        ui::BarButtonSystemItem::Trash, item(&WDBrushesController::deleteBrush)));
    navigationItem().setRightBarButtonItems(
        {ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Add,
                                           item(&WDBrushesController::addBrush)),
         ui::BarButtonItem::withImage(relevantImageNamed("duplicate.png"),
                                      ui::BarButtonItemStyle::Plain,
                                      item(&WDBrushesController::duplicateBrush))});
    // The table's background is cleared so the light grey of the root view shows through.
    view()->setBackgroundColour(gfx::Color{0.95, 0.95, 0.95, 1});
    brushTable->setRowHeight(kRowHeight);
    brushTable->setBackgroundColour(std::nullopt);
    // Editing stays on so rows can be dragged to a new order, which
    // tableViewMoveRowAtIndexPathToIndexPath passes to the active state.
    brushTable->setEditing(true);
    // A double tap anywhere on the table dismisses the list, as done does.
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock()) s->done();
    });
    doubleTap->setNumberOfTapsRequired(2);
    brushTable->addGestureRecognizer(doubleTap);
    // The trash button gets its state before any notification arrives.
    enableDeleteButton();
    if (isPhoneIdiom()) setUpPhoneBars();
}

void WDBrushesController::setUpPhoneBars() {
    const std::weak_ptr<WDBrushesController> weak =
        std::static_pointer_cast<WDBrushesController>(shared_from_this());
    // Wraps a command in a bar-control action that holds the controller weakly.
    auto action = [weak](void (WDBrushesController::*command)()) {
        return [weak, command](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock()) ((*s).*command)();
        };
    };
    auto item = [&](const char* image, void (WDBrushesController::*command)()) {
        return WDBarItem::barItemWithImage(bundleImageNamed(image), action(command));
    };
    topBar_ = addTopBar(*view());
    topBar_->addEdge();
    topBar_->setIgnoreTouches(false);
    // The flexible item pushes duplicate and add to the right edge, away from trash.
    topBar_->setItems({item("trash.png", &WDBrushesController::deleteBrush),
                       WDBarItem::flexibleItem(),
                       item("duplicate.png", &WDBrushesController::duplicateBrush),
                       item("add.png", &WDBrushesController::addBrush)});
    topBar_->setTitle(sys::localized("Brushes"));

    bottomBar_ = addBottomBar(*view());
    bottomBar_->addEdge();
    bottomBar_->setIgnoreTouches(false);
    // Minus and plus are fixed at 32 points wide on either side of the slider, whose item takes
    // the bar's spare width.
    auto minus = item("bar_minus.png", &WDBrushesController::decrementBrushSize);
    minus->setWidth(32);
    auto plus = item("bar_plus.png", &WDBrushesController::incrementBrushSize);
    plus->setWidth(32);
    sizeSlider_ = WDBarSlider::create({0, 0, 255, 44});
    sizeSlider_->setParentViewForOverlay(view());
    sizeSlider_->addTarget(
        "takeBrushSizeFrom",
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock()) s->takeBrushSizeFrom(static_cast<WDBarSlider&>(sender));
        },
        ui::ControlEventValueChanged);
    auto sliderItem = WDBarItem::barItemWithView(sizeSlider_);
    sliderItem->setFlexibleContent(true);
    bottomBar_->setItems({minus, sliderItem, plus, WDBarItem::flexibleItem(),
                          dismissItem(action(&WDBrushesController::done))});
    // The slider shows the active brush's size before the first change.
    updateSizeSlider();
}

void WDBrushesController::configureForOrientation(ui::InterfaceOrientation orientation) {
    // On a tablet setUpPhoneBars never ran, so there are no bars to place.
    if (!topBar_ || !bottomBar_) return;
    placePhoneBars(*this, *topBar_, *bottomBar_, orientation);
    const gfx::Rect b = view()->bounds();
    const auto safe = safeAreaInsets();
    const gfx::Rect top = topBar_->frame();
    const gfx::Rect bottom = bottomBar_->frame();
    // Rows scroll under the bars, never into the safe area around them.
    brushTable->setFrame({0, safe.top, b.width(), b.height() - safe.top - safe.bottom});
    brushTable->setContentInset({top.height(), 0, bottom.height(), 0});
}

void WDBrushesController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation orientation, double) {
    configureForOrientation(orientation);
}

void WDBrushesController::updateSizeSlider() {
    const auto brush = WDActiveState::sharedInstance().brush();
    // With no slider (tablet) or no active brush, nothing is shown.
    if (!sizeSlider_ || !brush) return;
    showChosenBrushSize(*sizeSlider_, *brush);
}

// The slider already shows the value it hands over, so it is not refreshed here.
void WDBrushesController::takeBrushSizeFrom(WDBarSlider& slider) {
    if (const auto brush = WDActiveState::sharedInstance().brush())
        setChosenBrushSize(*brush, slider.value());
}

void WDBrushesController::decrementBrushSize() {
    if (const auto brush = WDActiveState::sharedInstance().brush())
        stepChosenBrushSize(*brush, false);
    // Refreshed after the one-pixel step, also when no brush was stepped.
    updateSizeSlider();
}

void WDBrushesController::incrementBrushSize() {
    if (const auto brush = WDActiveState::sharedInstance().brush())
        stepChosenBrushSize(*brush, true);
    updateSizeSlider();
}

bool WDBrushesController::deleteEnabled() {
    // Reads the navigation item's trash button. With no button, delete counts as disabled.
    const auto button = navigationItem().leftBarButtonItem();
    return button && button->isEnabled();
}

namespace {

// The brush in use has a row: a tool the main screen chose has none, and
// the list neither deletes nor copies what it does not show.
bool activeBrushShown() {
    return rowOfBrushIndex(WDActiveState::sharedInstance().indexOfActiveBrush()).has_value();
}

} // namespace

void WDBrushesController::enableDeleteButton() {
    // Both conditions are needed: the state must allow a deletion, and the active brush must have
    // a row to take away.
    if (auto button = navigationItem().leftBarButtonItem())
        button->setEnabled(WDActiveState::sharedInstance().canDeleteBrush() && activeBrushShown());
}

void WDBrushesController::addBrush() {
    // The new row comes later, through WDBrushAddedNotification and brushListChanged.
    WDActiveState::sharedInstance().addBrush(WDBrush::randomBrush());
}

void WDBrushesController::duplicateBrush() {
    auto& state = WDActiveState::sharedInstance();
    if (!activeBrushShown()) return;
    // Guarded again because brushAtIndex may give no brush. The copy's row arrives through the
    // added notification.
    if (const auto active = state.brushAtIndex(state.indexOfActiveBrush()))
        state.addBrush(active->duplicateBrush());
}

void WDBrushesController::deleteBrush() {
    // The row leaves through WDBrushDeletedNotification.
    if (activeBrushShown()) WDActiveState::sharedInstance().deleteActiveBrush();
}

void WDBrushesController::done() {
    // With no delegate set, done does nothing.
    if (auto d = delegate()) d->dismissViewController(*this);
}

void WDBrushesController::viewWillAppear(bool) {
    if (isPhoneIdiom()) {
        // The phone uses its own bars, so the navigation bar is hidden at once, without animation,
        // and the bars are placed for the current orientation before the view shows.
        if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
        configureForOrientation(ui::Screen::main().interfaceOrientation());
    }
    // Brings the selection and the slider up to date with any change made while no observers were
    // registered.
    selectActiveBrush();
    updateSizeSlider();
}

void WDBrushesController::viewDidAppear(bool) {
    // Cleared first, so that two appearances in a row do not register each observer twice.
    observations_.clear();
    const std::weak_ptr<WDBrushesController> weak =
        std::static_pointer_cast<WDBrushesController>(shared_from_this());
    auto& centre = sys::NotificationCenter::defaultCenter();
    observations_.push_back(
        centre.observe(WDActiveBrushDidChange, nullptr, [weak](const sys::Notification&) {
            if (auto s = weak.lock()) {
                s->selectActiveBrush();
                s->updateSizeSlider();
                // A change of active brush can change whether the active brush has a row, so the
                // trash button is re-checked.
                s->enableDeleteButton();
            }
        }));
    for (const char* name : {WDBrushAddedNotification, WDBrushDeletedNotification}) {
        // Compares contents, not pointers, to tell the two names apart for the shared handler.
        const bool added = std::string_view(name) == WDBrushAddedNotification;
        observations_.push_back(
            centre.observe(name, nullptr, [weak, added](const sys::Notification& n) {
                if (auto s = weak.lock()) s->brushListChanged(n, added);
            }));
    }
}

// Saved each time the list is about to leave the screen.
void WDBrushesController::viewWillDisappear(bool) { WDActiveState::sharedInstance().saveBrushes(); }

// While off screen the list takes no notifications. viewDidAppear registers them again.
void WDBrushesController::viewDidDisappear(bool) { observations_.clear(); }

void WDBrushesController::brushListChanged(const sys::Notification& notification, bool added) {
    // The row fades in or out; the new active row is selected on the next
    // turn, once the active state has settled. A brush without a row
    // changes no row.
    const std::optional<uint64_t> index = notification.userInfo().get("index").uint64Value();
    const std::vector<uint64_t> shown = shownBrushIndices();
    // The change is the number of shown brushes minus the rows the table still has.
    const int64_t change = int64_t(shown.size()) - brushTable->numberOfRowsInSection(0);
    // Only a one-row change in the notified direction with an index is animated. Any other
    // difference reloads everything, and zero leaves the table alone, as when a brush without a
    // row comes or goes.
    if (index && change == (added ? 1 : -1)) {
        // The row is (or was) the one after the rows of the brushes before it.
        const auto row = std::lower_bound(shown.begin(), shown.end(), *index) - shown.begin();
        const std::vector<ui::IndexPath> rows{ui::IndexPath::forRow(int64_t(row), 0)};
        brushTable->beginUpdates();
        if (added)
            brushTable->insertRowsAtIndexPaths(rows, ui::TableViewRowAnimation::Fade);
        else
            brushTable->deleteRowsAtIndexPaths(rows, ui::TableViewRowAnimation::Fade);
        brushTable->endUpdates();
    } else if (change != 0) {
        brushTable->reloadData();
    }
    const std::weak_ptr<WDBrushesController> weak =
        std::static_pointer_cast<WDBrushesController>(shared_from_this());
    // Runs on a later turn and holds the controller weakly, so a controller that is gone by then
    // does nothing.
    sys::RunLoop::main().performAfterDelay(this, "selectActiveBrush", 0, [weak] {
        if (auto s = weak.lock()) s->selectActiveBrush();
    });
    enableDeleteButton();
}

void WDBrushesController::selectActiveBrush() {
    // Before the view loads there is no table to select in.
    if (!isViewLoaded()) return;
    const auto row = rowOfBrushIndex(WDActiveState::sharedInstance().indexOfActiveBrush());
    // An active brush without a row leaves nothing selected.
    if (!row) {
        if (const auto selected = brushTable->indexPathForSelectedRow())
            brushTable->deselectRowAtIndexPath(*selected, false);
        return;
    }
    const auto path = ui::IndexPath::forRow(int64_t(*row), 0);
    // When the row is already selected, only a scroll is needed, and only if the row is off
    // screen.
    if (brushTable->indexPathForSelectedRow() == path) {
        scrollToSelectedRowIfNotVisible();
        return;
    }
    brushTable->selectRowAtIndexPath(path, false);
    // Scroll position None moves the table as little as needed to show the row.
    brushTable->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::None, false);
}

void WDBrushesController::scrollToSelectedRowIfNotVisible() {
    const auto path = brushTable->indexPathForSelectedRow();
    if (!path) return;
    const auto cell = brushTable->cellForRowAtIndexPath(*path);
    // Having no cell, or a cell whose frame misses the table's bounds, counts as hidden.
    if (cell && cell->frame().intersects(brushTable->bounds())) return;
    brushTable->scrollToRowAtIndexPath(*path, ui::TableViewScrollPosition::Middle, false);
}

void WDBrushesController::tableViewMoveRowAtIndexPathToIndexPath(ui::TableView&,
                                                                 const ui::IndexPath& from,
                                                                 const ui::IndexPath& to) {
    // Same-place moves and negative rows are ignored. The table has already moved the row on
    // screen.
    if (from == to || from.row() < 0 || to.row() < 0) return;
    // Taken out at its place and put in at the place of the brush whose row
    // it takes: before it when moved up, after it when moved down, the
    // brushes without rows keeping theirs.
    const auto source = brushIndexOfRow(uint64_t(from.row()));
    const auto target = brushIndexOfRow(uint64_t(to.row()));
    // If either row has no brush index, the state is left as it is.
    if (source && target) WDActiveState::sharedInstance().moveBrushAtIndex(*source, *target);
}

int64_t WDBrushesController::tableViewNumberOfRowsInSection(ui::TableView&, int64_t) {
    // The section is ignored; the table has one section of shown brushes.
    return int64_t(shownBrushIndices().size());
}

std::shared_ptr<ui::TableViewCell>
WDBrushesController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                    const ui::IndexPath& path) {
    // A reused cell comes first; otherwise one is loaded from "BrushCell" through the brushCell
    // outlet.
    auto cell = std::dynamic_pointer_cast<WDBrushCell>(
        table.dequeueReusableCellWithIdentifier(WDBrushCell::kReuseIdentifier));
    if (!cell) cell = InterfaceFile::loadCell("BrushCell", *this, &WDBrushesController::brushCell);
    // With no file and no reusable cell, the row gets no cell.
    if (!cell) return nullptr;
    const auto index = path.row() >= 0 ? brushIndexOfRow(uint64_t(path.row())) : std::nullopt;
    // A row with no brush index gets a cell with no brush.
    cell->setBrush(index ? WDActiveState::sharedInstance().brushAtIndex(*index) : nullptr);
    // The cell is given its table as a shared pointer taken from the table itself.
    cell->setTable(std::static_pointer_cast<ui::TableView>(table.shared_from_this()));
    return cell;
}

void WDBrushesController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) {
    // Only makes the brush active. The selection comes back through WDActiveBrushDidChange.
    if (const auto index = path.row() >= 0 ? brushIndexOfRow(uint64_t(path.row())) : std::nullopt)
        WDActiveState::sharedInstance().selectBrushAtIndex(*index);
}

void WDBrushesController::tableViewAccessoryButtonTappedForRowWithIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    const auto index = path.row() >= 0 ? brushIndexOfRow(uint64_t(path.row())) : std::nullopt;
    if (!index) return;
    auto& state = WDActiveState::sharedInstance();
    // The edited brush is made active first, so the list selects its row when the editor is
    // popped.
    state.selectBrushAtIndex(*index);
    auto editor = std::make_shared<WDBrushController>();
    editor->setBrush(state.brushAtIndex(*index));
    // Without a navigation controller, the editor is made but never shown.
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}
