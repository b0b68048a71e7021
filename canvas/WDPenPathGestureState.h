#pragma once

// The bookkeeping of one pen-tool gesture: the subpath and node under the
// finger, which handle was hit, what the gesture created so far, and a
// snapshot of the touched subpath to return to on undo. `end` turns the
// gesture into one undoable step of the pen undo manager and one change
// record; `cancel` takes back what the gesture created. It also bends an
// edge (pen type 6).

#include "platform/gfx/Geometry.h"
#include "platform/sys/Object.h"

#include <cstdint>
#include <memory>

class WDBezierNode;
class WDCanvas;
class WDCompoundPath;
class WDPainting;
class WDPath;

class WDPenPathGestureState : public sys::Object {
public:
    // Hit types: what of the touching path the finger is on.
    enum HitType : int32_t {
        HitNone = 0,
        HitAnchor = 1,
        HitInHandle = 2,
        HitOutHandle = 3,
        HitEdge = 4
    };

    void begin() { clear(); }
    void clear();
    // done, then clear.
    void end();
    // Records the edit of the touching path (or what was created).
    void done();
    // Takes back what the gesture created, without undo.
    void cancel();

    [[nodiscard]] std::shared_ptr<WDCanvas> canvas() const { return canvas_.lock(); }
    void setCanvas(const std::shared_ptr<WDCanvas>& canvas) { canvas_ = canvas; }
    [[nodiscard]] std::shared_ptr<WDPath> activePath() const { return activePath_.lock(); }
    void setActivePath(const std::shared_ptr<WDPath>& path) { activePath_ = path; }
    [[nodiscard]] std::shared_ptr<WDPath> touchingPath() const { return touchingPath_.lock(); }
    // A different path records the previous one's edit first and takes a
    // snapshot of the new one.
    void setTouchingPath(const std::shared_ptr<WDPath>& path);
    [[nodiscard]] const std::shared_ptr<WDBezierNode>& touchingNode() const {
        return touchingNode_;
    }
    void setTouchingNode(const std::shared_ptr<WDBezierNode>& node);
    [[nodiscard]] bool touchingNodeWasSelected() const { return touchingNodeWasSelected_; }
    [[nodiscard]] int32_t hitType() const { return hitType_; }
    void setHitType(int32_t type) { hitType_ = type; }

    // Created objects go into the painting at once (so the overlay shows
    // them) but are registered for undo only by done.
    [[nodiscard]] const std::shared_ptr<WDBezierNode>& aNewingNode() const { return aNewingNode_; }
    void setANewingNode(const std::shared_ptr<WDBezierNode>& node);
    [[nodiscard]] const std::shared_ptr<WDPath>& aNewingPath() const { return aNewingPath_; }
    void setANewingPath(const std::shared_ptr<WDPath>& path);
    [[nodiscard]] const std::shared_ptr<WDCompoundPath>& aNewingCompoundPath() const {
        return aNewingCompoundPath_;
    }
    void setANewingCompoundPath(const std::shared_ptr<WDCompoundPath>& path);

    // Bending: the edge under the start point of the snapshot follows the
    // finger. updateBendingAtPoint answers whether the edge was reshaped.
    void setBendingStartPoint(gfx::Point point);
    [[nodiscard]] gfx::Point bendingStartPoint() const { return bendingStartPoint_; }
    bool updateBendingAtPoint(gfx::Point point);

    // Kept for completeness; the tools do not depend on them.
    [[nodiscard]] bool hasChanged() const;
    void resetNodes();

    [[nodiscard]] const std::shared_ptr<WDPath>& oldState() const { return pathOldState_; }

    [[nodiscard]] std::string className() const override { return "WDPenPathGestureState"; }

private:
    [[nodiscard]] std::shared_ptr<WDPainting> painting() const;
    [[nodiscard]] std::shared_ptr<WDCompoundPath> activePenPath() const;
    // Case 3 of done; false when nothing was recorded.
    bool recordTouchingPathEdit(const std::shared_ptr<WDPath>& touching);

    std::weak_ptr<WDCanvas> canvas_;
    std::weak_ptr<WDPath> activePath_;
    std::weak_ptr<WDPath> touchingPath_;
    std::shared_ptr<WDBezierNode> touchingNode_;
    bool touchingNodeWasSelected_ = false;
    int32_t hitType_ = HitNone;
    std::shared_ptr<WDBezierNode> aNewingNode_;
    std::shared_ptr<WDPath> aNewingPath_;
    std::shared_ptr<WDCompoundPath> aNewingCompoundPath_;
    std::shared_ptr<WDPath> pathOldState_;
    std::shared_ptr<WDBezierNode> bendingLeftNode_;
    std::shared_ptr<WDBezierNode> bendingRightNode_;
    int64_t bendingLeftIndex_ = 0;
    int64_t bendingRightIndex_ = 0;
    float bendingT_ = 0;
    gfx::Point bendingStartPoint_;
};
