#pragma once

#include "platform/ui/CellTouchTracker.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int64_t numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int64_t collectionViewNumberOfItemsInSection(CollectionView&, int64_t section) = 0;
    // Made with dequeueReusableCellWithReuseIdentifier.
    virtual std::shared_ptr<CollectionViewCell>
    collectionViewCellForItemAtIndexPath(CollectionView&, const IndexPath&) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool collectionViewShouldHighlightItemAtIndexPath(CollectionView&, const IndexPath&) {
        return true;
    }
    virtual void collectionViewDidHighlightItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void collectionViewDidUnhighlightItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) {
        return true;
    }
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    // A flow layout's size for one item; none keeps the layout's item size.
    virtual std::optional<gfx::Size>
    collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&,
                                               const IndexPath&) {
        return std::nullopt;
    }
};

// Where an item should end up when scrolled to.
enum CollectionViewScrollPosition : unsigned {
    CollectionViewScrollPositionNone = 0,
    CollectionViewScrollPositionTop = 1 << 0,
    CollectionViewScrollPositionCenteredVertically = 1 << 1,
    CollectionViewScrollPositionBottom = 1 << 2,
    CollectionViewScrollPositionLeft = 1 << 3,
    CollectionViewScrollPositionCenteredHorizontally = 1 << 4,
    CollectionViewScrollPositionRight = 1 << 5,
};

// A scrolling grid of cells placed by a layout. Only the cells in view exist;
// cells that leave the view wait in a queue per reuse identifier for the
// next item. A touched cell is highlighted; a tap selects it.
class CollectionView : public ScrollView, private CellTouchTarget {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const gfx::Rect&)>;
    static constexpr double kUpdateDuration = 0.3;

    CollectionView(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    [[nodiscard]] const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const {
        return layout_;
    }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
    [[nodiscard]] std::shared_ptr<CollectionViewDataSource> dataSource() const {
        return dataSource_.lock();
    }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    [[nodiscard]] std::shared_ptr<CollectionViewDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    void registerClass(const std::string& reuseIdentifier, CellFactory factory);
    template <typename Cell> void registerCellClass(const std::string& reuseIdentifier) {
        registerClass(reuseIdentifier,
                      [](const gfx::Rect& frame) { return std::make_shared<Cell>(frame); });
    }
    // A waiting cell of the identifier, or a new one with the item's frame.
    std::shared_ptr<CollectionViewCell>
    dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                           const IndexPath& indexPath);

    // Forgets every cell and the selection and asks the data source again.
    void reloadData();
    // The data source already has the change; the counts must agree with it,
    // else the list logs and reloads.
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    // Moves one item's cell to another place (the others close up), without
    // asking the data source.
    void moveItemAtIndexPath(const IndexPath& from, const IndexPath& to);

    [[nodiscard]] int64_t numberOfSections();
    [[nodiscard]] int64_t numberOfItemsInSection(int64_t section);
    // The cells in view, in index order.
    [[nodiscard]] std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    [[nodiscard]] std::vector<IndexPath> indexPathsForVisibleItems();
    // The cell of an item in view; null for one off screen.
    [[nodiscard]] std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& ip);
    [[nodiscard]] std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    // At a point in content coordinates.
    [[nodiscard]] std::optional<IndexPath> indexPathForItemAtPoint(gfx::Point point);
    [[nodiscard]] std::optional<LayoutAttributes>
    layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);

    [[nodiscard]] bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    [[nodiscard]] bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultiple_ = allows; }
    [[nodiscard]] std::vector<IndexPath> indexPathsForSelectedItems() const;
    // Selection by code: no delegate calls.
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, unsigned scrollPosition);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    void scrollToItemAtIndexPath(const IndexPath& indexPath, unsigned scrollPosition,
                                 bool animated);

    // Ends the highlight of a touch in progress; it will not select (a
    // layout's drag took the touch over).
    void cancelCellTouch();

    void layoutSubviews() override;
    void setFrame(const gfx::Rect& frame) override;
    void setBounds(const gfx::Rect& bounds) override;
    void didMoveToSuperview() override;

private:
    friend class CollectionViewLayout;

    void layoutInvalidated();
    void reloadCountsIfNeeded();
    void prepareLayoutIfNeeded();
    void updateVisibleCells(bool animated, const std::set<IndexPath>& appearing);
    void recycle(const std::shared_ptr<CollectionViewCell>& cell);
    void applyUpdate(const std::vector<IndexPath>& deleted, const std::vector<IndexPath>& inserted);
    [[nodiscard]] bool isValid(const IndexPath& indexPath) const;
    // Touch tracking for highlight and selection.
    void cellTouchBegan(gfx::Point contentPoint) override;
    void cellTouchEnded(bool select) override;

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> queues_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::set<IndexPath> selected_;
    std::vector<int64_t> counts_;
    bool countsValid_ = false;
    bool layoutValid_ = false;
    bool updating_ = false;
    bool allowsSelection_ = true;
    bool allowsMultiple_ = false;
    bool attached_ = false;
    std::optional<IndexPath> touched_;
    bool touchCancelled_ = false;
    std::shared_ptr<GestureRecognizer> tracker_;
};

} // namespace ui
