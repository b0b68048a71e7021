#pragma once

// The shape tool's full-screen chooser: a row of class buttons ("Stickers",
// "Shapes") over a grid of the chosen class's pictures. The classes and
// pictures come from the shape brush's generator. Choosing a picture tells
// the main screen the class and the index, records the kind in the shared
// shape record (0 for a sticker, 1 + the index for a shape) and closes.

#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PXCanvasViewController;
namespace ui {
class Button;
class ScrollView;
} // namespace ui

class PXShapesViewController : public ui::ViewController,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate {
public:
    static constexpr const char* kCellID = "ShapeCellID";
    static constexpr double kSpacing = 5;

    PXShapesViewController();

    [[nodiscard]] std::shared_ptr<PXCanvasViewController> controller() const {
        return controller_.lock();
    }
    void setController(std::weak_ptr<PXCanvasViewController> c) { controller_ = std::move(c); }

    void viewDidLoad() override;
    void clickDone();
    // Shows that button's class in the grid.
    void selectedClass(ui::Button& button);
    // What a tap on the picture at the row does.
    void choosePictureAtRow(int64_t row);

    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& shapesCollectionView() const {
        return grid_;
    }
    [[nodiscard]] const std::shared_ptr<ui::Button>& selectedClassBtn() const {
        return selectedClassBtn_;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<ui::Button>>& classTypeBtns() const {
        return classTypeBtns_;
    }
    [[nodiscard]] const std::shared_ptr<ui::ScrollView>& classRow() const { return scrollView_; }
    [[nodiscard]] const ui::ViewPtr& classSelectIndicator() const { return indicator_; }
    [[nodiscard]] const std::vector<std::string>& cellNames() const { return cellArray_; }

    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                         const ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& list,
                                                const ui::IndexPath& indexPath) override;

private:
    std::weak_ptr<PXCanvasViewController> controller_;
    std::shared_ptr<ui::CollectionView> grid_;
    std::shared_ptr<ui::Button> selectedClassBtn_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    ui::ViewPtr indicator_;
    std::vector<std::vector<std::string>> allClasses_;
    std::vector<std::string> cellArray_;
    std::vector<std::shared_ptr<ui::Button>> classTypeBtns_;
};
