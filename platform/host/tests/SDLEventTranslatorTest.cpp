/*
 * Feeds hand-built SDL events to one SDLEventTranslator per test and checks the list of HostInput
 * each call returns. Mouse presses become a single Pencil touch, and fingers become Direct touches
 * scaled by the window size. The wheel becomes a two-finger pinch that tick lifts after a pause,
 * unless a wheel scroller takes it. Keys, text, window events and dropped files become their own
 * kinds. The translator keeps a pressed mouse, fingers down, a wheel deadline and the window size
 * between calls, so event order within a test matters.
 */
#include "platform/host/SDLEventTranslator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace host {
namespace {

using Kind = HostInput::Kind;

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    // Zero marks a real mouse; SDL_TOUCH_MOUSEID, set in the first test, marks a touch that SDL
    // also reports as the mouse.
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    // Positions are fractions of the window, which the translator scales by its window size.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

TEST(SDLEventTranslatorTest, MouseIsOnePencilTouchAndFingersAreDirect) {
    SDLEventTranslator t;
    t.setWindowSize({1000, 500});
    EXPECT_TRUE(t.translate(mouseMotion(5, 5), 1).empty()); // hovering: no touch
    auto down = t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), 1);
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(down[0].touches.size(), 1u);
    const ui::RawTouch& pen = down[0].touches[0];
    EXPECT_EQ(pen.type, ui::TouchType::Pencil);
    EXPECT_EQ(pen.phase, ui::TouchPhase::Began);
    EXPECT_EQ(pen.location, gfx::Point(10, 20));
    EXPECT_EQ(t.translate(mouseMotion(30, 40), 2)[0].touches[0].phase, ui::TouchPhase::Moved);
    EXPECT_EQ(t.translate(mouseButton(SDL_MOUSEBUTTONUP, 30, 40), 3)[0].touches[0].phase,
              ui::TouchPhase::Ended);

    // Touches that SDL also reports as the mouse are not doubled.
    SDL_Event echoed = mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1);
    echoed.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(t.translate(echoed, 4).empty());

    auto a = t.translate(finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f), 5);
    auto b = t.translate(finger(SDL_FINGERDOWN, 12, 0.25f, 0.5f), 5);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].touches[0].type, ui::TouchType::Direct);
    // 0.5 of the 1000 × 500 window is (500, 250).
    EXPECT_EQ(a[0].touches[0].location, gfx::Point(500, 250));
    // Each finger id gets its own touch identifier, and finger 11's lift reuses the one it got
    // going down.
    EXPECT_NE(a[0].touches[0].identifier, b[0].touches[0].identifier);
    auto up = t.translate(finger(SDL_FINGERUP, 11, 0.5f, 0.5f), 6);
    EXPECT_EQ(up[0].touches[0].identifier, a[0].touches[0].identifier);
    // A finger that never went down is ignored.
    EXPECT_TRUE(t.translate(finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f), 7).empty());
}

TEST(SDLEventTranslatorTest, WheelBecomesTwoFingersThatLiftAfterAPause) {
    SDLEventTranslator t;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1;
    wheel.wheel.mouseX = 200;
    wheel.wheel.mouseY = 100;
    // A wheel value of 1 at (200, 100) gives two inputs; the moved fingers end kStartSpread ×
    // kScalePerNotch apart, centred on the pointer.
    auto first = t.translate(wheel, 10);
    // Two moments: the fingers go down, then move (one phase per touch each).
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(first[0].touches.size(), 2u);
    ASSERT_EQ(first[1].touches.size(), 2u);
    for (const auto& down : first[0].touches)
        EXPECT_EQ(down.phase, ui::TouchPhase::Began);
    const auto& l = first[1].touches[0];
    const auto& r = first[1].touches[1];
    EXPECT_EQ(l.phase, ui::TouchPhase::Moved);
    EXPECT_EQ(r.phase, ui::TouchPhase::Moved);
    EXPECT_NEAR(l.location.distanceTo(r.location),
                WheelGesture::kStartSpread * WheelGesture::kScalePerNotch, 1e-9);
    EXPECT_EQ((l.location + r.location) / 2, gfx::Point(200, 100));
    // At 10.1 the idle deadline has not come. Ticking at the deadline itself lifts both fingers in
    // one input, after which no deadline remains.
    EXPECT_TRUE(t.tick(10.1).empty());
    ASSERT_TRUE(t.nextDeadline());
    auto ended = t.tick(*t.nextDeadline());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].touches[0].phase, ui::TouchPhase::Ended);
    EXPECT_FALSE(t.nextDeadline());

    // A click during a wheel gesture ends it first.
    (void)t.translate(wheel, 20);
    // A press 0.01 s into a wheel gesture returns the fingers' Ended first, then the pencil's
    // touch.
    auto click = t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), 20.01);
    ASSERT_EQ(click.size(), 2u);
    EXPECT_EQ(click[0].touches[0].phase, ui::TouchPhase::Ended);
    EXPECT_EQ(click[1].touches[0].type, ui::TouchType::Pencil);
}

TEST(SDLEventTranslatorTest, AWheelTakenByAScrollViewMakesNoFingers) {
    SDLEventTranslator t;
    std::vector<double> seen;
    // The scroller sees each wheel event's point and vertical value and claims only those left of
    // x 100. A claimed event yields just a Redraw; an unclaimed one yields the two pinch inputs.
    t.setWheelScroller([&](gfx::Point at, double v, double) {
        seen.push_back(v);
        return at.x < 100;
    });
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1;
    wheel.wheel.mouseX = 50;
    wheel.wheel.mouseY = 100;
    auto taken = t.translate(wheel, 10);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].kind, HostInput::Kind::Redraw);
    wheel.wheel.mouseX = 200;
    auto pinched = t.translate(wheel, 11);
    ASSERT_EQ(pinched.size(), 2u);
    EXPECT_EQ(pinched[0].kind, HostInput::Kind::Touches);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(SDLEventTranslatorTest, KeysTextAndWindowEvents) {
    SDLEventTranslator t;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "é");
    auto typed = t.translate(text, 0);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].kind, Kind::Text);
    EXPECT_EQ(typed[0].text, "é");

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    EXPECT_EQ(t.translate(key, 0)[0].key, ui::EditingKey::Backspace);
    // A letter key yields no input, since its character arrives as SDL_TEXTINPUT.
    key.key.keysym.sym = SDLK_a; // letters come as text
    EXPECT_TRUE(t.translate(key, 0).empty());

    struct Case {
        Uint8 event;
        Kind kind;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, Kind::FocusLost},
        {SDL_WINDOWEVENT_FOCUS_GAINED, Kind::FocusGained},
        {SDL_WINDOWEVENT_MINIMIZED, Kind::Hidden},
        {SDL_WINDOWEVENT_RESTORED, Kind::Shown},
        {SDL_WINDOWEVENT_EXPOSED, Kind::Redraw},
        {SDL_WINDOWEVENT_CLOSE, Kind::Quit},
    };
    for (const Case& c : cases) {
        auto got = t.translate(windowEvent(c.event), 0);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, c.kind) << int(c.event);
    }
    // A size change is both reported in the input and kept as the translator's window size.
    auto resized = t.translate(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480), 0);
    EXPECT_EQ(resized[0].size, gfx::Size(640, 480));
    EXPECT_EQ(t.windowSize(), gfx::Size(640, 480));

    // Losing focus forgets a pressed mouse: the next press begins afresh.
    (void)t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), 1);
    (void)t.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 1);
    EXPECT_EQ(t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), 2)[0].touches[0].phase,
              ui::TouchPhase::Began);
}

TEST(SDLEventTranslatorTest, ADroppedFileBecomesItsFileURL) {
    SDLEventTranslator t;
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup("/home/a b/Harbour #1.daubery");
    auto got = t.translate(drop, 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, Kind::OpenURL);
    EXPECT_EQ(got[0].text, "file:///home/a%20b/Harbour%20%231.daubery");
}

} // namespace
} // namespace host
