/*
 * Draws a fill image, by default a 1 × 1 white image, stretched over the bounds and clipped to a
 * rounded body with an optional triangular arrow. Setting a colour replaces the image with one of
 * that colour, while setting an image or an arrow position only asks for a redraw. drawRect
 * rebuilds a colour image when the image is null. bubblePath is pure geometry, and drawImage
 * applies it to any context and frame.
 */
#include "app/PXPopperView.h"

#include "platform/gfx/Context.h"

PXPopperView::PXPopperView(const gfx::Rect& frame)
    : ui::View(frame), bubbleImage_(imageWithColor(ui::Colour::white())) {}

void PXPopperView::setColor(const ui::Colour& color) {
    color_ = color;
    // A colour set after setBubbleImage replaces that image.
    bubbleImage_ = imageWithColor(color);
    setNeedsDisplay();
}

void PXPopperView::setBubbleImage(gfx::ImagePtr image) {
    bubbleImage_ = std::move(image);
    setNeedsDisplay();
}

void PXPopperView::setArrowPos(gfx::Point position) {
    arrowPos_ = position;
    setNeedsDisplay();
}

void PXPopperView::drawRect(gfx::Context& context, const gfx::Rect& /*rect*/) {
    // A null image, for instance after setBubbleImage(nullptr), falls back to the stored colour,
    // or white when none was set.
    if (!bubbleImage_) bubbleImage_ = imageWithColor(color_.value_or(ui::Colour::white()));
    drawImage(context, *bubbleImage_, bounds(), arrowPos_);
}

gfx::ImagePtr PXPopperView::imageWithColor(const ui::Colour& color) {
    return gfx::Image::withColor(color.red, color.green, color.blue, color.alpha);
}

gfx::Path PXPopperView::bubblePath(gfx::Size size, gfx::Point arrowPos) {
    // Example with size 100 × 40 and arrowPos (0.5, 1): the bottom inset is 6, the tip is at (50,
    // 40), and the base runs from (44, 34) to (56, 34), which is where the body's bottom edge
    // lies.
    const double w = size.width, h = size.height, d = kArrowDepth, half = kArrowWidth / 2;
    const double x = arrowPos.x, y = arrowPos.y;
    // Insets of the body; only the arrow's side gives way to the arrow.
    double left = 0, top = 0, right = 0, bottom = 0;
    gfx::Path arrow;
    auto triangle = [&arrow](gfx::Point tip, gfx::Point base1, gfx::Point base2) {
        arrow.moveTo(tip);
        arrow.lineTo(base1);
        arrow.lineTo(base2);
        arrow.closeSubpath();
    };
    // Tested in this order, so (0, 0) is no arrow rather than a left one.
    if (x == 0 && y == 0) {
    } else if (x == 0) {
        left = d;
        // The tip sits on the view's left edge at y × h, and the base lies on the inset body's
        // edge d further in.
        triangle({0, y * h}, {d, y * h - half}, {d, y * h + half});
    } else if (x == 1) {
        right = d;
        triangle({w, y * h}, {w - d, y * h - half}, {w - d, y * h + half});
    } else if (y == 0) {
        top = d;
        triangle({x * w, 0}, {x * w - half, d}, {x * w + half, d});
    } else if (y == 1) {
        bottom = d;
        triangle({x * w, h}, {x * w - half, h - d}, {x * w + half, h - d});
    }

    const double r = kCornerRadius;
    gfx::Path path;
    // The body is traced from the top-left corner round the other corners with arcs of radius
    // kCornerRadius, inside the insets. The arrow's tip therefore reaches the view's edge while
    // the body stops d short of it.
    path.moveTo({left, top + r});
    path.addArcToPoint({left, top}, {left + r, top}, r);
    path.lineTo({w - right - r, top});
    path.addArcToPoint({w - right, top}, {w - right, top + r}, r);
    path.lineTo({w - right, h - bottom - r});
    path.addArcToPoint({w - right, h - bottom}, {w - right - r, h - bottom}, r);
    path.lineTo({left + r, h - bottom});
    path.addArcToPoint({left, h - bottom}, {left, h - bottom - r}, r);
    path.closeSubpath();
    // The arrow is a separate closed subpath. It only touches the body along the body's edge, so
    // the clip covers both shapes under either fill rule.
    path.addPath(arrow);
    return path;
}

void PXPopperView::drawImage(gfx::Context& context, const gfx::Image& image, const gfx::Rect& frame,
                             gfx::Point arrowPos) {
    // Save and restore keep the translation and clip from leaking into the caller's drawing.
    context.save();
    context.translate(frame.origin.x, frame.origin.y);
    context.clipToPath(bubblePath(frame.size, arrowPos));
    // The image is stretched to the frame's size, so a 1 × 1 colour image fills the outline with
    // that colour.
    context.drawImage(image, {{0, 0}, frame.size});
    context.restore();
}
