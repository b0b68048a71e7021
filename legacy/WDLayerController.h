#pragma once

// The older layer panel: the painting's layers, the top layer in the top
// row (row r shows index count − 1 − r). Picking a row activates its layer;
// every other command becomes a change record handed to changeDocument
// (duplication is asked of the painting, which records itself). The panel
// follows the painting only through its notifications.

#include "legacy/WDLayerCell.h"
#include "legacy/widgets/WDActionSheet.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class WDBar;
class WDBarItem;
class WDBlendModePicker;
class WDColorSlider;
class WDPainting;
class WDPanelDismissDelegate;
namespace ui {
class BarButtonItem;
class Label;
} // namespace ui

class WDLayerController : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public WDLayerCellDelegate,
                          public WDActionSheetDelegate {
public:
    static constexpr gfx::Size kSize{400, 640};

    WDLayerController();
    ~WDLayerController() override;

    [[nodiscard]] std::shared_ptr<WDPainting> painting() const { return painting_.lock(); }
    void setPainting(const std::shared_ptr<WDPainting>& painting);
    [[nodiscard]] std::shared_ptr<WDPanelDismissDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<WDPanelDismissDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The row of a layer index and the layer index of a row: count − 1 − i;
    // none outside the list.
    [[nodiscard]] std::optional<uint64_t> flipIndex(uint64_t index) const;
    [[nodiscard]] double rowHeight() const;

    void addLayer();
    void duplicateLayer();
    void deleteLayer();
    void mergeLayerDown();
    void undo();
    void redo();
    void done();
    // The table's report of a row dragged from one place to another.
    void moveRow(int64_t from, int64_t to);

    void opacitySliderMoved(WDColorSlider& slider);
    void takeOpacityFrom(WDColorSlider& slider);
    void updateOpacity();
    void takeBlendModeFrom(WDBlendModePicker& picker);
    void setBlendModeForLayer(int32_t mode, const std::shared_ptr<WDLayer>& layer);
    void updateBlendMode();
    void editBlendModeForLayer(const std::shared_ptr<WDLayer>& layer) override;

    void enableLayerButtons();
    void selectActiveLayer();
    void updateCellIndices();
    [[nodiscard]] bool isVisible();
    // "%d%%" of the opacity × 100, halves away from zero.
    [[nodiscard]] static std::string opacityText(float opacity);

    [[nodiscard]] const std::shared_ptr<ui::BarButtonItem>& addItem() const { return add_; }
    [[nodiscard]] const std::shared_ptr<ui::BarButtonItem>& duplicateItem() const {
        return duplicate_;
    }
    [[nodiscard]] const std::shared_ptr<ui::BarButtonItem>& deleteItem() const { return delete_; }
    [[nodiscard]] const std::shared_ptr<ui::BarButtonItem>& mergeItem() const { return merge_; }

    // The phone's bars: delete, duplicate and add at the top; merge, undo,
    // redo and dismiss at the bottom. None on a tablet.
    [[nodiscard]] std::shared_ptr<WDBar> topBar();
    [[nodiscard]] std::shared_ptr<WDBar> bottomBar();
    struct PhoneItems {
        std::shared_ptr<WDBarItem> remove, duplicate, add, merge, undo, redo;
    };
    [[nodiscard]] const PhoneItems& phoneItems() const { return phoneItems_; }
    // The bars, the table and the opacity bar placed for the orientation.
    void configureForOrientation(ui::InterfaceOrientation orientation);
    // The undo and redo items follow what the painting can undo and redo.
    void undoStatusDidChange();
    // The phone's sheet of blend modes, while it is shown.
    [[nodiscard]] const std::shared_ptr<WDActionSheet>& blendModeSheet() const {
        return blendModeSheet_;
    }
    void actionSheetDismissed(WDActionSheet& sheet) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                   double duration) override;

    int64_t tableViewNumberOfRowsInSection(ui::TableView& table, int64_t section) override;
    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    bool tableViewCanMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return true;
    }
    void tableViewMoveRowAtIndexPathToIndexPath(ui::TableView& table, const ui::IndexPath& from,
                                                const ui::IndexPath& to) override;

    // Outlets.
    std::shared_ptr<ui::TableView> layerTable;
    std::shared_ptr<WDColorSlider> opacitySlider;
    std::shared_ptr<ui::Label> opacityLabel;
    std::shared_ptr<WDBlendModePicker> blendModePicker;
    // Filled while a row is loaded from its file, taken and emptied at once.
    std::shared_ptr<WDLayerCell> layerCell;

private:
    void observePainting();
    void setUpPhoneBars();
    void updateRowHeight();
    [[nodiscard]] std::shared_ptr<WDLayerCell> rowOfLayer(const sys::Notification& notification);
    void layerAdded(const sys::Notification& notification);
    void layerDeleted(const sys::Notification& notification);
    void scheduleSelectActiveLayer();
    void scrollToSelectedRowIfNotVisible();
    void layerThumbnailChanged(const sys::Notification& notification);

    std::weak_ptr<WDPainting> painting_;
    std::weak_ptr<WDPanelDismissDelegate> delegate_;
    std::shared_ptr<ui::BarButtonItem> add_, duplicate_, delete_, merge_;
    std::shared_ptr<WDBar> topBar_, bottomBar_;
    PhoneItems phoneItems_;
    std::shared_ptr<WDActionSheet> blendModeSheet_;
    std::set<std::shared_ptr<WDLayerCell>> dirtyThumbnails_;
    // Set while a row dragged in the table is recorded: the table already
    // shows the new order.
    bool movingRow_ = false;
    std::vector<sys::NotificationCenter::Observation> observations_;
};
