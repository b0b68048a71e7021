#pragma once

// Text operations. Indices and lengths count UTF-16 code units, as the
// stored and displayed texts of the system do; case is folded for ASCII
// letters.

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// -1, 0 or 1 in plain code-point order.
[[nodiscard]] int compareTo(std::string_view text, std::string_view other);
[[nodiscard]] int compareToIgnoreCase(std::string_view text, std::string_view other);
// An empty needle never occurs.
[[nodiscard]] bool contains(std::string_view text, std::string_view needle);
[[nodiscard]] bool startsWith(std::string_view text, std::string_view needle);
// Only when the first occurrence is the one at the end.
[[nodiscard]] bool endsWith(std::string_view text, std::string_view needle);
// First occurrence ignoring case; -1 when there is none.
[[nodiscard]] long indexOf(std::string_view text, std::string_view needle);
[[nodiscard]] long indexOfStartingFrom(std::string_view text, std::string_view needle, long start);
// Last occurrence, case-sensitive; -1 when there is none.
[[nodiscard]] long lastIndexOf(std::string_view text, std::string_view needle);
// The last occurrence at or after start.
[[nodiscard]] long lastIndexOfStartingFrom(std::string_view text, std::string_view needle,
                                           long start);
// Units from `from` up to but not including `to`, both clamped to the text.
[[nodiscard]] std::string substringFromIndex(std::string_view text, long from, long to);
[[nodiscard]] std::string trim(std::string_view text);
[[nodiscard]] std::vector<std::string> split(std::string_view text, std::string_view separator);
// Limit 0 means no limit; with limit n, at most n pieces.
[[nodiscard]] std::vector<std::string> splitLimit(std::string_view text, std::string_view separator,
                                                  int limit);
[[nodiscard]] std::string replace(std::string_view text, std::string_view needle,
                                  std::string_view replacement);
[[nodiscard]] std::vector<std::string>
componentsSeparatedByWhitespaceAndNewline(std::string_view text);
[[nodiscard]] bool isAlnum(std::string_view text);
// Not empty, not starting with a digit, only letters, digits and "_".
[[nodiscard]] bool isName(std::string_view text);
// The longest prefix of letters, digits and "_", when the text starts with
// a letter or "_".
[[nodiscard]] std::optional<std::string> legalName(std::string_view text);
// Runs of digits compare by their numeric value ("a2" before "a10").
[[nodiscard]] int compareNumeric(std::string_view text, std::string_view other);
// Case-sensitive; an empty needle never occurs.
[[nodiscard]] bool ct(std::string_view text, std::string_view needle);

namespace gfx {
class Context;
}

// Measuring and drawing. Measured text is laid out left-aligned and wrapped
// at words, every line exactly the font's point size tall, `lineSpace`
// between lines; the size is that of the text that fits in `size` (the
// widest line, the whole lines that fit), (0, 0) for no text.
[[nodiscard]] gfx::Size sizeWithConstrainedToSize(std::string_view text, gfx::Size size,
                                                  const gfx::Font& font, float lineSpace);
// The same with no limit on the height.
[[nodiscard]] gfx::Size sizeWithConstrainedToWidth(std::string_view text, float width,
                                                   const gfx::Font& font, float lineSpace);
// One line of text in the colour, upright, left-aligned and cut short with
// "…" at `width`, in a box point size + 10 tall whose top-left corner is
// `position` (its bottom-left corner in a y-up context); `height` is that of
// the drawing area. The context's state is as it was before afterwards.
void drawInContextWithPositionAndFontAndTextColorAndHeightAndWidth(
    std::string_view text, gfx::Context& context, gfx::Point position, const gfx::Font& font,
    const gfx::Color& color, float height, float width);
// The same with no limit on the width.
void drawInContext(std::string_view text, gfx::Context& context, gfx::Point position,
                   const gfx::Font& font, const gfx::Color& color, float height);
