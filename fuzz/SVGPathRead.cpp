// Feeds arbitrary text to the SVG path reader, as path data and as a
// document. Whatever it accepts must be a path of finite points.

#include "platform/gfx/SVGPathReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void check(const sys::Expected<gfx::Path>& path) {
    if (!path) return;
    for (const auto& element : path->elements())
        for (int i = 0; i < element.pointCount(); ++i)
            if (!std::isfinite(element.points[i].x) || !std::isfinite(element.points[i].y))
                __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(gfx::SVGPathReader::pathFromData(text));
    check(gfx::SVGPathReader::pathFromDocument(text));
    return 0;
}
