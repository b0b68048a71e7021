#pragma once

// The older brush list: every brush of the active state in list order, one
// row each with a stroke preview and the size, the active brush's row
// selected. Add, duplicate and delete go to the active state, whose
// notifications the list follows while it is on screen; the edit button of
// a row opens the brush editor.

#include "legacy/WDBrushCell.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class WDPanelDismissDelegate;

class WDBrushesController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public WDAccessoryButtonDelegate {
public:
    static constexpr gfx::Size kSize{320, 600};
    static constexpr double kRowHeight = 100;

    WDBrushesController();

    void addBrush();
    void duplicateBrush();
    void deleteBrush();
    void done();
    void selectActiveBrush();
    [[nodiscard]] bool deleteEnabled();

    [[nodiscard]] std::shared_ptr<WDPanelDismissDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<WDPanelDismissDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    int64_t tableViewNumberOfRowsInSection(ui::TableView& table, int64_t section) override;
    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewAccessoryButtonTappedForRowWithIndexPath(ui::TableView& table,
                                                           const ui::IndexPath& path) override;
    bool tableViewCanMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return true;
    }
    void tableViewMoveRowAtIndexPathToIndexPath(ui::TableView& table, const ui::IndexPath& from,
                                                const ui::IndexPath& to) override;

    std::shared_ptr<ui::TableView> brushTable;

private:
    // A row inserted or deleted at the notification's "index".
    void brushListChanged(const sys::Notification& notification, bool added);
    void scrollToSelectedRowIfNotVisible();
    void enableDeleteButton();

    std::weak_ptr<WDPanelDismissDelegate> delegate_;
    std::vector<sys::NotificationCenter::Observation> observations_;
};
