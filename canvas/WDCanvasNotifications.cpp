// WDCanvas: keeping the screen and the tool choice in step with the painting
// and the active state.

#include "brush/WDActiveState.h"
#include "canvas/WDAreaTool.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDPenTool.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"

namespace {

bool isActive(const sys::Notification& notification) {
    const sys::Value* value = notification.userInfo().find("active");
    return value && value->boolValue().value_or(false);
}

} // namespace

void WDCanvas::stopObserving() { observations_.clear(); }

void WDCanvas::registerNotifications() {
    stopObserving();
    auto& centre = sys::NotificationCenter::defaultCenter();
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    auto observe = [&](std::string_view name, const void* object,
                       void (WDCanvas::*handler)(const sys::Notification&)) {
        observations_.push_back(
            centre.observe(name, object, [weak, handler](const sys::Notification& n) {
                if (auto self = weak.lock()) ((*self).*handler)(n);
            }));
    };
    const void* painting = painting_.get();
    for (std::string_view name :
         {WDLayersReorderedNotification, WDLayerAddedNotification, WDLayerDeletedNotification,
          WDLayerContentsChangedNotification, WDLayerVisibilityChanged, WDLayerOpacityChanged,
          WDLayerBlendModeChanged, WDStrokeAddedNotification,
          WDLayerTransformChangedNotification}) {
        observe(name, painting, &WDCanvas::invalidateFromNotification);
    }
    for (std::string_view name :
         {"WDCompoundPathChangedNotification", "WDCompoundSubPathChangedNotification",
          "WDCompoundPathAddedNotification", "WDCompoundPathDeletedNotification"}) {
        observe(name, nullptr, &WDCanvas::penPathChangedNotification);
    }
    observe("WDCompoundPathSubPathActivatedNotification", nullptr,
            &WDCanvas::subPathActiveNotification);
    observe(WDAreaActiveNotification, nullptr, &WDCanvas::areaActiveNotification);
    observe("WDCompoundPathActiveNotification", nullptr, &WDCanvas::penPathActiveNotification);
    observe("qvOilPointNotice", nullptr, &WDCanvas::oilPatingGetColor);
    observe(WDLayerFilterUpdateNotification, painting, &WDCanvas::invalidateWaitNotification);
    observe(WDActiveToolDidChange, nullptr, &WDCanvas::activeToolChanged);
    observe(WDActiveBrushDidChange, nullptr, &WDCanvas::brushDidChanged);
    observe(WDColorFillTypeChangedNotification, nullptr, &WDCanvas::colorFillTypeChanged);
}

void WDCanvas::penPathChangedNotification(const sys::Notification&) { invalidatePenCanvas(); }

void WDCanvas::subPathActiveNotification(const sys::Notification& notification) {
    if (!isActive(notification)) return;
    auto& state = WDActiveState::sharedInstance();
    state.setActiveTool(state.penTool());
}

void WDCanvas::penPathActiveNotification(const sys::Notification& notification) {
    auto& state = WDActiveState::sharedInstance();
    if (isActive(notification)) {
        state.setActiveTool(state.penTool());
    } else if (!state.isToolArea()) {
        state.activateBrushTool();
    }
    invalidatePenCanvas();
}

void WDCanvas::areaActiveNotification(const sys::Notification& notification) {
    auto& state = WDActiveState::sharedInstance();
    if (isActive(notification)) {
        if (!state.isToolPen()) state.setActiveTool(state.areaTool());
        startAreaTimer();
    } else {
        stopAreaTimer();
        if (!state.isToolPen()) state.activateBrushTool();
    }
    updateAreaIfNeeded(true);
}

void WDCanvas::activeToolChanged(const sys::Notification&) {}

// The fills sample cached layer pixels; another brush or fill type reads
// them afresh on its first fill.
void WDCanvas::brushDidChanged(const sys::Notification&) {
    if (painting_) painting_->setFillData(nullptr);
}

void WDCanvas::colorFillTypeChanged(const sys::Notification&) {
    if (painting_) painting_->setFillData(nullptr);
}
