#include "platform/host/InputTimes.h"

// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <SDL_syswm.h>

#include <vector>

namespace host {
namespace {

// The window-system event SDL queues before its pointer event, holding the
// server's stamp; kept alive as long as the SDL event that points at it.
struct ServerEvent {
    SDL_SysWMmsg message{};
    SDL_Event event{};
    ServerEvent(int type, uint32_t milliseconds) {
        SDL_VERSION(&message.version);
        message.subsystem = SDL_SYSWM_X11;
        XEvent& x = message.msg.x11.event;
        x.type = type;
        if (type == ButtonPress || type == ButtonRelease)
            x.xbutton.time = milliseconds;
        else if (type == MotionNotify)
            x.xmotion.time = milliseconds;
        else
            x.xcrossing.time = milliseconds;
        event.type = SDL_SYSWMEVENT;
        event.syswm.msg = &message;
    }
};

SDL_Event pointer(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST(InputTimes, PointerEventsReadLateKeepTheServersSpacing) {
    InputTimes times;
    // A press read at once, at 50 s on the loop's clock.
    times.beginRead();
    ServerEvent press(ButtonPress, 7000);
    EXPECT_DOUBLE_EQ(times.timeOf(press.event, 50), 50);
    EXPECT_DOUBLE_EQ(times.timeOf(pointer(SDL_MOUSEBUTTONDOWN), 50), 50);
    // Its moves, made 0.2 s and 0.6 s later, read together 1.5 s after it.
    times.beginRead();
    ServerEvent first(MotionNotify, 7200), second(MotionNotify, 7600);
    times.timeOf(first.event, 51.5);
    EXPECT_NEAR(times.timeOf(pointer(SDL_MOUSEMOTION), 51.5), 50.2, 1e-9);
    times.timeOf(second.event, 51.5);
    EXPECT_NEAR(times.timeOf(pointer(SDL_MOUSEMOTION), 51.5), 50.6, 1e-9);
    // The lift, read at once: the least delay stays the measure.
    times.beginRead();
    ServerEvent lift(ButtonRelease, 8800);
    times.timeOf(lift.event, 51.8);
    EXPECT_NEAR(times.timeOf(pointer(SDL_MOUSEBUTTONUP), 51.8), 51.8, 1e-9);
}

TEST(InputTimes, EventsWithoutTheirOwnStampTakeTheTimeOfTheRead) {
    InputTimes times;
    times.beginRead();
    ServerEvent press(ButtonPress, 1000);
    times.timeOf(press.event, 10);
    EXPECT_DOUBLE_EQ(times.timeOf(pointer(SDL_MOUSEBUTTONDOWN), 10), 10);
    // A motion after a button's stamp is not that button's.
    EXPECT_DOUBLE_EQ(times.timeOf(pointer(SDL_MOUSEMOTION), 10.25), 10.25);
    // A stamp does not reach into the next read (events the program
    // queued itself come first there).
    ServerEvent move(MotionNotify, 1100);
    times.timeOf(move.event, 10.3);
    times.beginRead();
    EXPECT_DOUBLE_EQ(times.timeOf(pointer(SDL_MOUSEMOTION), 12), 12);
    // The server's "now" is no stamp.
    times.beginRead();
    ServerEvent unstamped(MotionNotify, 0);
    times.timeOf(unstamped.event, 13);
    EXPECT_DOUBLE_EQ(times.timeOf(pointer(SDL_MOUSEMOTION), 13), 13);
    // Entering the window moves the pointer at the crossing's stamp.
    times.beginRead();
    ServerEvent enter(EnterNotify, 1300);
    times.timeOf(enter.event, 14);
    EXPECT_NEAR(times.timeOf(pointer(SDL_MOUSEMOTION), 14), 10.3, 1e-9);
}

TEST(InputTimes, StampsGoOnAcrossTheServerClocksWrapAndIgnoreMadeUpOnes) {
    InputTimes times;
    EXPECT_DOUBLE_EQ(times.loopTime(0xFFFFFF00u, 100), 100);
    // 0x100 + 0x10 milliseconds later, past the wrap.
    EXPECT_NEAR(times.loopTime(0x10u, 100.5), 100 + 0x110 / 1000.0, 1e-9);
    // Another program's event stamped an hour ahead moves nothing: the
    // next real stamps keep their place.
    EXPECT_DOUBLE_EQ(times.loopTime(0x10u + 3600000u, 101), 101);
    EXPECT_NEAR(times.loopTime(0x10u + 900u, 102), 101.172, 1e-9);
    // Never before an earlier answer.
    EXPECT_NEAR(times.loopTime(0x10u + 100u, 102), 101.172, 1e-9);
}

} // namespace
} // namespace host
