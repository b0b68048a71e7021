#pragma once

// The view a painting is shown and drawn on. It owns the view transform
// between view points and document pixels, redraws the painting on demand
// (one composition per run-loop turn, limited to the dirty rectangle), routes
// touches to the active tool or to zooming, reacts to the painting's and the
// tools' notifications, samples colours and shows short messages.
// Main thread only. Made with create(), since overlays, recognisers and
// observers hold it weakly. The code is split by topic into
// WDCanvas*.cpp files.

#include "canvas/CanvasViewTransform.h"
#include "canvas/PartView.h"
#include "canvas/WDTouch.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/GLView.h"
#include "platform/ui/GestureRecognizer.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WDBrush;
class WDCanvasHost;
class WDCompoundPath;
class WDFullTransformerOverlay;
class WDPathTransformer;
class WDLayer;
class WDPath;
class WDTexture;
class WDColor;
class WDEyedropper;
class WDGLRegion;
class WDLabel;
class WDPainting;
class WDLayer;
class WDPath;
class WDPenCanvas;
class WDShadowQuad;
class WDTexture;
namespace sys {
class DisplayLink;
class Timer;
} // namespace sys
namespace ui {
class ActivityIndicator;
class Label;
class LongPressGestureRecognizer;
class TapGestureRecognizer;
} // namespace ui

class WDCanvas : public ui::GLView, public ui::GestureRecognizerDelegate, public PartViewDelegate {
public:
    static std::shared_ptr<WDCanvas> create(const gfx::Rect& frame);
    // A canvas the size of the painting's bounds; it binds nothing.
    static std::shared_ptr<WDCanvas> initWithPainting(const std::shared_ptr<WDPainting>& painting);
    ~WDCanvas() override;

    // Binding.
    [[nodiscard]] const std::shared_ptr<WDPainting>& painting() const { return painting_; }
    void setPainting(const std::shared_ptr<WDPainting>& painting);
    [[nodiscard]] std::shared_ptr<WDCanvasHost> controller() const { return controller_.lock(); }
    void setController(const std::shared_ptr<WDCanvasHost>& controller) {
        controller_ = controller;
    }
    [[nodiscard]] const std::shared_ptr<WDGLRegion>& mainRegion() const { return mainRegion_; }
    [[nodiscard]] const std::shared_ptr<PartView>& shapeView() const { return shapeView_; }
    [[nodiscard]] const std::shared_ptr<WDEyedropper>& eyedropper() const { return eyedropper_; }
    [[nodiscard]] const std::shared_ptr<WDPenCanvas>& penCanvas() const { return penCanvas_; }

    // View transform (device space: points, y up, from the bottom-left).
    [[nodiscard]] float scale() const { return view_.scale; }
    void setScale(float scale);
    void setTrueViewScale(float scale);
    [[nodiscard]] float trueViewScale() const { return view_.trueViewScale; }
    [[nodiscard]] float angle() const { return view_.angle; }
    void setAngle(float angle) { view_.angle = angle; }
    [[nodiscard]] gfx::Point userSpacePivot() const { return view_.userSpacePivot; }
    [[nodiscard]] gfx::Point deviceSpacePivot() const { return view_.deviceSpacePivot; }
    void setUserSpacePivot(gfx::Point p) { view_.userSpacePivot = p; }
    void setDeviceSpacePivot(gfx::Point p) { view_.deviceSpacePivot = p; }
    [[nodiscard]] const gfx::AffineTransform& canvasTransform() const {
        return view_.canvasTransform;
    }
    [[nodiscard]] bool hasEverBeenScaledToFit() const { return hasEverBeenScaledToFit_; }
    // Whether a move from the canvas to the gallery is under way; resetView
    // clears it.
    [[nodiscard]] bool willToGallary() const { return willToGallary_; }
    void setWillToGallary(bool moving) { willToGallary_ = moving; }
    [[nodiscard]] float displayableScale() const;
    [[nodiscard]] gfx::Rect visibleRect() const;

    [[nodiscard]] gfx::Point convertPointToDocument(gfx::Point viewPoint) const;
    [[nodiscard]] gfx::Point convertPointFromDocument(gfx::Point documentPoint) const;
    [[nodiscard]] gfx::Rect convertRectFromDocument(const gfx::Rect& documentRect) const;
    [[nodiscard]] gfx::AffineTransform convertFromDocumentTransform() const;
    [[nodiscard]] gfx::AffineTransform convertToDocumentTransform() const;
    [[nodiscard]] float lengthOfDocumentToViewFromPoint(gfx::Point a, gfx::Point b) const;
    [[nodiscard]] gfx::Size documentSize() const;
    [[nodiscard]] gfx::AffineTransform paintingTransform() const { return view_.canvasTransform; }

    [[nodiscard]] float fitScale() const;
    [[nodiscard]] bool isScaledToFit() const;
    void scaleDocumentToFit(bool animated);
    void scaleToFitRect(const gfx::Rect& rect, bool animated);
    [[nodiscard]] float minimumZoom() const;
    [[nodiscard]] float maximumZoom() const;
    void scaleBy(double factor) { scaleByAutoHideAnimate(factor, false, false); }
    void scaleByAutoHideAnimate(double factor, bool autoHide, bool animate);
    void animateViewToScale(float scale);
    void doScaleAnimation(float from, float to);
    void showZoomMessage(bool autoHide);
    void transformWithAddingScale(float factor, float angle, gfx::Point delta);
    void rebuildViewTransformAndRedraw(bool redraw);
    void rebuildViewTransform() { rebuildViewTransformAndRedraw(true); }
    void resetUserSpacePivot();
    void resetDeviceSpacePivot();
    void resetView();
    [[nodiscard]] sys::Dictionary viewSettings() const;
    void updateFromSettings(const sys::Dictionary& settings);
    void adjustForReplayScale(float factor);
    void offsetUserSpacePivot(gfx::Point delta);
    void offsetByDelta(gfx::Point delta);

    void setFrame(const gfx::Rect& frame) override;
    void layoutSubviews() override;

    // Drawing (document rectangles; the zero rectangle means nothing to draw).
    void drawViewInRect(const gfx::Rect& rect);
    void drawView();
    void drawViewAtEndOfRunLoop();
    [[nodiscard]] const gfx::Rect& dirtyRect() const { return dirtyRect_; }
    void setDirtyRect(const gfx::Rect& rect) { dirtyRect_ = rect; }
    void updateIfNeeded();
    void update();
    void cancelUpdate();
    void invalidateFromNotification(const sys::Notification& notification);
    void invalidateWaitNotification(const sys::Notification& notification);
    void updateArea();
    void updateAreaIfNeeded(bool needed);
    void suspendAreaUpdating() { areaEnable_ = false; }
    void activateAreaUpdating() { areaEnable_ = true; }
    void startAreaTimer();
    void stopAreaTimer();
    [[nodiscard]] bool isAreaTimerRunning() const;
    void invalidatePenCanvas();
    void shakePenCanvas();
    // How many compositions ran; each draw counts once.
    [[nodiscard]] uint64_t drawCount() const { return drawCount_; }
    [[nodiscard]] const gfx::Rect& lastDrawnRect() const { return lastDrawnRect_; }
    [[nodiscard]] bool lastDrawHadGrid() const { return lastDrawHadGrid_; }

    // Touches.
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    [[nodiscard]] bool isZooming() const { return isZooming_; }
    [[nodiscard]] bool currentlyPainting() const { return currentlyPainting_; }
    // The touch laying the current stroke turned out to be a tap that the
    // screen takes for itself: the stroke is dropped, and the touch's end
    // paints nothing.
    void dropStrokeOfTap();
    [[nodiscard]] bool gesturesDisabled() const { return gesturesDisabled_; }
    void setGesturesDisabled(bool disabled) { gesturesDisabled_ = disabled; }
    [[nodiscard]] bool interfaceWasHidden() const { return interfaceWasHidden_; }
    [[nodiscard]] bool canUpdateArea() const { return canUpdateArea_; }
    // Whether the interface is due to come back (a pending 0.8 s perform).
    [[nodiscard]] bool isShowInterfacePending() const { return showInterfacePending_; }
    void oneFingerDoubleTap(ui::GestureRecognizer& recognizer);
    void twoFingerDoubleTap(ui::GestureRecognizer& recognizer);
    [[nodiscard]] std::shared_ptr<ui::TapGestureRecognizer> twoFingerDoubleTapRecognizer() const {
        return twoFingerDoubleTap_.lock();
    }

    // Colour sampling.
    void longPress(ui::GestureRecognizer& recognizer);
    // The touch that the long press has just taken over: a press, not a
    // stroke.
    [[nodiscard]] bool longPressTookTouch() const;
    [[nodiscard]] std::shared_ptr<WDColor> pickerColorAtPoint(gfx::Point viewPoint) const;
    [[nodiscard]] std::shared_ptr<WDColor> layerColorAtPoint(gfx::Point viewPoint);
    [[nodiscard]] std::shared_ptr<WDColor> layerColorAtDocumentPoint(gfx::Point documentPoint);
    [[nodiscard]] gfx::Point constrainPointToPainting(gfx::Point viewPoint) const;
    void displayEyedropperAtPoint(gfx::Point viewPoint);
    void moveEyedropperToPoint(gfx::Point viewPoint);
    void dismissEyedropper();
    void updateLayerColorData();
    void oilPatingGetColor(const sys::Notification& notification);
    // The colour the last oil pick-up sampled and handed to the painting.
    [[nodiscard]] const std::shared_ptr<WDColor>& lastOilColor() const { return lastOilColor_; }
    void setPickerColorBits(std::optional<sys::Data> bits) { pickerColorBits_ = std::move(bits); }
    // Consecutive clear samples of the oil pick-up, process-wide.
    static int64_t& transparentSampleCount();

    // Messages.
    void showMessage(const std::string& text);
    void showMessageAutoHidePositionDuration(const std::string& text, bool autoHide,
                                             gfx::Point position, float duration);
    void hideMessage();
    void nixMessageLabel();
    [[nodiscard]] const std::shared_ptr<WDLabel>& messageLabel() const { return messageLabel_; }
    // A row of images centred over the painting for half a second.
    void showImageMessage(const std::vector<gfx::ImagePtr>& images);
    void hideImageMessage();
    void nixImageMessageView();
    [[nodiscard]] const std::shared_ptr<ui::View>& imageMessageView() const {
        return imageMessageView_;
    }
    // A large white spinner centred over the painting.
    void startActivity();
    void stopActivity();
    [[nodiscard]] const std::shared_ptr<ui::ActivityIndicator>& activityView() const {
        return activityView_;
    }
    [[nodiscard]] bool canSendTouchToActiveTool() const;
    void showCannotEditMessage();
    // Whether a photo placed into the layer at the index would vanish at
    // Accept, the layer being hidden; if so the host is told why, as for a
    // stroke on it. An index naming no layer is not refused here.
    bool refusesPhotoForHiddenLayer(int64_t index) const;

    // Operations nothing in the running program reaches (kept for the
    // older interface and for completeness).
    void handlePanGesture(ui::GestureRecognizer& recognizer);
    void handlePinchGesture(ui::GestureRecognizer& recognizer);
    // Zooming from the first two touches of an event.
    void handlePinEventBegin(const ui::Event& event);
    void handlePinEventChanged(const ui::Event& event);
    void handlePinEventEnd(const ui::Event& event);
    void oneTap(ui::GestureRecognizer& recognizer);
    void twoFingerTap(ui::GestureRecognizer& recognizer);
    // Draws a texture of the painting's size under a transform, as the
    // photo being placed is drawn.
    void renderTexture(GLuint texture, const std::array<float, 16>& matrix,
                       const gfx::AffineTransform& transform);
    void drawScaleStatePainting(const std::array<float, 16>& matrix) {
        drawWhiteBackground(matrix);
    }

    // What the placement modes show over the painting: a photo (the
    // rectangle (0, 0, photoSize) under photoTransform) and the lifted
    // slice (the painting's mask layer in place of the active layer).
    [[nodiscard]] const std::shared_ptr<WDTexture>& photoTexture() const { return photoTexture_; }
    void setPhotoTexture(std::shared_ptr<WDTexture> texture) { photoTexture_ = std::move(texture); }
    [[nodiscard]] gfx::Size photoSize() const { return photoSize_; }
    void setPhotoSize(gfx::Size size) { photoSize_ = size; }
    [[nodiscard]] const gfx::AffineTransform& photoTransform() const { return photoTransform_; }
    void setPhotoTransform(const gfx::AffineTransform& t) { photoTransform_ = t; }
    [[nodiscard]] bool photoPlacementMode() const { return photoPlacementMode_; }
    void setPhotoPlacementMode(bool on) { photoPlacementMode_ = on; }
    [[nodiscard]] bool layerPlacementMode() const { return layerPlacementMode_; }
    void setLayerPlacementMode(bool on) { layerPlacementMode_ = on; }
    void swipeLeft();
    void swipeRight();
    void clearShape();
    [[nodiscard]] gfx::Point convertPointToShapeView(gfx::Point viewPoint) const;
    void shapeViewShapeType(int64_t type);
    void selfScaleBy(double factor);
    void showSelfZoomMessage(float percent);
    // The picker computation over a buffer nothing fills: always none.
    [[nodiscard]] std::shared_ptr<WDColor> colorAtPoint(gfx::Point viewPoint) const;

    // Lasso selection (WDCanvasScissor.cpp).
    void selectBrush(const std::shared_ptr<WDBrush>& brush);
    std::shared_ptr<WDTexture> scissorTextureWithPath(const std::shared_ptr<WDPath>& path) override;
    std::shared_ptr<WDTexture>
    scissorTextureWithCompontPath(const std::shared_ptr<WDCompoundPath>& path);
    void sicssorTouchesEnded(bool accepted) override;
    // A variant nothing calls: the mask of an outline given in view points.
    std::shared_ptr<WDTexture> sicssorUpdatePath(const std::shared_ptr<WDPath>& viewPath);
    void clearScissorRegion();
    void copyLayerScissorRegion();
    void copyCanvasScissorRegion();
    void cutScissorRegion();
    void pasteScissorRegion() { pasteLayer(); }
    void pasteLayer();
    void undoScissor();
    void redoScissor();
    void doneScissor();
    void cancelScissor() { doneScissor(); }
    [[nodiscard]] bool canScissorUndo() const;
    [[nodiscard]] gfx::AffineTransform scissorTransform() const;
    void setScissorTransform(const gfx::AffineTransform& transform);

    // Placement and transform modes (WDCanvasPlacement.cpp, the slice in
    // WDCanvasSlicePlacement.cpp). Each begin hides the main screen's
    // interface and shows the full transform overlay over the canvas; its
    // Accept and Cancel end the mode. A photo is fitted to the texture
    // limit; one that still cannot be drawn starts nothing (false).
    bool beginPhotoPlacement(const gfx::ImagePtr& image);
    void beginTexturePlacement(const std::shared_ptr<WDTexture>& texture);
    void beginScissorCutSlicePlacement();
    void beginLayerTransformation();
    void beginPenPathTransformation();
    void beginAreaTransformation();
    void photoTransformChanged(const WDFullTransformerOverlay* sender);
    void layerPlacementTransformChanged(const WDFullTransformerOverlay* sender);
    void layerTransformChanged(const WDFullTransformerOverlay* sender);
    void pathTransformChanged(const WDFullTransformerOverlay* sender);
    void areaTransformChanged(const WDFullTransformerOverlay* sender);
    void placePhoto();
    void cancelPhotoPlacement();
    // The slice's Accept lands the piece where it was put, in the stored
    // active layer, and the whole placement (the lift, its pastes and the
    // landing) becomes one undo step; Cancel takes the placement's steps
    // back and drops the piece.
    void placeScissorCutSlice();
    void cancelScissorCutSlicePlacement();
    void transformActiveLayer();
    void cancelLayerTransformation();
    void transformActivePenPath();
    void cancelPathTransformation();
    void transformActiveArea();
    void cancelAreaTransformation();
    // Fits an image of the size into the painting, centred, keeping its aspect.
    [[nodiscard]] gfx::AffineTransform aspectTransformForSize(gfx::Size size) const;
    [[nodiscard]] int64_t backgroundLayerIndex() const { return backgroundLayerIndex_; }
    void setBackgroundLayerIndex(int64_t index) { backgroundLayerIndex_ = index; }
    [[nodiscard]] const std::shared_ptr<WDFullTransformerOverlay>& fullTransformOverlay() const {
        return fullTransformOverlay_;
    }
    [[nodiscard]] const gfx::ImagePtr& photo() const { return photo_; }
    [[nodiscard]] const gfx::AffineTransform& layerTransform() const { return layerTransform_; }

    // Notifications.
    void registerNotifications();
    void stopObserving();

    // The colour shown where the painting is not; drawn into the canvas's
    // own picture, so a change redraws it.
    void setBackgroundColour(std::optional<ui::Colour> colour) override;

protected:
    explicit WDCanvas(const gfx::Rect& frame);
    void renderGL() override;

private:
    void setUp();
    [[nodiscard]] float screenScale() const;
    [[nodiscard]] double height() const { return bounds().height(); }
    void mergeInvalidation(const sys::Notification& notification);
    void drawWhiteBackground(const std::array<float, 16>& matrix);
    void drawGrid(const std::array<float, 16>& matrix);
    void renderPhoto(const std::array<float, 16>& matrix, const gfx::AffineTransform& transform);
    void renderTextureOfSize(GLuint texture, const std::array<float, 16>& matrix,
                             const gfx::AffineTransform& transform, gfx::Size size);
    const std::vector<std::shared_ptr<WDShadowQuad>>& shadowSegments();
    void freeShadowSegments();
    void animateSteps(const std::function<void(float)>& step);
    enum class Lift { CopyLayer, CopyCanvas, Cut };
    void liftScissorRegion(Lift lift);
    void scissorStepTaken();
    void flashFloatingPiece();
    void endScissorCutSlicePlacement();
    [[nodiscard]] size_t sliceSteps() const;
    void takeBackSliceSteps(size_t steps);
    void joinSliceSteps(size_t steps);
    [[nodiscard]] gfx::Rect placedSliceBounds() const;
    void recordAnyChange();

    // Touch routing steps.
    void touchesDown(const ui::TouchSet& touches);
    void touchesMove(const ui::TouchSet& touches);
    // `cancelled`: the touches were cancelled (a gesture recogniser took
    // them over, or the window lost them), not lifted. A touch cancelled
    // for the canvas alone keeps its own phase, so the handler that heard
    // it tells.
    void touchesUpEvent(const ui::TouchSet& touches, const ui::Event& event, bool cancelled);
    void touchesUp(const ui::TouchSet& touches, bool cancelled);
    std::shared_ptr<WDTouch> recordFor(const ui::Touch* touch) const;
    void cancelStroke();
    void scheduleShowInterface(bool checkShown);
    void cancelShowInterface();
    [[nodiscard]] gfx::Point superviewLocation(const WDTouch& touch) const;
    [[nodiscard]] gfx::Point location(const WDTouch& touch) const;
    // Guides (WDCanvasGuides.cpp): a stroke's start and later points in
    // canvas coordinates, pulled onto the ruler or compasses when they hold it.
    [[nodiscard]] gfx::Point toGuideSpace(gfx::Point canvasPoint) const;
    [[nodiscard]] gfx::Point fromGuideSpace(gfx::Point rootPoint) const;
    gfx::Point guideStrokeStart(gfx::Point canvasPoint);
    gfx::Point guideStrokePoint(gfx::Point canvasPoint, bool ending);
    void guideStrokeEnded();

    // Notification handlers.
    void penPathChangedNotification(const sys::Notification&);
    void subPathActiveNotification(const sys::Notification&);
    void penPathActiveNotification(const sys::Notification&);
    void areaActiveNotification(const sys::Notification&);
    void activeToolChanged(const sys::Notification&);
    // Shape strokes: the painting leaves them to the canvas.
    void shapeStrokeNotification(const sys::Notification&);
    void commitShapeStroke(const WDPath& path);
    // The overlay's outline drawn into the layer; the rectangle committed.
    gfx::Rect commitDrawnShape(WDLayer& layer, float alpha);
    void brushDidChanged(const sys::Notification&);
    void colorFillTypeChanged(const sys::Notification&);
    // The first stroke's set-up, done in the turns after this one
    // (canvas/WDCanvasStrokeWarmUp.cpp).
    void scheduleStrokeWarmUp();
    void postStrokeWarmUp(uint64_t generation, int step, double delay = 0);
    void continueStrokeWarmUp(uint64_t generation, int step);
    uint64_t strokeWarmUpGeneration_ = 0;

    std::shared_ptr<WDPainting> painting_;
    std::weak_ptr<WDCanvasHost> controller_;
    std::shared_ptr<WDGLRegion> mainRegion_;
    std::shared_ptr<PartView> shapeView_;
    std::shared_ptr<WDPenCanvas> penCanvas_;
    std::shared_ptr<WDEyedropper> eyedropper_;
    std::shared_ptr<WDLabel> messageLabel_;
    std::shared_ptr<sys::Timer> messageTimer_;
    std::shared_ptr<ui::View> imageMessageView_;
    std::shared_ptr<sys::Timer> imageMessageTimer_;
    std::shared_ptr<ui::ActivityIndicator> activityView_;
    std::weak_ptr<ui::TapGestureRecognizer> twoFingerDoubleTap_;
    std::weak_ptr<ui::GestureRecognizer> longPress_;
    std::shared_ptr<sys::DisplayLink> areaUpdateDisplayLink_;

    CanvasViewTransform view_;
    bool hasEverBeenScaledToFit_ = false;
    bool willToGallary_ = false;
    gfx::Rect viewBounds_;
    bool inLayout_ = false;

    // Zoom gesture.
    float previousScale_ = 1;
    gfx::Point correction_;
    uint64_t lastTouchCount_ = 0;
    double beginAngle_ = 0;
    bool isZooming_ = false;
    bool interfaceWasHidden_ = false;
    // The brush sliders were out when a colour pick hid the interface.
    bool slidersWereShown_ = false;
    float currentScale_ = 1;
    float pinScale_ = 0;
    float pinBeginScale_ = 1;
    float pinBeginDistance_ = 0;

    // Touch routing.
    std::vector<std::shared_ptr<WDTouch>> allTouches_;
    std::vector<std::shared_ptr<WDTouch>> pencilTouches_;
    std::shared_ptr<WDTouch> paintingTouch_;
    std::shared_ptr<WDTouch> zoomingTouchOne_;
    std::shared_ptr<WDTouch> zoomingTouchTwo_;
    bool pencilTouch_ = false;
    bool currentlyPainting_ = false;
    int32_t moving_ = 0;
    bool isLayerShow_ = false;
    gfx::Point beginLocation_, beginLocation1_, beginLocation2_;
    gfx::AffineTransform layerBeginTransform_;
    bool gesturesDisabled_ = false;
    bool rulerOnDraw_ = false;
    int rulerSign_ = -1;
    bool compassesOnDraw_ = false;
    gfx::Point compassesPoint_;
    bool showInterfacePending_ = false;
    double showStartDate_ = 0;
    int gestureTouchCount_ = 0;

    // Drawing.
    gfx::Rect dirtyRect_;
    std::vector<std::shared_ptr<WDShadowQuad>> shadowSegments_;
    bool canUpdateArea_ = true;
    bool areaEnable_ = false;
    uint64_t drawCount_ = 0;
    gfx::Rect lastDrawnRect_;
    bool lastDrawHadGrid_ = false;

    // Placement modes.
    enum class Mode { Photo, Texture, Slice, Layer, PenPath, Area };
    std::shared_ptr<WDFullTransformerOverlay> showTransformOverlay(Mode mode);
    void setPivot(gfx::Point documentPivot);
    void removeTransformOverlay(bool deferOnPhone);
    // The interface comes back when a placement ends, and so do the brush
    // sliders that hiding it took away.
    void showInterfaceAfterPlacement();
    gfx::ImagePtr photo_;
    gfx::Size photoSize_;
    std::shared_ptr<WDTexture> photoTexture_;
    gfx::AffineTransform photoTransform_, rawPhotoTransform_;
    bool photoPlacementMode_ = false;
    gfx::AffineTransform layerTransform_, rawLayerTransform_;
    bool layerPlacementMode_ = false;
    // The slice placement's undo steps are those above this depth of the
    // painting's undo stack (the lift's step, when it made one, is the
    // first); an undo during the placement lowers it.
    size_t sliceUndoFloor_ = 0;
    // The piece's painted pixels in the mask layer, and every pixel of the
    // stored active layer that the placement may have changed.
    gfx::Rect slicePieceBounds_;
    gfx::Rect sliceTouched_;
    std::shared_ptr<WDPathTransformer> penPathTransformer_;
    std::shared_ptr<WDFullTransformerOverlay> fullTransformOverlay_;
    // The brush sliders were out when the placement hid the interface.
    bool slidersShownBeforePlacement_ = false;
    int64_t backgroundLayerIndex_ = 0;
    bool areaEnableState_ = false;

    // Colour sampling.
    std::optional<sys::Data> pickerColorBits_;
    std::shared_ptr<const sys::Data> layerColorBits_;
    std::shared_ptr<WDColor> lastOilColor_;

    std::vector<sys::NotificationCenter::Observation> observations_;
};
