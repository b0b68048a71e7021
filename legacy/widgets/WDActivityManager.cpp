/*
 * Keeps transfers in the order they were added and reports each addition, removal and progress
 * change through the default notification centre, with the transfer and its index. A listed
 * transfer holds the sleep timer off, keyed by its own pointer, from addActivity until
 * removeActivity or the manager's destruction. As the table's data source, it builds one row per
 * transfer in list order. post calls shared_from_this, so the manager must be owned by a
 * shared_ptr.
 */
#include "legacy/widgets/WDActivityManager.h"

#include "base/ViewAdditions.h"
#include "legacy/WDSleepTimer.h"
#include "legacy/widgets/WDProgressView.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"

#include <algorithm>

WDActivityManager::~WDActivityManager() {
    // Transfers still listed no longer keep the device awake.
    for (const auto& activity : activities_)
        WDSleepTimer::sharedInstance().enableTimer(activity.get());
}

void WDActivityManager::post(const char* name, const std::shared_ptr<WDActivity>& activity,
                             size_t index) {
    sys::Dictionary info;
    info.set("activity", sys::Value(activity));
    // The index is the transfer's place in the list after the change. For an addition that is the
    // new last place; for a removal, the place it left.
    info.set("index", sys::Value(uint64_t(index)));
    sys::NotificationCenter::defaultCenter().post(
        sys::Notification(name, this, std::move(info), sys::Value(shared_from_this())));
}

void WDActivityManager::addActivity(const std::shared_ptr<WDActivity>& activity) {
    if (!activity) return;
    // Always appended, so the new index is size - 1. Adding the same transfer twice lists it
    // twice.
    activities_.push_back(activity);
    WDSleepTimer::sharedInstance().disableTimer(activity.get());
    post(WDActivityAddedNotification, activity, activities_.size() - 1);
}

void WDActivityManager::removeActivity(const std::shared_ptr<WDActivity>& activity) {
    if (!activity) return;
    // Found by identity, not by path. A transfer that is not listed is ignored.
    const auto index = indexOfActivity(*activity);
    if (!index) return;
    // This copy keeps the transfer alive past the erase. The caller's reference may be the very
    // element erased, such as an element of activities().
    std::shared_ptr<WDActivity> keep = activity;
    WDSleepTimer::sharedInstance().enableTimer(activity.get());
    activities_.erase(activities_.begin() + std::ptrdiff_t(*index));
    post(WDActivityRemovedNotification, keep, *index);
}

void WDActivityManager::removeActivityWithFilepath(const std::string& path) {
    if (auto activity = activityWithFilepath(path)) removeActivity(activity);
}

void WDActivityManager::updateProgressForFilepath(const std::string& path, float progress) {
    auto activity = activityWithFilepath(path);
    if (!activity) return;
    // Only the first transfer with this path is changed, and the value is stored as given.
    activity->setProgress(progress);
    if (const auto index = indexOfActivity(*activity))
        post(WDActivityProgressChangedNotification, activity, *index);
}

std::shared_ptr<WDActivity> WDActivityManager::activityWithFilepath(const std::string& path) const {
    for (const auto& activity : activities_)
        if (activity->filePath() == path) return activity;
    return nullptr;
}

std::optional<size_t> WDActivityManager::indexOfActivity(const WDActivity& activity) const {
    for (size_t i = 0; i < activities_.size(); ++i)
        if (activities_[i].get() == &activity) return i;
    return std::nullopt;
}

// There is one section, and the section asked for is ignored.
int64_t WDActivityManager::tableViewNumberOfRowsInSection(ui::TableView&, int64_t) {
    return int64_t(count());
}

std::shared_ptr<ui::TableViewCell>
WDActivityManager::freshCellWithIdentifier(const std::string& identifier) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    const gfx::Rect content = cell->contentView()->bounds();
    // The first 42 points of the content view are left for the indicator centred at x 21. With a
    // 320-point content view, the label starts at 42 and is 268 wide, ending 10 points from the
    // right.
    const double x = content.minX() + 42;
    auto label = std::make_shared<ui::Label>(
        gfx::Rect{x, content.minY(), std::max(0.0, content.width() - 10 - x), content.height()});
    label->setTag(kLabelTag);
    label->setFont(gfx::Font::boldSystemFont(16));
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    cell->contentView()->addSubview(label);
    return cell;
}

std::shared_ptr<ui::TableViewCell>
WDActivityManager::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.row() < 0 || size_t(ip.row()) >= activities_.size()) return nullptr;
    const auto& activity = activities_[size_t(ip.row())];
    // Imports get a spinning indicator and their own reuse identifier, so a reused cell always
    // carries the right kind of indicator.
    const bool indeterminate = activity->type() == WDActivity::Import;
    const std::string identifier = indeterminate ? "indeterminateIdentifier" : "progressIdentifier";
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    // The indicator is built only for a fresh cell. The progress and the title below are set on
    // every call, fresh or reused.
    if (!cell) {
        cell = freshCellWithIdentifier(identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        const ui::ViewPtr& content = cell->contentView();
        const gfx::Point place{21, content->bounds().midY()};
        if (indeterminate) {
            auto spinner =
                std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Grey);
            content->addSubview(spinner);
            setSharpCenter(*spinner, place);
            spinner->startAnimating();
        } else {
            auto progress = WDProgressView::create({0, 0, 28, 28});
            progress->setTag(kProgressTag);
            content->addSubview(progress);
            setSharpCenter(*progress, place);
        }
    }
    if (auto progress = std::dynamic_pointer_cast<WDProgressView>(cell->viewWithTag(kProgressTag)))
        progress->setProgress(activity->progress());
    if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kLabelTag)))
        label->setText(activity->title());
    return cell;
}

std::string WDActivityManager::description() const {
    std::string list = "(";
    for (size_t i = 0; i < activities_.size(); ++i)
        list += (i ? ", " : "") + activities_[i]->description();
    return sys::Object::description() + ": " + list + ")";
}
