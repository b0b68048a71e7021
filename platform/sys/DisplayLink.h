#pragma once

#include <functional>
#include <memory>

namespace sys {

class RunLoop;
class Timer;

// Calls its action once per frame on a run loop, at a chosen frame rate,
// until invalidated. A paused link keeps its settings and does not fire;
// resuming starts a fresh frame interval from that moment.
class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    using Action = std::function<void(DisplayLink&)>;

    static constexpr double defaultFramesPerSecond = 60;

    // A running link; framesPerSecond of 0 or less means the display's rate.
    static std::shared_ptr<DisplayLink> create(double framesPerSecond, Action action,
                                               RunLoop& loop);
    static std::shared_ptr<DisplayLink> create(double framesPerSecond, Action action);
    ~DisplayLink();

    void setPaused(bool paused);
    [[nodiscard]] bool isPaused() const { return paused_; }
    void setFramesPerSecond(double framesPerSecond);
    [[nodiscard]] double framesPerSecond() const { return framesPerSecond_; }
    // The clock time of the frame being delivered (of the last one outside
    // the action); 0 before the first frame.
    [[nodiscard]] double timestamp() const { return timestamp_; }

    void invalidate();
    [[nodiscard]] bool isValid() const { return valid_; }

private:
    DisplayLink(double framesPerSecond, Action action, RunLoop& loop);
    void startTimer();
    void stopTimer();

    double framesPerSecond_;
    Action action_;
    RunLoop& loop_;
    std::shared_ptr<Timer> timer_;
    double timestamp_ = 0;
    bool paused_ = false;
    bool valid_ = true;
};

} // namespace sys
