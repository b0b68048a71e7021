/*
 * Lets a long press lift a cell of a one-section collection view and drag it. The recognizer is
 * added to the collection view and calls pressed, which drives a phase machine. The phases run
 * Idle, Lifting (the snapshot rising), Dragging, Waiting (finger up, until endedDragCallBack),
 * then Settling and back to Idle. The snapshot, the hidden lifted cell, lifted_ and target_ carry
 * state across these steps, and the delegate hears drag begin, will end and did end. Animation
 * completions check alive_ and the current snapshot, so stale completions do nothing.
 */
#include "platform/ui/ReorderableFlowLayout.h"

#include "platform/sys/Log.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"

#include <algorithm>

namespace ui {

// The recognizer's action captures this; the destructor takes the recognizer off whatever view
// holds it.
ReorderableFlowLayout::ReorderableFlowLayout() {
    press_ =
        std::make_shared<LongPressGestureRecognizer>([this](GestureRecognizer&) { pressed(); });
}

ReorderableFlowLayout::~ReorderableFlowLayout() {
    if (ViewPtr view = press_->view()) view->removeGestureRecognizer(press_);
    if (snapshot_) snapshot_->removeFromSuperview();
}

void ReorderableFlowLayout::didAttach() {
    // The recognizer is added only when the collection view does not already hold it, so attaching
    // again does not add it twice.
    if (CollectionView* cv = collectionView(); cv && press_->view().get() != cv)
        cv->addGestureRecognizer(press_);
}

std::optional<IndexPath> ReorderableFlowLayout::selectedItemIndexPath() const {
    // An explicitly set settle slot is reported even when idle. Otherwise the lifted item's path
    // is reported only while a drag is under way.
    if (settleSlot_) return settleSlot_;
    if (phase_ == Phase::Idle) return std::nullopt;
    return lifted_;
}

void ReorderableFlowLayout::pressed() {
    CollectionView* cv = collectionView();
    if (!cv) return;
    const gfx::Point at = press_->locationInView(cv);
    switch (press_->state()) {
    case GestureState::Began:
        lift(at);
        break;
    case GestureState::Changed:
        // Kept in window coordinates, because autoscroll moves the content under a finger that
        // stays still.
        fingerInWindow_ = press_->locationInView(nullptr);
        follow(at);
        autoscroll();
        break;
    case GestureState::Ended:
    case GestureState::Cancelled:
        stopAutoscroll();
        fingerLifted();
        break;
    default:
        break;
    }
}

void ReorderableFlowLayout::lift(gfx::Point at) {
    CollectionView* cv = collectionView();
    if (phase_ != Phase::Idle) return;
    const std::optional<IndexPath> ip = cv->indexPathForItemAtPoint(at);
    // Points over no item, and row 0, never start a lift.
    if (!ip || ip->item == 0) return;
    std::shared_ptr<CollectionViewCell> cell = cv->cellForItemAtIndexPath(*ip);
    if (!cell) return;
    cv->cancelCellTouch();

    // A picture of the cell rises above the list; the cell itself hides.
    auto picture = renderToImage(*cell, cv->contentScaleFactor());
    // If rendering fails, a plain view in the cell's background colour, or a grey fallback, stands
    // in for the picture.
    if (picture.ok()) {
        auto image = std::make_shared<ImageView>(*picture);
        snapshot_ = image;
    } else {
        snapshot_ = View::create();
        snapshot_->setBackgroundColour(cell->backgroundColour().value_or(Colour::grey(0.9)));
    }
    snapshot_->setUserInteractionEnabled(false);
    snapshot_->setFrame(cell->frame());
    snapshot_->setShadowOpacity(0.4);
    snapshot_->setShadowRadius(8);
    cv->addSubview(snapshot_);
    cell->setHidden(true);
    liftedCell_ = cell;

    phase_ = Phase::Lifting;
    liftedOff_ = false;
    lifted_ = *ip;
    target_ = ip->item;
    settleSlot_.reset();
    // The touch point and the cell's centre are kept so follow can move the snapshot by the
    // finger's offset from where it went down.
    touchStart_ = at;
    snapshotStart_ = cell->center();

    ViewPtr snapshot = snapshot_;
    View::animate(
        kLiftDuration, 0, AnimationCurve::EaseOut,
        [snapshot] {
            snapshot->setTransform(gfx::AffineTransform::scale(1.05, 1.05));
            snapshot->setAlpha(0.9);
        },
        [this, snapshot, alive = std::weak_ptr<bool>(alive_)](bool) {
            if (alive.expired() || snapshot != snapshot_ || phase_ != Phase::Lifting) return;
            phase_ = Phase::Dragging;
            CollectionView* list = collectionView();
            if (auto d = delegate(); d && list)
                d->collectionViewLayoutDidBeginDraggingItemAtIndexPath(*list, *this, lifted_);
            if (liftedOff_) fingerLifted();
        });
}

void ReorderableFlowLayout::follow(gfx::Point at) {
    CollectionView* cv = collectionView();
    if (phase_ != Phase::Lifting && phase_ != Phase::Dragging) return;
    const gfx::Point centre{snapshotStart_.x + at.x - touchStart_.x,
                            snapshotStart_.y + at.y - touchStart_.y};
    View::performWithoutAnimation([&] { snapshot_->setCenter(centre); });

    // Every active mark is cleared first, so only the current merge candidate, if any, is left
    // active.
    for (const auto& cell : cv->visibleCells())
        cell->setActive(false);
    const int64_t count = cv->numberOfItemsInSection(0);
    if (count == 0) return;
    std::optional<IndexPath> over = cv->indexPathForItemAtPoint(centre);
    // A centre below the last row counts as over the last item. A centre over no item and above
    // that row returns with target_ left as it was.
    if (!over) {
        const IndexPath last = IndexPath::forItem(count - 1);
        auto lastAttributes = cv->layoutAttributesForItemAtIndexPath(last);
        if (!lastAttributes || centre.y < lastAttributes->frame.maxY()) return;
        over = last;
    }
    if (over->item == 0 || *over == lifted_) {
        target_ = lifted_.item;
        return;
    }
    // Example: h 100, item top 200, centre y 250 gives y 50, inside the 10 to 90 band, so the item
    // becomes the merge candidate and nothing moves.
    const gfx::Rect frame = cv->layoutAttributesForItemAtIndexPath(*over)->frame;
    const double h = frame.height();
    const double y = centre.y - frame.minY();
    if (y >= kMergeBandStart * h && y <= kMergeBandEnd * h) {
        if (auto cell = cv->cellForItemAtIndexPath(*over)) cell->setActive(true);
        target_ = over->item;
        return;
    }
    // Example: lifted row 2 over row 5 at y 5 of 100 lies in the gap above a later item, so
    // nothing moves. At y 95 it would be no gap, and the item would move to row 5.
    const bool gap = (over->item > lifted_.item && y < kMergeBandStart * h) ||
                     (over->item < lifted_.item && y > kMergeBandEnd * h);
    if (gap) {
        target_ = lifted_.item;
        return;
    }
    cv->moveItemAtIndexPath(lifted_, *over);
    // After the move, lifted_ follows the item, so later comparisons use its new row.
    lifted_ = *over;
    target_ = over->item;
}

void ReorderableFlowLayout::autoscroll() {
    CollectionView* cv = collectionView();
    // This runs on each Changed; outside Lifting or Dragging it stops any scrolling instead.
    if (!cv || (phase_ != Phase::Lifting && phase_ != Phase::Dragging)) return stopAutoscroll();
    scroller_.follow(*cv, fingerInWindow_, [this] {
        CollectionView* list = collectionView();
        if (!list || (phase_ != Phase::Lifting && phase_ != Phase::Dragging))
            return stopAutoscroll();
        // The finger stays put on the screen while the content moves under it.
        follow(list->convertPointFromView(fingerInWindow_, nullptr));
    });
}

void ReorderableFlowLayout::stopAutoscroll() { scroller_.stop(); }

void ReorderableFlowLayout::fingerLifted() {
    // A finger lifted during the lift cannot end the drag yet; it is remembered and handled by the
    // lift's completion.
    if (phase_ == Phase::Lifting) {
        liftedOff_ = true;
        return;
    }
    if (phase_ != Phase::Dragging) return;
    phase_ = Phase::Waiting;
    CollectionView* cv = collectionView();
    if (auto d = delegate(); d && cv)
        d->collectionViewLayoutWillEndDraggingItemAtIndexPath(*cv, *this, lifted_);
}

void ReorderableFlowLayout::endedDragCallBack() {
    CollectionView* cv = collectionView();
    // This only acts in Waiting; any other call is logged and ignored, so a second call once
    // settling has begun does nothing.
    if (phase_ != Phase::Waiting || !cv) {
        sys::log("No lifted item is waiting to be put down");
        return;
    }
    phase_ = Phase::Settling;
    // The snapshot settles on settleSlot_ if one was set, else on the lifted item's current slot.
    // If that slot has no attributes, the snapshot stays where it is while its scale and alpha
    // return to normal.
    const IndexPath slot = settleSlot_.value_or(lifted_);
    gfx::Point centre = snapshot_->center();
    if (auto attributes = cv->layoutAttributesForItemAtIndexPath(slot))
        centre = attributes->frame.center();
    ViewPtr snapshot = snapshot_;
    View::animate(
        kSettleDuration, 0, AnimationCurve::EaseInOut,
        [snapshot, centre] {
            snapshot->setCenter(centre);
            snapshot->setTransform({});
            snapshot->setAlpha(1);
        },
        [this, snapshot, alive = std::weak_ptr<bool>(alive_)](bool) {
            // The snapshot check stops an older drag's completion from tearing down a newer drag's
            // snapshot.
            if (alive.expired() || snapshot != snapshot_) return;
            snapshot_->removeFromSuperview();
            snapshot_.reset();
            if (auto cell = liftedCell_.lock()) cell->setHidden(false);
            liftedCell_.reset();
            phase_ = Phase::Idle;
            // lifted_ is copied and the slot cleared before the delegate call, so the delegate is
            // told while the layout is already idle.
            const IndexPath ended = lifted_;
            settleSlot_.reset();
            CollectionView* list = collectionView();
            if (auto d = delegate(); d && list)
                d->collectionViewLayoutDidEndDraggingItemAtIndexPath(*list, *this, ended);
        });
}

} // namespace ui
