#pragma once

// One page of the paged brush chooser: a vertical list of one group's
// brushes, the current one tinted. Choosing a row marks that brush as the
// page's selected one and tells the delegate.

#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"

#include <memory>
#include <optional>
#include <vector>

class PXBrushCellDelegate;
class WDBrush;

class PXBrushToolCell : public ui::CollectionViewCell,
                        public ui::CollectionViewDataSource,
                        public ui::CollectionViewDelegate,
                        public ui::GestureRecognizerDelegate {
public:
    using Brushes = std::vector<std::shared_ptr<WDBrush>>;

    // The page with its list in place; the page is the list's data source
    // and delegate.
    static std::shared_ptr<PXBrushToolCell> create(const gfx::Rect& frame);
    explicit PXBrushToolCell(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& brushesCollectionView() const {
        return brushesCollectionView_;
    }
    [[nodiscard]] std::shared_ptr<PXBrushCellDelegate> brushDelegate() const {
        return brushDelegate_.lock();
    }
    void setBrushDelegate(std::weak_ptr<PXBrushCellDelegate> delegate) {
        brushDelegate_ = std::move(delegate);
    }
    [[nodiscard]] const std::optional<Brushes>& brushes() const { return brushes_; }
    // Reloads the list.
    void setBrushes(Brushes brushes);

    // Brings the first selected brush to the middle of the page, as far as
    // the list's length allows; nothing when none is selected.
    void scrollToSelect();

    int64_t numberOfSectionsInCollectionView(ui::CollectionView&) override;
    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    // The list takes only mostly vertical drags: sideways ones turn the
    // chooser's pages.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    void layoutSubviews() override;

private:
    // The list over the whole page, its rows as wide as the page's shorter
    // side and centred.
    void fitListTo(gfx::Size size);

    std::shared_ptr<ui::CollectionView> brushesCollectionView_;
    std::weak_ptr<PXBrushCellDelegate> brushDelegate_;
    std::optional<Brushes> brushes_;
};
