#pragma once

// The base of the two path kinds (one Bezier path, and a pen path made of
// such subpaths): the operations tools, the canvas and the painting apply
// to any path, with do-nothing defaults that the kinds replace.

#include "geometry/WDTransformer.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <memory>

namespace gfx {
class Context;
}
class WDPainting;
class WDShadow;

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
    [[nodiscard]] std::shared_ptr<WDPainting> painting() const { return painting_.lock(); }
    virtual void setPainting(const std::shared_ptr<WDPainting>& painting) { painting_ = painting; }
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

    virtual void transform(const gfx::AffineTransform&) {}
    void moveWithVector(gfx::Point, bool) override {}
    void transformOnlySelected(const gfx::AffineTransform&, bool) override {}

    // Moving a node list out to a file and back; nothing for the base.
    virtual void freezen() {}
    virtual void loadFromCache() {}

    [[nodiscard]] std::string className() const override { return "WDAbstractPath"; }
    // The flags, a copy of the shadow and the same painting; no super path.
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;

protected:
    WDAbstractPath(const WDAbstractPath&) = default;
    WDAbstractPath& operator=(const WDAbstractPath&) = default;

private:
    gfx::Rect dirtyBounds_;
    bool locked_ = false;
    bool visible_ = true;
    bool selected_ = false;
    std::shared_ptr<WDShadow> shadow_;
    std::weak_ptr<WDAbstractPath> superPath_;
    std::weak_ptr<WDPainting> painting_;
};
