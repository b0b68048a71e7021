#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/host/WheelGesture.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TouchDispatcher.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

// What one SDL event asks of the application.
struct HostInput {
    enum class Kind {
        None,
        Touches,     // touches to dispatch
        Text,        // typed text for the focused view
        Key,         // an editing key for the focused view
        Resized,     // the window has a new size in points
        FocusLost,   // resign active, cancel touches
        FocusGained, // become active
        Hidden,      // minimised: enter the background
        Shown,       // restored
        Redraw,      // exposed: draw a frame
        Quit,        // the window was closed: terminate
        OpenURL,     // a file dropped on the window: its file URL in `text`
    };
    Kind kind = Kind::None;
    std::vector<ui::RawTouch> touches;
    std::string text;
    ui::EditingKey key = ui::EditingKey::Return;
    gfx::Size size;
};

// Turns SDL events into the application's input: the mouse and pens (which
// SDL reports as the mouse) become one pencil touch, touch-screen fingers
// direct touches, the wheel two synthesized fingers pinching or turning
// around the pointer, keys the focused view's text and editing keys.
class SDLEventTranslator {
public:
    // The identifier of the mouse's pencil touch.
    static constexpr uint64_t kMouseTouch = uint64_t(1) << 61;

    // `windowSize` in points: finger positions come normalised to it.
    void setWindowSize(gfx::Size size) { windowSize_ = size; }
    [[nodiscard]] gfx::Size windowSize() const { return windowSize_; }

    // Answers what the event means, at the given time of the run loop.
    [[nodiscard]] std::vector<HostInput> translate(const SDL_Event& event, double timestamp);
    // Ends a wheel gesture whose scrolling paused.
    [[nodiscard]] std::vector<HostInput> tick(double timestamp);
    [[nodiscard]] std::optional<double> nextDeadline() const { return wheel_.endDeadline(); }
    // Forgets touches in progress (they were cancelled).
    void forgetTouches();
    // Asked first with each wheel scroll outside a pinch in progress (the
    // pointer, vertical and horizontal notches): true means a scroll view
    // took it, and it is not turned into fingers.
    using WheelScroller = std::function<bool(gfx::Point, double, double)>;
    void setWheelScroller(WheelScroller scroller) { wheelScroller_ = std::move(scroller); }

private:
    [[nodiscard]] static std::optional<ui::EditingKey> editingKeyFor(SDL_Keycode key);
    [[nodiscard]] uint64_t fingerId(SDL_TouchID device, SDL_FingerID finger, bool create);
    void endWheel(std::vector<HostInput>& out, double timestamp);

    gfx::Size windowSize_{1, 1};
    bool mouseDown_ = false;
    gfx::Point pointer_;
    WheelGesture wheel_;
    WheelScroller wheelScroller_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, uint64_t> fingers_;
    uint64_t nextFinger_ = 1;
};

} // namespace host
