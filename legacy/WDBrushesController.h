#pragma once

// The older brush list: every brush of the active state the older screen
// can paint with (BrushListRows.h), in list order, one row each with a
// stroke preview and the size, the active brush's row selected. Add, duplicate and delete go to the
// active state, whose notifications the list follows while it is on screen; the edit button of a
// row opens the brush editor.

#include "legacy/WDBrushCell.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class WDBar;
class WDBarSlider;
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
    // The active brush's size, from the phone's bar slider or a step of one
    // pixel down or up; the slider follows.
    void takeBrushSizeFrom(WDBarSlider& slider);
    void decrementBrushSize();
    void incrementBrushSize();
    // The phone's bars: commands at the top, size and dismiss at the bottom.
    [[nodiscard]] const std::shared_ptr<WDBar>& topBar() const { return topBar_; }
    [[nodiscard]] const std::shared_ptr<WDBar>& bottomBar() const { return bottomBar_; }
    [[nodiscard]] const std::shared_ptr<WDBarSlider>& sizeSlider() const { return sizeSlider_; }
    void configureForOrientation(ui::InterfaceOrientation orientation);
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                   double duration) override;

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

    // Outlets of the interface files "Brushes" and "BrushCell"; the cell
    // outlet is filled while a row's file loads and emptied at once.
    std::shared_ptr<ui::TableView> brushTable;
    std::shared_ptr<WDBrushCell> brushCell;

private:
    std::shared_ptr<WDBar> topBar_, bottomBar_;
    std::shared_ptr<WDBarSlider> sizeSlider_;

    // A row inserted or deleted at the notification's "index".
    void brushListChanged(const sys::Notification& notification, bool added);
    void scrollToSelectedRowIfNotVisible();
    void enableDeleteButton();
    void setUpPhoneBars();
    // The slider shows the active brush's size.
    void updateSizeSlider();

    std::weak_ptr<WDPanelDismissDelegate> delegate_;
    std::vector<sys::NotificationCenter::Observation> observations_;
};
