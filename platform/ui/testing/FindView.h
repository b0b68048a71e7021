#pragma once

// Tests' way into a view tree they did not build.

#include "platform/ui/View.h"

#include <memory>

namespace ui::testing {

// The first view of class T in a tree, depth first.
template <class T> std::shared_ptr<T> findView(const ui::ViewPtr& root) {
    if (!root) return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(root)) return found;
    for (const auto& child : root->subviews())
        if (auto found = findView<T>(child)) return found;
    return nullptr;
}

} // namespace ui::testing
