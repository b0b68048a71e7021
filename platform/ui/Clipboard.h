#pragma once

#include "platform/gfx/Image.h"

#include <functional>
#include <string>

namespace ui {

// Text handed to the desktop's clipboard (the window host connects it);
// without a host it stays in the process. Images stay in the process.
class Clipboard {
public:
    static void setImage(gfx::ImagePtr image);
    [[nodiscard]] static gfx::ImagePtr image();

    static void setText(const std::string& text);
    [[nodiscard]] static std::string text();
    // The host's clipboard; an empty pair goes back to the process's own.
    static void connect(std::function<void(const std::string&)> write,
                        std::function<std::string()> read);
};

} // namespace ui
