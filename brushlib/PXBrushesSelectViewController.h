/*
 * Declares a controller that is its own list's data source and delegate. It owns its collection
 * view and holds its owner only weakly, so an open chooser never keeps the owner alive.
 */
#pragma once

// A plain list of brushes, numbered from 1; a choice is reported to the
// owner with loadBrushPreview and closes the list.

#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class PXBrushChooserOwner;
class WDBrush;

class PXBrushesSelectViewController : public ui::ViewController,
                                      public ui::CollectionViewDataSource,
                                      public ui::CollectionViewDelegate {
public:
    using Brushes = std::vector<std::shared_ptr<WDBrush>>;

    PXBrushesSelectViewController();
    ~PXBrushesSelectViewController() override;

    // Empty once the owner is gone; a choice then reports to nobody.
    [[nodiscard]] std::shared_ptr<PXBrushChooserOwner> rootController() const {
        return rootController_.lock();
    }
    void setRootController(std::weak_ptr<PXBrushChooserOwner> owner) {
        rootController_ = std::move(owner);
    }
    [[nodiscard]] const Brushes& brushes() const { return brushes_; }
    // Nothing here reloads the list: brushes set after the view has loaded are not shown until
    // something reloads it.
    void setBrushes(Brushes brushes) { brushes_ = std::move(brushes); }
    [[nodiscard]] const std::string& toolTitle() const { return toolTitle_; }
    // Used for both the controller's title and the navigation item's title when the view loads.
    void setToolTitle(std::string title) { toolTitle_ = std::move(title); }

    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& collectionView() const {
        return collectionView_;
    }

    void loadView() override;

    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;

private:
    std::weak_ptr<PXBrushChooserOwner> rootController_;
    Brushes brushes_;
    std::string toolTitle_;
    // Made by loadView; null until the view has loaded.
    std::shared_ptr<ui::CollectionView> collectionView_;
};
