/*
 * Measures text by laying it out with Pango and keeps each measured size in one process-wide
 * cache. The cache key is the text, font, wrap width and line metrics. Measuring layouts and
 * drawing layouts are both built by makeLayout, which first sets unhinted metrics at 72 units per
 * inch. A context from the default font map and one made from a cairo_t therefore lay text out
 * alike. measureText and measureTextInWidth build a layout only on a cache miss, and read its
 * logical extents.
 */
#include "platform/gfx/Text.h"

#include "platform/gfx/PangoText.h"

#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace gfx {

namespace {

// Sizes measured before, by what was measured. A label measures its text
// several times for one drawing (its rectangle, whether it is cut, where
// its line starts) and a list measures the same few strings in every row;
// each measurement lays the text out afresh. The fonts installed do not
// change while the process runs, so a size once measured stays true.
class MeasuredSizes {
public:
    // Width counts only for wrapped keys; measureText stores 0 there. Two NaN widths compare
    // equal, so a key holding NaN can still be found again.
    struct Key {
        std::string text;
        Font font;
        bool wrapped;
        double width;
        LineMetrics metrics;
        friend bool operator==(const Key& a, const Key& b) {
            return a.text == b.text && a.font == b.font && a.wrapped == b.wrapped &&
                   (a.width == b.width || (std::isnan(a.width) && std::isnan(b.width))) &&
                   a.metrics.lineHeight == b.metrics.lineHeight &&
                   a.metrics.lineSpacing == b.metrics.lineSpacing;
        }
    };

    // The lock is released while measure() runs, so a slow layout does not block other lookups.
    // Two threads missing the same key may both measure it; the second emplace then leaves the
    // first size in place.
    template <typename Measure> Size find(Key key, Measure measure) {
        {
            std::lock_guard lock(mutex_);
            if (const auto found = sizes_.find(key); found != sizes_.end()) return found->second;
        }
        const Size size = measure();
        std::lock_guard lock(mutex_);
        // Bounded: a program that measures ever new strings starts over.
        if (sizes_.size() >= kMost) sizes_.clear();
        // The map never holds more than kMost entries: the 4096th insert fills it, and the next
        // miss empties it before inserting.
        sizes_.emplace(std::move(key), size);
        return size;
    }

    static MeasuredSizes& shared() {
        // Never deleted, so the cache stays usable by code that measures text during static
        // destruction.
        static auto* sizes = new MeasuredSizes;
        return *sizes;
    }

private:
    static constexpr size_t kMost = 4096;
    struct Hash {
        // Metrics and italics are left out of the hash but still checked by operator==, so keys
        // differing only there share a bucket. An unwrapped or NaN width hashes as 0, so equal
        // keys always hash alike.
        size_t operator()(const Key& key) const {
            size_t h = std::hash<std::string>{}(key.text);
            const auto mix = [&h](size_t v) {
                h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            };
            mix(std::hash<std::string>{}(key.font.name()));
            mix(std::hash<double>{}(key.font.pointSize()));
            mix(std::hash<int>{}(key.font.weight()));
            mix(key.wrapped && !std::isnan(key.width) ? std::hash<double>{}(key.width) : 0);
            return h;
        }
    };
    std::mutex mutex_;
    std::unordered_map<Key, Size, Hash> sizes_;
};

struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

// No hinting and 72 dpi: one point is one unit, and sizes do not snap to a device's pixel grid.
void configureContext(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72);
}

PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Left:
        return PANGO_ALIGN_LEFT;
    case TextAlignment::Center:
        return PANGO_ALIGN_CENTER;
    case TextAlignment::Right:
        return PANGO_ALIGN_RIGHT;
    }
    return PANGO_ALIGN_LEFT;
}

// Converts to Pango units. For example, 12.5 gives 12800 with PANGO_SCALE at 1024. The 1e6 cap
// keeps the product within int range.
int pangoUnits(double value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1e6) * PANGO_SCALE));
}

LayoutPtr makeLayout(PangoContext* context, std::string_view text, const Font& font,
                     const TextBox& box) {
    configureContext(context);
    LayoutPtr layout(pango_layout_new(context));
    std::unique_ptr<PangoFontDescription, FontDescriptionFree> description(
        pango_font_description_new());
    pango_font_description_set_family(description.get(), font.family().c_str());
    pango_font_description_set_absolute_size(description.get(),
                                             std::max(font.pointSize(), 0.0) * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(font.weight()));
    pango_font_description_set_style(description.get(),
                                     font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout.get(), description.get());
    // Pango wants valid UTF-8; invalid bytes are replaced rather than
    // dropping the whole string.
    std::string valid(text);
    // The string g_utf8_make_valid returns is ours to free once it has been copied into valid.
    if (!g_utf8_validate(valid.data(), static_cast<gssize>(valid.size()), nullptr)) {
        gchar* fixed = g_utf8_make_valid(valid.data(), static_cast<gssize>(valid.size()));
        valid = fixed;
        g_free(fixed);
    }
    pango_layout_set_text(layout.get(), valid.data(), static_cast<int>(valid.size()));
    pango_layout_set_alignment(layout.get(), pangoAlignment(box.alignment));
    // Lines break at words, and a word wider than the box breaks between characters.
    if (box.width) {
        pango_layout_set_width(layout.get(), pangoUnits(*box.width));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    // Ellipsizing needs a width to cut against. With no height, -1 keeps a single line and
    // ellipsizes it.
    if (box.truncation != TextTruncation::None && box.width) {
        pango_layout_set_ellipsize(layout.get(), box.truncation == TextTruncation::Tail
                                                     ? PANGO_ELLIPSIZE_END
                                                     : PANGO_ELLIPSIZE_MIDDLE);
        pango_layout_set_height(layout.get(), box.height ? pangoUnits(*box.height) : -1);
    }
    if (box.metrics.lineSpacing > 0)
        pango_layout_set_spacing(layout.get(), pangoUnits(box.metrics.lineSpacing));
    if (box.metrics.lineHeight > 0) {
        // The layout keeps its own reference to the list, so ours is released at once.
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(
            attributes, pango_attr_line_height_new_absolute(pangoUnits(box.metrics.lineHeight)));
        pango_layout_set_attributes(layout.get(), attributes);
        pango_attr_list_unref(attributes);
    }
    return layout;
}

} // namespace

// The context comes from the default font map rather than a surface, so text can be measured with
// nothing to draw on.
LayoutPtr makeMeasuringLayout(std::string_view text, const Font& font, const TextBox& box) {
    std::unique_ptr<PangoContext, GObjectUnref> context(
        pango_font_map_create_context(pango_cairo_font_map_get_default()));
    return makeLayout(context.get(), text, font, box);
}

LayoutPtr makeDrawingLayout(cairo_t* cr, std::string_view text, const Font& font,
                            const TextBox& box) {
    std::unique_ptr<PangoContext, GObjectUnref> context(pango_cairo_create_context(cr));
    return makeLayout(context.get(), text, font, box);
}

// Logical extents, not ink extents, so the size includes the font's line box rather than only the
// glyph outlines.
Size layoutSize(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
}

Size measureText(std::string_view text, const Font& font) {
    // The empty TextBox sets no width, so only explicit line breaks start new lines.
    return MeasuredSizes::shared().find({std::string(text), font, false, 0, {}}, [&] {
        return layoutSize(makeMeasuringLayout(text, font, {}).get());
    });
}

Size measureTextInWidth(std::string_view text, const Font& font, double width,
                        const LineMetrics& metrics) {
    return MeasuredSizes::shared().find({std::string(text), font, true, width, metrics}, [&] {
        TextBox box;
        box.width = width;
        box.metrics = metrics;
        return layoutSize(makeMeasuringLayout(text, font, box).get());
    });
}

double lineHeight(const Font& font) { return measureText("Ag", font).height; }

} // namespace gfx
