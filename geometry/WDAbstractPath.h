#pragma once

// The base of the two path kinds (one Bezier path, and a pen path made of
// such subpaths): the operations tools, the canvas and the painting apply
// to any path, with do-nothing defaults that the kinds replace.

#include "geometry/WDTransformer.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace gfx {
class Context;
}
class WDPathFragment;
class WDPath;
class WDPenPathOwner;
class WDPickResult;
class WDShadow;
namespace sys {
class UndoManager;
}

class WDAbstractPath : public sys::Object, public WDTransformer {
public:
    // Visible; everything else zero or none.
    WDAbstractPath() = default;

    [[nodiscard]] bool locked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }
    [[nodiscard]] bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    [[nodiscard]] bool selected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    [[nodiscard]] const std::shared_ptr<WDShadow>& shadow() const { return shadow_; }
    void setShadow(std::shared_ptr<WDShadow> shadow) { shadow_ = std::move(shadow); }
    [[nodiscard]] std::shared_ptr<WDAbstractPath> superPath() const { return superPath_.lock(); }
    // Also takes the super path's painting.
    void setSuperPath(const std::shared_ptr<WDAbstractPath>& superPath);
    // The painting that owns the path: it supplies the pen undo manager and
    // posts the path notifications.
    [[nodiscard]] std::shared_ptr<WDPenPathOwner> painting() const { return painting_.lock(); }
    virtual void setPainting(const std::shared_ptr<WDPenPathOwner>& painting) {
        painting_ = painting;
    }
    [[nodiscard]] gfx::Rect dirtyBounds() const { return dirtyBounds_; }

    // Not locked, and visible.
    [[nodiscard]] bool editable() const { return !locked_ && visible_; }

    [[nodiscard]] virtual gfx::Rect bounds() { return {}; }
    [[nodiscard]] virtual gfx::Rect controlBounds() { return {}; }
    [[nodiscard]] virtual gfx::Rect styleBounds() { return expandStyleBounds(bounds()); }
    [[nodiscard]] std::shared_ptr<WDShadow> shadowForStyleBounds() const { return shadow_; }
    [[nodiscard]] virtual gfx::Point center() { return {}; }
    [[nodiscard]] virtual gfx::Point selectedCenter() { return {}; }
    [[nodiscard]] virtual gfx::Rect selectedBounds() { return bounds(); }
    [[nodiscard]] virtual gfx::Rect selectedControlBounds() { return controlBounds(); }
    // Grown by the shadow: by its radius on every side, moved by its offset
    // along its angle (radians), and united with the rectangle itself.
    [[nodiscard]] gfx::Rect expandStyleBounds(const gfx::Rect& rect) const;
    [[nodiscard]] gfx::Rect subselectionBounds() { return bounds(); }
    void clearSubselection() {}
    [[nodiscard]] bool containsPoint(gfx::Point p) { return bounds().contains(p); }
    [[nodiscard]] virtual bool intersectsRect(const gfx::Rect& rect) {
        return rect.intersects(bounds());
    }
    virtual void renderInContext(gfx::Context&) {}
    virtual void cacheDirtyBounds() { dirtyBounds_ = styleBounds(); }
    virtual void postDirtyBoundsChange() {}

    // The outline; none for the base.
    [[nodiscard]] virtual std::shared_ptr<const gfx::Path> pathRef() { return nullptr; }
    [[nodiscard]] virtual std::shared_ptr<const gfx::Path> strokePathRef() { return nullptr; }
    [[nodiscard]] virtual bool hasNodes() { return false; }

    // The editable state as a dictionary, for undo snapshots.
    [[nodiscard]] virtual sys::Dictionary fragmentData();
    // Nothing for no dictionary.
    virtual void setWithFragmentData(const sys::Dictionary* data);
    [[nodiscard]] virtual bool isEqualToFragmentData(const sys::Dictionary* data);
    // Compares with the fragment's snapshot; NO for none.
    [[nodiscard]] bool isEqualToFragment(const WDPathFragment* fragment);
    // fragmentData in a fragment that is written to disk at once.
    [[nodiscard]] std::shared_ptr<WDPathFragment> fragment();
    // Applies the fragment's snapshot; nothing for none.
    virtual void setFragmentQuiet(const std::shared_ptr<WDPathFragment>& fragment);
    // Applies a fragment with undo and notification; answers whether the
    // state changed. Nothing for the base.
    virtual bool setFragment(const std::shared_ptr<WDPathFragment>& fragment, bool undoable);
    // A subpath object stands in for another of the same identity (pen
    // paths only).
    virtual void updatePath(const std::shared_ptr<WDPath>& path) { (void)path; }

    virtual void transform(const gfx::AffineTransform&) {}
    void moveWithVector(gfx::Point, bool) override {}
    void transformOnlySelected(const gfx::AffineTransform&, bool) override {}

    // What of the path lies under the point, and where it snaps to; empty
    // results for the base.
    [[nodiscard]] virtual std::shared_ptr<WDPickResult>
    hitResultForPoint(gfx::Point point, float viewScale, uint32_t snapFlags);
    [[nodiscard]] virtual std::shared_ptr<WDPickResult>
    snappedPoint(gfx::Point point, float viewScale, uint32_t snapFlags);

    // Moving a node list out to a file and back; nothing for the base.
    virtual void freezen() {}
    virtual void loadFromCache() {}

    [[nodiscard]] std::string className() const override { return "WDAbstractPath"; }
    // The flags, a copy of the shadow and the same painting; no super path.
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;

protected:
    WDAbstractPath(const WDAbstractPath&) = default;
    // The painting's pen undo manager when undo is asked for and there is
    // one; otherwise none, and the operation does the plain work.
    [[nodiscard]] sys::UndoManager* penUndoManagerFor(bool undoable) const;
    // Posts through the painting unless there is none or it is
    // suppressing notifications.
    void postNotification(std::string_view name, sys::Dictionary userInfo) const;
    // A generic change recorded with the painting's document, if any.
    void recordAnyChange() const;
    WDAbstractPath& operator=(const WDAbstractPath&) = default;

private:
    gfx::Rect dirtyBounds_;
    bool locked_ = false;
    bool visible_ = true;
    bool selected_ = false;
    std::shared_ptr<WDShadow> shadow_;
    std::weak_ptr<WDAbstractPath> superPath_;
    std::weak_ptr<WDPenPathOwner> painting_;
};
