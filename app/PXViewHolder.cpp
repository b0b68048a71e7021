#include "app/PXViewHolder.h"

#include "platform/ui/View.h"

#include <algorithm>

void PXViewHolder::addView(const std::shared_ptr<ui::View>& view) {
    if (!view || containsView(view)) return;
    views_.push_back(view);
}

void PXViewHolder::removeView(const std::shared_ptr<ui::View>& view) { std::erase(views_, view); }

bool PXViewHolder::containsView(const std::shared_ptr<ui::View>& view) const {
    return std::find(views_.begin(), views_.end(), view) != views_.end();
}

void PXViewHolder::setAlpha(double alpha) {
    alpha_ = alpha;
    for (const auto& view : views_)
        view->setAlpha(alpha);
}

void PXViewHolder::setHidden(bool hidden) {
    hidden_ = hidden;
    for (const auto& view : views_)
        view->setHidden(hidden);
}
