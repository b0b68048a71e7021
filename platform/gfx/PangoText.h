#pragma once

// Pango layouts made the one way measuring and drawing share: 72 dots per
// inch so that points are user-space units, and no hinting of metrics so
// that sizes do not depend on the device transform.

#include "platform/gfx/Font.h"
#include "platform/gfx/Text.h"

#include <pango/pangocairo.h>

#include <memory>
#include <optional>
#include <string_view>

namespace gfx {

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

struct TextBox {
    std::optional<double> width;  // wrap at words to this width
    std::optional<double> height; // with truncation: lines that fit
    TextAlignment alignment = TextAlignment::Left;
    TextTruncation truncation = TextTruncation::None;
    LineMetrics metrics;
};

// A layout for measuring only.
[[nodiscard]] LayoutPtr makeMeasuringLayout(std::string_view text, const Font& font,
                                            const TextBox& box);
// A layout for drawing with `cr`, whose current transform it follows.
[[nodiscard]] LayoutPtr makeDrawingLayout(cairo_t* cr, std::string_view text, const Font& font,
                                          const TextBox& box);
// The logical size of a layout in user units.
[[nodiscard]] Size layoutSize(PangoLayout* layout);

} // namespace gfx
