#pragma once

// Told by an adjustment row, on the main thread, after the row has written
// a new value through its adjustment: while a slider moves, and when a
// choice is made. Both operations are optional.

#include <memory>

class FilterAdjust;

class AdjustCellDelegate {
public:
    virtual ~AdjustCellDelegate() = default;

    virtual void adjustValueOnChange(const std::shared_ptr<FilterAdjust>& adjust) { (void)adjust; }
    virtual void adjustValueDidChanged(const std::shared_ptr<FilterAdjust>& adjust) {
        (void)adjust;
    }
};
