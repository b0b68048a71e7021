#pragma once

// The pad of step buttons under the transform overlay: four arrows around an
// optional reset, and optional rotate, scale and flip pairs in side columns.
// A tap sends one step, holding repeats it every 0.05 s with a growing
// amount, and dragging during a hold sets the amount from the distance. The
// pad only reports; its delegate changes the transform. One finger drags the
// pad itself elsewhere.

#include "canvas/WDPlaceAdjustResult.h"
#include "platform/ui/View.h"

#include <memory>

namespace sys {
class Timer;
}
namespace ui {
class ImageView;
class GestureRecognizer;
} // namespace ui

class WDPlaceStepAdjustmentView : public ui::View {
public:
    enum Type : int32_t {
        None = 0,
        Left = 1,
        Up = 2,
        Right = 3,
        Down = 4,
        RotateLeft = 5,
        RotateRight = 6,
        ScaleDown = 7,
        ScaleUp = 8,
        HorizFlip = 9,
        VerticalFlip = 10,
        Reset = 11,
    };

    explicit WDPlaceStepAdjustmentView(const gfx::Rect& frame);
    static std::shared_ptr<WDPlaceStepAdjustmentView> create(const gfx::Rect& frame);
    ~WDPlaceStepAdjustmentView() override;

    [[nodiscard]] bool needRotate() const { return needRotate_; }
    void setNeedRotate(bool on);
    [[nodiscard]] bool needScale() const { return needScale_; }
    void setNeedScale(bool on);
    [[nodiscard]] bool needFlip() const { return needFlip_; }
    void setNeedFlip(bool on);
    [[nodiscard]] bool needReset() const { return needReset_; }
    void setNeedReset(bool on);
    void updateUIs();

    [[nodiscard]] std::shared_ptr<WDPlaceStepAdjustmentDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(const std::shared_ptr<WDPlaceStepAdjustmentDelegate>& d) { delegate_ = d; }

    // The button under a point of the pad; dims it.
    int32_t hitTypeAt(gfx::Point p);
    // The image view of a type, or null when it is not present.
    [[nodiscard]] std::shared_ptr<ui::ImageView> buttonOfType(int32_t type) const;

    void tapView(gfx::Point p);
    void doubleTapView(gfx::Point p);
    void longPressBegan(gfx::Point p);
    void longPressChanged(gfx::Point p);
    void longPressEnded();

private:
    void send(int32_t state, int32_t type, double value);
    void restoreAlphaLater();
    void stopTimer();
    void setPair(bool& flag, bool on, std::shared_ptr<ui::ImageView>& first,
                 std::shared_ptr<ui::ImageView>& second, const char* firstImage,
                 const char* secondImage);
    [[nodiscard]] bool anyPair() const { return needRotate_ || needScale_ || needFlip_; }

    std::shared_ptr<ui::ImageView> left_, up_, right_, down_, rotateLeft_, rotateRight_, scaleUp_,
        scaleDown_, reset_, horizFlip_, verticalFlip_;
    gfx::Point panBeginPoint_, panBeginCenter_;
    gfx::Point longPressBegin_;
    int32_t longPressAdjustType_ = 0;
    bool longPressMoved_ = false;
    float longPressValue_ = 0;
    std::shared_ptr<sys::Timer> longPressTimer_;
    bool needRotate_ = false, needScale_ = false, needFlip_ = false, needReset_ = false;
    std::weak_ptr<WDPlaceStepAdjustmentDelegate> delegate_;
};
