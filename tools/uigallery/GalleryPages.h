#pragma once

// The pages of the gallery: one per kind of view or controller.

#include "platform/ui/Colour.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>
#include <vector>

namespace gallery {

struct Page {
    std::string name;  // also the screenshot's file name
    std::string title; // shown in the list
    // Makes the page's controller; `showcase` opens what the page is about
    // (a popover, an alert, the keyboard) for a screenshot.
    std::function<ui::ViewControllerPtr(bool showcase)> make;
};

[[nodiscard]] const std::vector<Page>& pages();

// The list of pages under a navigation bar, with a swatch the window check
// looks for.
[[nodiscard]] ui::ViewControllerPtr makeIndex();
inline constexpr gfx::Rect kSwatch{20, 64, 40, 40};
inline constexpr ui::Colour kSwatchColour{0.9, 0.3, 0.1, 1};

} // namespace gallery
