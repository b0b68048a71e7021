// What the screen observes of the active state, the painting, the document,
// the undo manager and the application, and what each handler does.

#include "app/PXCanvasViewController.h"

#include "app/PXViewHolder.h"
#include "base/AppSettings.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDPenTool.h"
#include "document/WDDocument.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/sys/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <cmath>

namespace {

// Wires the canvas controller to the notification centre and reacts to each notice. Depending on
// the notice, a handler shows or hides the pen-path and area menus, switches WDActiveState's tool,
// reloads the layer list or redraws the canvas. registerNotifications binds every handler through
// a weak reference, so a notice that arrives after the controller is gone does nothing. The
// painting's layer, pen-path and area notices are observed only when a painting exists. A call
// made before one is loaded therefore covers just the application and active-state notices. The
// handlers keep the visible menus, the active tool and the painting's active path or area
// consistent with each other.
constexpr std::string_view kDeviceOrientationDidChange = "UIDeviceOrientationDidChangeNotification";

// Yields no value when the notice carries no user info, and the handlers below then return
// untouched. Otherwise it yields the value under "active", read as a bool.
std::optional<bool> activeFlag(const sys::Notification& note) {
    if (note.userInfo().empty()) return std::nullopt;
    return note.userInfo().get("active").boolValue();
}

} // namespace

// Every registration goes to the default centre with this controller as observer, so the
// removeObserver(this) in registerNotifications drops all of them at once. object is the painting
// for layer notices and nullptr for the rest.
void PXCanvasViewController::observe(std::string_view name, const void* object,
                                     std::function<void(const sys::Notification&)> handler) {
    sys::NotificationCenter::defaultCenter().addObserver(this, name, object, std::move(handler));
}

void PXCanvasViewController::registerNotifications() {
    auto& center = sys::NotificationCenter::defaultCenter();
    // Clearing earlier registrations first lets registerNotifications run again without each
    // handler firing twice per notice.
    center.removeObserver(this);
    // Handlers reach the controller weakly: the centre outlives it.
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // route forwards the notice to a member handler that takes it, and plain, below, drops it for
    // handlers without parameters. Both do nothing once the controller has been released.
    auto route = [weak](void (PXCanvasViewController::*handler)(const sys::Notification&)) {
        return [weak, handler](const sys::Notification& note) {
            if (auto self = weak.lock()) ((*self).*handler)(note);
        };
    };
    auto plain = [weak](void (PXCanvasViewController::*handler)()) {
        return [weak, handler](const sys::Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        };
    };

    observe(ui::ApplicationWillResignActiveNotification, nullptr,
            plain(&PXCanvasViewController::didResign));
    observe(ui::ApplicationDidEnterBackgroundNotification, nullptr,
            plain(&PXCanvasViewController::didEnterBackground));
    observe(kDeviceOrientationDidChange, nullptr,
            plain(&PXCanvasViewController::orientationDidChanged));
    observe(WDActiveBrushDidChange, nullptr, plain(&PXCanvasViewController::brushChanged));
    observe(WDActiveToolDidChange, nullptr, plain(&PXCanvasViewController::activeToolChanged));
    observe(WDAreaModeChangedNotification, nullptr, plain(&PXCanvasViewController::updateAreaMode));
    observe(WDAreaIsReversedNotification, nullptr,
            plain(&PXCanvasViewController::updateAreaReversed));
    observe(WDAreaPenTypeChangedNotification, nullptr,
            plain(&PXCanvasViewController::updateAreaPenType));
    observe(WDPathPenTypeChangedNotification, nullptr,
            plain(&PXCanvasViewController::pathPenTypeDidChanged));

    // Without a painting, registration stops here: none of the layer, pen-path or area notices
    // below are observed, even those registered with a nullptr object.
    auto current = painting();
    if (!current) return;
    const void* sender = current.get();
    observe(WDLayerContentsChangedNotification, sender,
            route(&PXCanvasViewController::layerContentChanged));
    // atEndOfTurn picks drawViewAtEndOfRunLoop, so a burst of colour-balance or hue/saturation
    // notices draws the view once, while a visibility change draws at once. With no canvas nothing
    // is drawn.
    auto redraw = [weak](bool atEndOfTurn) {
        return [weak, atEndOfTurn](const sys::Notification&) {
            auto self = weak.lock();
            if (!self || !self->canvas_) return;
            if (atEndOfTurn)
                self->canvas_->drawViewAtEndOfRunLoop();
            else
                self->canvas_->drawView();
        };
    };
    // WDLayerVisibilityChanged is observed twice, by this redraw and by sheetLayerSettingChanged
    // in the loop below, so each visibility notice runs both.
    observe(WDLayerVisibilityChanged, sender, redraw(false));
    for (std::string_view name :
         {WDLayerOpacityChanged, WDLayerVisibilityChanged, WDLayerBlendModeChanged})
        observe(name, sender, route(&PXCanvasViewController::sheetLayerSettingChanged));
    observe(WDColorBalanceChanged, sender, redraw(true));
    observe(WDHueSaturationChanged, sender, redraw(true));
    observe(WDCompoundPathActiveNotification, nullptr,
            route(&PXCanvasViewController::penPathActiveNotification));
    // The first two names are written out as literals, so they must match the sender's names
    // character for character.
    for (std::string_view name :
         {std::string_view("WDCompoundPathChangedNotification"),
          std::string_view("WDCompoundSubPathChangedNotification"), WDCompoundPathAddedNotification,
          WDCompoundPathDeletedNotification, WDCompoundPathReorderedNotification})
        observe(name, nullptr, route(&PXCanvasViewController::penPathDidChangedNotification));
    observe(WDAreaActiveNotification, nullptr,
            route(&PXCanvasViewController::areaActiveNotification));
    // Additions, deletions and reordering of areas all go to the same handler, which ignores the
    // notice itself.
    for (std::string_view name :
         {WDAreaAddedNotification, WDAreaDeletedNotification, WDAreasReorderedNotification})
        observe(name, nullptr, route(&PXCanvasViewController::areaDidAddedNotification));
}

// Reloads the brush into the painting, then switches to the tool for the new brush unless the pen
// or area tool is in use. Sliders are refreshed even for a null brush; the colour, tool-button,
// shape and slider-visibility steps run only when a brush is set.
void PXCanvasViewController::brushChanged() {
    auto current = painting();
    auto& state = WDActiveState::sharedInstance();
    auto brush = state.brush();
    if (current) current->reloadBrush();
    if (!state.isToolPen() && !state.isToolArea()) state.setActiveTool(state.toolForBrush(brush));
    updateBrushSliders();
    if (!brush) return;
    const int64_t toolType = brush->toolType();
    // An eraser leaves the paint colour alone, as choosing one on the tool
    // bar does: the colour comes back with the next painting brush.
    if (toolType != 1 && AppSettings::Instance()->isRememberColor())
        if (auto color = brush->selectedColor()) didSelectColor(color);
    selectToolButtonsForToolType(toolType);
    if (toolType != 4 && canvas_) canvas_->clearShape();
    // Only reached with a brush, so a null brush leaves slider visibility as it was.
    setIsShowSlider(true);
}

// Chooses which menus show for the active tool: first the area tool, then the pen tool, then for
// any other tool whichever of an active area or active pen path the painting has, the area taking
// precedence.
void PXCanvasViewController::activeToolChanged() {
    auto& state = WDActiveState::sharedInstance();
    auto current = painting();
    PXViewHolder* holders = alphaHolders.get();
    if (state.isToolArea()) {
        // A missing or hidden active area is only logged, and the area menus are still set up
        // below.
        if (!current || !current->activeArea() || !current->activeArea()->visible())
            sys::log("error: missing activeArea!");
        showMenu(penTypeSelectView, holders, false);
        showMenu(penTypeSelectMenu, holders, false);
        showMenu(areaSelectionMenu, holders, true);
        return;
    }
    if (state.isToolPen()) {
        showMenu(penTypeSelectView, holders, true);
        showMenu(areaSelectionMenu, holders, false);
        showMenu(areaModeSelectView, holders, false);
        showMenu(areaPenSelectView, holders, false);
        // With the paths list out of sight (an undo brought a path back,
        // say) nothing else tells that touches now edit the path.
        if (!isLayersShow_) tellThePathHoldsTheCanvas();
        return;
    }
    if (!current) return;
    // The button is deselected before clickAreaBtn, so the click always begins from the unselected
    // state.
    if (current->activeArea()) {
        showMenu(areaSelectionMenu, holders, true);
        if (areaBtn) {
            areaBtn->setSelected(false);
            clickAreaBtn(*areaBtn);
        }
        return;
    }
    // With neither an active area nor an active pen path, no menu changes.
    if (current->activePenPath()) showMenu(penTypeSelectView, holders, true);
}

// updatePenType runs first and works on painting(), while this step works on the canvas's own
// painting. For every pen type but 0 it stops a forward-going editing subpath. The pen canvas is
// then marked for redraw even when there is no path.
void PXCanvasViewController::pathPenTypeDidChanged() {
    updatePenType();
    auto current = canvas_ ? canvas_->painting() : nullptr;
    if (current && current->activePenPath()) {
        auto editing = current->activePenPath()->editingPath();
        if (editing && editing->goForward() && WDActiveState::sharedInstance().pathPenType() != 0)
            editing->setGoForward(false);
    }
    if (canvas_) canvas_->invalidatePenCanvas();
}

// Reloads only while the layer list is shown and its tab matches the changed layer's kind: tab 2
// for an area layer, tab 0 otherwise. For example, a change to an area while tab 0 is open
// compares 0 with 2 and leaves the list alone. A notice without a WDLayer under "layer" is
// ignored.
void PXCanvasViewController::layerContentChanged(const sys::Notification& note) {
    auto layer = note.userInfo().get("layer").objectAs<WDLayer>();
    if (!layer || !isLayersShow_) return;
    if (layerListTab() == (layer->isArea() ? 2 : 0)) reloadLayerList();
}

// Notices without user info are skipped. The list is reloaded only when the layers view is visible
// on tab 1, the tab these pen-path handlers refresh.
void PXCanvasViewController::penPathDidChangedNotification(const sys::Notification& note) {
    if (note.userInfo().empty()) return;
    if (layersView && !layersView->isHidden() && layerListTab() == 1) reloadLayerList();
}

// Activation shows the pen type view and selects the pen tool. Deactivation hides both pen menus
// and falls back to the brush tool unless the area tool is in use.
void PXCanvasViewController::penPathActiveNotification(const sys::Notification& note) {
    auto active = activeFlag(note);
    if (!active) return;
    auto& state = WDActiveState::sharedInstance();
    PXViewHolder* holders = alphaHolders.get();
    if (*active) {
        showMenu(penTypeSelectView, holders, true);
        state.setActiveTool(state.penTool());
    } else {
        showMenu(penTypeSelectView, holders, false);
        showMenu(penTypeSelectMenu, holders, false);
        if (!state.isToolArea()) state.activateBrushTool();
    }
    if (layersView && !layersView->isHidden() && layerListTab() == 1) reloadLayerList();
}

// Mirrors penPathActiveNotification for areas: activation shows the area menu, and deactivation
// hides all three area menus and returns to the brush unless the pen tool is in use.
void PXCanvasViewController::areaActiveNotification(const sys::Notification& note) {
    auto active = activeFlag(note);
    if (!active) return;
    auto& state = WDActiveState::sharedInstance();
    auto current = painting();
    PXViewHolder* holders = alphaHolders.get();
    if (*active) {
        showMenu(areaSelectionMenu, holders, true);
        if (const auto& area = current ? current->activeArea() : nullptr) {
            const gfx::Rect dirty = area->dirtyRect();
            // An area whose dirty rect covers under 4 square units triggers clickAreaBtn on a
            // selected area button. A 1 by 3 rect gives 3 and clicks; a 2 by 2 rect gives 4 and
            // does not.
            if (std::abs(dirty.width() * dirty.height()) < 4 && areaBtn && areaBtn->isSelected())
                clickAreaBtn(*areaBtn);
        }
        // With the pen tool active, the area mode and pen choosers stay hidden while the area menu
        // shows.
        if (state.isToolPen()) {
            showMenu(areaModeSelectView, holders, false);
            showMenu(areaPenSelectView, holders, false);
        }
    } else {
        showMenu(areaSelectionMenu, holders, false);
        showMenu(areaModeSelectView, holders, false);
        showMenu(areaPenSelectView, holders, false);
        if (!state.isToolPen()) state.activateBrushTool();
    }
    if (layersView && !layersView->isHidden() && layerListTab() == 2) reloadLayerList();
}

// Refreshes the list when it shows areas (menu type 2) and has the canvas update its areas. Once
// the painting has no areas left, it clears the active area.
void PXCanvasViewController::areaDidAddedNotification(const sys::Notification& /*note*/) {
    if (layerMenuType_ == 2 && isLayersShow_) reloadLayerList();
    if (canvas_) canvas_->updateAreaIfNeeded(true);
    auto current = painting();
    if (current && current->areas().empty()) dismissArea();
}

// Like dismissPenPath below, does nothing without a painting.
void PXCanvasViewController::dismissArea() {
    if (auto current = painting()) current->setActiveArea(nullptr);
}

void PXCanvasViewController::dismissPenPath() {
    if (auto current = painting()) current->setActivePenPath(nullptr);
}
