#pragma once

// One action of the step adjustment pad, for the transform overlay to turn
// into a transform: which button, in which phase, by how much.

#include <cstdint>
#include <memory>

struct WDPlaceAdjustResult {
    // 0 a tap, 1 a press began, 2 a press repeats or drags, 3 a press ended
    // (sent for the flips only).
    int32_t state = 0;
    // 0 none, 1–4 left, up, right, down, 5/6 rotate left/right, 7/8 scale
    // down/up, 9/10 flip horizontally/vertically, 11 reset.
    int32_t type = 0;
    double value = 0;

    static std::shared_ptr<WDPlaceAdjustResult> result() {
        return std::make_shared<WDPlaceAdjustResult>();
    }
};

class WDPlaceStepAdjustmentDelegate {
public:
    virtual ~WDPlaceStepAdjustmentDelegate() = default;
    virtual void placeAdjustWithResult(const WDPlaceAdjustResult& result) = 0;
};
