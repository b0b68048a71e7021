#pragma once

#include "platform/gfx/AreaReducer.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Error.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

// Text and pictures handed to the desktop's clipboard (the window host
// connects it); without a host both stay in the process.
class Clipboard {
public:
    // Why no picture could be taken from the clipboard: the code of the
    // error readImage answers, in the domain kErrorDomain.
    static constexpr const char* kErrorDomain = "Clipboard";
    enum Trouble : int {
        NoPicture = 1, // nothing on the clipboard offers a picture
        NoAnswer,      // the program that offers one did not hand it over
        TooLarge,      // more bytes or pixels than a picture we read
        DoesNotDecode, // what came is not a picture we can read
        CutShort,      // the program stopped handing it over before its end
    };
    [[nodiscard]] static sys::Error trouble(Trouble kind, std::string description);

    static void setImage(gfx::ImagePtr image);
    // The picture on the clipboard, or why there is none to be had. With
    // `fit`, a picture larger than it comes shrunk to the largest size of
    // its shape within it, shrunk as it is read when it comes from another
    // program: the caller keeps no more than that, and a huge picture is
    // never held at its full size.
    [[nodiscard]] static sys::Expected<gfx::ImagePtr>
    readImage(std::optional<gfx::PixelSize> fit = std::nullopt);
    // The picture, or nothing whatever the reason.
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
    // what fetches the one offered (to fit the size given, when one is),
    // and what asks whether there is one. Empty ones go back to the
    // process's own.
    struct ImageRoad {
        std::function<void(const gfx::ImagePtr&)> write;
        std::function<sys::Expected<gfx::ImagePtr>(std::optional<gfx::PixelSize> fit)> read;
        std::function<bool()> has;
    };
    static void connectImages(ImageRoad road);
};

} // namespace ui
