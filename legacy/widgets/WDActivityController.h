#pragma once

// The "Activity" table of the transfers: one row per transfer with its
// progress, rows fading in and out as transfers come and go.

#include "platform/sys/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class WDActivityManager;

class WDActivityController : public ui::ViewController, public ui::TableViewDelegate {
public:
    static constexpr gfx::Size kTableSize{320, 374};

    WDActivityController();

    [[nodiscard]] const std::shared_ptr<ui::TableView>& table() const { return table_; }
    [[nodiscard]] std::shared_ptr<WDActivityManager> activityManager() const {
        return activityManager_.lock();
    }
    // Held weakly; the table's rows and the notifications heard follow it.
    void setActivityManager(const std::shared_ptr<WDActivityManager>& manager);

    void activityAdded(const sys::Notification& note);
    void activityRemoved(const sys::Notification& note);
    void activityProgressChanged(const sys::Notification& note);
    void done();

    void loadView() override;
    // The rows start below a navigation bar that lies over the table.
    void viewWillLayoutSubviews() override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override;

private:
    std::shared_ptr<ui::TableView> table_;
    std::weak_ptr<WDActivityManager> activityManager_;
    std::vector<sys::NotificationCenter::Observation> observations_;
};
