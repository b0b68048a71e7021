#pragma once

// A small window under the test's virtual X server, with the application
// launched in it.

#include "platform/host/SDLHost.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <memory>

namespace host::testing {

// A 320 × 240 window titled `title` running `delegate`; nothing (and a test
// failure) when no window can be made.
inline std::unique_ptr<SDLHost> openTestWindow(const char* title,
                                               std::shared_ptr<ui::ApplicationDelegate> delegate) {
    SDLHostOptions options;
    options.title = title;
    options.size = {320, 240};
    auto made = SDLHost::create(options);
    if (!made.ok()) {
        ADD_FAILURE() << made.error().description();
        return nullptr;
    }
    auto window = std::move(*made);
    window->launch(std::move(delegate));
    return window;
}

} // namespace host::testing
