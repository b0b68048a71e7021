#pragma once

// Shared by the view toolkit's tests: the main run loop on a test clock, and
// a short way to send touches.

#include "platform/sys/RunLoop.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <memory>

namespace ui::testing {

class LoopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = std::make_shared<sys::TestClock>(100);
        sys::RunLoop::main().setClock(clock_);
        sys::RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        sys::RunLoop::main().runUntilIdle();
        sys::RunLoop::main().setClock(nullptr);
    }
    // Moves the clock on and runs what came due.
    void advance(double seconds) {
        clock_->advance(seconds);
        sys::RunLoop::main().runUntilIdle();
    }
    [[nodiscard]] double now() const { return clock_->now(); }

    RawTouch raw(uint64_t id, TouchPhase phase, gfx::Point at) const {
        return {id, phase, at, clock_->now(), TouchType::Direct, 5};
    }
    void touch(TouchDispatcher& d, uint64_t id, TouchPhase phase, gfx::Point at) {
        d.dispatch({raw(id, phase, at)});
    }
    void tap(TouchDispatcher& d, gfx::Point at, uint64_t id = 1) {
        touch(d, id, TouchPhase::Began, at);
        advance(0.05);
        touch(d, id, TouchPhase::Ended, at);
    }

    std::shared_ptr<sys::TestClock> clock_;
};

} // namespace ui::testing
