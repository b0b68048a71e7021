/*
 * Shows the activity manager's transfers in a plain table and keeps the table in step with the
 * manager's notifications. The manager is the table's data source, so it supplies the row counts
 * and cells. This controller only inserts, deletes or refreshes the row at the index each
 * notification carries. Each handler returns early until loadView has made the table.
 */
#include "legacy/widgets/WDActivityController.h"

#include "base/DeviceTests.h"
#include "legacy/BarInsets.h"
#include "legacy/widgets/WDActivityManager.h"
#include "legacy/widgets/WDProgressView.h"
#include "platform/sys/Localized.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace {

// The row a notification names. It is empty when "index" is absent or negative, and a handler then
// changes no row.
std::optional<int64_t> indexIn(const sys::Notification& note) {
    const auto index = note.userInfo().get("index").int64Value();
    if (!index || *index < 0) return std::nullopt;
    return index;
}

} // namespace

WDActivityController::WDActivityController() { setTitle(sys::localized("Activity")); }

void WDActivityController::viewWillLayoutSubviews() {
    if (!table_) return;
    const gfx::EdgeInsets insets = barInsets(*this);
    // Resetting only on a change keeps ordinary layout passes from scrolling the table back to the
    // top. An offset of -top puts the first row just under the bar.
    if (table_->contentInset().top != insets.top ||
        table_->contentInset().bottom != insets.bottom) {
        table_->setContentInset(insets);
        table_->setContentOffset({0, -insets.top});
    }
}

void WDActivityController::loadView() {
    table_ =
        std::make_shared<ui::TableView>(gfx::Rect{{0, 0}, kTableSize}, ui::TableViewStyle::Plain);
    setView(table_);
    // shared_from_this needs the controller to be owned by a shared_ptr before its view loads.
    table_->setDelegate(std::static_pointer_cast<WDActivityController>(shared_from_this()));
    if (auto manager = activityManager()) table_->setDataSource(manager);
    setPreferredContentSize(kTableSize);
    if (isPhoneIdiom()) {
        // With a weak capture, the button's action does not hold the controller alive. Once the
        // controller is gone, a tap does nothing.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        navigationItem().setRightBarButtonItem(
            ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Done, [weak](auto&) {
                if (auto self = std::static_pointer_cast<WDActivityController>(weak.lock()))
                    self->done();
            }));
    }
}

void WDActivityController::setActivityManager(const std::shared_ptr<WDActivityManager>& manager) {
    activityManager_ = manager;
    if (table_) table_->setDataSource(manager);
    // Only notifications whose sender is this manager are heard. A null manager leaves none.
    observations_.clear();
    if (!manager) return;
    auto& centre = sys::NotificationCenter::defaultCenter();
    observations_.push_back(centre.observe(WDActivityAddedNotification, manager.get(),
                                           [this](const auto& note) { activityAdded(note); }));
    observations_.push_back(centre.observe(WDActivityRemovedNotification, manager.get(),
                                           [this](const auto& note) { activityRemoved(note); }));
    observations_.push_back(
        centre.observe(WDActivityProgressChangedNotification, manager.get(),
                       [this](const auto& note) { activityProgressChanged(note); }));
}

void WDActivityController::activityAdded(const sys::Notification& note) {
    const auto index = indexIn(note);
    if (!table_ || !index) return;
    // The manager has already appended the transfer when it posts, so the data source's count
    // already includes the new row. For example, a third transfer arrives as index 2, and the
    // table goes from 2 rows to 3.
    table_->beginUpdates();
    table_->insertRowsAtIndexPaths({ui::IndexPath::forRow(*index)},
                                   ui::TableViewRowAnimation::Fade);
    table_->endUpdates();
}

void WDActivityController::activityRemoved(const sys::Notification& note) {
    const auto index = indexIn(note);
    if (!table_ || !index) return;
    table_->beginUpdates();
    table_->deleteRowsAtIndexPaths({ui::IndexPath::forRow(*index)},
                                   ui::TableViewRowAnimation::Fade);
    table_->endUpdates();
}

void WDActivityController::activityProgressChanged(const sys::Notification& note) {
    const auto index = indexIn(note);
    auto activity = note.userInfo().get("activity").objectAs<WDActivity>();
    if (!table_ || !index || !activity) return;
    // Only a row the table has a cell for is touched. Other rows get the progress when their cell
    // is next built. Import rows carry a spinner and no progress view, so the cast fails and
    // nothing changes.
    auto cell = table_->cellForRowAtIndexPath(ui::IndexPath::forRow(*index));
    if (!cell) return;
    if (auto progress = std::dynamic_pointer_cast<WDProgressView>(
            cell->viewWithTag(WDActivityManager::kProgressTag)))
        progress->setProgress(activity->progress());
}

void WDActivityController::done() { dismissViewControllerAnimated(true); }

void WDActivityController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                            const ui::IndexPath& ip) {
    // Rows are not for choosing.
    table.deselectRowAtIndexPath(ip, false);
}
