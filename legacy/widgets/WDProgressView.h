#pragma once

// The circular pie that shows a transfer's progress: a disc with a pie
// filling clockwise from the top. The progress only grows. With the
// decorated style (the older painting screen's) the disc has an inner
// shadow and a rim, and the view fades away once complete.

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class ImageView;
}
class WDPathView;

class WDProgressView : public ui::View {
public:
    static constexpr double kFadeDuration = 0.2;

    explicit WDProgressView(const gfx::Rect& frame = {});
    // Made this way, the disc and the pie are in place.
    static std::shared_ptr<WDProgressView> create(const gfx::Rect& frame);

    [[nodiscard]] float progress() const { return progress_; }
    // Clamped to 0..1; only a larger value is taken, a value that is not a
    // number never.
    void setProgress(float progress);
    // Visible and empty again.
    void resetProgress();
    [[nodiscard]] bool decoratedStyle() const { return decoratedStyle_; }
    void setDecoratedStyle(bool decorated);

    [[nodiscard]] const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    [[nodiscard]] const std::shared_ptr<WDPathView>& pathView() const { return pathView_; }

    void layoutSubviews() override;

private:
    void buildBackground();
    void updateShape();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<WDPathView> pathView_;
    bool decoratedStyle_ = false;
    float progress_ = 0;
};
