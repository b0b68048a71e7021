/*
 * Implements the label's measuring and drawing: every setter marks the view for redisplay,
 * measuring picks between one unwrapped measure and a measure wrapped to a width, and drawing
 * combines fontForBounds, textRectForBounds and drawTextIn. fontForBounds shrinks single-line text
 * when asked, textRectForBounds places the text by alignment and centres it vertically, and
 * drawRect widens truncated text to the full bounds and draws an optional shadow copy before the
 * text itself.
 */
#include "platform/ui/Label.h"

#include "platform/gfx/Context.h"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Label(const gfx::Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const gfx::Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColour(const Colour& colour) {
    textColour_ = colour;
    setNeedsDisplay();
}

void Label::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    // Negative counts become 0, which means no line limit.
    lines_ = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreak_ = mode;
    setNeedsDisplay();
}

void Label::setTextShadowColour(std::optional<Colour> colour) {
    shadowColour_ = colour;
    setNeedsDisplay();
}

void Label::setTextShadowOffset(gfx::Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool on) {
    shrinkToFit_ = on;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor) {
    // A factor of 0 puts no lower limit on the size, so shrinking goes on until the text fits.
    minimumScale_ = std::clamp(factor, 0.0, 1.0);
    setNeedsDisplay();
}

// Measuring -------------------------------------------------------------------

gfx::Size Label::fullTextSize(const gfx::Font& font, double width) const {
    if (text_.empty()) return {};
    // Single lines, clipped text and a width that is zero, negative or NaN are measured unwrapped;
    // !(width > 0) is what also catches NaN.
    if (isSingleLine() || lineBreak_ == LineBreakMode::Clip || !(width > 0))
        return gfx::measureText(text_, font);
    return gfx::measureTextInWidth(text_, font, width);
}

double Label::maximumHeight(const gfx::Font& font) const {
    // With no line limit, infinity leaves the other limits to decide in the std::min calls.
    if (lines_ == 0) return std::numeric_limits<double>::infinity();
    return lines_ * gfx::lineHeight(font);
}

gfx::Font Label::fontForBounds() const {
    if (!shrinkToFit_ || !isSingleLine() || text_.empty()) return font_;
    const double width = bounds().width();
    const double needed = gfx::measureText(text_, font_).width;
    // The text already fits, or measures zero wide, which would make the division below
    // meaningless.
    if (needed <= width || !(needed > 0)) return font_;
    // Example: a 20-point font, a width of 100 and a needed width of 150 give a scale of 0.667 and
    // a first guess of 13.3 points, unless the minimum scale is higher.
    const double scale = std::max(minimumScale_, width / needed);
    // Text widths do not scale exactly with the size; step down until it fits.
    gfx::Font font = font_.withSize(font_.pointSize() * scale);
    const double smallest = font_.pointSize() * minimumScale_;
    // Each step takes off half a point from the first guess, never below the smallest size, so the
    // loop ends once the text fits or reaches that floor.
    while (font.pointSize() > smallest && gfx::measureText(text_, font).width > width)
        font = font_.withSize(std::max(smallest, font.pointSize() - 0.5));
    return font;
}

gfx::Rect Label::textRectForBounds(const gfx::Rect& bounds) const {
    const gfx::Font font = fontForBounds();
    const gfx::Size full = fullTextSize(font, bounds.width());
    const double width = std::min(full.width, bounds.width());
    // The height is limited by the text, by the line limit and by the bounds.
    const double height = std::min({full.height, maximumHeight(font), bounds.height()});
    double x = bounds.minX();
    if (alignment_ == gfx::TextAlignment::Center) x += (bounds.width() - width) / 2;
    if (alignment_ == gfx::TextAlignment::Right) x += bounds.width() - width;
    // Vertically centred: bounds 40 high holding text 20 high put the text's top 10 below minY.
    return {x, bounds.minY() + (bounds.height() - height) / 2, width, height};
}

bool Label::isTruncated() const {
    if (text_.empty()) return false;
    const gfx::Font font = fontForBounds();
    const gfx::Size full = fullTextSize(font, bounds().width());
    const double allowed = std::min(maximumHeight(font), bounds().height());
    // Half a point of grace for rounding in the text metrics.
    return full.width > bounds().width() + 0.5 || full.height > allowed + 0.5;
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    // A zero or negative width means unlimited, which fullTextSize measures unwrapped.
    const double width = size.width > 0 ? size.width : 0;
    gfx::Size full = fullTextSize(font_, width);
    full.height = std::min(full.height, maximumHeight(font_));
    // Rounded up, so a frame of this size is never smaller than the measured text.
    return {std::ceil(full.width), std::ceil(full.height)};
}

void Label::sizeToFit() {
    // An empty size asks for the unwrapped size; the frame keeps its origin.
    const gfx::Size s = sizeThatFits({});
    const gfx::Rect f = frame();
    setFrame({f.origin, s});
}

// Drawing -----------------------------------------------------------------------

void Label::drawTextIn(gfx::Context& context, const gfx::Rect& rect, const gfx::Font& font) const {
    switch (lineBreak_) {
    case LineBreakMode::Clip:
    case LineBreakMode::WordWrap:
        // The clip stops unwrapped or wrapped text from spilling outside the rectangle; save and
        // restore remove it again for the next draw.
        context.save();
        context.clipToRect(rect);
        if (isSingleLine() || lineBreak_ == LineBreakMode::Clip) {
            // Unwrapped lines, placed by the alignment within the rectangle.
            const double width = gfx::measureText(text_, font).width;
            double x = rect.minX();
            if (alignment_ == gfx::TextAlignment::Center) x += (rect.width() - width) / 2;
            if (alignment_ == gfx::TextAlignment::Right) x += rect.width() - width;
            context.drawText(text_, {x, rect.minY()}, font);
        } else {
            context.drawTextInRect(text_, rect, font, alignment_);
        }
        context.restore();
        return;
    case LineBreakMode::TruncateTail:
    case LineBreakMode::TruncateMiddle: {
        const auto truncation = lineBreak_ == LineBreakMode::TruncateTail
                                    ? gfx::TextTruncation::Tail
                                    : gfx::TextTruncation::Middle;
        // Pango keeps as many lines as fit the height and ends the last
        // with the ellipsis.
        gfx::Rect box = rect;
        // Half a point of slack, like isTruncated's grace, so a last line that fits to within
        // rounding is still kept.
        box.size.height += 0.5;
        context.drawTextInRect(text_, box, font, alignment_, truncation);
        return;
    }
    }
}

void Label::drawRect(gfx::Context& context, const gfx::Rect&) {
    if (text_.empty()) return;
    const gfx::Font font = fontForBounds();
    gfx::Rect rect = textRectForBounds(bounds());
    // Truncated text takes the whole width so the ellipsis lands at the edge.
    if (rect.width() < bounds().width()) {
        const gfx::Size full = fullTextSize(font, bounds().width());
        // Only text wider than the bounds is widened; narrower text keeps its aligned place.
        if (full.width > bounds().width()) {
            rect.origin.x = bounds().minX();
            rect.size.width = bounds().width();
        }
    }
    if (shadowColour_) {
        // The shadow is drawn first so the text covers it, and the fill colour is set back to the
        // text colour afterwards.
        context.setFillColor(*shadowColour_);
        gfx::Rect shadowed = rect;
        shadowed.origin.x += shadowOffset_.width;
        shadowed.origin.y += shadowOffset_.height;
        drawTextIn(context, shadowed, font);
    }
    context.setFillColor(textColour_);
    drawTextIn(context, rect, font);
}

} // namespace ui
