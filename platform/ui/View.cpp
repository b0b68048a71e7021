/*
 * Keeps a view's geometry as bounds, centre and transform, and derives the frame and the
 * coordinate conversions from them. Visual setters end in noteVisualChange, which calls the one
 * handler shared by every view. Subviews are owned strongly in back-to-front order, and each holds
 * its superview weakly. That link is deferred when the parent is not yet owned by a shared_ptr,
 * and linkSubviews completes it on the next insertion into a superview or hit test. Layout runs
 * through the needsLayout_ flag in layoutIfNeeded, and a change of bounds size autoresizes
 * subviews by their masks.
 */
#include "platform/ui/View.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PropertyAnimation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A function-local static holds one handler for all views; until setChangeHandler sets it,
// noteVisualChange does nothing.
std::function<void()>& changeHandler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

// The bounds origin starts at zero and the centre is the frame's centre. For example, a frame of
// (10,20,100,50) gives bounds (0,0,100,50) and centre (60,45).
View::View(const gfx::Rect& frame) {
    const gfx::Rect r = frame.standardized();
    bounds_ = {0, 0, r.width(), r.height()};
    center_ = r.center();
}

View::~View() = default;

void View::setChangeHandler(std::function<void()> handler) { changeHandler() = std::move(handler); }

void View::noteVisualChange() {
    if (changeHandler()) changeHandler()();
}

// Geometry -------------------------------------------------------------------

gfx::Rect View::frame() const { return transformToSuperview().apply(bounds_); }

// A rect that reports null is ignored. Otherwise the centre moves first and then only the bounds
// size changes, so the bounds origin, which offsets the content, is kept.
void View::setFrame(const gfx::Rect& frame) {
    const gfx::Rect r = frame.standardized();
    if (r.isNull()) return;
    // With a transform set the frame is only a bounding box; the size keeps
    // the untransformed extent, as the centre and bounds define the view.
    setCenter(r.center());
    setBounds({bounds_.origin, r.size});
}

void View::setBounds(const gfx::Rect& bounds) {
    const gfx::Rect r = bounds.standardized();
    // Unchanged bounds skip every notification, and willChange runs before the value is replaced.
    if (r.isNull() || r == bounds_) return;
    willChange(Property::Bounds);
    const gfx::Size oldSize = bounds_.size;
    bounds_ = r;
    // Only a change of size marks layout and display and resizes the subviews; changing only the
    // origin does neither.
    if (oldSize != r.size) boundsSizeChanged(oldSize);
    noteVisualChange();
}

void View::setCenter(gfx::Point center) {
    if (center == center_) return;
    willChange(Property::Center);
    center_ = center;
    noteVisualChange();
}

void View::setTransform(const gfx::AffineTransform& transform) {
    if (transform == transform_) return;
    willChange(Property::Transform);
    transform_ = transform;
    noteVisualChange();
}

// For example, with bounds (0,0,100,50), centre (60,45) and an identity transform, the bounds
// centre (50,25) goes to the origin, so (0,0) lands at (10,20), the frame's corner.
gfx::AffineTransform View::transformToSuperview() const {
    // Bounds point p lands at centre + T(p - bounds centre).
    const gfx::Point mid = bounds_.center();
    return gfx::AffineTransform::translation(-mid.x, -mid.y)
        .concat(transform_)
        .concat(gfx::AffineTransform::translation(center_.x, center_.y));
}

// The walk stops before the root's own transform, so root coordinates are the root's bounds
// coordinates.
gfx::AffineTransform View::transformToRoot() const {
    gfx::AffineTransform t;
    for (const View* v = this; v != nullptr;) {
        ViewPtr parent = v->superview();
        if (!parent) break;
        t = t.concat(v->transformToSuperview());
        v = parent.get();
    }
    return t;
}

namespace {

gfx::AffineTransform rootToView(const View* view) {
    if (view == nullptr) return {};
    // A degenerate transform (a scale of 0) has no inverse; points then map
    // to the view's origin rather than to infinities.
    return view->transformToRoot().inverted().value_or(gfx::AffineTransform::scale(0, 0));
}

gfx::AffineTransform viewToRoot(const View* view) {
    return view == nullptr ? gfx::AffineTransform{} : view->transformToRoot();
}

} // namespace

// The point goes from this view to the root and then into the given view; a null view stands for
// the root's coordinates.
gfx::Point View::convertPointToView(gfx::Point point, const View* view) const {
    return rootToView(view).apply(transformToRoot().apply(point));
}

gfx::Point View::convertPointFromView(gfx::Point point, const View* view) const {
    return rootToView(this).apply(viewToRoot(view).apply(point));
}

gfx::Rect View::convertRectToView(const gfx::Rect& rect, const View* view) const {
    return transformToRoot().concat(rootToView(view)).apply(rect);
}

gfx::Rect View::convertRectFromView(const gfx::Rect& rect, const View* view) const {
    return viewToRoot(view).concat(rootToView(this)).apply(rect);
}

// Look -------------------------------------------------------------------------

void View::setAlpha(double alpha) {
    // Clamping comes before the comparison, so setting 1.5 when alpha is already 1 changes
    // nothing.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    willChange(Property::Alpha);
    alpha_ = alpha;
    noteVisualChange();
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    noteVisualChange();
}

void View::setOpaque(bool opaque) { opaque_ = opaque; }

void View::setBackgroundColour(std::optional<Colour> colour) {
    if (colour == background_) return;
    willChange(Property::Background);
    background_ = colour;
    noteVisualChange();
}

void View::setCornerRadius(double radius) {
    // Negative radii and widths become 0. These look setters notify even when the value is
    // unchanged.
    cornerRadius_ = std::max(0.0, radius);
    noteVisualChange();
}

void View::setBorderWidth(double width) {
    borderWidth_ = std::max(0.0, width);
    noteVisualChange();
}

void View::setBorderColour(const Colour& colour) {
    borderColour_ = colour;
    noteVisualChange();
}

void View::setShadowColour(const Colour& colour) {
    shadowColour_ = colour;
    noteVisualChange();
}

void View::setShadowOpacity(double opacity) {
    shadowOpacity_ = std::clamp(opacity, 0.0, 1.0);
    noteVisualChange();
}

void View::setShadowRadius(double radius) {
    shadowRadius_ = std::max(0.0, radius);
    noteVisualChange();
}

void View::setShadowOffset(gfx::Size offset) {
    shadowOffset_ = offset;
    noteVisualChange();
}

void View::setShadowPath(std::shared_ptr<const gfx::Path> path) {
    shadowPath_ = std::move(path);
    noteVisualChange();
}

void View::setClipsToBounds(bool clips) {
    clipsToBounds_ = clips;
    noteVisualChange();
}

void View::setContentScaleFactor(double scale) {
    // The !(scale > 0) test also rejects NaN.
    if (!(scale > 0) || scale == contentScale_) return;
    contentScale_ = scale;
    setNeedsDisplay();
}

void View::setUserInteractionEnabled(bool enabled) { interaction_ = enabled; }

// The tree -----------------------------------------------------------------------

void View::addSubview(const ViewPtr& view) { insertSubviewAt(view, subviews_.size()); }

void View::insertSubviewAtIndex(const ViewPtr& view, size_t index) { insertSubviewAt(view, index); }

// An unknown sibling sends the view to the top. If the view already sits below the sibling, its
// removal shifts the sibling down one place. For example, moving A above B in [A,B,C] computes
// index 2, lowers it to 1, and gives [B,A,C] after A is erased and reinserted.
void View::insertSubviewAbove(const ViewPtr& view, const ViewPtr& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    size_t index = static_cast<size_t>(it - subviews_.begin()) + 1;
    // Moving a view that already sits below the sibling shifts the sibling.
    if (view && view->superview().get() == this) {
        auto own = std::find(subviews_.begin(), subviews_.end(), view);
        if (own < it) --index;
    }
    insertSubviewAt(view, index);
}

// An unknown sibling sends the view to the bottom. For example, moving A below C in [A,B,C]
// computes index 2, lowers it to 1, and gives [B,A,C].
void View::insertSubviewBelow(const ViewPtr& view, const ViewPtr& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return insertSubviewAt(view, 0);
    size_t index = static_cast<size_t>(it - subviews_.begin());
    if (view && view->superview().get() == this) {
        auto own = std::find(subviews_.begin(), subviews_.end(), view);
        if (own < it) --index;
    }
    insertSubviewAt(view, index);
}

namespace {

// The highest place a view may take among these siblings: beneath the
// lowest one that stays in front, unless it stays in front itself.
size_t placeLimit(const std::vector<ViewPtr>& siblings, const View& view) {
    // For example, with siblings [A,F1,F2] where only F1 and F2 stay in front, an ordinary view
    // may go no higher than index 1.
    if (view.staysInFront()) return siblings.size();
    const auto front = std::find_if(siblings.begin(), siblings.end(),
                                    [](const ViewPtr& each) { return each->staysInFront(); });
    return static_cast<size_t>(front - siblings.begin());
}

} // namespace

void View::setStaysInFront(bool stays) {
    staysInFront_ = stays;
    // Turning the flag on lifts the view to the front at once; turning it off leaves its place as
    // it is.
    if (auto parent = superview(); stays && parent) parent->bringSubviewToFront(shared_from_this());
}

// isDescendantOfView(view) is true when this view lies inside view, so it rejects an ancestor of
// this view as a new subview.
void View::insertSubviewAt(const ViewPtr& view, size_t index) {
    // A view cannot hold itself or one of its own ancestors.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    // This strong reference keeps the view alive while it is erased from its old parent's list, in
    // case the reference passed in is that list entry.
    ViewPtr keep = view;
    // Reordering inside the same parent changes only its position, still kept below the siblings
    // that stay in front, and runs none of the move hooks.
    if (view->superview().get() == this) {
        subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
        index = std::min(index, placeLimit(subviews_, *view));
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        noteVisualChange();
        return;
    }
    view->willMoveToSuperview(this);
    view->detachFromSuperview();
    index = std::min(index, placeLimit(subviews_, *view));
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->superview_ = weak_from_this();
    // In a constructor there is no owner to point back to yet: the link is
    // made as soon as there is (touches find their way up through it).
    if (view->superview_.expired()) unlinkedSubviews_ = true;
    // The moved view may carry deferred links of its own, which can now be made if it is owned.
    view->linkSubviews();
    view->didMoveToSuperview();
    didAddSubview(*view);
    noteVisualChange();
}

void View::bringSubviewToFront(const ViewPtr& view) {
    if (view && view->superview().get() == this) insertSubviewAt(view, subviews_.size());
}

void View::sendSubviewToBack(const ViewPtr& view) {
    if (view && view->superview().get() == this) insertSubviewAt(view, 0);
}

// Only the list entry and the back pointer change here, after willRemoveSubview; callers run the
// move hooks around it.
void View::detachFromSuperview() {
    ViewPtr parent = superview();
    if (!parent) return;
    parent->willRemoveSubview(*this);
    auto& list = parent->subviews_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const ViewPtr& v) { return v.get() == this; });
    superview_.reset();
    if (it != list.end()) list.erase(it);
}

void View::removeFromSuperview() {
    if (!superview()) return;
    // The parent's list may hold the last reference to this view, so one is kept until the hooks
    // have run.
    ViewPtr keep = shared_from_this();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    noteVisualChange();
}

// A view counts as a descendant of itself.
bool View::isDescendantOfView(const View* view) const {
    if (view == nullptr) return false;
    for (const View* v = this; v != nullptr;) {
        if (v == view) return true;
        ViewPtr parent = v->superview();
        v = parent.get();
    }
    return false;
}

// The search is depth-first, this view first, then subviews from back to front; the first match
// wins.
ViewPtr View::viewWithTag(int64_t tag) {
    if (tag_ == tag) return shared_from_this();
    for (const ViewPtr& sub : subviews_) {
        if (ViewPtr found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

View& View::rootView() {
    View* v = this;
    while (ViewPtr parent = v->superview())
        v = parent.get();
    return *v;
}

// Layout -------------------------------------------------------------------------

void View::setNeedsLayout() {
    needsLayout_ = true;
    noteVisualChange();
}

// The flag is cleared before layoutSubviews, so a setNeedsLayout during layout waits for the next
// call. Parents lay out before children, so a child's frame is set before the child lays out.
void View::layoutIfNeeded() {
    if (needsLayout_) {
        needsLayout_ = false;
        // The controller of a root view lays out around the view's own layout.
        std::shared_ptr<ViewController> controller = controller_.lock();
        if (controller) controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller) controller->viewDidLayoutSubviews();
    }
    // Copy: layout may add or remove subviews.
    const std::vector<ViewPtr> subs = subviews_;
    for (const ViewPtr& sub : subs)
        sub->layoutIfNeeded();
}

// The flags are set directly here; setBounds announces the change afterwards.
void View::boundsSizeChanged(gfx::Size oldSize) {
    needsLayout_ = true;
    needsDisplay_ = true;
    if (autoresizesSubviews_) resizeSubviews(oldSize);
}

void View::resizeSubviews(gfx::Size oldSize) {
    const std::vector<ViewPtr> subs = subviews_;
    for (const ViewPtr& sub : subs)
        sub->autoresize(oldSize, bounds_.size);
}

namespace {

// Shares a change of the superview's extent among the flexible parts of one
// axis (leading margin, size, trailing margin) in proportion to their
// present lengths, or equally when all are zero.
void distribute(double delta, bool flexLead, bool flexSize, bool flexTrail, double& lead,
                double& size, double& trail) {
    // For example, if the width grows by 30 with a flexible left margin of 10, a flexible width of
    // 50 and a fixed right margin, the total is 60, so the margin gains 5 and the width 25. Only
    // the size is clamped at 0, so margins may go negative.
    const double parts[3] = {flexLead ? lead : 0, flexSize ? size : 0, flexTrail ? trail : 0};
    const int count = int(flexLead) + int(flexSize) + int(flexTrail);
    if (count == 0 || delta == 0) return;
    const double total = parts[0] + parts[1] + parts[2];
    auto share = [&](int i, bool flex) {
        if (!flex) return 0.0;
        return total > 0 ? delta * parts[i] / total : delta / count;
    };
    lead += share(0, flexLead);
    size += share(1, flexSize);
    trail += share(2, flexTrail);
    if (size < 0) size = 0;
}

} // namespace

void View::autoresize(gfx::Size oldSuper, gfx::Size newSuper) {
    if (autoresizing_ == AutoresizingNone) return;
    // The margins are measured from the frame in the superview against its old size.
    const gfx::Rect f = frame();
    double left = f.minX(), width = f.width(), right = oldSuper.width - f.maxX();
    double top = f.minY(), height = f.height(), bottom = oldSuper.height - f.maxY();
    distribute(newSuper.width - oldSuper.width, autoresizing_ & AutoresizingFlexibleLeftMargin,
               autoresizing_ & AutoresizingFlexibleWidth,
               autoresizing_ & AutoresizingFlexibleRightMargin, left, width, right);
    distribute(newSuper.height - oldSuper.height, autoresizing_ & AutoresizingFlexibleTopMargin,
               autoresizing_ & AutoresizingFlexibleHeight,
               autoresizing_ & AutoresizingFlexibleBottomMargin, top, height, bottom);
    if (transform_.isIdentity()) {
        setFrame({left, top, width, height});
        return;
    }
    // A transformed view keeps its transform: move its centre and scale its
    // bounds by the change of the frame's extent.
    setCenter({left + width / 2, top + height / 2});
    // The bounds scale by the change of the frame's extent. For example, a frame width going from
    // 40 to 60 gives sx = 1.5; a zero extent leaves that axis unscaled.
    const double sx = f.width() > 0 ? width / f.width() : 1;
    const double sy = f.height() > 0 ? height / f.height() : 1;
    setBounds({bounds_.origin, {bounds_.size.width * sx, bounds_.size.height * sy}});
}

// Hit testing ----------------------------------------------------------------------

std::shared_ptr<Window> View::window() {
    // weak_from_this: a tree not owned by shared_ptr has no window.
    return std::dynamic_pointer_cast<Window>(rootView().weak_from_this().lock());
}

// It does nothing unless a link was deferred, and it keeps the flag while this view is still not
// owned.
void View::linkSubviews() {
    if (!unlinkedSubviews_) return;
    const std::weak_ptr<View> self = weak_from_this();
    if (self.expired()) return;
    for (const ViewPtr& sub : subviews_)
        if (sub->superview_.expired()) sub->superview_ = self;
    unlinkedSubviews_ = false;
}

// The point is in this view's bounds coordinates. Hidden views, views without interaction, or
// views with alpha under 0.01 hide their whole subtree, and points outside the bounds never reach
// subviews. Subviews are tried front to back through the inverse of their transforms, skipping
// those with no inverse; if none claims the point, this view is the hit.
ViewPtr View::hitTest(gfx::Point point, const Event* event) {
    linkSubviews();
    if (hidden_ || !interaction_ || alpha_ < 0.01) return nullptr;
    if (!pointInside(point, event)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const ViewPtr& sub = *it;
        const auto inverse = sub->transformToSuperview().inverted();
        if (!inverse) continue;
        if (ViewPtr hit = sub->hitTest(inverse->apply(point), event)) return hit;
    }
    return shared_from_this();
}

bool View::pointInside(gfx::Point point, const Event*) const { return bounds_.contains(point); }

// Gesture recognisers ----------------------------------------------------------------

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // Adding a recogniser twice does nothing; one attached elsewhere is first removed from its old
    // view, so it belongs to one view at a time.
    if (!recognizer) return;
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end())
        return;
    if (ViewPtr old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    recognizers_.push_back(recognizer);
    recognizer->attachToView(weak_from_this());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    // Removing a recogniser this view does not hold does nothing.
    if (it == recognizers_.end()) return;
    recognizers_.erase(it);
    recognizer->detachFromView();
}

} // namespace ui
