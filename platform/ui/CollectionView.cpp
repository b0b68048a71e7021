/*
 * Shows a scrolling set of cells whose frames come from a replaceable layout object and whose
 * contents come from a data source held through a weak pointer. Item counts and the prepared
 * layout are cached and marked stale by reloads, size changes and delegate changes. layoutSubviews
 * rebuilds them, then matches the map of visible cells against the layout's frames for the bounds,
 * recycling cells that leave into per-identifier queues and asking the source for cells that
 * appear. Inserts, deletes and moves rekey the visible cells and the selection to their new paths
 * before animating. A CellTouchTracker feeds touches that drive highlighting and selection through
 * the delegate.
 */
#include "platform/ui/CollectionView.h"

#include "platform/sys/Log.h"
#include "platform/ui/CellTouchTracker.h"
#include "platform/ui/Control.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <algorithm>

namespace ui {

CollectionView::CollectionView(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame) {
    setCollectionViewLayout(std::move(layout));
    tracker_ = std::make_shared<CellTouchTracker>(*this, static_cast<CellTouchTarget&>(*this));
}

// The layout holds a raw back pointer to this view; clearing it keeps a layout that outlives the
// view from reaching it.
CollectionView::~CollectionView() {
    if (layout_) layout_->collectionView_ = nullptr;
}

void CollectionView::didMoveToSuperview() {
    ScrollView::didMoveToSuperview();
    // A tracker that already has a view was added before, so repeated moves do not add it twice.
    if (!tracker_->view()) addGestureRecognizer(tracker_);
    // didAttach runs once per layout: the first time that layout is set while the view has a
    // superview.
    if (!attached_ && layout_) {
        attached_ = true;
        layout_->didAttach();
    }
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    // The old layout is detached first. A null layout falls back to a flow layout, so layout_ is
    // never null afterwards.
    if (layout_) layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    if (!layout_) {
        sys::log("A collection view needs a layout: a flow layout is used");
        layout_ = std::make_shared<FlowLayout>();
    }
    layout_->collectionView_ = this;
    // Reset so the new layout gets its own didAttach: immediately if the view already has a
    // superview, otherwise in didMoveToSuperview.
    attached_ = false;
    if (superview()) {
        attached_ = true;
        layout_->didAttach();
    }
    layoutInvalidated();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    delegate_ = delegate;
    // The same object also becomes the scroll view's delegate; a delegate that is already gone
    // becomes an empty pointer.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    layoutInvalidated();
}

void CollectionView::registerClass(const std::string& reuseIdentifier, CellFactory factory) {
    factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell>
CollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                       const IndexPath& indexPath) {
    // Reuses the most recently recycled cell of that identifier, reset by prepareForReuse. A new
    // cell is made only when the queue is empty, framed from the layout's attributes for the path,
    // or with a default rect when there are none.
    auto& queue = queues_[reuseIdentifier];
    std::shared_ptr<CollectionViewCell> cell;
    if (!queue.empty()) {
        cell = std::move(queue.back());
        queue.pop_back();
        cell->prepareForReuse();
    } else {
        gfx::Rect frame;
        if (auto attributes = layout_->layoutAttributesForItemAtIndexPath(indexPath))
            frame = attributes->frame;
        auto factory = factories_.find(reuseIdentifier);
        // An unregistered identifier, or a factory that returns null, still yields a plain cell,
        // so callers always receive a cell.
        if (factory == factories_.end()) {
            sys::logf("No cell registered for \"%s\"", reuseIdentifier.c_str());
            cell = std::make_shared<CollectionViewCell>(frame);
        } else {
            cell = factory->second(frame);
            if (!cell) cell = std::make_shared<CollectionViewCell>(frame);
        }
    }
    // Stamping the identifier is what lets recycle queue this cell under it later.
    cell->reuseIdentifier_ = reuseIdentifier;
    return cell;
}

// Data --------------------------------------------------------------------------------

void CollectionView::reloadData() {
    // Every visible cell returns to its queue, and the selection and any touch in progress are
    // dropped. Counts and layout are only marked stale and are rebuilt on the next layout pass.
    for (auto& [ip, cell] : visible_)
        recycle(cell);
    visible_.clear();
    selected_.clear();
    touched_.reset();
    countsValid_ = false;
    layoutInvalidated();
}

void CollectionView::layoutInvalidated() {
    layoutValid_ = false;
    setNeedsLayout();
}

// Counts are read from the source once per invalidation; negative answers are clamped to zero, and
// a missing source gives no sections. The flag is set before asking, so a source that queries the
// view during counting gets the partial list rather than recursion.
void CollectionView::reloadCountsIfNeeded() {
    if (countsValid_) return;
    countsValid_ = true;
    counts_.clear();
    auto source = dataSource();
    if (!source) return;
    const int64_t sections = std::max<int64_t>(0, source->numberOfSectionsInCollectionView(*this));
    for (int64_t s = 0; s < sections; ++s)
        counts_.push_back(
            std::max<int64_t>(0, source->collectionViewNumberOfItemsInSection(*this, s)));
}

void CollectionView::prepareLayoutIfNeeded() {
    // Counts come first because the layout is prepared against them; the content size is set only
    // when it differs.
    reloadCountsIfNeeded();
    if (layoutValid_) return;
    layoutValid_ = true;
    layout_->prepareLayout();
    const gfx::Size size = layout_->collectionViewContentSize();
    if (size.width != contentSize().width || size.height != contentSize().height)
        setContentSize(size);
}

int64_t CollectionView::numberOfSections() {
    reloadCountsIfNeeded();
    return int64_t(counts_.size());
}

int64_t CollectionView::numberOfItemsInSection(int64_t section) {
    reloadCountsIfNeeded();
    if (section < 0 || size_t(section) >= counts_.size()) return 0;
    return counts_[size_t(section)];
}

// Uses the cached counts without refreshing them, so callers refresh first.
bool CollectionView::isValid(const IndexPath& ip) const {
    return ip.section >= 0 && size_t(ip.section) < counts_.size() && ip.item >= 0 &&
           ip.item < counts_[size_t(ip.section)];
}

// Layout -----------------------------------------------------------------------------

void CollectionView::setFrame(const gfx::Rect& frame) {
    const gfx::Size old = bounds().size;
    ScrollView::setFrame(frame);
    // Only a change of size invalidates the layout; moving the frame keeps the geometry.
    if (old.width != bounds().width() || old.height != bounds().height()) layoutInvalidated();
}

void CollectionView::setBounds(const gfx::Rect& bounds) {
    const gfx::Size old = this->bounds().size;
    ScrollView::setBounds(bounds);
    if (old.width != bounds.width() || old.height != bounds.height()) layoutInvalidated();
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // A nested layoutSubviews during this pass, or during an update that sets updating_ itself,
    // returns at once.
    if (updating_) return;
    updating_ = true;
    prepareLayoutIfNeeded();
    updateVisibleCells(false, {});
    updating_ = false;
}

// Undoes what an update may have left behind, such as a fade to zero alpha or a running animation.
// Alpha is set without animation so a reused cell does not fade back in.
void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell) {
    cell->removeFromSuperview();
    cell->removeAllAnimations();
    View::performWithoutAnimation([&] { cell->setAlpha(1); });
    cell->setHidden(false);
    // Stand-ins for missing cells are not kept.
    if (!cell->reuseIdentifier_.empty()) queues_[cell->reuseIdentifier_].push_back(cell);
}

void CollectionView::updateVisibleCells(bool animated, const std::set<IndexPath>& appearing) {
    std::map<IndexPath, gfx::Rect> wanted;
    // Attributes whose path the cached counts no longer hold are skipped.
    for (const LayoutAttributes& a : layout_->layoutAttributesForElementsInRect(bounds()))
        if (isValid(a.indexPath)) wanted[a.indexPath] = a.frame;

    // Cells that are no longer wanted go back to their queues first, so the cells requested from
    // the source below can reuse them.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!wanted.contains(it->first)) {
            recycle(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    auto source = dataSource();
    for (const auto& [ip, frame] : wanted) {
        auto found = visible_.find(ip);
        if (found != visible_.end()) {
            const auto& cell = found->second;
            // During an update, kept cells slide to their new frames. Otherwise a cell that is
            // still animating is left alone, so a layout pass does not cut an update's animation
            // short.
            if (animated)
                View::animate(kUpdateDuration, 0, AnimationCurve::EaseInOut,
                              [&cell, target = frame] { cell->setFrame(target); });
            else if (!cell->isAnimating())
                cell->setFrame(frame);
            continue;
        }
        std::shared_ptr<CollectionViewCell> cell =
            source ? source->collectionViewCellForItemAtIndexPath(*this, ip) : nullptr;
        if (!cell) {
            sys::logf("The data source gave no cell for item %lld of section %lld",
                      static_cast<long long>(ip.item), static_cast<long long>(ip.section));
            cell = std::make_shared<CollectionViewCell>(frame);
        }
        const bool selected = selected_.contains(ip);
        // Applied without animation, so a newly shown cell appears in place with the selection
        // state it should have and no highlight.
        View::performWithoutAnimation([&, frame = frame] {
            cell->setFrame(frame);
            cell->setSelected(selected);
            cell->setHighlighted(false);
        });
        // Cells are inserted at index 0 so they stay beneath any other subviews; a cell already in
        // this view is left where it is.
        if (ViewPtr old = cell->superview(); old.get() != this) {
            cell->removeFromSuperview();
            insertSubviewAtIndex(cell, 0);
        }
        visible_[ip] = cell;
        // Only cells at inserted paths fade in; cells that scroll into view during an update
        // appear at once.
        if (animated && appearing.contains(ip)) {
            View::performWithoutAnimation([&] { cell->setAlpha(0); });
            View::animate(kUpdateDuration, 0, AnimationCurve::EaseInOut,
                          [&] { cell->setAlpha(1); });
        }
    }
}

// Queries ----------------------------------------------------------------------------

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (const auto& [ip, cell] : visible_)
        out.push_back(cell);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    std::vector<IndexPath> out;
    for (const auto& [ip, cell] : visible_)
        out.push_back(ip);
    return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) {
    // A reload waiting for the next layout is done first, as the list would
    // show it.
    if ((!countsValid_ || !layoutValid_) && !updating_) layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    // Matches by identity, so a queued cell that is no longer visible gives nothing.
    for (const auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(gfx::Point point) {
    prepareLayoutIfNeeded();
    // Asks the layout for a 1×1 rect at the point and returns the first valid item whose frame
    // contains it.
    for (const LayoutAttributes& a : layout_->layoutAttributesForElementsInRect({point, {1, 1}}))
        if (a.frame.contains(point) && isValid(a.indexPath)) return a.indexPath;
    return std::nullopt;
}

std::optional<LayoutAttributes>
CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) {
    prepareLayoutIfNeeded();
    return layout_->layoutAttributesForItemAtIndexPath(indexPath);
}

// Updates ----------------------------------------------------------------------------

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
    applyUpdate({}, indexPaths);
}

void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
    applyUpdate(indexPaths, {});
}

void CollectionView::applyUpdate(const std::vector<IndexPath>& deleted,
                                 const std::vector<IndexPath>& inserted) {
    reloadCountsIfNeeded();
    // The cached counts are copied before the source is asked again, so the source must already
    // reflect the change when this is called.
    const std::vector<int64_t> before = counts_;
    countsValid_ = false;
    reloadCountsIfNeeded();
    const std::vector<int64_t>& after = counts_;

    // Check the change against the counts before and after.
    bool sound = before.size() == after.size();
    std::vector<std::set<int64_t>> gone(before.size()), added(before.size());
    for (const IndexPath& ip : deleted) {
        if (!sound || ip.section < 0 || size_t(ip.section) >= before.size() || ip.item < 0 ||
            ip.item >= before[size_t(ip.section)] ||
            !gone[size_t(ip.section)].insert(ip.item).second)
            sound = false;
    }
    for (const IndexPath& ip : inserted) {
        if (!sound || ip.section < 0 || size_t(ip.section) >= after.size() || ip.item < 0 ||
            ip.item >= after[size_t(ip.section)] ||
            !added[size_t(ip.section)].insert(ip.item).second)
            sound = false;
    }
    for (size_t s = 0; sound && s < before.size(); ++s)
        sound = after[s] == before[s] - int64_t(gone[s].size()) + int64_t(added[s].size());
    // Anything else falls back to a full reload without animation.
    if (!sound) {
        sys::log("The items of a collection view disagree with the change: reloading");
        reloadData();
        return;
    }

    // Old index to new index, per section.
    auto remap = [&](const IndexPath& ip) -> std::optional<IndexPath> {
        const size_t s = size_t(ip.section);
        if (gone[s].contains(ip.item)) return std::nullopt;
        int64_t survivor = ip.item;
        for (int64_t g : gone[s])
            if (g < ip.item) --survivor;
        // The survivor-th index of the new list that is not inserted.
        int64_t index = survivor;
        for (int64_t a : added[s]) {
            if (a <= index)
                ++index;
            else
                break;
        }
        return IndexPath{ip.section, index};
    };
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> moved;
    // Surviving cells are rekeyed to their new paths. Deleted ones leave the map at once and fade
    // out, and are recycled in the completion only if the view still exists.
    for (auto& [ip, cell] : visible_) {
        if (auto to = remap(ip)) {
            moved[*to] = cell;
            continue;
        }
        // A deleted item's cell fades out where it is.
        std::shared_ptr<CollectionViewCell> leaving = cell;
        std::weak_ptr<CollectionView> weak =
            std::static_pointer_cast<CollectionView>(shared_from_this());
        View::animate(
            kUpdateDuration, 0, AnimationCurve::EaseInOut, [leaving] { leaving->setAlpha(0); },
            [weak, leaving](bool) {
                if (auto self = weak.lock()) self->recycle(leaving);
            });
    }
    visible_ = std::move(moved);
    std::set<IndexPath> selected;
    for (const IndexPath& ip : selected_)
        if (auto to = remap(ip)) selected.insert(*to);
    selected_ = std::move(selected);
    // A touch in progress is dropped, since its path may now name another item.
    touched_.reset();

    std::set<IndexPath> appearing;
    for (const IndexPath& ip : inserted)
        appearing.insert(ip);
    // The layout is forced stale and rebuilt now, with updating_ set so that a nested
    // layoutSubviews does nothing; cells then animate to their new frames.
    layoutValid_ = false;
    updating_ = true;
    prepareLayoutIfNeeded();
    updateVisibleCells(true, appearing);
    updating_ = false;
}

void CollectionView::moveItemAtIndexPath(const IndexPath& from, const IndexPath& to) {
    reloadCountsIfNeeded();
    // Only moves between valid paths in the same section are done; the counts stay as they are.
    if (!isValid(from) || !isValid(to) || from.section != to.section) {
        sys::log("Refusing to move a collection view item to or from a bad index");
        return;
    }
    if (from == to) return;
    // Items between the two positions shift one place toward the vacated slot. Moving 1 to 3 gives
    // 2→1, 3→2 and 1→3; moving 3 to 1 gives 1→2, 2→3 and 3→1.
    auto shift = [&](const IndexPath& ip) {
        if (ip.section != from.section) return ip;
        if (ip == from) return to;
        if (from.item < to.item && ip.item > from.item && ip.item <= to.item)
            return IndexPath{ip.section, ip.item - 1};
        if (to.item < from.item && ip.item >= to.item && ip.item < from.item)
            return IndexPath{ip.section, ip.item + 1};
        return ip;
    };
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> moved;
    for (auto& [ip, cell] : visible_)
        moved[shift(ip)] = cell;
    visible_ = std::move(moved);
    std::set<IndexPath> selected;
    for (const IndexPath& ip : selected_)
        selected.insert(shift(ip));
    selected_ = std::move(selected);
    // layoutValid_ is left as it is, so the layout is rebuilt only if it was already stale.
    updating_ = true;
    prepareLayoutIfNeeded();
    updateVisibleCells(true, {});
    updating_ = false;
}

// Selection --------------------------------------------------------------------------

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    return {selected_.begin(), selected_.end()};
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated,
                                           unsigned scrollPosition) {
    reloadCountsIfNeeded();
    if (!isValid(indexPath)) return;
    // Single selection clears every earlier selection and its visible cells first. Selecting from
    // code makes no delegate calls.
    if (!allowsMultiple_) {
        for (const IndexPath& ip : selected_)
            if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(false);
        selected_.clear();
    }
    selected_.insert(indexPath);
    if (auto it = visible_.find(indexPath); it != visible_.end()) it->second->setSelected(true);
    if (scrollPosition != CollectionViewScrollPositionNone)
        scrollToItemAtIndexPath(indexPath, scrollPosition, animated);
}

// Accepts any path, valid or not, and tells no delegate.
void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool) {
    selected_.erase(indexPath);
    if (auto it = visible_.find(indexPath); it != visible_.end()) it->second->setSelected(false);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, unsigned position,
                                             bool animated) {
    auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes) {
        sys::log("Cannot scroll to an item that is not in the list");
        return;
    }
    const gfx::Rect f = attributes->frame;
    const gfx::Size view = bounds().size;
    gfx::Point target = contentOffset();
    // A later flag on the same axis wins, so Top with Bottom ends at the bottom. Example: a
    // 100-tall item at y 500, centred in a 300-tall view, targets 550 − 150 = 400 before clamping.
    if (position & CollectionViewScrollPositionTop) target.y = f.minY();
    if (position & CollectionViewScrollPositionCenteredVertically)
        target.y = f.midY() - view.height / 2;
    if (position & CollectionViewScrollPositionBottom) target.y = f.maxY() - view.height;
    if (position & CollectionViewScrollPositionLeft) target.x = f.minX();
    if (position & CollectionViewScrollPositionCenteredHorizontally)
        target.x = f.midX() - view.width / 2;
    if (position & CollectionViewScrollPositionRight) target.x = f.maxX() - view.width;
    const gfx::Point lo = minimumContentOffset();
    const gfx::Point hi = maximumContentOffset();
    // Clamping keeps the target within the scrollable range, so an item near the end scrolls only
    // as far as the content allows.
    target = {std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)};
    setContentOffsetAnimated(target, animated);
}

// Touches ----------------------------------------------------------------------------

void CollectionView::cellTouchBegan(gfx::Point contentPoint) {
    touchCancelled_ = false;
    // The item is found in content coordinates. If the delegate declines the highlight, the path
    // is dropped, so this touch cannot select anything.
    touched_ = indexPathForItemAtPoint(contentPoint);
    if (!touched_) return;
    auto d = delegate();
    if (d && !d->collectionViewShouldHighlightItemAtIndexPath(*this, *touched_)) {
        touched_.reset();
        return;
    }
    if (auto it = visible_.find(*touched_); it != visible_.end()) it->second->setHighlighted(true);
    if (d) d->collectionViewDidHighlightItemAtIndexPath(*this, *touched_);
}

void CollectionView::cancelCellTouch() {
    // The highlight is removed through the normal end path without selecting; touchCancelled_
    // stays set until the next touch begins.
    cellTouchEnded(false);
    touchCancelled_ = true;
}

void CollectionView::cellTouchEnded(bool select) {
    if (!touched_) return;
    const IndexPath ip = *touched_;
    touched_.reset();
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setHighlighted(false);
    auto d = delegate();
    if (d) d->collectionViewDidUnhighlightItemAtIndexPath(*this, ip);
    // Unhighlighting is reported in every case. Selection also needs a selecting end, selection
    // allowed, and a path that is still valid under the current counts.
    if (!select || touchCancelled_ || !allowsSelection_ || !isValid(ip)) return;
    // With multiple selection, tapping a selected item toggles it off without asking shouldSelect.
    if (allowsMultiple_ && selected_.contains(ip)) {
        deselectItemAtIndexPath(ip, false);
        if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, ip);
        return;
    }
    if (d && !d->collectionViewShouldSelectItemAtIndexPath(*this, ip)) return;
    if (!allowsMultiple_) {
        // A copy is iterated because deselecting erases from selected_ during the loop; each item
        // deselected is reported.
        const std::set<IndexPath> previous = selected_;
        for (const IndexPath& old : previous) {
            if (old == ip) continue;
            deselectItemAtIndexPath(old, false);
            if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, old);
        }
    }
    // Tapping the already selected item in single selection still reports didSelect again.
    selected_.insert(ip);
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(true);
    if (d) d->collectionViewDidSelectItemAtIndexPath(*this, ip);
}

} // namespace ui
