#pragma once

#include "platform/ui/EdgeAutoscroll.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/IndexPath.h"

#include <memory>
#include <optional>

namespace ui {

class LongPressGestureRecognizer;

class ReorderableFlowLayoutDelegate {
public:
    virtual ~ReorderableFlowLayoutDelegate() = default;
    // The lifted snapshot is up.
    virtual void collectionViewLayoutDidBeginDraggingItemAtIndexPath(CollectionView&,
                                                                     ReorderableFlowLayout&,
                                                                     const IndexPath&) {}
    // The finger lifted; the snapshot waits for endedDragCallBack.
    virtual void collectionViewLayoutWillEndDraggingItemAtIndexPath(CollectionView&,
                                                                    ReorderableFlowLayout&,
                                                                    const IndexPath&) {}
    // The snapshot has settled on its slot.
    virtual void collectionViewLayoutDidEndDraggingItemAtIndexPath(CollectionView&,
                                                                   ReorderableFlowLayout&,
                                                                   const IndexPath&) {}
};

// A flow layout (of one section) whose items a long press lifts and a drag
// reorders or drops onto another item:
// - row 0 is never lifted; the lift takes 0.3 s, then drag began;
// - the item under the snapshot's centre (the last item when the centre is
//   below the last row) decides, with h its height from its top: centre
//   between 0.1 h and 0.9 h makes it a merge candidate (its cell active, the
//   target row its row, nothing moves); above 0.1 h of an item after the
//   lifted one or below 0.9 h of one before it (the gap) and over row 0
//   nothing moves and the target is the lifted item's row; otherwise the
//   lifted item moves to that row, the target;
// - lifting the finger calls drag will end; the snapshot stays until
//   endedDragCallBack, settles on its slot in 0.3 s, then drag did end.
// Every visible cell is marked not active at each move first. A finger held
// near the top or bottom edge scrolls the list under the snapshot.
class ReorderableFlowLayout : public FlowLayout {
public:
    static constexpr double kLiftDuration = 0.3;
    static constexpr double kSettleDuration = 0.3;
    static constexpr double kMergeBandStart = 0.1;
    static constexpr double kMergeBandEnd = 0.9;
    // A finger this close to the top or bottom edge scrolls the list, up to
    // this many points a second at the edge.
    static constexpr double kScrollingEdge = EdgeAutoscroll::kDefaultBand;
    static constexpr double kScrollingSpeed = EdgeAutoscroll::kDefaultSpeed;

    ReorderableFlowLayout();
    ~ReorderableFlowLayout() override;

    [[nodiscard]] std::shared_ptr<ReorderableFlowLayoutDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<ReorderableFlowLayoutDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The row the drag aims at now.
    [[nodiscard]] int64_t selectedOnIndex() const { return target_; }
    // Where the snapshot settles: the lifted item's slot unless set.
    [[nodiscard]] std::optional<IndexPath> selectedItemIndexPath() const;
    void setSelectedItemIndexPath(const IndexPath& indexPath) { settleSlot_ = indexPath; }
    // Finishes a drag whose finger has lifted.
    void endedDragCallBack();
    void finishDrag() { endedDragCallBack(); }
    [[nodiscard]] bool isDragging() const { return phase_ != Phase::Idle; }
    [[nodiscard]] const ViewPtr& snapshot() const { return snapshot_; }
    [[nodiscard]] const std::shared_ptr<LongPressGestureRecognizer>&
    longPressGestureRecognizer() const {
        return press_;
    }

    void didAttach() override;

private:
    enum class Phase { Idle, Lifting, Dragging, Waiting, Settling };
    void pressed();
    void lift(gfx::Point at);
    void follow(gfx::Point at);
    void fingerLifted();
    void autoscroll();
    void stopAutoscroll();

    std::weak_ptr<ReorderableFlowLayoutDelegate> delegate_;
    std::shared_ptr<LongPressGestureRecognizer> press_;
    ViewPtr snapshot_;
    std::weak_ptr<View> liftedCell_;
    Phase phase_ = Phase::Idle;
    bool liftedOff_ = false;
    IndexPath lifted_;
    int64_t target_ = -1;
    std::optional<IndexPath> settleSlot_;
    gfx::Point touchStart_;
    gfx::Point snapshotStart_;
    gfx::Point fingerInWindow_;
    EdgeAutoscroll scroller_{kScrollingEdge, kScrollingSpeed};
    // Animations finishing after the layout is gone do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace ui
