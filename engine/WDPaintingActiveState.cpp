/*
 * Keeps one process-wide active state in a function-local static that is built on first use, so
 * shared() always has an object to return; installing null puts a fresh default one back.
 */
#include "engine/WDPaintingActiveState.h"

namespace {
std::shared_ptr<WDPaintingActiveState>& installed() {
    static std::shared_ptr<WDPaintingActiveState> state = std::make_shared<WDPaintingActiveState>();
    return state;
}
} // namespace

WDPaintingActiveState& WDPaintingActiveState::shared() { return *installed(); }

void WDPaintingActiveState::install(std::shared_ptr<WDPaintingActiveState> state) {
    installed() = state ? std::move(state) : std::make_shared<WDPaintingActiveState>();
}
