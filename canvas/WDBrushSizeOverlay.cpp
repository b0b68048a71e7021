/*
 * Draws a half-transparent black rounded square, with a diamond pointer below it when the view is
 * taller than wide. The brush size appears both as a label and as a preview image scaled with the
 * size. setValue updates both, but the scale reaches only a preview that already exists, so a
 * preview added later keeps its own transform until the next setValue.
 */
#include "canvas/WDBrushSizeOverlay.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/sys/Localized.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <cstdio>

WDBrushSizeOverlay::WDBrushSizeOverlay(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    configureTitle();
}

gfx::Rect WDBrushSizeOverlay::squareBounds() const {
    // The square is the top of the bounds, as tall as the view is wide.
    gfx::Rect square = bounds();
    square.size.height = square.size.width;
    return square;
}

void WDBrushSizeOverlay::configureTitle() {
    auto title = std::make_shared<ui::Label>(squareBounds());
    title->setBackgroundColour(std::nullopt);
    title->setOpaque(false);
    title->setFont(gfx::Font::named("HelveticaNeue-Light", 19));
    title->setTextColour(ui::Colour::white());
    title->setTextAlignment(gfx::TextAlignment::Center);
    // Sample text sets the label's height, and its width is then set to the square's width.
    title->setText("512 px");
    title->setTextShadowColour(ui::Colour::black());
    title->setTextShadowOffset({0, 1});
    title->sizeToFit();
    gfx::Rect frame = title->frame();
    frame.origin.y = 10;
    frame.size.width = squareBounds().width();
    title->setFrame(frame);
    addSubview(title);
    title_ = title;
}

float WDBrushSizeOverlay::previewScale(float value, float screenScale) {
    // Maps sizes 0…512 to 0.05…1 of half the screen scale; at scale 2, a size of 512 gives 1.0 and
    // 256 gives 0.525.
    return (value * (1.0f / 512.0f) * 0.95f + 0.05f) * screenScale * 0.5f;
}

void WDBrushSizeOverlay::setValue(float value) {
    value_ = value;
    const std::string format = sys::localized("%d px");
    char text[64];
    // The value is truncated to an int, and the 64-byte buffer bounds the localized text.
    std::snprintf(text, sizeof text, format.c_str(), int(value));
    title_->setText(text);
    if (preview_) {
        const float f = previewScale(value, float(ui::Screen::main().scale()));
        preview_->setTransform(gfx::AffineTransform::scale(f, f));
    }
}

void WDBrushSizeOverlay::setPreviewImage(gfx::ImagePtr image) {
    if (preview_) {
        preview_->setImage(std::move(image));
        return;
    }
    preview_ = std::make_shared<ui::ImageView>(std::move(image));
    // The preview sits 30 points inside the square on every side.
    preview_->setFrame(squareBounds().insetBy(30, 30));
    addSubview(preview_);
}

gfx::Path WDBrushSizeOverlay::backgroundPath() const {
    gfx::Path path;
    path.addRoundedRect(squareBounds(), 11);
    const gfx::Rect b = bounds();
    if (b.height() > b.width()) {
        // e is the extra height divided by √2, so the diamond's half-diagonal e·√2 equals the
        // extra height. For 100×130 bounds, e ≈ 21.2 and the diamond, centred at (50, 100),
        // reaches y 130.
        const float e = float((b.height() - b.width()) / std::sqrt(2.0f));
        gfx::Path pointer;
        pointer.addRect({-double(e), -double(e), 2.0 * e, 2.0 * e});
        const auto place =
            gfx::AffineTransform::translation(b.width() / 2, b.width()).rotated(M_PI / 4);
        path.addPath(pointer.transformed(place));
    }
    return path;
}

void WDBrushSizeOverlay::drawRect(gfx::Context& context, const gfx::Rect&) {
    context.setFillColor({0, 0, 0, 0.5});
    context.fillPath(backgroundPath());
}
