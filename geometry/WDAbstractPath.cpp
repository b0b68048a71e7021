#include "geometry/WDAbstractPath.h"

#include "base/WDShadow.h"

#include <cmath>

void WDAbstractPath::setSuperPath(const std::shared_ptr<WDAbstractPath>& superPath) {
    superPath_ = superPath;
    painting_ = superPath ? superPath->painting_ : std::weak_ptr<WDPainting>();
}

gfx::Rect WDAbstractPath::expandStyleBounds(const gfx::Rect& rect) const {
    if (!shadow_) return rect;
    const double radius = shadow_->radius();
    const double angle = shadow_->angle();
    const double offset = shadow_->offset();
    const gfx::Rect shadowRect =
        rect.insetBy(-radius, -radius).offsetBy(std::cos(angle) * offset, std::sin(angle) * offset);
    return shadowRect.unionWith(rect);
}

sys::Dictionary WDAbstractPath::fragmentData() { return sys::Dictionary{{"selected", selected_}}; }

void WDAbstractPath::setWithFragmentData(const sys::Dictionary* data) {
    if (!data) return;
    selected_ = data->get("selected").boolValue().value_or(false);
}

bool WDAbstractPath::isEqualToFragmentData(const sys::Dictionary* data) {
    if (!data) return false;
    return data->get("selected").boolValue().value_or(false) == selected_;
}

std::shared_ptr<sys::Object> WDAbstractPath::copy() const {
    auto path = std::make_shared<WDAbstractPath>();
    path->locked_ = locked_;
    path->visible_ = visible_;
    path->selected_ = selected_;
    path->shadow_ = shadow_;
    path->painting_ = painting_;
    return path;
}
