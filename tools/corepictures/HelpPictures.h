#pragma once

// The help pager's four pictures, 1200 × 900: each a scene of the gesture
// its page explains, with the program's own control in it, rendered
// headless on the GL context as the screen would show it: the ruler
// ("help_hide_ruler"), the colour loupe ("help_select_color"), and pen
// paths being edited ("help_path_edit_en") and picked
// ("help_path_select_en"). A hand shows the gesture; no picture holds words.

#include "platform/gfx/Image.h"

#include <functional>
#include <string>
#include <vector>

namespace corepictures {

inline constexpr int kHelpWidth = 1200;
inline constexpr int kHelpHeight = 900;

struct HelpPicture {
    std::string name;
    std::function<gfx::ImagePtr()> make; // nullptr when the scene could not be rendered
};

[[nodiscard]] std::vector<HelpPicture> helpPictures();

} // namespace corepictures
