/*
 * Default behaviour of the base tool. Icons are loaded by name, the begin and move hooks of both
 * the gesture and touch paths reset or set the moved flag, and the long-press and double-tap hooks
 * only log.
 */
#include "canvas/WDTool.h"

#include "base/BundleImage.h"
#include "platform/sys/Log.h"

gfx::ImagePtr WDTool::icon() const {
    const auto name = iconName();
    return name ? bundleImageNamed(*name) : nullptr;
}

gfx::ImagePtr WDTool::landscapeIcon() const {
    const auto name = landscapeIconName();
    return name ? bundleImageNamed(*name) : nullptr;
}

// A subclass that overrides these hooks without calling them keeps moved() accurate only by
// calling setMoved itself.
void WDTool::gestureBegan(ui::GestureRecognizer&) { moved_ = false; }
void WDTool::gestureMoved(ui::GestureRecognizer&) { moved_ = true; }
void WDTool::touchBegan(WDCanvas&, gfx::Point) { moved_ = false; }
void WDTool::touchMoved(WDCanvas&, gfx::Point) { moved_ = true; }
void WDTool::touchEnd(WDCanvas&, gfx::Point) {}
void WDTool::touchCancel(WDCanvas&, gfx::Point) {}

void WDTool::longPressBegin(WDCanvas&, gfx::Point) { sys::logDebug("long press: start"); }
void WDTool::longPressMove(WDCanvas&, gfx::Point) { sys::logDebug("long press: move"); }
void WDTool::longPressEnd(WDCanvas&, gfx::Point) { sys::logDebug("long press: end"); }
void WDTool::doubleTap(WDCanvas&, gfx::Point) { sys::logDebug("double tap"); }
