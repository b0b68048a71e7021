#include "platform/gfx/Text.h"

#include "platform/gfx/PangoText.h"

#include <cmath>
#include <string>

namespace gfx {

namespace {

struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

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
    if (!g_utf8_validate(valid.data(), static_cast<gssize>(valid.size()), nullptr)) {
        gchar* fixed = g_utf8_make_valid(valid.data(), static_cast<gssize>(valid.size()));
        valid = fixed;
        g_free(fixed);
    }
    pango_layout_set_text(layout.get(), valid.data(), static_cast<int>(valid.size()));
    pango_layout_set_alignment(layout.get(), pangoAlignment(box.alignment));
    if (box.width) {
        pango_layout_set_width(layout.get(), pangoUnits(*box.width));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    if (box.truncation != TextTruncation::None && box.width) {
        pango_layout_set_ellipsize(layout.get(), box.truncation == TextTruncation::Tail
                                                     ? PANGO_ELLIPSIZE_END
                                                     : PANGO_ELLIPSIZE_MIDDLE);
        pango_layout_set_height(layout.get(), box.height ? pangoUnits(*box.height) : -1);
    }
    if (box.metrics.lineSpacing > 0)
        pango_layout_set_spacing(layout.get(), pangoUnits(box.metrics.lineSpacing));
    if (box.metrics.lineHeight > 0) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(
            attributes, pango_attr_line_height_new_absolute(pangoUnits(box.metrics.lineHeight)));
        pango_layout_set_attributes(layout.get(), attributes);
        pango_attr_list_unref(attributes);
    }
    return layout;
}

} // namespace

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

Size layoutSize(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
}

Size measureText(std::string_view text, const Font& font) {
    return layoutSize(makeMeasuringLayout(text, font, {}).get());
}

Size measureTextInWidth(std::string_view text, const Font& font, double width,
                        const LineMetrics& metrics) {
    TextBox box;
    box.width = width;
    box.metrics = metrics;
    return layoutSize(makeMeasuringLayout(text, font, box).get());
}

double lineHeight(const Font& font) { return measureText("Ag", font).height; }

} // namespace gfx
