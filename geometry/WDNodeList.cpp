/*
 * Compares node lists by node value and deep-copies them; a null list or a null entry is allowed
 * on either side and is kept as null by the copy.
 */
#include "geometry/WDNodeList.h"

bool nodeListsAreEqual(const WDNodeList* a, const WDNodeList* b) {
    if (a == b) return true;
    if (!a || !b || a->size() != b->size()) return false;
    for (size_t i = 0; i < a->size(); ++i) {
        const auto& x = (*a)[i];
        const auto& y = (*b)[i];
        // Identical pointers, two null entries included, match without calling isEqual.
        if (x == y) continue;
        if (!x || !y || !x->isEqual(*y)) return false;
    }
    return true;
}

std::shared_ptr<WDNodeList> copyOfNodeList(const WDNodeList& nodes) {
    auto copy = std::make_shared<WDNodeList>();
    copy->reserve(nodes.size());
    for (const auto& node : nodes)
        copy->push_back(node ? node->copyNode() : nullptr);
    return copy;
}
