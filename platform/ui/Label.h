#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/Text.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace ui {

// How a label's text breaks into lines and ends when it does not fit.
enum class LineBreakMode {
    WordWrap,       // wrapped at words, the rest cut off
    Clip,           // one line per paragraph, cut at the edge
    TruncateTail,   // "…" replaces the end
    TruncateMiddle, // "…" replaces the middle
};

// Read-only text, drawn through Pango, vertically centred in its bounds.
class Label : public View {
public:
    explicit Label(const gfx::Rect& frame = {});

    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string text);
    [[nodiscard]] const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    [[nodiscard]] const Colour& textColour() const { return textColour_; }
    void setTextColour(const Colour& colour);
    [[nodiscard]] gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    // 0 means as many lines as the text needs.
    [[nodiscard]] int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    [[nodiscard]] LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode);
    // A copy of the text in this colour, drawn behind it at the offset.
    [[nodiscard]] const std::optional<Colour>& textShadowColour() const { return shadowColour_; }
    void setTextShadowColour(std::optional<Colour> colour);
    [[nodiscard]] gfx::Size textShadowOffset() const { return shadowOffset_; }
    void setTextShadowOffset(gfx::Size offset);
    // Single-line text too wide for the bounds is drawn smaller, down to
    // the font size times the minimum scale factor, before it is truncated.
    [[nodiscard]] bool adjustsFontSizeToFitWidth() const { return shrinkToFit_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    [[nodiscard]] double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double factor);

    // The font the text is drawn with in the present bounds (smaller than
    // font() when shrunk to fit).
    [[nodiscard]] gfx::Font fontForBounds() const;
    // The rectangle the text occupies within the given bounds, at most
    // numberOfLines lines high.
    [[nodiscard]] gfx::Rect textRectForBounds(const gfx::Rect& bounds) const;
    // Whether the text does not all fit the present bounds.
    [[nodiscard]] bool isTruncated() const;
    // The size the whole text needs within the given width (0: unlimited).
    [[nodiscard]] gfx::Size sizeThatFits(gfx::Size size) const;
    void sizeToFit();

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    [[nodiscard]] bool isSingleLine() const { return lines_ == 1; }
    // The text's full size in a width, for the given font.
    [[nodiscard]] gfx::Size fullTextSize(const gfx::Font& font, double width) const;
    [[nodiscard]] double maximumHeight(const gfx::Font& font) const;
    void drawTextIn(gfx::Context& context, const gfx::Rect& rect, const gfx::Font& font) const;

    std::string text_;
    gfx::Font font_ = gfx::Font::systemFont(gfx::Font::kLabelFontSize);
    Colour textColour_ = Colour::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
    std::optional<Colour> shadowColour_;
    gfx::Size shadowOffset_{0, -1};
    bool shrinkToFit_ = false;
    double minimumScale_ = 0;
};

} // namespace ui
