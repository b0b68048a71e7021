#pragma once

// A translucent disc over the canvas, a guide for circles and arcs. One finger
// moves it, two move, turn and resize it; a long press fades it out and
// switches it off. The canvas pulls strokes that start near its rim onto the
// rim (radius scaleRadius on screen) and the disc marks them with two spokes.

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class PXGuideOwner;

class PXCompasses : public ui::View {
public:
    explicit PXCompasses(const gfx::Rect& frame);
    static std::shared_ptr<PXCompasses> create(const gfx::Rect& frame);

    [[nodiscard]] bool pointInside(gfx::Point point, const ui::Event* event) const override;

    // Snaps to quarter turns within 1.5°; the disc is not redrawn.
    void setRotation(double radians);
    [[nodiscard]] double rotation() const { return rotation_; }
    // Kept within 0.5…3; the rim radius follows.
    void setScale(double scale);
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] double scaleRadius() const { return scaleRadius_; }
    void setHidden(bool hidden) override;
    [[nodiscard]] bool compassesOn() const { return compassesOn_; }

    [[nodiscard]] bool inDraw() const { return inDraw_; }
    void setInDraw(bool inDraw) { inDraw_ = inDraw; }
    [[nodiscard]] gfx::Point start() const { return start_; }
    void setStart(gfx::Point p) { start_ = p; }
    [[nodiscard]] gfx::Point end() const { return end_; }
    void setEnd(gfx::Point p) { end_ = p; }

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
    // A picture of the guide at the screen's scale, as a PNG round trip
    // gives it back; nullptr when it cannot be rendered.
    [[nodiscard]] gfx::ImagePtr snapShot();

private:
    void applyTransform();
    [[nodiscard]] gfx::Point clamped(gfx::Point p) const;

    gfx::Point beginLocation_, beginLocation1_, beginLocation2_;
    int64_t touchesCount_ = 0;
    double beginAngle_ = 0;
    gfx::Point beginCenter_;
    double beginDistance_ = 0;
    double beginScale_ = 1;
    bool compassesOn_ = true;
    bool inDraw_ = false;
    std::weak_ptr<PXGuideOwner> rootController_;
    std::string iconName_ = "Scrivlet.tool.pattern@2x~iphone";
    std::string iconSelName_ = "Scrivlet.tool.pattern.on@2x~iphone";
    double rotation_ = 0;
    double scale_ = 1;
    double scaleRadius_ = 0;
    gfx::Point start_, end_;
};
