#pragma once

// The older interface as it starts, in the states a person sees it in:
// each scene launches the application delegate on a headless host over a
// library of sample paintings and takes the steps to its state.

#include "platform/host/HeadlessHost.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class WDAppDelegate;

namespace legacyui {

struct BrowserScene {
    std::string name; // also the screenshot's file name
    std::function<void(host::HeadlessHost& host, WDAppDelegate& app)> steps;
};

[[nodiscard]] std::vector<BrowserScene> browserScenes();

// Sample paintings in the library of the home, made once: false when they
// could not be made.
bool makeSamplePaintings();

// Where the browser's frame check looks, and what it finds there: the
// grid's background below the bar (no tiles on an empty library).
inline constexpr gfx::Rect kBrowserSwatch{12, 400, 16, 16};
inline constexpr ui::Colour kBrowserSwatchColour{0.95, 0.95, 0.95, 1};

} // namespace legacyui
