#pragma once

// The transparent overlay over the whole canvas on which shapes being
// dragged out and lasso outlines are shown before they land in the layer.
// This holds the overlay's state, which the canvas and the main screen set;
// its drawing and the lasso come with the overlays.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>

class WDCanvas;
class WDPath;

class PartView : public ui::View {
public:
    explicit PartView(const gfx::Rect& frame = {});

    [[nodiscard]] std::shared_ptr<WDCanvas> canvas() const { return canvas_.lock(); }
    void setCanvas(const std::shared_ptr<WDCanvas>& canvas) { canvas_ = canvas; }

    // 0 idle, 1 lasso, 2 shape.
    [[nodiscard]] int32_t state() const { return state_; }
    void setState(int32_t state) { state_ = state; }
    [[nodiscard]] int64_t partType() const { return partType_; }
    void setPartType(int64_t type) { partType_ = type; }
    [[nodiscard]] bool isFilledShape() const;
    // 1 when unset or not positive.
    [[nodiscard]] double scale();
    void setScale(double scale) { scale_ = scale; }
    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image) { image_ = std::move(image); }
    [[nodiscard]] double imageAngle() const { return imageAngle_; }
    void setImageAngle(double angle) { imageAngle_ = angle; }
    [[nodiscard]] double imageScale() const { return imageScale_; }
    void setImageScale(double scale) { imageScale_ = scale; }
    [[nodiscard]] gfx::Point startPoint() const { return startPoint_; }
    void setStartPoint(gfx::Point p) { startPoint_ = p; }
    [[nodiscard]] gfx::Point endPoint() const { return endPoint_; }
    void setEndPoint(gfx::Point p) { endPoint_ = p; }
    [[nodiscard]] gfx::Point drawStartPoint() const { return drawStartPoint_; }
    void setDrawStartPoint(gfx::Point p) { drawStartPoint_ = p; }
    [[nodiscard]] gfx::Point drawEndPoint() const { return drawEndPoint_; }
    void setDrawEndPoint(gfx::Point p) { drawEndPoint_ = p; }
    [[nodiscard]] gfx::Size paintingSize() const { return paintingSize_; }
    void setPaintingSize(gfx::Size size) { paintingSize_ = size; }
    [[nodiscard]] const gfx::Rect& imageRect() const { return imageRect_; }
    void setImageRect(const gfx::Rect& rect) { imageRect_ = rect; }
    [[nodiscard]] const gfx::Rect& scissorRect() const { return scissorRect_; }
    void setScissorRect(const gfx::Rect& rect) { scissorRect_ = rect; }
    [[nodiscard]] const gfx::AffineTransform& scissorTransform() const { return scissorTransform_; }
    void setScissorTransform(const gfx::AffineTransform& t) { scissorTransform_ = t; }
    [[nodiscard]] bool fillScissor() const { return fillScissor_; }
    void setFillScissor(bool fill) { fillScissor_ = fill; }
    [[nodiscard]] int64_t scissorStep() const { return scissorStep_; }
    void setScissorStep(int64_t step) { scissorStep_ = step; }
    [[nodiscard]] bool toClear() const { return toClear_; }
    void setToClear(bool clear) { toClear_ = clear; }

private:
    std::weak_ptr<WDCanvas> canvas_;
    int32_t state_ = 0;
    int64_t partType_ = 0;
    double scale_ = 0;
    gfx::ImagePtr image_;
    double imageAngle_ = 0;
    double imageScale_ = 1;
    gfx::Point startPoint_, endPoint_, drawStartPoint_, drawEndPoint_;
    gfx::Size paintingSize_;
    gfx::Rect imageRect_;
    // No outline finished yet.
    gfx::Rect scissorRect_{10000, 10000, 0, 0};
    gfx::AffineTransform scissorTransform_;
    bool fillScissor_ = false;
    int64_t scissorStep_ = 0;
    bool toClear_ = false;
};
