#pragma once

#include "platform/sys/Timer.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {

enum class ActivityIndicatorStyle {
    WhiteLarge, // 37 points
    White,      // 20 points
    Grey,       // 20 points
};

// A ring of spokes that turns while something is under way.
class ActivityIndicator : public View {
public:
    // Spokes in the ring; the bright spoke moves one step per tick.
    static constexpr int kSpokes = 12;
    static constexpr double kTick = 1.0 / 12;

    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    ~ActivityIndicator() override;

    [[nodiscard]] ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    [[nodiscard]] const Colour& colour() const { return colour_; }
    void setColour(const Colour& colour);
    [[nodiscard]] bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    [[nodiscard]] bool isAnimating() const { return timer_ != nullptr; }
    // The spoke drawn brightest now.
    [[nodiscard]] int phase() const { return phase_; }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<sys::Timer> timer_;
    ActivityIndicatorStyle style_;
    Colour colour_;
    bool hidesWhenStopped_ = true;
    int phase_ = 0;
};

} // namespace ui
