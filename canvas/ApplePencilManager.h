#pragma once

// Tells pencil strokes from finger strokes across gestures: once a pencil has
// touched the canvas, finger touch-downs are refused until a few have tried.
// There is no Bluetooth pencil discovery on this platform: a pencil is known
// only by touching (the host reports pen input as pencil touches).

#include <cstdint>

class ApplePencilManager {
public:
    static ApplePencilManager& manager();

    [[nodiscard]] bool onlyUsePencil() const { return onlyUsePencil_; }
    void setOnlyUsePencil(bool value) { onlyUsePencil_ = value; }
    [[nodiscard]] bool isConnected() const { return isConnected_; }
    void setIsConnected(bool value) { isConnected_ = value; }
    [[nodiscard]] bool pencilTouch() const { return pencilTouch_; }
    // YES also clears the miss count.
    void setPencilTouch(bool value);
    [[nodiscard]] int64_t pencilTouchMissCount() const { return pencilTouchMissCount_; }
    void setPencilTouchMissCount(int64_t count) { pencilTouchMissCount_ = count; }
    [[nodiscard]] int64_t count() const { return count_; }
    void setCount(int64_t count) { count_ = count; }

    // Back to the state at first use (tests).
    void reset();

private:
    ApplePencilManager() = default;

    bool onlyUsePencil_ = false;
    bool isConnected_ = false;
    bool pencilTouch_ = false;
    int64_t count_ = 0;
    int64_t pencilTouchMissCount_ = 0;
};
