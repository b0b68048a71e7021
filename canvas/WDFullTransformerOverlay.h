#pragma once

// The full-screen control of the placement and transform modes: it owns the
// placed object's transform in document space, which pinch, rotation and
// pan gestures, the step pad, flips and reset change, and sends one
// value-changed event per run-loop turn after a change. A navigation bar
// carries Cancel and Accept; "Scale Canvas" in the tool bar switches the
// gestures to moving the canvas. Made with create(), since its recognisers
// and the pad hold it weakly.

#include "canvas/WDPlaceAdjustResult.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class WDCanvas;
class WDLayer;
class WDPlaceStepAdjustmentView;
namespace ui {
class ImageView;
class Label;
class NavigationBar;
class NavigationItem;
class PanGestureRecognizer;
class Toolbar;
} // namespace ui

class WDFullTransformerOverlay : public ui::Control,
                                 public WDPlaceStepAdjustmentDelegate,
                                 public ui::GestureRecognizerDelegate {
public:
    static std::shared_ptr<WDFullTransformerOverlay> create(const gfx::Rect& frame);
    explicit WDFullTransformerOverlay(const gfx::Rect& frame);
    ~WDFullTransformerOverlay() override;

    [[nodiscard]] std::shared_ptr<WDCanvas> canvas() const { return canvas_.lock(); }
    void setCanvas(const std::shared_ptr<WDCanvas>& canvas);
    [[nodiscard]] const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string prompt);
    [[nodiscard]] const std::string& title() const { return title_; }
    void setTitle(std::string title);
    [[nodiscard]] const std::string& scalingTitle() const { return scalingTitle_; }
    void setScalingTitle(std::string title) { scalingTitle_ = std::move(title); }
    [[nodiscard]] bool showToolbar() const { return showToolbar_; }
    void setShowToolbar(bool show) { showToolbar_ = show; }
    void setCancelBlock(std::function<void()> block) { cancelBlock_ = std::move(block); }
    void setAcceptBlock(std::function<void()> block) { acceptBlock_ = std::move(block); }
    [[nodiscard]] bool enableAdjustPivot() const { return enableAdjustPivot_; }
    void setEnableAdjustPivot(bool enable);
    [[nodiscard]] bool scaleCanvas() const { return scaleCanvas_; }

    [[nodiscard]] gfx::Point viewPivot() const { return viewPivot_; }
    void setViewPivot(gfx::Point p);
    [[nodiscard]] gfx::Point documentPivot() const { return documentPivot_; }
    void setDocumentPivot(gfx::Point p) { documentPivot_ = p; }

    // The transform a mode starts from; reset returns to it.
    void configViewTransform(const gfx::AffineTransform& t);
    [[nodiscard]] const gfx::AffineTransform& viewTransform() const { return transform_; }
    void resetViewTransform();
    // The change since the configured transform.
    [[nodiscard]] gfx::AffineTransform alignTransform() const;
    void updateTransform();
    void delayedUpdateTransform();

    void placeAdjustWithResult(const WDPlaceAdjustResult& result) override;
    // Within a degree of a right angle, that right angle (radians).
    [[nodiscard]] static float cleanAngle(float radians);
    // One small step: 0 left, 1 down, 2 right, 3 up, by two screen pixels
    // of the canvas (at least one document pixel).
    void placeStepAdjustment(int64_t direction);
    // One degree to the positive side (YES) or back, about the pad's pivot.
    void placeRotateAdjustment(bool positive);
    // By 1.01 (YES) or 0.99 about the pad's pivot.
    void placeScaleAdjustment(bool up);
    void flipHorizontally();
    void flipVertically();
    void cancel();
    void accept();
    // Switches the gestures between the object and the canvas and retitles
    // the button to what the next tap switches to.
    void scaleCanvas(ui::BarButtonItem& sender);
    [[nodiscard]] virtual std::vector<ui::BarButtonItem::Ptr> toolbarItems();

    // Object gestures (the recognisers call these; tests may too).
    void handlePathPan(ui::GestureState state, gfx::Point translationInCanvas);
    void handlePathPinch(ui::GestureState state, double scale, gfx::Point locationInCanvas);
    void handlePathRotation(ui::GestureState state, double rotation, gfx::Point locationInCanvas);
    // Canvas gestures.
    void handleCanvasPan(ui::GestureState state, gfx::Point translationInSuperview);
    void handleCanvasPinch(ui::GestureState state, double scale);
    void handleCanvasRotation(ui::GestureState state, double rotation);
    // The overlay's own long presses: type 7 (one finger) or 8 (two).
    void longPress(ui::GestureState state, gfx::Point location, int32_t type);
    void panPivot(ui::GestureState state, gfx::Point locationInSuperview);

    [[nodiscard]] const std::shared_ptr<ui::NavigationBar>& navigationBar() const {
        return navbar_;
    }
    [[nodiscard]] const std::shared_ptr<ui::NavigationItem>& navigationItem() const {
        return navItem_;
    }
    [[nodiscard]] const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    // The gesture tip's text, and the backing it lies on.
    [[nodiscard]] const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
    [[nodiscard]] const ui::ViewPtr& tipBacking() const { return tipBacking_; }
    [[nodiscard]] const std::shared_ptr<ui::View>& transparentView() const {
        return transparentView_;
    }
    [[nodiscard]] const std::shared_ptr<WDPlaceStepAdjustmentView>& adjustmentView() const {
        return adjustmentView_;
    }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& pivotView() const { return pivotView_; }
    [[nodiscard]] int64_t updateCount() const { return updateCount_; }

    void layoutSubviews() override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }

protected:
    virtual void setUp();

private:
    void addRecognizers();
    void buildNavigationBar();
    void buildToolbar();
    // The document point the pad's operations turn about.
    [[nodiscard]] gfx::Point stepPivot() const;
    [[nodiscard]] gfx::Point documentPoint(gfx::Point viewPoint) const;
    void applyAbout(gfx::Point g, const gfx::AffineTransform& operation);

    gfx::AffineTransform transform_, configTransform_, beginTransform_;
    gfx::Point initialTranslate_;
    float initialScale_ = 1;
    float initialAngle_ = 0;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ui::NavigationBar> navbar_;
    std::shared_ptr<ui::NavigationItem> navItem_;
    int64_t updateCount_ = 0;
    gfx::Point beginTouchPoint_;
    bool longPressCanceled_ = false;
    bool showToolbar_ = false;
    bool enableAdjustPivot_ = false;
    bool scaleCanvas_ = false;
    std::weak_ptr<WDCanvas> canvas_;
    std::function<void()> cancelBlock_, acceptBlock_;
    std::string prompt_, title_, scalingTitle_;
    std::shared_ptr<ui::Label> tipLabel_;
    ui::ViewPtr tipBacking_;
    std::shared_ptr<ui::View> transparentView_;
    std::shared_ptr<WDPlaceStepAdjustmentView> adjustmentView_;
    std::shared_ptr<ui::ImageView> pivotView_;
    std::shared_ptr<ui::PanGestureRecognizer> pivotPanGesture_;
    gfx::Point viewPivot_, documentPivot_, pivotPanBeginPoint_, pivotBeginCenter_;
};

// The slice placement's overlay: also Undo, Redo, Paste and, when the
// painting has a selection area, "Selection" to switch it off and on.
class WDScissorTransformOverlay : public WDFullTransformerOverlay {
public:
    static std::shared_ptr<WDScissorTransformOverlay> create(const gfx::Rect& frame);
    using WDFullTransformerOverlay::WDFullTransformerOverlay;

    std::vector<ui::BarButtonItem::Ptr> toolbarItems() override;
    void undo();
    void redo();
    void paste();
    void removeSelection();
    [[nodiscard]] std::shared_ptr<WDLayer> activeArea() const { return activeArea_.lock(); }
    void setActiveArea(const std::shared_ptr<WDLayer>& area) { activeArea_ = area; }

private:
    std::weak_ptr<WDLayer> activeArea_;
};
