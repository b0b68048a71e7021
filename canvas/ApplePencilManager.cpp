/*
 * Holds one process-wide pencil state; a pencil touch clears the miss count, and reset restores
 * the defaults.
 */
#include "canvas/ApplePencilManager.h"

ApplePencilManager& ApplePencilManager::manager() {
    static ApplePencilManager instance;
    return instance;
}

void ApplePencilManager::setPencilTouch(bool value) {
    pencilTouch_ = value;
    if (value) pencilTouchMissCount_ = 0;
}

void ApplePencilManager::reset() { *this = ApplePencilManager(); }
