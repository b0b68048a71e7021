#pragma once

// The list chooser: one vertical list of brushes, for erasers (tool type
// 1), smudge tools (2) and assist tools (3); for painting brushes (0) it
// shows one group at a time with four group buttons below. A choice makes
// the brush the current one of the chooser's tool type, is reported to the
// owner with loadBrushPreview and closes the chooser, as does "Cancel".
//
// Made with std::make_shared, set up with the setters, then shown inside a
// navigation controller of its own.

#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PXBrushChooserOwner;
class WDBrush;
namespace ui {
class Button;
}

class PXBrushesViewController : public ui::ViewController,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate {
public:
    using Brushes = std::vector<std::shared_ptr<WDBrush>>;
    static constexpr double kGroupBarHeight = 50;

    PXBrushesViewController();
    ~PXBrushesViewController() override;

    [[nodiscard]] std::shared_ptr<PXBrushChooserOwner> rootController() const {
        return rootController_.lock();
    }
    void setRootController(std::weak_ptr<PXBrushChooserOwner> owner) {
        rootController_ = std::move(owner);
    }
    [[nodiscard]] int32_t toolType() const { return toolType_; }
    void setToolType(int32_t type) { toolType_ = type; }
    [[nodiscard]] const std::shared_ptr<WDBrush>& currentBrush() const { return currentBrush_; }
    void setCurrentBrush(std::shared_ptr<WDBrush> brush) { currentBrush_ = std::move(brush); }
    [[nodiscard]] const Brushes& brushes() const { return brushes_; }
    void setBrushes(Brushes brushes) { brushes_ = std::move(brushes); }
    [[nodiscard]] const std::string& toolTitle() const { return toolTitle_; }
    void setToolTitle(std::string title) { toolTitle_ = std::move(title); }

    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& brushesCollectionView() const {
        return brushesCollectionView_;
    }
    // The group buttons "Writings", "Watercolors", "Airs", "Textures"
    // (tool type 0 only; none otherwise).
    [[nodiscard]] std::vector<std::shared_ptr<ui::Button>> groupButtons() const;

    // Shows the group of the button's tag (2, 1, 3 or 4); other tags do
    // nothing.
    void clickBrushType(ui::Button& button);
    void clickClose();

    void loadView() override;

    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;

private:
    // The list for the tool type and the row of the current brush in it.
    int64_t chooseListAndStartingRow(bool& keepsGroupBar);
    void buildGroupBar(ui::View& root, double width, double height, double barHeight,
                       double bottomInset);

    std::shared_ptr<ui::Button> writing_, watercolor_, powder_, pattern_;
    Brushes brushes_;
    int32_t toolType_ = 0;
    std::weak_ptr<PXBrushChooserOwner> rootController_;
    std::shared_ptr<WDBrush> currentBrush_;
    std::string toolTitle_;
    std::shared_ptr<ui::CollectionView> brushesCollectionView_;
};
