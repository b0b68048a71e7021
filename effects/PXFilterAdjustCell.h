#pragma once

// One row of the effect panel: the adjustment's label, and beside it a
// slider for a slider adjustment (type 0) or a scrolling line of round
// chips, one per choice, for a choice list (type 1). A row writes each new
// value through its adjustment at once and then tells its delegate on a
// later turn of the main queue. Other types show the label only.

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

#include <memory>

class AdjustCellDelegate;
class FilterAdjust;

class PXFilterAdjustCell : public ui::View,
                           public ui::CollectionViewDataSource,
                           public ui::CollectionViewDelegate {
public:
    static constexpr int64_t kSelectionViewTag = 1;

    explicit PXFilterAdjustCell(const gfx::Rect& frame = {});

    [[nodiscard]] double labelLength() const { return labelLength_; }
    // The label becomes the width plus 10 points of margin.
    void setLabelLength(double labelLength);
    [[nodiscard]] const std::shared_ptr<FilterAdjust>& adjust() const { return adjust_; }
    void setAdjust(const std::shared_ptr<FilterAdjust>& adjust);
    [[nodiscard]] std::shared_ptr<AdjustCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AdjustCellDelegate>& delegate) { delegate_ = delegate; }

    [[nodiscard]] const std::shared_ptr<ui::Label>& adjustLabel() const { return adjustLabel_; }
    // nullptr unless the adjustment is a slider.
    [[nodiscard]] const std::shared_ptr<ui::Slider>& slider() const { return slider_; }
    // nullptr unless the adjustment is a choice list.
    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& selectionView() const {
        return selectionView_;
    }

    // Slider actions: the value is written, then the delegate is told.
    void adjustValueChange(const ui::Slider& slider);
    void adjustValueDidChanged(const ui::Slider& slider);

    // The choice list: one chip per choice; choosing writes the choice.
    int64_t numberOfSectionsInCollectionView(ui::CollectionView& view) override;
    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView& view,
                                                 int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                         const ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& view,
                                                const ui::IndexPath& indexPath) override;

private:
    [[nodiscard]] gfx::Rect besideLabel() const;
    void writeValue(const ui::Slider& slider) const;
    void tellChanged(bool finished) const;
    void showSlider();
    void showChoices();
    void removeSlider();
    void removeSelectionView();

    double labelLength_ = 0;
    std::shared_ptr<FilterAdjust> adjust_;
    std::weak_ptr<AdjustCellDelegate> delegate_;
    std::shared_ptr<ui::Label> adjustLabel_;
    std::shared_ptr<ui::Slider> slider_;
    std::shared_ptr<ui::CollectionView> selectionView_;
};
