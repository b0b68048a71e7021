#pragma once

#include "platform/gfx/Image.h"

#include <functional>
#include <string>

namespace ui {

// Text and pictures handed to the desktop's clipboard (the window host
// connects it); without a host both stay in the process.
class Clipboard {
public:
    static void setImage(gfx::ImagePtr image);
    [[nodiscard]] static gfx::ImagePtr image();
    // Whether image() would answer a picture, without fetching it.
    [[nodiscard]] static bool hasImage();

    static void setText(const std::string& text);
    [[nodiscard]] static std::string text();
    // The host's clipboard for text; an empty pair goes back to the
    // process's own.
    static void connect(std::function<void(const std::string&)> write,
                        std::function<std::string()> read);
    // The host's clipboard for pictures: what offers one (nullptr clears),
    // what fetches the one offered, and what asks whether there is one.
    // Empty ones go back to the process's own.
    struct ImageRoad {
        std::function<void(const gfx::ImagePtr&)> write;
        std::function<gfx::ImagePtr()> read;
        std::function<bool()> has;
    };
    static void connectImages(ImageRoad road);
};

} // namespace ui
