#pragma once

// What the view tools do with --render-one-frame: the window's first frame
// is written (when a path is given) and a swatch the tool drew is looked for
// in it, so that a CTest under a virtual X server can tell a window that
// really shows the interface from one that does not.

#include "platform/gfx/Image.h"
#include "platform/host/SDLHost.h"
#include "platform/ui/Colour.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace tools {

[[nodiscard]] inline bool writePNG(const gfx::Image& image, const std::filesystem::path& path) {
    auto png = image.encodePNG();
    if (!png) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    return bool(out);
}

// Draws one frame, writes it to `path` unless empty, and checks the middle
// pixel of the swatch, which `findSwatch` gives once the frame is laid out
// (nothing: the interface is not there); the status to end with.
[[nodiscard]] inline int renderOneFrame(const char* tool, host::SDLHost& host,
                                        const std::string& path,
                                        const std::function<std::optional<gfx::Rect>()>& findSwatch,
                                        const ui::Colour& colour) {
    auto frame = host.drawFrameAndReadBack();
    if (!frame) {
        std::fprintf(stderr, "%s: %s\n", tool, frame.error().description().c_str());
        return 1;
    }
    const gfx::Image& image = **frame;
    if (!path.empty() && !writePNG(image, path)) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
        return 1;
    }
    const std::optional<gfx::Rect> swatch = findSwatch();
    if (!swatch) {
        std::fprintf(stderr, "%s: the frame does not show the interface\n", tool);
        return 1;
    }
    const double scale = image.scale();
    const int x = int(swatch->midX() * scale), y = int(swatch->midY() * scale);
    if (x >= image.pixelWidth() || y >= image.pixelHeight()) {
        std::fprintf(stderr, "%s: the frame is too small\n", tool);
        return 1;
    }
    const uint8_t* p = image.bitmap().pixel(x, y);
    const int expected[3] = {int(std::lround(colour.red * 255)),
                             int(std::lround(colour.green * 255)),
                             int(std::lround(colour.blue * 255))};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(int(p[i]) - expected[i]) > 2) {
            std::fprintf(stderr, "%s: pixel (%d, %d) is %d,%d,%d, expected %d,%d,%d\n", tool, x, y,
                         p[0], p[1], p[2], expected[0], expected[1], expected[2]);
            return 1;
        }
    }
    std::printf("%s: frame of %dx%d checked\n", tool, image.pixelWidth(), image.pixelHeight());
    return 0;
}

// The same with a swatch at a place known beforehand.
[[nodiscard]] inline int renderOneFrame(const char* tool, host::SDLHost& host,
                                        const std::string& path, const gfx::Rect& swatch,
                                        const ui::Colour& colour) {
    return renderOneFrame(
        tool, host, path, [swatch]() -> std::optional<gfx::Rect> { return swatch; }, colour);
}

} // namespace tools
