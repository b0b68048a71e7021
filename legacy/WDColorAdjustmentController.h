#pragma once

// The base of the floating colour-adjustment panels over the older painting
// screen's canvas. Modal: while a panel is open a blocking view over the
// window catches every touch outside it (the panel bounces), the canvas's
// gestures are off and the screen hides its controls. The title bar drags
// and throws the panel, which always stays 5 points inside its superview;
// where it rests is remembered per kind of panel. Accept (the subclass
// records its change) and Cancel (the live preview is dropped) end it.

#include "platform/gfx/Geometry.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class WDBlockingView;
class WDCanvas;
class WDModalTitleBar;
class WDPaletteBackgroundView;
class WDPainting;
namespace ui {
class NavigationItem;
class PanGestureRecognizer;
} // namespace ui

class WDColorAdjustmentController : public ui::ViewController {
public:
    // Throws shorter than this only pull a panel back inside.
    static constexpr float kThrowThreshold = 128;
    static constexpr double kEdgeMargin = 5;

    // The text of a whole-number shift: "+25", "-100", "0".
    [[nodiscard]] static std::string formatter(double value);
    // A stored position: "{x, y}" with two finite numbers, else none.
    [[nodiscard]] static std::optional<gfx::Point> pointFromString(const std::string& text);
    [[nodiscard]] static std::string stringFromPoint(gfx::Point point);

    [[nodiscard]] std::shared_ptr<WDPainting> painting() const { return painting_.lock(); }
    void setPainting(const std::shared_ptr<WDPainting>& painting) { painting_ = painting; }
    [[nodiscard]] std::shared_ptr<WDCanvas> canvas() const { return canvas_.lock(); }
    void setCanvas(const std::shared_ptr<WDCanvas>& canvas) { canvas_ = canvas; }
    [[nodiscard]] const std::string& defaultsName() const { return defaultsName_; }
    void setDefaultsName(std::string name) { defaultsName_ = std::move(name); }
    [[nodiscard]] const std::shared_ptr<WDBlockingView>& blockingView() const {
        return blockingView_;
    }

    // Shows the panel over the canvas's superview.
    void runModalOverView(const std::shared_ptr<WDCanvas>& canvas);
    virtual void accept();
    virtual void cancel();
    void dismissAnimated(bool animated);
    void blockingViewTapped();
    // Puts controls and values back to neutral; nothing here.
    virtual void resetShiftsToZero() {}

    [[nodiscard]] gfx::Rect constrainRect();
    void constrainOriginToSuperview(gfx::Point origin, bool animated);
    // Pulls a shown panel that sticks out of its superview back inside;
    // nothing for a panel that is not shown.
    void bringOnScreenAnimated(bool animated);
    void handlePanGesture(ui::PanGestureRecognizer& pan);

    void viewDidLoad() override;

    // Outlets of the interface file.
    std::shared_ptr<WDModalTitleBar> navBar_;
    std::shared_ptr<WDPaletteBackgroundView> background_;
    // What the title bar shows: the title, Cancel and Accept.
    std::shared_ptr<ui::NavigationItem> titleItem_;

protected:
    // Loads the panel's interface file as its view; answers its root.
    virtual ui::ViewPtr loadInterfaceFile() = 0;
    void loadView() override;

private:
    void placeAtOrigin(gfx::Point origin);

    std::shared_ptr<WDBlockingView> blockingView_;
    std::weak_ptr<WDPainting> painting_;
    std::weak_ptr<WDCanvas> canvas_;
    std::string defaultsName_;
};
