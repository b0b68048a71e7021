/*
 * Turns each SDL event into zero or more HostInput values for the window host, keeping pointer,
 * mouse-button and finger state between calls. The left mouse button becomes a single Pencil touch
 * with the fixed id kMouseTouch, and touchscreen fingers get ids of their own. Wheel input becomes
 * synthetic touches through a WheelGesture, unless wheelScroller_ takes it directly. tick is what
 * ends a wheel gesture once its pause passes, so it needs to be called with the current time
 * between events. Keyboard, text, window, quit and file-drop events map to their own HostInput
 * kinds.
 */
#include "platform/host/SDLEventTranslator.h"

#include "platform/ui/FileURL.h"

namespace host {

namespace {

HostInput touchesInput(std::vector<ui::RawTouch> touches) {
    HostInput in;
    in.kind = HostInput::Kind::Touches;
    in.touches = std::move(touches);
    return in;
}

HostInput simple(HostInput::Kind kind) {
    HostInput in;
    in.kind = kind;
    return in;
}

} // namespace

// Return and keypad Enter both map to Return. Every other key yields nothing; characters come
// through SDL_TEXTINPUT instead.
std::optional<ui::EditingKey> SDLEventTranslator::editingKeyFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE:
        return ui::EditingKey::Backspace;
    case SDLK_DELETE:
        return ui::EditingKey::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return ui::EditingKey::Return;
    case SDLK_TAB:
        return ui::EditingKey::Tab;
    case SDLK_ESCAPE:
        return ui::EditingKey::Escape;
    case SDLK_LEFT:
        return ui::EditingKey::Left;
    case SDLK_RIGHT:
        return ui::EditingKey::Right;
    case SDLK_UP:
        return ui::EditingKey::Up;
    case SDLK_DOWN:
        return ui::EditingKey::Down;
    default:
        return std::nullopt;
    }
}

// A (device, finger) pair keeps one id from its down until its up. Only a down creates an id, so
// motion or up for a pair not seen before, for example after forgetTouches, returns 0, and callers
// drop the event.
uint64_t SDLEventTranslator::fingerId(SDL_TouchID device, SDL_FingerID finger, bool create) {
    const auto key = std::make_pair(device, finger);
    auto found = fingers_.find(key);
    if (found != fingers_.end()) return found->second;
    if (!create) return 0;
    const uint64_t id = nextFinger_++;
    fingers_[key] = id;
    return id;
}

// Appends the wheel's ending touches as one input, or nothing if the gesture had none.
void SDLEventTranslator::endWheel(std::vector<HostInput>& out, double timestamp) {
    auto ended = wheel_.end(timestamp);
    if (!ended.empty()) out.push_back(touchesInput(std::move(ended)));
}

// Drops all touch state without producing any touches, so a later mouse release or finger move for
// a forgotten touch is ignored. The wheel gesture is ended and its touches are discarded.
void SDLEventTranslator::forgetTouches() {
    mouseDown_ = false;
    fingers_.clear();
    (void)wheel_.end(0);
}

// Ends the wheel gesture once timestamp reaches its deadline; otherwise returns nothing.
std::vector<HostInput> SDLEventTranslator::tick(double timestamp) {
    std::vector<HostInput> out;
    const auto deadline = wheel_.endDeadline();
    if (deadline && timestamp >= *deadline) endWheel(out, timestamp);
    return out;
}

std::vector<HostInput> SDLEventTranslator::translate(const SDL_Event& event, double timestamp) {
    std::vector<HostInput> out;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches that SDL also reports as the mouse come as fingers too.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        // The pointer is updated even for a repeated press or release, which is then ignored
        // because mouseDown_ already matches it.
        pointer_ = {double(event.button.x), double(event.button.y)};
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (down == mouseDown_) break;
        // An active wheel gesture ends first, so its touches finish before the mouse touch begins
        // or ends.
        endWheel(out, timestamp);
        mouseDown_ = down;
        out.push_back(
            touchesInput({{kMouseTouch, down ? ui::TouchPhase::Began : ui::TouchPhase::Ended,
                           pointer_, timestamp, ui::TouchType::Pencil, 1}}));
        break;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        pointer_ = {double(event.motion.x), double(event.motion.y)};
        // Motion without the button held only tracks the pointer.
        if (mouseDown_) {
            out.push_back(touchesInput({{kMouseTouch, ui::TouchPhase::Moved, pointer_, timestamp,
                                         ui::TouchType::Pencil, 1}}));
        }
        break;
    case SDL_MOUSEWHEEL: {
        // The wheel is ignored while the button is held, so wheel touches never mix with the mouse
        // touch.
        if (event.wheel.which == SDL_TOUCH_MOUSEID || mouseDown_) break;
        pointer_ = {double(event.wheel.mouseX), double(event.wheel.mouseY)};
        double vertical = event.wheel.preciseY;
        double horizontal = event.wheel.preciseX;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            vertical = -vertical;
            horizontal = -horizontal;
        }
        // Shift turns the wheel into a rotation, as for a wheel without a
        // horizontal axis.
        if (SDL_GetModState() & KMOD_SHIFT) {
            // For example, vertical 1 and horizontal 0.5 become horizontal 1.5 and vertical 0.
            horizontal += vertical;
            vertical = 0;
        }
        // The scroller is asked only between gestures; once a wheel gesture is active, every wheel
        // event continues it. When the scroller takes the event, only a redraw is requested.
        if (!wheel_.isActive() && wheelScroller_ &&
            wheelScroller_(pointer_, vertical, horizontal)) {
            HostInput redraw;
            redraw.kind = HostInput::Kind::Redraw;
            out.push_back(std::move(redraw));
            break;
        }
        auto touches = wheel_.scroll(pointer_, vertical, horizontal, timestamp);
        // A touch has one phase per moment: fingers that go down now do so
        // before they move, or the touch routing would drop the move.
        std::vector<ui::RawTouch> down;
        for (const ui::RawTouch& t : touches) {
            if (t.phase == ui::TouchPhase::Began) down.push_back(t);
        }
        std::erase_if(touches,
                      [](const ui::RawTouch& t) { return t.phase == ui::TouchPhase::Began; });
        // Empty lists are not emitted, so a scroll that changes no touch yields nothing.
        if (!down.empty()) out.push_back(touchesInput(std::move(down)));
        if (!touches.empty()) out.push_back(touchesInput(std::move(touches)));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const bool down = event.type == SDL_FINGERDOWN;
        // A finger gets an id only on down; an unknown finger's motion or up gives 0 and is
        // dropped.
        const uint64_t id = fingerId(event.tfinger.touchId, event.tfinger.fingerId, down);
        if (id == 0) break;
        // SDL gives finger positions as fractions of the window; for example, x 0.5 in a window
        // last reported as 800 wide gives 400.
        const gfx::Point at{double(event.tfinger.x) * windowSize_.width,
                            double(event.tfinger.y) * windowSize_.height};
        const ui::TouchPhase phase = down                             ? ui::TouchPhase::Began
                                     : event.type == SDL_FINGERMOTION ? ui::TouchPhase::Moved
                                                                      : ui::TouchPhase::Ended;
        // The mapping is erased on up, so if SDL reuses the same pair later it gets a fresh id.
        if (phase == ui::TouchPhase::Ended)
            fingers_.erase({event.tfinger.touchId, event.tfinger.fingerId});
        out.push_back(touchesInput({{id, phase, at, timestamp, ui::TouchType::Direct, 20}}));
        break;
    }
    case SDL_TEXTINPUT: {
        HostInput in = simple(HostInput::Kind::Text);
        in.text = event.text.text;
        out.push_back(std::move(in));
        break;
    }
    case SDL_KEYDOWN:
        if (auto key = editingKeyFor(event.key.keysym.sym)) {
            HostInput in = simple(HostInput::Kind::Key);
            in.key = *key;
            out.push_back(in);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            HostInput in = simple(HostInput::Kind::Resized);
            in.size = {double(event.window.data1), double(event.window.data2)};
            // The size is kept for scaling later finger positions.
            windowSize_ = in.size;
            out.push_back(in);
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Touch state is forgotten before FocusLost is reported, so no touch carries across
            // the focus change.
            forgetTouches();
            out.push_back(simple(HostInput::Kind::FocusLost));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back(simple(HostInput::Kind::FocusGained));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            out.push_back(simple(HostInput::Kind::Hidden));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            out.push_back(simple(HostInput::Kind::Shown));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            out.push_back(simple(HostInput::Kind::Redraw));
            break;
        // Closing the window and SDL_QUIT both become Quit.
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back(simple(HostInput::Kind::Quit));
            break;
        default:
            break;
        }
        break;
    case SDL_QUIT:
        out.push_back(simple(HostInput::Kind::Quit));
        break;
    case SDL_DROPFILE:
        // SDL hands the dropped path to the application to free; it is converted to a file URL and
        // then freed.
        if (event.drop.file) {
            HostInput in = simple(HostInput::Kind::OpenURL);
            in.text = ui::fileURLForPath(event.drop.file);
            SDL_free(event.drop.file);
            out.push_back(std::move(in));
        }
        break;
    default:
        break;
    }
    return out;
}

} // namespace host
