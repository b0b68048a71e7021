#pragma once

// The paged brush chooser: for painting brushes (tool type 0) one page per
// brush group ("Writings", "Watercolors", "Airs", "Textures") with a bar of
// group buttons at the bottom; for any other tool type one page of that
// tool type's brushes. A choice makes the brush the active state's current
// one for its tool type, is reported to the owner with didSelectBrush and
// closes the chooser, as does "Cancel".
//
// Made with std::make_shared, set up with the setters, then shown inside a
// navigation controller of its own.

#include "brushlib/PXBrushCellDelegate.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PXBrushChooserOwner;
class PXBrushToolCell;
namespace ui {
class Button;
}

class PXMBrushViewController : public ui::ViewController,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate,
                               public PXBrushCellDelegate {
public:
    static constexpr double kGroupBarHeight = 50;

    PXMBrushViewController();
    ~PXMBrushViewController() override;

    [[nodiscard]] std::shared_ptr<PXBrushChooserOwner> rootController() const {
        return rootController_.lock();
    }
    void setRootController(std::weak_ptr<PXBrushChooserOwner> owner) {
        rootController_ = std::move(owner);
    }
    [[nodiscard]] int32_t toolType() const { return toolType_; }
    void setToolType(int32_t type) { toolType_ = type; }
    [[nodiscard]] const std::string& toolTitle() const { return toolTitle_; }
    void setToolTitle(std::string title) { toolTitle_ = std::move(title); }

    // The group buttons in bar order (tool type 0 only).
    [[nodiscard]] const std::vector<std::shared_ptr<ui::Button>>& typeBtns() const {
        return typeBtns_;
    }
    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& brushTypesCollectionView() const {
        return brushTypesCollectionView_;
    }
    // The page of a row while it is on screen.
    [[nodiscard]] std::shared_ptr<PXBrushToolCell> pageAtIndex(int64_t index);

    // Selects the group button and scrolls its page into view.
    void clickBrushType(ui::Button& button);
    // Pops the chooser, or dismisses it when it is its navigation
    // controller's first (or it has none).
    void clickClose();

    // --- ViewController ---
    void loadView() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    // --- The page view ---
    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;

    // --- PXBrushCellDelegate ---
    void didSelectWithBrush(const std::shared_ptr<WDBrush>& brush) override;

private:
    void buildGroupBar(ui::View& root);
    // Places the pages and the group bar for the view's size.
    void layOutForSize(gfx::Size size);
    void selectOnlyButton(const ui::Button* button);
    [[nodiscard]] int64_t indexOfSelectedButton() const;
    void scrollPageToSelect(int64_t index);

    std::vector<std::shared_ptr<ui::Button>> typeBtns_;
    int32_t toolType_ = 0;
    std::string toolTitle_;
    std::weak_ptr<PXBrushChooserOwner> rootController_;
    std::shared_ptr<ui::CollectionView> brushTypesCollectionView_;
    std::shared_ptr<ui::View> groupBar_;
    gfx::Size laidOutSize_;
};
