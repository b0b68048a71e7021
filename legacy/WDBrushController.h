#pragma once

// The older brush editor: a live stroke preview of one brush, a picker of
// the five stamp generators and a table of the brush's parameters in
// groups. Every change goes straight into the brush; the preview follows
// the brush's notifications once per run-loop turn, at once for a replaced
// generator. A brush on a generator that is not a stamp class has no picker
// item, and opening the editor never replaces a brush's generator.

#include "platform/sys/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class WDBrush;
class WDBar;
class WDBarItem;
class WDPropertyCell;
class WDStampPicker;
class WDSnappingStrip;
namespace ui {
class ImageView;
}

class WDBrushController : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
public:
    static constexpr gfx::Size kSize{320, 560};

    WDBrushController();

    [[nodiscard]] std::shared_ptr<WDBrush> brush() const { return brush_.lock(); }
    void setBrush(const std::shared_ptr<WDBrush>& brush);

    void randomize();
    void previewDoubleTapped();
    void takeGeneratorFrom(WDSnappingStrip& picker);
    void enableRandomizeButton();
    void updatePreview();
    // The phone's back item: the list again. Its dismiss: the whole screen
    // goes.
    void goBack();
    void done();
    // The phone's bars and randomize item; none on a tablet.
    [[nodiscard]] const std::shared_ptr<WDBar>& topBar() const { return topBar_; }
    [[nodiscard]] const std::shared_ptr<WDBar>& bottomBar() const { return bottomBar_; }
    [[nodiscard]] const std::shared_ptr<WDBarItem>& randomizeItem() const { return randomize_; }
    void configureForOrientation(ui::InterfaceOrientation orientation);
    void viewWillAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                   double duration) override;
    // How many stroke previews the editor has rendered.
    [[nodiscard]] int previewsRendered() const { return previewsRendered_; }

    void loadView() override;
    void viewDidLoad() override;

    int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    int64_t tableViewNumberOfRowsInSection(ui::TableView& table, int64_t section) override;
    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table,
                                                            int64_t section) override;

    // Outlets of the interface files "Brush" and "PropertyCell" (or
    // "PropertyCell~iOS7"); the cell outlet is filled while a row's file
    // loads and emptied at once.
    std::shared_ptr<ui::TableView> propertyTable;
    std::shared_ptr<ui::ImageView> preview;
    std::shared_ptr<WDStampPicker> picker;
    std::shared_ptr<WDPropertyCell> propertyCell;

private:
    void brushChanged();
    void brushGeneratorChanged(const sys::Notification& notification);
    void brushGeneratorReplaced();
    void renderPreview();
    void selectGeneratorItem();
    void setUpPhoneBars();

    std::weak_ptr<WDBrush> brush_;
    std::vector<sys::NotificationCenter::Observation> observations_;
    int previewsRendered_ = 0;
    std::shared_ptr<WDBar> topBar_, bottomBar_;
    std::shared_ptr<WDBarItem> randomize_;
};
