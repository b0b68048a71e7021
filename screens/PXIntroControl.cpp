/*
 * Draws page dots. Each setter stores its value and asks for a redraw. drawRect fills a circle at
 * each centre from dotCenters, using the select colour for the dot at the index.
 */
#include "screens/PXIntroControl.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

PXIntroControl::PXIntroControl(const gfx::Rect& frame, int64_t count, int64_t index)
    : ui::View(frame), count_(count), index_(index) {
    setOpaque(false);
}

void PXIntroControl::setCount(int64_t count) {
    count_ = count;
    setNeedsDisplay();
}

void PXIntroControl::setIndex(int64_t index) {
    index_ = index;
    setNeedsDisplay();
}

void PXIntroControl::setDotColor(const ui::Colour& colour) {
    dotColor_ = colour;
    setNeedsDisplay();
}

void PXIntroControl::setSelectColor(const ui::Colour& colour) {
    selectColor_ = colour;
    setNeedsDisplay();
}

std::vector<gfx::Point> PXIntroControl::dotCenters(gfx::Size size) const {
    std::vector<gfx::Point> centres;
    if (count_ <= 1) return centres;
    // The row counts 6-point dots and 10-point gaps, e.g. 4 pages give 24 + 30 = 54. The first
    // centre is that row centred plus one radius, so it lands at 136 in a 320-wide area, and each
    // next centre is 16 further.
    const float row = float(count_) * 6 + float(count_ - 1) * 10;
    const double first = (size.width - row) / 2 + kDotRadius;
    const double y = float(size.height / 2);
    for (int64_t i = 0; i < count_; ++i)
        centres.push_back({first + double(i) * kDotDistance, y});
    return centres;
}

void PXIntroControl::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    const auto centres = dotCenters(rect.size);
    for (size_t i = 0; i < centres.size(); ++i) {
        const gfx::Point c = centres[i];
        context.setFillColor(int64_t(i) == index_ ? selectColor_ : dotColor_);
        context.fillPath(gfx::Path::ellipse(
            {c.x - kDotRadius, c.y - kDotRadius, 2 * kDotRadius, 2 * kDotRadius}));
    }
}
