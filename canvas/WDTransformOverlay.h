#pragma once

// An older full-canvas control for placing a photo or a piece of the
// painting by hand: pinch, turn and drag, flip from a tool bar, confirm or
// cancel from a navigation bar. The placement modes use the full transform
// overlay instead; nothing creates this one. Made with create(), since its
// recognisers hold it weakly.

#include "platform/gfx/Path.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WDCanvas;
namespace ui {
class ImageView;
class NavigationBar;
class NavigationItem;
class Toolbar;
} // namespace ui

class WDTransformOverlay : public ui::Control, public ui::GestureRecognizerDelegate {
public:
    static std::shared_ptr<WDTransformOverlay> create(const gfx::Rect& frame);
    explicit WDTransformOverlay(const gfx::Rect& frame);
    ~WDTransformOverlay() override;

    [[nodiscard]] std::shared_ptr<WDCanvas> canvas() const { return canvas_.lock(); }
    void setCanvas(const std::shared_ptr<WDCanvas>& canvas) { canvas_ = canvas; }
    [[nodiscard]] const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string prompt) { prompt_ = std::move(prompt); }
    [[nodiscard]] const std::string& title() const { return title_; }
    void setTitle(std::string title);
    void setCancelBlock(std::function<void()> block) { cancelBlock_ = std::move(block); }
    void setAcceptBlock(std::function<void()> block) { acceptBlock_ = std::move(block); }
    [[nodiscard]] bool showToolbar() const { return showToolbar_; }
    void setShowToolbar(bool show) { showToolbar_ = show; }
    [[nodiscard]] bool horizontalFlip() const { return horizontalFlip_; }
    [[nodiscard]] bool verticalFlip() const { return verticalFlip_; }
    [[nodiscard]] const std::optional<gfx::Path>& scissorPath() const { return scissorPath_; }
    void setScissorPath(std::optional<gfx::Path> path) { scissorPath_ = std::move(path); }
    [[nodiscard]] const gfx::AffineTransform& transform() const { return transform_; }
    void setPlacementTransform(const gfx::AffineTransform& t) { transform_ = t; }

    // Fits the canvas's photo into the painting, centred, and keeps it.
    gfx::AffineTransform configureInitialPhotoTransform();
    // Within 1° of a quarter turn (or of none) the angle lands on it.
    [[nodiscard]] static float cleanAngle(float radians);
    // The transform with its angle cleaned; unchanged (skew included) when
    // the angle is already clean.
    [[nodiscard]] gfx::AffineTransform alignedTransform() const;
    void updateTransform();
    void delayedUpdateTransform();

    void handlePan(ui::GestureState state, gfx::Point translationInCanvas);
    void handlePinch(ui::GestureState state, double scale, gfx::Point locationInCanvas);
    void handleRotation(ui::GestureState state, double rotation, gfx::Point locationInCanvas);
    void flipHorizontally();
    void flipVertically();
    void cancel();
    void accept();
    [[nodiscard]] std::vector<ui::BarButtonItem::Ptr> toolbarItems();
    [[nodiscard]] const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    [[nodiscard]] const std::shared_ptr<ui::NavigationBar>& navigationBar() const {
        return navbar_;
    }

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }

private:
    void createGestureRecognizers();
    void buildToolbar();
    void buildNavBar();
    [[nodiscard]] gfx::Point documentPoint(gfx::Point viewPoint) const;

    gfx::AffineTransform transform_;
    float initialScale_ = 1;
    float initialAngle_ = 0;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ui::NavigationBar> navbar_;
    std::shared_ptr<ui::NavigationItem> navItem_;
    std::array<double, 2> lineDash_{4, 3};
    bool horizontalFlip_ = false, verticalFlip_ = false, showToolbar_ = false;
    std::weak_ptr<WDCanvas> canvas_;
    std::function<void()> cancelBlock_, acceptBlock_;
    std::string prompt_, title_;
    std::optional<gfx::Path> scissorPath_;
    std::shared_ptr<ui::ImageView> imageView_;
};
