#pragma once

// Reads outlines drawn in SVG path syntax into a Path: the path data of one
// "d" attribute, or every <path> element of a small SVG document. Only the
// straight and Bézier commands are understood (M, L, H, V, C, S, Q, Z, in
// absolute and relative form); anything else is an error, never a guess.

#include "platform/gfx/Path.h"
#include "platform/sys/Error.h"

#include <cstddef>
#include <string_view>

namespace gfx {

class SVGPathReader {
public:
    static constexpr const char* kErrorDomain = "SVGPathReader";
    enum ErrorCode {
        UnknownCommand = 1,    // a letter that is not one of the commands above
        MissingCoordinate = 2, // a command whose numbers run out or are not numbers
        NoStartingMove = 3,    // data that does not begin with a move
        NotFinite = 4,         // a number or a result beyond double range
        NoPath = 5,            // a document without a <path d="…"> element
        TooLong = 6,           // text longer than kMostTextBytes
    };

    // No outline we read comes near this; longer text is refused unread.
    static constexpr std::size_t kMostTextBytes = 1u << 20;

    // Both refuse text longer than kMostTextBytes (TooLong).
    // The path of one "d" attribute's data. Empty data (or only spaces) is
    // an empty path, as an SVG viewer draws nothing for it.
    [[nodiscard]] static sys::Expected<Path> pathFromData(std::string_view data);

    // All <path> elements of a document, in order, joined into one path.
    // Transforms, styles and other shapes are not applied: the outlines this
    // reads are plain paths.
    [[nodiscard]] static sys::Expected<Path> pathFromDocument(std::string_view document);
};

} // namespace gfx
