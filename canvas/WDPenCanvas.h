#pragma once

// The transparent overlay above the canvas on which the pen and area tools
// draw: the active pen path with its selection marks, the freehand curve
// under construction and the light-grey preview of a shape being dragged.

#include "platform/ui/View.h"

#include <memory>
#include <vector>

class WDCanvas;

class WDPenCanvas : public ui::View {
public:
    explicit WDPenCanvas(const gfx::Rect& frame);

    [[nodiscard]] std::shared_ptr<WDCanvas> canvas() const { return canvas_.lock(); }
    void setCanvas(const std::shared_ptr<WDCanvas>& canvas) { canvas_ = canvas; }

    // The shape preview in view points: the drag's start and its current
    // point, or empty.
    [[nodiscard]] const std::vector<gfx::Point>& penPoints() const { return penPoints_; }
    void setPenPoints(std::vector<gfx::Point> points);

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::weak_ptr<WDCanvas> canvas_;
    std::vector<gfx::Point> penPoints_;
};
