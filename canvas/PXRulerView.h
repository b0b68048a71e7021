#pragma once

// A translucent straightedge over the canvas. One finger moves it, two move
// and turn it; a long press fades it out and switches it off. It keeps its
// centre line (y = k·x + b in the superview) for the canvas, which pulls
// strokes that start near it onto a line just outside its long edge, and it
// shows where such a stroke runs with two markers.

#include "canvas/GuideGeometry.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class PXGuideOwner;

class PXRulerView : public ui::View {
public:
    explicit PXRulerView(const gfx::Rect& frame);
    static std::shared_ptr<PXRulerView> create(const gfx::Rect& frame);

    // Snaps to multiples of 45° within 1.5°, turns the view and updates the line.
    void setRotaion(double radians);
    [[nodiscard]] double rotaion() const { return rotaion_; }
    // Stores both and turns the view without snapping or updating the line.
    void setRotation(double radians, double distance);
    void setCenter(gfx::Point center) override;
    void setHidden(bool hidden) override;
    [[nodiscard]] bool rulerOn() const { return rulerOn_; }
    [[nodiscard]] double moveDistance() const { return moveDistance_; }
    void setMoveDistance(double distance);

    [[nodiscard]] double k() const { return line_.k; }
    [[nodiscard]] double b() const { return line_.b; }
    [[nodiscard]] const guides::RulerLine& line() const { return line_; }
    [[nodiscard]] gfx::Point m0() const { return m0_; }
    [[nodiscard]] gfx::Point m1() const { return m1_; }
    void updateRuler();
    // Places the ruler for a requested centre; the delta is not used.
    void viewChanged(gfx::Point delta, gfx::Point center);

    [[nodiscard]] bool inDraw() const { return inDraw_; }
    void setInDraw(bool inDraw) { inDraw_ = inDraw; }
    [[nodiscard]] gfx::Point start() const { return start_; }
    void setStart(gfx::Point p) { start_ = p; }
    [[nodiscard]] gfx::Point end() const { return end_; }
    void setEnd(gfx::Point p) { end_ = p; }
    [[nodiscard]] gfx::Point anchorPoint() const { return anchorPoint_; }
    [[nodiscard]] bool showAngle() const { return showAngle_; }
    [[nodiscard]] std::string angleLabel() const;

    [[nodiscard]] std::shared_ptr<PXGuideOwner> rootController() const {
        return rootController_.lock();
    }
    void setRootController(const std::shared_ptr<PXGuideOwner>& owner) { rootController_ = owner; }
    [[nodiscard]] const std::string& iconName() const { return iconName_; }
    [[nodiscard]] const std::string& iconSelName() const { return iconSelName_; }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void longPress();
    void hideTool();
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    [[nodiscard]] gfx::Size areaSize() const;
    [[nodiscard]] gfx::Point clamped(gfx::Point p) const;

    gfx::Point beginLocation_, beginLocation1_, beginLocation2_;
    int64_t touchesCount_ = 0;
    double beginAngle_ = 0;
    gfx::Point beginCenter_;
    gfx::Point anchorPoint_;
    bool showAngle_ = true;
    bool rulerOn_ = true;
    bool inDraw_ = false;
    std::weak_ptr<PXGuideOwner> rootController_;
    std::string iconName_ = "Scrivlet.tool.ruler.off@2x~iphone";
    std::string iconSelName_ = "Scrivlet.tool.ruler.on@2x~iphone";
    double moveDistance_ = 0;
    double rotaion_ = 0;
    guides::RulerLine line_;
    gfx::Point m0_, m1_;
    gfx::Point start_, end_;
};
