#pragma once

// A picker of eight sample photos as a grid of tall tiles with shadows.
// When it opens the tiles slide up into place one after another; touching
// a photo hands it to the main screen and returns there. It takes part in
// the shared-view transition that pushes and pops it: the tile of the
// shared photo travels, and its picture shows once the transition ends.

#include "platform/ui/CollectionView.h"
#include "platform/ui/SharedViewTransition.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class PXCanvasViewController;
namespace ui {
class Button;
}

class GalleryViewController : public ui::ViewController,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegate,
                              public ui::SharedViewTransitionParticipant {
public:
    static constexpr gfx::Size kTileSize{120, 200};
    static constexpr double kTop = 50;
    static constexpr double kSlideDuration = 0.3;
    static constexpr const char* kCellIdentifier = "photoCellID";

    [[nodiscard]] std::shared_ptr<PXCanvasViewController> controller() const {
        return controller_.lock();
    }
    void setController(const std::shared_ptr<PXCanvasViewController>& controller) {
        controller_ = controller;
    }
    [[nodiscard]] int64_t shareIndex() const { return shareIndex_; }
    void setShareIndex(int64_t index) { shareIndex_ = index; }
    [[nodiscard]] const std::vector<std::string>& photoNames() const { return photoNames_; }
    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& photosCollectionView() const {
        return photosCollectionView_;
    }
    [[nodiscard]] const std::shared_ptr<ui::Button>& reloadButton() const { return reloadButton_; }
    [[nodiscard]] bool transitionDone() const { return transitionDone_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void clickToReload();
    void loadPhotos();

    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView& list,
                                                 int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                         const ui::IndexPath& ip) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& list,
                                                const ui::IndexPath& ip) override;

    ui::ViewPtr viewForSharedViewTransition() override;
    void sharedViewTransitionDidEnd() override;

private:
    std::weak_ptr<PXCanvasViewController> controller_;
    int64_t shareIndex_ = 0;
    std::vector<std::string> photoNames_;
    std::shared_ptr<ui::CollectionView> photosCollectionView_;
    std::shared_ptr<ui::Button> reloadButton_;
    bool transitionDone_ = false;
};
