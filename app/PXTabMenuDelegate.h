#pragma once

#include <cstdint>

// Told of each tap on a tab of a PXTabMenu.
class PXTabMenuDelegate {
public:
    virtual ~PXTabMenuDelegate() = default;
    virtual void tabMenuSelectAtIndex(int64_t index) = 0;
};
