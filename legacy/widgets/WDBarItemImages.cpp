// The pictures of bar buttons: shadowed images, back buttons, and the
// button that shows an image and glows under the finger.

#include "legacy/widgets/WDBarItem.h"

#include "base/DeviceTests.h"
#include "base/ImageAdditions.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

// Shows the touch with a soft white glow behind its image while highlighted;
// its image stays as it is.
class GlowingButton : public ui::Button {
public:
    GlowingButton() { setOpaque(false); }
    void drawRect(gfx::Context& context, const gfx::Rect&) override {
        if (!isHighlighted()) return;
        const gfx::Point centre = bounds().center();
        // Half the shorter side, so the glow stays inside the bounds; a 44 by 30 button gets a
        // radius of 15.
        const double radius = std::min(bounds().width(), bounds().height()) / 2;
        // White at 0.8 alpha at the centre, fading to fully transparent at the radius.
        gfx::Gradient glow({{0, gfx::Color{1, 1, 1, 0.8}}, {1, gfx::Color{1, 1, 1, 0}}});
        context.drawRadialGradient(glow, centre, 0, centre, radius);
    }
};

} // namespace

std::shared_ptr<ui::Button> WDBarItem::buttonWithImage(const gfx::ImagePtr& image, double height) {
    auto button = std::make_shared<GlowingButton>();
    button->setBackgroundColour(std::nullopt);
    button->setImage(image, ui::ControlStateNormal);
    // A null image, or one narrower than 44 points, gives a 44-point width; a 60-point image gives
    // 60.
    const double width = std::max(image ? image->size().width : 0.0, 44.0);
    button->setFrame({0, 0, width, height});
    return button;
}

// Returns null for a null image. The canvas is 4 points larger each way and the image goes in at
// (2, 2), leaving the shadow 2 points on every side to spread into.
gfx::ImagePtr WDBarItem::addShadowToImage(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    const double scale = ui::Screen::main().scale();
    const gfx::Size size = image->size();
    auto context = gfx::Context::imageContext({size.width + 4, size.height + 4}, scale);
    // At scale 1 the blur is 1.5 at 0.8 alpha; on denser screens it is 2 at 0.9.
    if (scale == 1)
        context->setShadow({0, 0}, 1.5, gfx::Color{0, 0, 0, 0.8});
    else
        context->setShadow({0, 0}, 2.0, gfx::Color{0, 0, 0, 0.9});
    context->drawImage(*image, {{2, 2}, size});
    return context->makeImage();
}

gfx::ImagePtr WDBarItem::backImageWithTitle(const std::string& title, bool landscape) {
    const double scale = ui::Screen::main().scale();
    if (isSystemVersion7OrLater()) {
        const gfx::Font font = gfx::Font::systemFont(17);
        const gfx::Size text = gfx::measureText(title, font);
        // The 20 points left of the text hold the chevron; the height is at least 1, so an empty
        // title never asks for a zero-high image.
        const gfx::Size size{std::ceil(text.width) + 20, std::max(1.0, std::ceil(text.height))};
        auto context = gfx::Context::imageContext(size, scale);
        context->setFillColor(gfx::Color::white());
        context->drawText(title, {20, 0}, font);
        const double h = size.height;
        gfx::Path chevron;
        // The chevron runs from (13, mid − 9) to the tip at (4, mid) and back to (13, mid + 9);
        // with a text height of 20 it spans y 1 to 19 and points left at y 10.
        chevron.moveTo({13, h / 2 - 9});
        chevron.lineTo({4, h / 2});
        chevron.lineTo({13, h / 2 + 9});
        context->setStrokeColor(gfx::Color::white());
        context->setLineWidth(2.5);
        context->setLineCap(gfx::LineCap::Butt);
        context->setLineJoin(gfx::LineJoin::Miter);
        context->strokePath(chevron);
        return context->makeImage();
    }
    const gfx::Font font = gfx::Font::boldSystemFont(landscape ? 12 : 13);
    const gfx::Size text = gfx::measureText(title, font);
    gfx::ImagePtr frame =
        relevantImageNamed(landscape ? "backButtonLandscape.png" : "backButton.png");
    // The left and right caps of the frame image, 11 points in landscape and 16 otherwise, are
    // kept unstretched; only the middle stretches to the width.
    const double cap = landscape ? 11 : 16;
    const double w = std::ceil(text.width) + 20;
    // The height follows the frame image. Without that image the height is the text's, at least 1,
    // and no frame is drawn.
    const double h = frame ? frame->size().height : std::max(1.0, std::ceil(text.height));
    auto context = gfx::Context::imageContext({w, h}, scale);
    if (frame) context->drawImageWithCapInsets(*frame, {0, 0, w, h}, {0, cap, 0, cap});
    context->setFillColor(gfx::Color::white());
    // Centred, then nudged 2 points right: a width of 80 and text 60 wide puts the title at x 12.
    context->drawText(title, {(w - text.width) / 2 + 2, (h - text.height) / 2}, font);
    return context->makeImage();
}
