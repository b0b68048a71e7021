#pragma once

// What the canvas asks of the screen that hosts it (its controller). The
// main screen implements all of it; the older painting screen, tests and
// tools start from the stand-in, which answers neutrally. Every call is made
// on the main thread through the canvas's weak back-reference.

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

class PXCompasses;
class PXRulerView;
class WDColor;
namespace ui {
class GestureRecognizer;
class View;
} // namespace ui

class WDCanvasHost {
public:
    virtual ~WDCanvasHost() = default;

    // YES while a painting is open for editing; the canvas ignores touches
    // otherwise.
    [[nodiscard]] virtual bool isEditing() const = 0;
    [[nodiscard]] virtual bool inFiltering() const = 0;
    [[nodiscard]] virtual bool runningOnPhone() const = 0;

    // 3 while the interface is shown, 0 while hidden.
    [[nodiscard]] virtual int interfaceMode() const = 0;
    [[nodiscard]] virtual bool interfaceHidden() const = 0;
    [[nodiscard]] virtual bool isInterfaceShow() const = 0;
    virtual void hideInterface() = 0;
    virtual void showInterface() = 0;
    virtual void hideInterfaceAnim() = 0;
    virtual void showInterfaceAnim(bool animated) = 0;

    // The brush size and opacity sliders, which hiding the interface takes
    // away.
    [[nodiscard]] virtual bool isShowSlider() const { return false; }
    virtual void setIsShowSlider(bool /*show*/) {}

    [[nodiscard]] virtual bool isLayersShow() const = 0;
    virtual void setIsLayersShow(bool show) = 0;
    // Points in the canvas's superview; open panels close when touched
    // outside them.
    virtual void sliderShouldHideWithPoint(gfx::Point point) = 0;
    // Answers whether the layers panel closed for the point.
    virtual bool layerShouldHideWithPoint(gfx::Point point) = 0;

    // The root view, which the canvas covers from its origin.
    [[nodiscard]] virtual std::shared_ptr<ui::View> view() const = 0;

    virtual void setCanClear(bool canClear) = 0;
    virtual void checkUndoManager() = 0;
    virtual void checkMemory() = 0;
    virtual void didSelectColor(const std::shared_ptr<WDColor>& color) = 0;
    // The main screen's own tip, and the shared toast over the top view.
    virtual void showTip(const std::string& text) = 0;
    virtual void showSharedTip(const std::string& text) = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // A tap the canvas passes on (the two-finger tap, and one-finger taps
    // outside editing); nothing by default.
    virtual void oneTap(ui::GestureRecognizer& /*recognizer*/) {}

    // The scissor tool bar of the lasso cut; screens without one ignore it.
    virtual void showScissorView() {}
    [[nodiscard]] virtual bool showScissorTool() const { return false; }
    virtual void setShowScissorTool(bool /*show*/) {}
    // A lasso step (clear, cut, paste) can now be undone.
    virtual void scissorEnableUndo() {}

    // The drawing guides over the canvas, when the screen shows them; their
    // geometry is in the coordinates of view().
    [[nodiscard]] virtual std::shared_ptr<PXRulerView> rulerView() const { return nullptr; }
    [[nodiscard]] virtual std::shared_ptr<PXCompasses> compassesView() const { return nullptr; }
};
