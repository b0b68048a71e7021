#pragma once

// A group of views that change together: a view that is never shown itself
// and passes every change of its look on to the views it holds, so that one
// assignment (an alpha inside an animation, say) changes the whole group at
// once, in the same animation.
//
// `views` receive every forwarded change; the four other lists receive, in
// addition, only their own properties (alpha and hidden, centre, frame and
// bounds, transform). A view may stand in several lists, and in one list
// more than once: it then receives the change once per entry.

#include "platform/sys/Value.h"
#include "platform/ui/View.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

class PXViewHolder : public ui::View {
public:
    using ViewList = std::vector<ui::ViewPtr>;

    explicit PXViewHolder(const gfx::Rect& frame = {});
    explicit PXViewHolder(ViewList views);
    // The views up to the first null one.
    PXViewHolder(std::initializer_list<ui::ViewPtr> views);

    [[nodiscard]] const ViewList& views() const { return views_; }
    [[nodiscard]] const ViewList& alphaViews() const { return alphaViews_; }
    [[nodiscard]] const ViewList& centerViews() const { return centerViews_; }
    [[nodiscard]] const ViewList& frameViews() const { return frameViews_; }
    [[nodiscard]] const ViewList& transformViews() const { return transformViews_; }
    [[nodiscard]] bool containsView(const ui::ViewPtr& view) const;

    // Appends to `views`; a null view is not added.
    void addView(const ui::ViewPtr& view);
    void addViewsWithArray(const ViewList& views);
    // Each appends the views up to the first null one.
    void addViews(std::initializer_list<ui::ViewPtr> views);
    void addAlphaViews(std::initializer_list<ui::ViewPtr> views);
    void addCenterViews(std::initializer_list<ui::ViewPtr> views);
    void addFrameViews(std::initializer_list<ui::ViewPtr> views);
    void addTransformViews(std::initializer_list<ui::ViewPtr> views);
    // Removes every entry of the view: from all lists, or from one.
    void removeView(const ui::ViewPtr& view);
    void removeAlphaView(const ui::ViewPtr& view);
    void removeCenterView(const ui::ViewPtr& view);
    void removeFrameView(const ui::ViewPtr& view);
    void removeTranformView(const ui::ViewPtr& view);

    // Set on the holder, then on `views` in order, then on the named list.
    void setAlpha(double alpha) override;
    void setHidden(bool hidden) override;
    void setCenter(gfx::Point center) override;
    void setFrame(const gfx::Rect& frame) override;
    void setBounds(const gfx::Rect& bounds) override;
    void setTransform(const gfx::AffineTransform& transform) override;
    // Set on the holder and on `views` only.
    void setOpaque(bool opaque) override;
    void setUserInteractionEnabled(bool enabled) override;
    void setBackgroundColour(std::optional<ui::Colour> colour) override;
    void setContentMode(ui::ContentMode mode) override;
    void setAutoresizingMask(unsigned mask) override;
    void setClipsToBounds(bool clips) override;
    // The property of that name set from the value, on the holder and its
    // views, and, for "alpha" and "hidden", "frame" and "bounds", "center"
    // and "transform", on the list of that property too. False (nothing
    // set) for a key no view has or a value of the wrong kind.
    bool setValueForKey(const sys::Value& value, std::string_view key);

private:
    // Calls `apply` on every view of `views`, then of `extra` (when given).
    template <typename Apply> void forward(const ViewList* extra, Apply apply);
    void ownOnly(const std::function<void()>& set);

    bool settingOwn_ = false;

    ViewList views_, alphaViews_, centerViews_, frameViews_, transformViews_;
};

// Shows a menu and hands it to the group (so it fades with the interface),
// or hides it and takes it out; a null menu or group is left alone.
void showMenu(const ui::ViewPtr& menu, PXViewHolder* holders, bool show);
