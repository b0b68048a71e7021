/*
 * A view that passes property changes on to groups of member views. Every view in views_ receives
 * each forwarded setter. The alpha, centre, frame and transform groups also receive, in turn,
 * alpha and hidden, centre, frame and bounds, and transform. Each setter first changes the holder
 * under the settingOwn_ flag, so nested calls from the base view touch only the holder. It then
 * applies the same value to copies of the groups. setValueForKey maps key names onto these
 * setters, and showMenu toggles a menu's visibility and its membership.
 */
#include "app/PXViewHolder.h"

#include <algorithm>
#include <functional>

namespace {

// Adding stops at the first null: {a, nullptr, b} adds only a.
void appendUntilNull(PXViewHolder::ViewList& list, std::initializer_list<ui::ViewPtr> views) {
    for (const auto& view : views) {
        if (!view) return;
        list.push_back(view);
    }
}

void eraseAll(PXViewHolder::ViewList& list, const ui::ViewPtr& view) {
    // Every copy of the view goes; a null view is ignored.
    if (view) std::erase(list, view);
}

} // namespace

PXViewHolder::PXViewHolder(const gfx::Rect& frame) : ui::View(frame) {}

// The list is taken as it is, nulls included, unlike the initializer-list form.
PXViewHolder::PXViewHolder(ViewList views) : views_(std::move(views)) {}

PXViewHolder::PXViewHolder(std::initializer_list<ui::ViewPtr> views) {
    appendUntilNull(views_, views);
}

bool PXViewHolder::containsView(const ui::ViewPtr& view) const {
    // Compares pointers, so only that same view object counts.
    return std::find(views_.begin(), views_.end(), view) != views_.end();
}

void PXViewHolder::addView(const ui::ViewPtr& view) {
    // Nulls are skipped one by one, so addViewsWithArray passes over them rather than stopping.
    if (view) views_.push_back(view);
}

void PXViewHolder::addViewsWithArray(const ViewList& views) {
    for (const auto& view : views)
        addView(view);
}

void PXViewHolder::addViews(std::initializer_list<ui::ViewPtr> views) {
    appendUntilNull(views_, views);
}

void PXViewHolder::addAlphaViews(std::initializer_list<ui::ViewPtr> views) {
    appendUntilNull(alphaViews_, views);
}

void PXViewHolder::addCenterViews(std::initializer_list<ui::ViewPtr> views) {
    appendUntilNull(centerViews_, views);
}

void PXViewHolder::addFrameViews(std::initializer_list<ui::ViewPtr> views) {
    appendUntilNull(frameViews_, views);
}

void PXViewHolder::addTransformViews(std::initializer_list<ui::ViewPtr> views) {
    appendUntilNull(transformViews_, views);
}

void PXViewHolder::removeView(const ui::ViewPtr& view) {
    // Removes the view from all five lists; the single-group removers below leave it in views_.
    for (ViewList* list : {&views_, &alphaViews_, &centerViews_, &frameViews_, &transformViews_})
        eraseAll(*list, view);
}

void PXViewHolder::removeAlphaView(const ui::ViewPtr& view) { eraseAll(alphaViews_, view); }
void PXViewHolder::removeCenterView(const ui::ViewPtr& view) { eraseAll(centerViews_, view); }
void PXViewHolder::removeFrameView(const ui::ViewPtr& view) { eraseAll(frameViews_, view); }
void PXViewHolder::removeTranformView(const ui::ViewPtr& view) { eraseAll(transformViews_, view); }

void PXViewHolder::ownOnly(const std::function<void()>& set) {
    // The view's own setters call one another (a frame sets the centre and
    // the bounds); those inner calls change the holder only.
    settingOwn_ = true;
    set();
    settingOwn_ = false;
}

// views_ is applied first, then the extra group, so a view in both is set twice.
template <typename Apply> void PXViewHolder::forward(const ViewList* extra, Apply apply) {
    // Copies: a member's setter may change the group.
    for (const auto& view : ViewList(views_))
        apply(*view);
    // A null extra means the property goes to views_ only.
    if (!extra) return;
    for (const auto& view : ViewList(*extra))
        apply(*view);
}

void PXViewHolder::setAlpha(double alpha) {
    // Reached from inside a base setter, only the holder itself changes.
    if (settingOwn_) return ui::View::setAlpha(alpha);
    ownOnly([&] { ui::View::setAlpha(alpha); });
    forward(&alphaViews_, [&](ui::View& v) { v.setAlpha(alpha); });
}

void PXViewHolder::setHidden(bool hidden) {
    if (settingOwn_) return ui::View::setHidden(hidden);
    ownOnly([&] { ui::View::setHidden(hidden); });
    // Hidden goes to the alpha group as well as views_.
    forward(&alphaViews_, [&](ui::View& v) { v.setHidden(hidden); });
}

void PXViewHolder::setCenter(gfx::Point center) {
    if (settingOwn_) return ui::View::setCenter(center);
    ownOnly([&] { ui::View::setCenter(center); });
    forward(&centerViews_, [&](ui::View& v) { v.setCenter(center); });
}

void PXViewHolder::setFrame(const gfx::Rect& frame) {
    if (settingOwn_) return ui::View::setFrame(frame);
    ownOnly([&] { ui::View::setFrame(frame); });
    // Members receive the very same rectangle, not one offset from the holder's.
    forward(&frameViews_, [&](ui::View& v) { v.setFrame(frame); });
}

void PXViewHolder::setBounds(const gfx::Rect& bounds) {
    if (settingOwn_) return ui::View::setBounds(bounds);
    ownOnly([&] { ui::View::setBounds(bounds); });
    // Bounds go to the frame group too.
    forward(&frameViews_, [&](ui::View& v) { v.setBounds(bounds); });
}

void PXViewHolder::setTransform(const gfx::AffineTransform& transform) {
    if (settingOwn_) return ui::View::setTransform(transform);
    ownOnly([&] { ui::View::setTransform(transform); });
    forward(&transformViews_, [&](ui::View& v) { v.setTransform(transform); });
}

void PXViewHolder::setOpaque(bool opaque) {
    if (settingOwn_) return ui::View::setOpaque(opaque);
    ownOnly([&] { ui::View::setOpaque(opaque); });
    // This property and the four below go only to views_.
    forward(nullptr, [&](ui::View& v) { v.setOpaque(opaque); });
}

void PXViewHolder::setUserInteractionEnabled(bool enabled) {
    if (settingOwn_) return ui::View::setUserInteractionEnabled(enabled);
    ownOnly([&] { ui::View::setUserInteractionEnabled(enabled); });
    forward(nullptr, [&](ui::View& v) { v.setUserInteractionEnabled(enabled); });
}

void PXViewHolder::setBackgroundColour(std::optional<ui::Colour> colour) {
    if (settingOwn_) return ui::View::setBackgroundColour(colour);
    ownOnly([&] { ui::View::setBackgroundColour(colour); });
    forward(nullptr, [&](ui::View& v) { v.setBackgroundColour(colour); });
}

void PXViewHolder::setContentMode(ui::ContentMode mode) {
    if (settingOwn_) return ui::View::setContentMode(mode);
    ownOnly([&] { ui::View::setContentMode(mode); });
    forward(nullptr, [&](ui::View& v) { v.setContentMode(mode); });
}

void PXViewHolder::setAutoresizingMask(unsigned mask) {
    if (settingOwn_) return ui::View::setAutoresizingMask(mask);
    ownOnly([&] { ui::View::setAutoresizingMask(mask); });
    forward(nullptr, [&](ui::View& v) { v.setAutoresizingMask(mask); });
}

void PXViewHolder::setClipsToBounds(bool clips) {
    if (settingOwn_) return ui::View::setClipsToBounds(clips);
    ownOnly([&] { ui::View::setClipsToBounds(clips); });
    forward(nullptr, [&](ui::View& v) { v.setClipsToBounds(clips); });
}

// Showing the menu also adds it to views_ so that later holder setters reach it, and hiding it
// removes it from every group. Showing it twice adds it twice, and one hide removes both copies.
// With no holders, only its visibility changes.
void showMenu(const ui::ViewPtr& menu, PXViewHolder* holders, bool show) {
    if (!menu) return;
    menu->setHidden(!show);
    if (!holders) return;
    if (show)
        holders->addView(menu);
    else
        holders->removeView(menu);
}

// Returns whether the key is known and the value had the type it needs; otherwise nothing is set.
bool PXViewHolder::setValueForKey(const sys::Value& value, std::string_view key) {
    // Each key sets its own property (through the forwarding setters above
    // where the holder has one).
    if (key == "alpha") {
        const auto alpha = value.doubleValue();
        if (alpha) setAlpha(*alpha);
        return alpha.has_value();
    }
    if (key == "hidden") {
        const auto hidden = value.boolValue();
        if (hidden) setHidden(*hidden);
        return hidden.has_value();
    }
    if (key == "center") {
        const auto p = value.pointValue();
        if (p) setCenter({p->x, p->y});
        return p.has_value();
    }
    if (key == "frame" || key == "bounds") {
        const auto r = value.rectValue();
        if (!r) return false;
        // Built field by field from the value's rectangle.
        const gfx::Rect rect{r->origin.x, r->origin.y, r->size.width, r->size.height};
        if (key == "frame")
            setFrame(rect);
        else
            setBounds(rect);
        return true;
    }
    if (key == "transform") {
        const auto t = value.transformValue();
        // The fields are passed in the order a, b, c, d, tx, ty.
        if (t) setTransform({t->a, t->b, t->c, t->d, t->tx, t->ty});
        return t.has_value();
    }
    if (key == "opaque" || key == "userInteractionEnabled" || key == "clipsToBounds") {
        const auto on = value.boolValue();
        // A value of the wrong type returns false for all three keys.
        if (!on) return false;
        if (key == "opaque")
            setOpaque(*on);
        else if (key == "clipsToBounds")
            setClipsToBounds(*on);
        else
            setUserInteractionEnabled(*on);
        return true;
    }
    if (key == "tag") {
        const auto tag = value.int64Value();
        if (!tag) return false;
        setTag(*tag);
        // The tag is set on the holder and on each view in views_, but not on the extra groups.
        forward(nullptr, [&](ui::View& v) { v.setTag(*tag); });
        return true;
    }
    // Unknown keys change nothing.
    return false;
}
