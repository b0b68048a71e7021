#pragma once

// The transparent overlay over the whole canvas on which shapes being
// dragged out and lasso outlines are shown before they land in the layer.
// The canvas and the main screen set its state; the lasso is captured here,
// thinned while the finger moves and closed at the end, and the canvas turns
// the finished outline into a mask (PartViewLasso.cpp). Shapes are built in
// PartViewShapes.cpp, the display in PartViewDrawing.cpp.

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include "canvas/FreehandNodeWindow.h"
#include "geometry/WDNodeList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class WDCanvas;
class WDPath;
class WDTexture;

// What the overlay asks of the canvas at the end of a lasso.
class PartViewDelegate {
public:
    virtual ~PartViewDelegate() = default;
    // The mask of a closed outline (document coordinates).
    virtual std::shared_ptr<WDTexture>
    scissorTextureWithPath(const std::shared_ptr<WDPath>& path) = 0;
    // Whether the overlay accepted the outline.
    virtual void sicssorTouchesEnded(bool /*accepted*/) {}
};

class PartView : public ui::View {
public:
    explicit PartView(const gfx::Rect& frame = {});

    [[nodiscard]] std::shared_ptr<WDCanvas> canvas() const { return canvas_.lock(); }
    void setCanvas(const std::shared_ptr<WDCanvas>& canvas) { canvas_ = canvas; }
    [[nodiscard]] std::shared_ptr<PartViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PartViewDelegate>& d) { delegate_ = d; }

    // The outline of the current shape in view coordinates (for an image:
    // the draw points times the main screen's scale); empty for the sticker
    // and unknown kinds.
    [[nodiscard]] gfx::Path createPath(bool forImage);
    void clearSelf();
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

    // Lasso capture.
    void scissorOpen();
    void scissorTouchesBegin();
    // The nodes of one stroke piece, in document coordinates.
    void addScissorNodes(const WDNodeList& nodes);
    void scissorTouchesEnd();
    void scissorDone();
    void scissorExit();
    [[nodiscard]] bool scissorCanUndo() const { return scissorStep_ > 0; }
    void scissorUndo();
    [[nodiscard]] const std::shared_ptr<WDPath>& freehandPath() const { return freehandPath_; }
    [[nodiscard]] const std::optional<gfx::Path>& scissorPath() const { return scissorPath_; }
    // An outline handed over whole (a pen path's closed parts), in view points.
    void setScissorPath(std::optional<gfx::Path> path) { scissorPath_ = std::move(path); }
    [[nodiscard]] const std::shared_ptr<WDTexture>& scissorMaskTexture() const {
        return scissorMaskTexture_;
    }
    void setScissorMaskTexture(std::shared_ptr<WDTexture> t) { scissorMaskTexture_ = std::move(t); }
    [[nodiscard]] const std::optional<gfx::Color>& scissorColor() const { return scissorColor_; }
    void setScissorColor(std::optional<gfx::Color> c) { scissorColor_ = c; }
    [[nodiscard]] const std::array<double, 2>& lineDash() const { return lineDash_; }

    // Hand-offs nothing in the program calls (PartViewImages.cpp): the
    // finished shape into the shared shape record, the shape or sticker as a
    // grey image of the painting's size, a grey image as an alpha texture,
    // showing an image or a path, and the shown outline as the mask.
    void shapeEnd();
    [[nodiscard]] gfx::ImagePtr shapeStrokeImage();
    [[nodiscard]] gfx::ImagePtr shapeStrokeImageWithAlpha(double alpha);
    [[nodiscard]] static std::shared_ptr<WDTexture> getGrayTexture(const gfx::ImagePtr& image);
    void drawImage(gfx::ImagePtr image, const gfx::Rect& rect, double angle);
    void displayPath(const gfx::Path& path, bool fill);
    gfx::ImagePtr scissorCropImage();
    [[nodiscard]] double drawImageAngle() const { return drawImageAngle_; }
    [[nodiscard]] double drawImageScale() const { return drawImageScale_; }
    [[nodiscard]] gfx::Point drawCenter() const { return drawCenter_; }

    // The freehand tool's smoothing over a five-node buffer of the overlay's
    // own: anchors a … b − 1 averaged with their neighbours, and the buffer
    // fitted with handles and handed on (the last three nodes kept).
    [[nodiscard]] FreehandNodeWindow& pointsToFit() { return pointsToFit_; }
    void averagePointsFrom(int a, int b) { pointsToFit_.averagePointsFrom(a, b); }
    void fitPointsToArray(std::vector<std::shared_ptr<WDBezierNode>>& array, bool end);
    [[nodiscard]] int32_t pointsCount() const { return pointsCount_; }
    // The overlay's own pan: it does nothing, and never fires while the
    // canvas keeps the overlay's user interaction off.
    void handlePanGesture(ui::GestureRecognizer& recognizer);

    // The main screen's grey icon: an 8-bit grey copy, or with keepAlpha an
    // RGBA copy whose colour is replaced by its luminance.
    [[nodiscard]] static gfx::ImagePtr getGrayImage(const gfx::ImagePtr& image, bool keepAlpha);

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
    void setScissorTransform(const gfx::AffineTransform& t);
    [[nodiscard]] bool fillScissor() const { return fillScissor_; }
    void setFillScissor(bool fill) { fillScissor_ = fill; }
    [[nodiscard]] int64_t scissorStep() const { return scissorStep_; }
    void setScissorStep(int64_t step) { scissorStep_ = step; }
    [[nodiscard]] bool toClear() const { return toClear_; }
    void setToClear(bool clear) { toClear_ = clear; }

private:
    [[nodiscard]] float viewDistance(gfx::Point a, gfx::Point b) const;
    void thinBeforeAppending();
    void closeOutline();

    std::weak_ptr<WDCanvas> canvas_;
    std::weak_ptr<PartViewDelegate> delegate_;
    FreehandNodeWindow pointsToFit_;
    int32_t pointsCount_ = 0;
    float angleBias_ = 0;
    float distanceBias_ = 0;
    int32_t touchMovedCount_ = 0;
    std::array<double, 2> lineDash_{4, 3};
    std::shared_ptr<WDPath> freehandPath_;
    std::optional<gfx::Path> scissorPath_;
    std::shared_ptr<WDTexture> scissorMaskTexture_;
    std::optional<gfx::Color> scissorColor_;
    double drawImageAngle_ = 0;
    double drawImageScale_ = 0;
    gfx::Point drawCenter_;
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
