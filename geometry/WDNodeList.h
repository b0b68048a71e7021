#pragma once

// The node list of a path. A path keeps the list object it is handed, so
// the list is shared by reference.

#include "geometry/WDBezierNode.h"

#include <memory>
#include <vector>

using WDNodeList = std::vector<std::shared_ptr<WDBezierNode>>;

// Node by node with the value equality of nodes; two absent lists are equal.
[[nodiscard]] bool nodeListsAreEqual(const WDNodeList* a, const WDNodeList* b);
// New nodes equal to the given ones.
[[nodiscard]] std::shared_ptr<WDNodeList> copyOfNodeList(const WDNodeList& nodes);
