#pragma once

// The tool that paints strokes with the active state's brush: touch samples
// become pressure nodes (FreehandNodeWindow), painted piece by piece while
// the touch moves and committed into the active layer when it ends.

#include "canvas/FreehandNodeWindow.h"
#include "canvas/WDTool.h"

#include <memory>

class WDPath;
class WDRandom;

class WDFreehandTool : public WDTool {
public:
    WDFreehandTool() = default;

    static std::shared_ptr<WDFreehandTool> tool() { return std::make_shared<WDFreehandTool>(); }

    [[nodiscard]] std::optional<std::string> iconName() const override { return "brush.png"; }
    [[nodiscard]] std::optional<std::string> landscapeIconName() const override {
        return "brush_landscape.png";
    }

    void touchBegan(WDCanvas& canvas, gfx::Point location) override;
    void touchMoved(WDCanvas& canvas, gfx::Point location) override;
    void touchEnd(WDCanvas& canvas, gfx::Point location) override;
    void touchCancel(WDCanvas& canvas, gfx::Point location) override;

    // The recogniser path (its view is the canvas): a pan recogniser feeds
    // the stroke; no refusal test, pick-up or scissor call.
    void gestureBegan(ui::GestureRecognizer& recognizer) override;
    void gestureMoved(ui::GestureRecognizer& recognizer) override;
    void gestureEnded(ui::GestureRecognizer& recognizer) override;
    void gestureCanceled(ui::GestureRecognizer& recognizer) override;
    [[nodiscard]] static gfx::Point
    documentLocationFromRecognizer(ui::GestureRecognizer& recognizer);

    // Paints one piece through the painting's stroke call and grows the
    // stroke's bounds.
    virtual void paintPath(const std::shared_ptr<WDPath>& path, WDCanvas& canvas);

    [[nodiscard]] bool eraseMode() const { return eraseMode_; }
    void setEraseMode(bool erase) { eraseMode_ = erase; }
    [[nodiscard]] bool realPressure() const { return realPressure_; }
    void setRealPressure(bool real) { realPressure_ = real; }

    [[nodiscard]] const FreehandNodeWindow& nodes() const { return window_; }
    [[nodiscard]] const gfx::Rect& strokeBounds() const { return strokeBounds_; }
    [[nodiscard]] gfx::Point lastLocation() const { return lastLocation_; }

    [[nodiscard]] std::string className() const override { return "WDFreehandTool"; }

private:
    void paintPiece(const FreehandNodeWindow::Piece& piece, WDCanvas& canvas);
    void commitStroke(WDCanvas& canvas, gfx::Point location);

    FreehandNodeWindow window_;
    gfx::Point lastLocation_;
    float lastRemainder_ = 0;
    bool clearBuffer_ = true;
    gfx::Rect strokeBounds_;
    std::shared_ptr<WDRandom> randomizer_;
    bool eraseMode_ = false;
    bool realPressure_ = false;
};
