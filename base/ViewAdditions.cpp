/*
 * Small helpers over ui::View: getters and setters for single frame and bounds values, a centring
 * that rounds the frame origin, and a snapshot composited onto black. Each setter reads the whole
 * rectangle, changes one value and writes it back, so the other values stay as they were.
 */
#include "base/ViewAdditions.h"

#include "platform/gfx/Context.h"
#include "platform/sys/Log.h"
#include "platform/ui/Compositor.h"

#include <cmath>

// Answers the plain centre; rounding happens only when setting.
gfx::Point sharpCenter(const ui::View& view) { return view.center(); }

void setSharpCenter(ui::View& view, gfx::Point center) {
    // Rounds the origin rather than the centre: a view 11 points wide centred at x 10 gets origin
    // 4.5, rounded to 5, so its centre becomes 10.5.
    const gfx::Size size = view.frame().size;
    const gfx::Rect frame{std::round(center.x - size.width / 2),
                          std::round(center.y - size.height / 2), size.width, size.height};
    view.setCenter(frame.center());
}

gfx::ImagePtr imageForViewWithScale(ui::View& view, float scale) {
    // On failure the error is logged and nullptr is returned, so callers must check the result.
    auto image = ui::renderToImage(view, scale);
    if (!image) {
        sys::logf("error: cannot render the view: %s", image.error().description().c_str());
        return nullptr;
    }
    // An opaque picture: what the view leaves clear shows black.
    const gfx::ImagePtr& drawn = *image;
    // A second image context of the same size and scale is filled black, and the rendering is
    // drawn over it.
    auto context = gfx::Context::imageContext(drawn->size(), drawn->scale());
    context->setFillColor(gfx::Color::black());
    context->fillRect({{0, 0}, drawn->size()});
    context->drawImage(*drawn, {{0, 0}, drawn->size()});
    return context->makeImage();
}

void setFramePreservingHeight(ui::View& view, const gfx::Rect& rect) {
    view.setFrame({rect.origin.x, rect.origin.y, rect.size.width, view.frame().size.height});
}

float boundsWidth(const ui::View& view) { return float(view.bounds().size.width); }

float boundsHeight(const ui::View& view) { return float(view.bounds().size.height); }

void setBoundsWidth(ui::View& view, float width) {
    gfx::Rect bounds = view.bounds();
    bounds.size.width = width;
    view.setBounds(bounds);
}

void setBoundsHeight(ui::View& view, float height) {
    gfx::Rect bounds = view.bounds();
    bounds.size.height = height;
    view.setBounds(bounds);
}

float x(const ui::View& view) { return float(view.frame().origin.x); }

float y(const ui::View& view) { return float(view.frame().origin.y); }

float width(const ui::View& view) { return float(view.frame().size.width); }

float height(const ui::View& view) { return float(view.frame().size.height); }

void setX(ui::View& view, float x) {
    gfx::Rect frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

void setY(ui::View& view, float y) {
    gfx::Rect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

void setWidth(ui::View& view, float width) {
    gfx::Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

void setHeight(ui::View& view, float height) {
    gfx::Rect frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
}
