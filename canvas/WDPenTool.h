#pragma once

// The tool that creates and edits the painting's pen paths. Its mode is the
// active state's pen type, read at every event: types 0 to 7 edit existing
// subpaths and start new ones node by node, types 8 to 15 draw a whole new
// subpath (a freehand curve or a shape). Every touch is interpreted against
// the painting's active pen path and its editing subpath; what a gesture
// touched and created is kept in the gesture state, whose end records it as
// one undoable step.
//
// WDPenTool.cpp holds the touch hooks, WDPenToolShapes.cpp the freehand
// curve and the shapes, WDPenToolLongPress.cpp the long press and double tap.

#include "canvas/WDPenPathGestureState.h"
#include "canvas/WDTool.h"

#include <cstdint>
#include <map>
#include <vector>

class WDCompoundPath;
class WDPath;
class WDPickResult;

class WDPenTool : public WDTool {
public:
    WDPenTool() : pathGestureState_(std::make_shared<WDPenPathGestureState>()) {}

    static std::shared_ptr<WDPenTool> tool() { return std::make_shared<WDPenTool>(); }

    [[nodiscard]] std::optional<std::string> iconName() const override { return "pen.png"; }
    [[nodiscard]] bool createsObject() const { return true; }
    [[nodiscard]] bool optionKeyDown() const { return (flags() & (2 | 8)) != 0; }

    // The pen types by icon name; the types a chooser offers (6 left out);
    // the icon of a type.
    [[nodiscard]] static std::map<std::string, int32_t> penTypeIconsAndKeys();
    [[nodiscard]] static std::vector<int32_t> availablePenTypes();
    [[nodiscard]] static std::string iconForPenType(int32_t type);
    // What the screen says when a touch or a tool choice meets the pen
    // tool holding the canvas: that a path is being edited, and how to end
    // it and paint again.
    [[nodiscard]] static std::string pathEditingTip();

    [[nodiscard]] int32_t penType() const { return penType_; }
    void setPenType(int32_t type) { penType_ = type; }

    void touchBegan(WDCanvas& canvas, gfx::Point location) override;
    void touchMoved(WDCanvas& canvas, gfx::Point location) override;
    void touchEnd(WDCanvas& canvas, gfx::Point location) override;
    void touchCancel(WDCanvas& canvas, gfx::Point location) override;
    void longPressBegin(WDCanvas& canvas, gfx::Point location) override;
    void longPressMove(WDCanvas& canvas, gfx::Point location) override;
    void longPressEnd(WDCanvas& canvas, gfx::Point location) override;
    void doubleTap(WDCanvas& canvas, gfx::Point location) override;

    // The curve pen type 8 is drawing; read by the overlay.
    [[nodiscard]] const std::shared_ptr<WDPath>& freehandPath() const { return freehandPath_; }
    [[nodiscard]] const std::shared_ptr<WDPenPathGestureState>& gestureState() const {
        return pathGestureState_;
    }
    [[nodiscard]] bool isClick() const { return isClick_; }
    [[nodiscard]] bool isMoving() const { return moving_; }
    [[nodiscard]] bool longPressed() const { return longPressed_; }

    [[nodiscard]] std::string className() const override { return "WDPenTool"; }

private:
    void resetTouch(gfx::Point location);
    void beginGesture(WDCanvas& canvas, const std::shared_ptr<WDPath>& active);
    // A selected node at the location starting a new subpath that extends
    // forward; its out handle follows the drag.
    void startNewSubpath(WDCanvas& canvas, gfx::Point location);
    void touchBeganOnEditingPath(WDPath& editing, const WDPickResult& pick, int32_t type,
                                 gfx::Point location);
    void touchBeganElsewhere(WDCanvas& canvas, const std::shared_ptr<WDPath>& editing,
                             const std::shared_ptr<WDPath>& element, const WDPickResult& pick);
    // Splits the picked edge with a new selected node, which becomes the
    // touching node with its out handle to drag.
    void insertNodeOnEdge(WDPath& editing, const WDPickResult& pick);
    void drag(WDCanvas& canvas, gfx::Point location, int32_t type);
    void finishTouch(WDCanvas& canvas, gfx::Point location, int32_t type);
    void tap(WDCanvas& canvas, gfx::Point location, int32_t type);
    void cut(WDCanvas& canvas, WDPath& touching, gfx::Point location);

    // Freehand curve and shapes (WDPenToolShapes.cpp).
    void startFreehand(gfx::Point location);
    void sampleFreehand(WDCanvas& canvas, gfx::Point location);
    void previewShape(WDCanvas& canvas, gfx::Point location);
    void finishCreation(WDCanvas& canvas, gfx::Point location, int32_t type);
    void addCreatedSubpath(WDCanvas& canvas, const std::shared_ptr<WDPath>& path);

    bool moving_ = false;
    bool longPressed_ = false;
    bool isClick_ = false;
    gfx::Point beginPoint_;
    int32_t touchMovedCount_ = 0;
    float angleBias_ = 0;
    float distanceBias_ = 0;
    std::shared_ptr<WDPenPathGestureState> pathGestureState_;
    int32_t penType_ = 0;
    std::shared_ptr<WDPath> freehandPath_;
};
