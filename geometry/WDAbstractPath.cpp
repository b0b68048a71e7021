/*
 * Implements the base path's shared behaviour. Style bounds are grown by the shadow, the undo
 * snapshot holds only the selection flag, and copy is a shallow one. Pick and snap results are
 * empty. Helpers reach the owning painting through a weak reference to get undo, notifications and
 * change records. Each helper that needs the painting locks the weak pointer first and does
 * nothing once the painting is gone.
 */
#include "geometry/WDAbstractPath.h"

#include "base/WDShadow.h"
#include "document/WDPathFragment.h"
#include "geometry/WDPenPathOwner.h"
#include "geometry/WDPickResult.h"

#include <cmath>

// The painting is copied from the super path at this moment, and a later change to the super
// path's painting does not reach this path. Passing no super path also clears the painting.
void WDAbstractPath::setSuperPath(const std::shared_ptr<WDAbstractPath>& superPath) {
    superPath_ = superPath;
    painting_ = superPath ? superPath->painting_ : std::weak_ptr<WDPenPathOwner>();
}

gfx::Rect WDAbstractPath::expandStyleBounds(const gfx::Rect& rect) const {
    if (!shadow_) return rect;
    const double radius = shadow_->radius();
    const double angle = shadow_->angle();
    const double offset = shadow_->offset();
    // Example: rect (0,0,10,10), radius 2, angle 0, offset 5 grows to (-2,-2,14,14) and moves to
    // (3,-2,14,14). The union with the original rect spans x 0 to 17 and y -2 to 12.
    const gfx::Rect shadowRect =
        rect.insetBy(-radius, -radius).offsetBy(std::cos(angle) * offset, std::sin(angle) * offset);
    return shadowRect.unionWith(rect);
}

sys::Dictionary WDAbstractPath::fragmentData() { return sys::Dictionary{{"selected", selected_}}; }

void WDAbstractPath::setWithFragmentData(const sys::Dictionary* data) {
    if (!data) return;
    // A missing or non-boolean "selected" entry counts as false.
    selected_ = data->get("selected").boolValue().value_or(false);
}

bool WDAbstractPath::isEqualToFragmentData(const sys::Dictionary* data) {
    if (!data) return false;
    // A snapshot without the key therefore equals an unselected path.
    return data->get("selected").boolValue().value_or(false) == selected_;
}

std::shared_ptr<sys::Object> WDAbstractPath::copy() const {
    // Always builds a plain base path, even when called on a derived kind. It holds the same
    // shadow object as this path and leaves the super path unset.
    auto path = std::make_shared<WDAbstractPath>();
    path->locked_ = locked_;
    path->visible_ = visible_;
    path->selected_ = selected_;
    path->shadow_ = shadow_;
    path->painting_ = painting_;
    return path;
}

bool WDAbstractPath::isEqualToFragment(const WDPathFragment* fragment) {
    if (!fragment) return false;
    const sys::Value data = fragment->data();
    return isEqualToFragmentData(data.dictionary());
}

std::shared_ptr<WDPathFragment> WDAbstractPath::fragment() {
    return WDPathFragment::pathFragmentWithData(fragmentData());
}

void WDAbstractPath::setFragmentQuiet(const std::shared_ptr<WDPathFragment>& fragment) {
    if (!fragment) return;
    const sys::Value data = fragment->data();
    setWithFragmentData(data.dictionary());
}

// Changes nothing and answers false; kinds that apply fragments with undo replace it.
bool WDAbstractPath::setFragment(const std::shared_ptr<WDPathFragment>&, bool) { return false; }

std::shared_ptr<WDPickResult> WDAbstractPath::hitResultForPoint(gfx::Point, float, uint32_t) {
    return WDPickResult::pickResult();
}

std::shared_ptr<WDPickResult> WDAbstractPath::snappedPoint(gfx::Point, float, uint32_t) {
    return WDPickResult::pickResult();
}

sys::UndoManager* WDAbstractPath::penUndoManagerFor(bool undoable) const {
    if (!undoable) return nullptr;
    const auto owner = painting();
    return owner ? owner->penUndoManager() : nullptr;
}

void WDAbstractPath::postNotification(std::string_view name, sys::Dictionary userInfo) const {
    const auto owner = painting();
    // Notifications are dropped, without any error, while there is no painting or it is
    // suppressing them.
    if (!owner || owner->isSuppressingNotifications()) return;
    owner->postPenPathNotification(name, std::move(userInfo));
}

void WDAbstractPath::recordAnyChange() const {
    if (const auto owner = painting()) owner->recordAnyChange();
}
