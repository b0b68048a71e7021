/*
 * Implements the painting's view of the active state by forwarding each query and change to
 * WDActiveState::sharedInstance(). A call from the painting side therefore builds the shared state
 * on first use. The brush calls act on brush(), so in erase mode they read and change the erase
 * brush.
 */
#include "brush/WDActiveStatePaintingSeam.h"

#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "canvas/WDAreaTool.h"

namespace {

// Each forwarded call goes through sharedInstance(), taking its creation lock.
WDActiveState& state() { return WDActiveState::sharedInstance(); }

} // namespace

void WDActiveStatePaintingSeam::setAreaMode(int32_t mode) { state().setAreaMode(mode); }

int32_t WDActiveStatePaintingSeam::areaMode() const { return state().areaMode(); }

void WDActiveStatePaintingSeam::setAreaIsReversed(bool reversed) {
    state().setAreaIsReversed(reversed);
}

bool WDActiveStatePaintingSeam::areaIsReversed() const { return state().areaIsReversed(); }

bool WDActiveStatePaintingSeam::isToolPen() const { return state().isToolPen(); }

bool WDActiveStatePaintingSeam::isToolArea() const { return state().isToolArea(); }

int32_t WDActiveStatePaintingSeam::activeBrushType() const {
    const auto brush = state().brush();
    // Without a current brush the reported type is 0.
    return brush ? brush->brushType() : 0;
}

void WDActiveStatePaintingSeam::setActiveBrushType(int32_t type) {
    // The type is checked first, so an unknown type leaves the selection untouched.
    if (state().brushWithType(type)) state().selectBrushWithType(type);
}

float WDActiveStatePaintingSeam::activeBrushAlpha() const {
    const auto brush = state().brush();
    if (!brush || !brush->alphaProperty()) return 1;
    return brush->alphaProperty()->value();
}

void WDActiveStatePaintingSeam::setActiveBrushAlpha(float alpha) {
    const auto brush = state().brush();
    // Without a brush or alpha property the new value is silently dropped.
    if (brush && brush->alphaProperty()) brush->alphaProperty()->setValue(alpha);
}

float WDActiveStatePaintingSeam::areaToolAlpha() const {
    const auto tool = state().areaTool();
    // Falls back to 1 when no area tool is available.
    return tool ? tool->alpha() : 1;
}

void WDActiveStatePaintingSeam::setAreaToolAlpha(float alpha) {
    if (const auto tool = state().areaTool()) tool->setAlpha(alpha);
}
