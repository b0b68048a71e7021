#pragma once

// The "Accessories" list: the kinds of stylus the stylus manager offers
// (none, with pressure simulated, and the pressure pen), one section each.
// Choosing a row makes that kind the stylus mode. Rows refresh when a pen
// connects or disconnects.

#include "platform/sys/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class WDStylusController : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 60;
    static constexpr double kWidth = 320;

    WDStylusController();

    void loadView() override;
    void viewDidLoad() override;
    // The table starts under the navigation bar that covers the view's top.
    void viewWillLayoutSubviews() override;
    // Dismisses the list (the phone's Done button).
    void done();

    int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    int64_t tableViewNumberOfRowsInSection(ui::TableView& table, int64_t section) override;
    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    std::shared_ptr<ui::TableView> stylusTable;

private:
    void reload();

    std::vector<sys::NotificationCenter::Observation> observations_;
};
