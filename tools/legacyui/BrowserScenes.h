#pragma once

// The older interface as it starts, in the states a person sees it in:
// each scene launches the application delegate on a headless host over a
// library of sample paintings and takes the steps to its state.

#include "platform/host/HeadlessHost.h"

#include <filesystem>
#include <functional>
#include <optional>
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

// Where the browser's frame check looks, in the window, once the browser is
// laid out: the grid's background in the gutter left of its first column,
// which no tile covers however many rows the library fills, half way down
// the grid. Nothing before there is a grid.
[[nodiscard]] std::optional<gfx::Rect> browserSwatch(const WDAppDelegate& app);
// What the check finds there.
inline constexpr ui::Colour kBrowserSwatchColour{0.95, 0.95, 0.95, 1};

} // namespace legacyui
