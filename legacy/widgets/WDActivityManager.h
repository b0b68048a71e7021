#pragma once

// The ordered list of transfers: it announces every change, keeps the
// device awake while any transfer runs (each one a holder of the sleep
// timer) and feeds the transfer table.

#include "legacy/widgets/WDActivity.h"
#include "platform/sys/Object.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Posted by the manager with the transfer under "activity" and its place
// under "index".
inline constexpr const char* WDActivityAddedNotification = "WDActivityAddedNotification";
inline constexpr const char* WDActivityRemovedNotification = "WDActivityRemovedNotification";
inline constexpr const char* WDActivityProgressChangedNotification =
    "WDActivityProgressChangedNotification";

class WDActivityManager : public sys::Object, public ui::TableViewDataSource {
public:
    static constexpr int64_t kLabelTag = 1;
    static constexpr int64_t kProgressTag = 2;

    ~WDActivityManager() override;

    [[nodiscard]] const std::vector<std::shared_ptr<WDActivity>>& activities() const {
        return activities_;
    }
    void setActivities(std::vector<std::shared_ptr<WDActivity>> activities) {
        activities_ = std::move(activities);
    }
    [[nodiscard]] size_t count() const { return activities_.size(); }

    void addActivity(const std::shared_ptr<WDActivity>& activity);
    void removeActivity(const std::shared_ptr<WDActivity>& activity);
    // Nothing for a path that names no listed transfer.
    void removeActivityWithFilepath(const std::string& path);
    void updateProgressForFilepath(const std::string& path, float progress);
    [[nodiscard]] std::shared_ptr<WDActivity> activityWithFilepath(const std::string& path) const;
    [[nodiscard]] std::optional<size_t> indexOfActivity(const WDActivity& activity) const;

    int64_t tableViewNumberOfRowsInSection(ui::TableView& table, int64_t section) override;
    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override;
    // A plain cell with the title label (tag 1) in its content view.
    [[nodiscard]] static std::shared_ptr<ui::TableViewCell>
    freshCellWithIdentifier(const std::string& identifier);

    [[nodiscard]] std::string className() const override { return "WDActivityManager"; }
    [[nodiscard]] std::string description() const override;

private:
    void post(const char* name, const std::shared_ptr<WDActivity>& activity, size_t index);

    std::vector<std::shared_ptr<WDActivity>> activities_;
};
