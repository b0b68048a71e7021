#pragma once

// Measuring text laid out with Pango. Drawing goes through Context, which
// lays text out the same way, so measured and drawn sizes agree.

#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

#include <string_view>

namespace gfx {

enum class TextAlignment {
    Left,
    Center,
    Right,
};

// How text that does not fit its rectangle ends: cut off, or with "…" in
// place of its tail or its middle.
enum class TextTruncation {
    None,
    Tail,
    Middle,
};

// Line placement in a box: a fixed line height (0 keeps the font's own) and
// extra space between lines.
struct LineMetrics {
    double lineHeight = 0;
    double lineSpacing = 0;
};

// The size of the text on one line (explicit line breaks still break).
[[nodiscard]] Size measureText(std::string_view text, const Font& font);
// The size of the text wrapped at word boundaries to at most `width`.
[[nodiscard]] Size measureTextInWidth(std::string_view text, const Font& font, double width,
                                      const LineMetrics& metrics = {});
// The font's natural distance from one baseline to the next.
[[nodiscard]] double lineHeight(const Font& font);

} // namespace gfx
