/*
 * Shows a tool's icon and follows WDActiveToolDidChange, turning selected on when its tool is the
 * active one. The selected background is a 30-point rounded image from selectedImage, stretched
 * over the bounds in layoutSubviews whenever the size changes. Phone landscape mode swaps both the
 * frame size and the icon.
 */
#include "legacy/widgets/WDToolButton.h"

#include "brush/WDActiveState.h"
#include "canvas/WDTool.h"
#include "platform/gfx/Context.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace {

// The selected background stretched over a size: only the row and column
// past the 8-point caps stretch.
gfx::ImagePtr stretchedSelectedImage(gfx::Size size) {
    const gfx::ImagePtr image = WDToolButton::selectedImage();
    auto context = gfx::Context::imageContext(size, ui::Screen::main().scale());
    const gfx::Size source = image->size();
    // With a 30-point source the far insets are 21, leaving a one-point band between the caps to
    // stretch.
    context->drawImageWithCapInsets(*image, {{0, 0}, size},
                                    {8, 8, source.height - 9, source.width - 9});
    return context->makeImage();
}

} // namespace

WDToolButton::WDToolButton(const gfx::Rect& frame) : ui::Button(frame) {
    imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The callback captures a raw this.
    toolObservation_ = sys::NotificationCenter::defaultCenter().observe(
        WDActiveToolDidChange, nullptr, [this](const sys::Notification&) { activeToolChanged(); });
}

void WDToolButton::setTool(const std::shared_ptr<WDTool>& tool) {
    tool_ = tool;
    // A null tool clears the icon.
    setImage(tool ? tool->icon() : nullptr, ui::ControlStateNormal);
}

void WDToolButton::activeToolChanged() {
    auto mine = tool();
    // The button is selected only when it has a tool and that tool is the very object the state
    // reports as active.
    setSelected(mine && WDActiveState::sharedInstance().activeTool() == mine);
}

void WDToolButton::setPhoneLandscapeMode(bool landscape) {
    auto mine = tool();
    if (landscape) {
        setFrame({0, 0, 32, 28});
        setImage(mine ? mine->landscapeIcon() : nullptr, ui::ControlStateNormal);
    } else {
        setFrame({0, 0, 36, 36});
        setImage(mine ? mine->icon() : nullptr, ui::ControlStateNormal);
    }
}

void WDToolButton::layoutSubviews() {
    const gfx::Size size = bounds().size;
    // Zero sizes are skipped, and the background is rebuilt only when the size actually changed.
    if (size.width > 0 && size.height > 0 &&
        (size.width != backgroundSize_.width || size.height != backgroundSize_.height)) {
        backgroundSize_ = size;
        setBackgroundImage(stretchedSelectedImage(size), ui::ControlStateSelected);
    }
    ui::Button::layoutSubviews();
}

gfx::ImagePtr WDToolButton::selectedImage() {
    const gfx::Rect square{0, 0, 30, 30};
    auto context = gfx::Context::imageContext(square.size, ui::Screen::main().scale());
    gfx::Path inset;
    inset.addRoundedRect(square.insetBy(1, 2), 6);
    gfx::Path outline;
    outline.addRoundedRect(square, 6);

    context->save();
    context->clipToPath(inset);
    // A faint blue wash fills the area inside the inset clip.
    context->setFillColor(gfx::Color{32 / 255.0, 105 / 255.0, 221 / 255.0, 0.05});
    context->fillRect(square);
    // An inner shadow: only the shadow of the frame around the square falls
    // inside the clip.
    gfx::Path frame = gfx::Path::rect(square.insetBy(-20, -20));
    // The square's outline is cut out of a frame 20 points larger, so with even-odd filling only
    // the shadow of the ring reaches inside the clip.
    frame.addPath(outline);
    context->setShadow({0, 0}, 7, gfx::Color{0, 0, 0, 0.15});
    context->setFillColor(gfx::Color::black());
    context->fillPath(frame, gfx::FillRule::EvenOdd);
    context->restore();

    gfx::Path rim;
    // A 1-point stroke at these insets covers 0 to 1 point horizontally and 1 to 2 points
    // vertically, just outside the clipped inset.
    rim.addRoundedRect(square.insetBy(0.5, 1.5), 6);
    context->setStrokeColor(gfx::Color::white());
    context->setLineWidth(1);
    context->strokePath(rim);
    return context->makeImage();
}
