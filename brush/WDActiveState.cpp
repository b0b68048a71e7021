/*
 * Builds and holds the process-wide active state. The single instance is created lazily under a
 * recursive lock. init() then restores the colours, device identifier, brushes, tool brushes and
 * modes from the user defaults in a fixed order. The four tools are created on first request as a
 * fixed list, and the typed accessors and isTool checks rely on each tool's position in it. Each
 * mode setter updates a field and, only when something actually changes, posts a notification on
 * the default centre with no sender object; the colour fill type is also written to the user
 * defaults.
 */
#include "brush/WDActiveState.h"

#include "base/Identifiers.h"
#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "canvas/WDAreaTool.h"
#include "canvas/WDEraserTool.h"
#include "canvas/WDFreehandTool.h"
#include "canvas/WDPenTool.h"
#include "platform/sys/UserDefaults.h"

#include <mutex>

namespace {

constexpr const char* kDeviceIdKey = "WDDeviceIdKey";
constexpr const char* kColorFillTypeKey = "colorFillType";

// Recursive, so that a notification listener that asks for the instance
// while it is being built gets it instead of waiting for itself.
std::recursive_mutex& creationMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::unique_ptr<WDActiveState>& instanceSlot() {
    static std::unique_ptr<WDActiveState> instance;
    return instance;
}

} // namespace

WDActiveState& WDActiveState::sharedInstance() {
    std::lock_guard lock(creationMutex());
    auto& slot = instanceSlot();
    if (!slot) {
        // Stored before it is built: the build posts notifications, and a
        // listener may come back here.
        slot.reset(new WDActiveState());
        // init() runs only after the slot holds the object, so a listener that reenters
        // sharedInstance() during the build finds the slot set and returns the half-built instance
        // rather than building a second one.
        slot->init();
    }
    return *slot;
}

void WDActiveState::resetSharedForTesting() {
    std::lock_guard lock(creationMutex());
    instanceSlot().reset();
}

WDActiveState::~WDActiveState() = default;

void WDActiveState::init() {
    // The instance is built once per slot, so these maps are normally already empty; clearing
    // makes init() start from nothing regardless.
    brushMap_.clear();
    swatches_.clear();
    restoreColors();
    restorePaintColor();
    restoreDeviceID();
    configureBrushes();
    // Settings change a brush's identifier: the map learns the new ones.
    restoreBrushSettings();
    mapBrushes();
    installBrushServices();
    // The freehand tool is made active before the paint and erase brushes are restored, so
    // eraseMode() is false while they are restored and brush() resolves to the paint brush.
    setActiveTool(brushTool());
    restorePaintAndEraseBrushes();
    restoreBrushInUse();
    // Assigned directly rather than through setColorFillType, so restoring the value neither
    // writes it back nor posts a change.
    colorFillType_ = sys::UserDefaults::standard().integerForKey(kColorFillTypeKey);
    restoreToolBrushes();
    // Pushes the pen types onto the area and pen tools; each setter posts only if its tool held a
    // different type.
    setAreaPenType(9);
    setPathPenType(0);
}

void WDActiveState::restoreDeviceID() {
    auto& defaults = sys::UserDefaults::standard();
    // A stored identifier is reused. Otherwise a new short UUID is generated and saved, so later
    // launches read back the same value.
    if (auto stored = defaults.stringForKey(kDeviceIdKey)) {
        deviceID_ = *stored;
        return;
    }
    deviceID_ = shortUUIDString();
    defaults.setString(deviceID_, kDeviceIdKey);
}

void WDActiveState::post(const char* name, sys::Dictionary userInfo) {
    sys::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// Tools ----------------------------------------------------------------------------------

const std::vector<std::shared_ptr<WDTool>>& WDActiveState::tools() {
    // The order is fixed: freehand at index 0, eraser at 1, pen at 2 and area at 3. The
    // static_pointer_cast accessors and the isTool checks depend on these indices.
    if (tools_.empty())
        tools_ = {WDFreehandTool::tool(), WDEraserTool::tool(), WDPenTool::tool(),
                  WDAreaTool::tool()};
    return tools_;
}

std::shared_ptr<WDFreehandTool> WDActiveState::brushTool() {
    return std::static_pointer_cast<WDFreehandTool>(tools()[0]);
}

std::shared_ptr<WDEraserTool> WDActiveState::eraserTool() {
    return std::static_pointer_cast<WDEraserTool>(tools()[1]);
}

std::shared_ptr<WDPenTool> WDActiveState::penTool() {
    return std::static_pointer_cast<WDPenTool>(tools()[2]);
}

std::shared_ptr<WDAreaTool> WDActiveState::areaTool() {
    return std::static_pointer_cast<WDAreaTool>(tools()[3]);
}

void WDActiveState::setActiveTool(const std::shared_ptr<WDTool>& tool) {
    // activeTool_ is a weak reference; lock() yields null when nothing is active or the tool no
    // longer exists.
    const std::shared_ptr<WDTool> old = activeTool();
    // Selecting the current tool again does nothing and posts nothing. Otherwise the old tool is
    // deactivated before the new one is activated.
    if (old == tool) return;
    if (old) old->deactivated();
    activeTool_ = tool;
    if (tool) tool->activated();
    post(WDActiveToolDidChange);
}

void WDActiveState::resetActiveTool() { setActiveTool(brushTool()); }

std::shared_ptr<WDTool> WDActiveState::toolForBrush(const std::shared_ptr<WDBrush>& brush) {
    // A brush with tool type 1 is painted with the eraser tool; every other brush, including none,
    // uses the freehand tool.
    if (brush && brush->toolType() == 1) return eraserTool();
    return brushTool();
}

// Compares by pointer identity with the entry at the tool's fixed index.
bool WDActiveState::isToolBrush() { return activeTool() == tools()[0]; }
bool WDActiveState::isToolEraser() { return activeTool() == tools()[1]; }
bool WDActiveState::isToolPen() { return activeTool() == tools()[2]; }
bool WDActiveState::isToolArea() { return activeTool() == tools()[3]; }
bool WDActiveState::isToolPainting() { return isToolBrush() || isToolEraser(); }

bool WDActiveState::eraseMode() const {
    // Checks the dynamic type of the active tool rather than its index; with no active tool the
    // result is false.
    return dynamic_cast<const WDEraserTool*>(activeTool().get()) != nullptr;
}

// Modes and sizes ------------------------------------------------------------------------

void WDActiveState::setColorFillType(int32_t type) {
    // An unchanged value is neither written nor announced. A new value is saved and synchronized
    // before listeners are notified.
    if (type == colorFillType_) return;
    colorFillType_ = type;
    auto& defaults = sys::UserDefaults::standard();
    defaults.setInteger(type, kColorFillTypeKey);
    defaults.synchronize();
    post(WDColorFillTypeChangedNotification, {{"type", static_cast<uint64_t>(type)}});
}

void WDActiveState::setAreaMode(int32_t mode) {
    if (mode == areaMode_) return;
    areaMode_ = mode;
    post(WDAreaModeChangedNotification, {{"areaMode", static_cast<uint64_t>(mode)}});
}

void WDActiveState::setAreaIsReversed(bool reversed) {
    if (reversed == areaIsReversed_) return;
    areaIsReversed_ = reversed;
    post(WDAreaIsReversedNotification, {{"isReversed", reversed}});
}

void WDActiveState::setAreaPenType(int32_t type) {
    // The field is stored on every call, but a notification goes out only when the area tool held
    // a different type. For example, calling with 9 while the tool already has 9 sets the field
    // and posts nothing.
    areaPenType_ = type;
    const auto tool = areaTool();
    if (tool->penType() == type) return;
    tool->setPenType(type);
    post(WDAreaPenTypeChangedNotification, {{"areaPenType", static_cast<uint64_t>(type)}});
}

void WDActiveState::setPathPenType(int32_t type) {
    // Same rule as the area pen type: the field is always stored, and the pen tool is updated and
    // the change posted only when its type differs.
    pathPenType_ = type;
    const auto tool = penTool();
    if (tool->penType() == type) return;
    tool->setPenType(type);
    post(WDPathPenTypeChangedNotification, {{"pathPenType", static_cast<uint64_t>(type)}});
}

void WDActiveState::setOpenPaintingSize(gfx::Size size) {
    // Only a size with both sides zero is dropped; a size such as {0, 600} is still stored.
    if (size.width == 0 && size.height == 0) return;
    openPaintingSize_ = size;
}
