// WDCanvas: the loupe of a long press, and the oil brushes' pick-up from the
// active layer.

#include "base/ViewAdditions.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasHost.h"
#include "canvas/WDEyedropper.h"
#include "canvas/WDTool.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/Localized.h"
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

namespace {

// The pixel under a document point, clamped into the painting; nothing when
// the bytes do not cover it.
std::optional<std::array<uint8_t, 4>> pixelAt(const sys::Data& bytes, gfx::Size size,
                                              gfx::Point document) {
    // Clamping to half a pixel inside each edge and then truncating keeps the column and row in
    // range. On a 100-wide painting, x = -7 becomes 0.5, which is column 0. x = 250 becomes 99.5,
    // which is column 99.
    const float x = std::clamp(float(document.x), 0.5f, float(size.width) - 0.5f);
    const float y = std::clamp(float(document.y), 0.5f, float(size.height) - 0.5f);
    // Rows are width pixels long, at four bytes per pixel. On a 100-wide painting, the point (3.2,
    // 2.9) gives (2 * 100 + 3) * 4 = 812.
    const size_t offset = (size_t(y) * size_t(size.width) + size_t(x)) * 4;
    // This guards against a buffer shorter than the painting's dimensions imply, so no read goes
    // past its end.
    if (offset + 4 > bytes.size()) return std::nullopt;
    return std::array<uint8_t, 4>{bytes[offset], bytes[offset + 1], bytes[offset + 2],
                                  bytes[offset + 3]};
}

} // namespace

// As a function-local static, this single counter is shared by every canvas. It counts consecutive
// near-transparent samples taken by layerColorAtDocumentPoint.
int64_t& WDCanvas::transparentSampleCount() {
    static int64_t count = 0;
    return count;
}

// Reads pickerColorBits_, the flattened snapshot taken when a long press begins and released when
// it ends. Outside a press it returns null.
std::shared_ptr<WDColor> WDCanvas::pickerColorAtPoint(gfx::Point viewPoint) const {
    if (!painting_ || !pickerColorBits_) return nullptr;
    const auto pixel =
        pixelAt(*pickerColorBits_, painting_->dimensions(), convertPointToDocument(viewPoint));
    if (!pixel) return nullptr;
    // The premultiplied pixel over white.
    const float t = 1 - (*pixel)[3] / 255.0f;
    // Example: the half-transparent premultiplied red pixel (128, 0, 0, 128) gives t ≈ 0.498, red
    // ≈ 0.498 + 0.502 = 1, and green and blue ≈ 0.5, so the result is an opaque pink.
    return WDColor::colorWithRed(t + (*pixel)[0] / 255.0f, t + (*pixel)[1] / 255.0f,
                                 t + (*pixel)[2] / 255.0f, 1);
}

std::shared_ptr<WDColor> WDCanvas::layerColorAtPoint(gfx::Point viewPoint) {
    return layerColorAtDocumentPoint(convertPointToDocument(viewPoint));
}

std::shared_ptr<WDColor> WDCanvas::layerColorAtDocumentPoint(gfx::Point documentPoint) {
    int64_t& clearCount = transparentSampleCount();
    // After more than 600 clear samples in a row, the tip is shown and the count restarts. It
    // therefore appears again only after another 601.
    if (clearCount > 600) {
        clearCount = 0;
        if (auto controller = controller_.lock()) {
            controller->showTip(sys::localized("Layer was clean, operation may not work."));
        }
    }
    std::optional<std::array<uint8_t, 4>> pixel;
    if (painting_ && layerColorBits_) {
        pixel = pixelAt(*layerColorBits_, painting_->dimensions(), documentPoint);
    }
    // A missing painting, missing layer bytes or an uncovered point all count as fully
    // transparent.
    const float alpha = pixel ? (*pixel)[3] / 255.0f : 0;
    // Below 5% alpha (byte values 0 to 12) the sample counts as clear. A zero-alpha black is
    // returned rather than null.
    if (alpha < 0.05f) {
        ++clearCount;
        return WDColor::colorWithRed(0, 0, 0, 0);
    }
    // Any usable sample ends the run of clear ones.
    clearCount = 0;
    // Layer bytes are straight alpha already: the colour is the pixel's own.
    return WDColor::colorWithRed((*pixel)[0] / 255.0f, (*pixel)[1] / 255.0f, (*pixel)[2] / 255.0f,
                                 1);
}

// Sampling reads the buffer fetched here, so it reflects the active layer as of the last call.
void WDCanvas::updateLayerColorData() {
    const auto layer = painting_ ? painting_->activeLayer() : nullptr;
    layerColorBits_ = layer ? layer->colorBitsData() : nullptr;
}

void WDCanvas::oilPatingGetColor(const sys::Notification& notification) {
    if (!painting_) return;
    const auto point = notification.object().pointValue();
    // Notices whose object holds no point are ignored.
    if (!point) return;
    // The notice carries a document point: sampled there, whatever the zoom.
    const auto color = layerColorAtDocumentPoint({point->x, point->y});
    lastOilColor_ = color;
    // Answered before the stamp is drawn: the brush takes this colour now.
    if (color) painting_->oilConfigureColorBrush(*color);
}

gfx::Point WDCanvas::constrainPointToPainting(gfx::Point viewPoint) const {
    if (!painting_) return viewPoint;
    const gfx::Point d = convertPointToDocument(viewPoint);
    const gfx::Size size = painting_->dimensions();
    const float x = std::clamp(float(d.x), 0.5f, float(size.width) - 0.5f);
    const float y = std::clamp(float(d.y), 0.5f, float(size.height) - 0.5f);
    return convertPointFromDocument({x, y});
}

void WDCanvas::displayEyedropperAtPoint(gfx::Point viewPoint) {
    // Only one loupe exists at a time; a second call while one is shown does nothing.
    if (eyedropper_) return;
    // The loupe is a 160-point square with a 20-point border. Its centre is given in the
    // superview's coordinates because it is added there, not to the canvas.
    eyedropper_ = std::make_shared<WDEyedropper>(gfx::Rect{0, 0, 160, 160});
    setSharpCenter(*eyedropper_,
                   convertPointToView(constrainPointToPainting(viewPoint), superview().get()));
    eyedropper_->setBorderWidth(20);
    // With no superview the loupe is still created but not shown. eyedropper_ then blocks later
    // calls until dismissEyedropper.
    if (auto parent = superview()) parent->addSubview(eyedropper_);
}

void WDCanvas::moveEyedropperToPoint(gfx::Point viewPoint) {
    if (!eyedropper_) return;
    eyedropper_->setCenter(
        convertPointToView(constrainPointToPainting(viewPoint), superview().get()));
}

void WDCanvas::dismissEyedropper() {
    // The member is cleared at once, so a new press can open a fresh loupe while this one fades.
    // The lambdas hold their own reference until the loupe is removed.
    const auto loupe = eyedropper_;
    eyedropper_ = nullptr;
    if (!loupe) return;
    // Fades out and shrinks to a tenth of its size over 0.2 seconds, then detaches from its
    // superview.
    ui::View::animate(
        0.2, 0, ui::AnimationCurve::EaseInOut,
        [loupe] {
            loupe->setAlpha(0);
            loupe->setTransform(gfx::AffineTransform::scale(0.1, 0.1));
        },
        [loupe](bool) { loupe->removeFromSuperview(); });
}

bool WDCanvas::longPressTookTouch() const {
    const auto press = longPress_.lock();
    return press && press->state() == ui::GestureState::Began;
}

// Pen tools receive the press as document points. Otherwise, unless an area is active, a loupe
// samples a flattened snapshot of the painting taken at Began.
void WDCanvas::longPress(ui::GestureRecognizer& recognizer) {
    const auto controller = controller_.lock();
    if (!painting_) return;
    // These checks also skip the Ended and Cancelled states.
    if (painting_->touchingTransform() || (controller && controller->inFiltering())) return;
    auto& state = WDActiveState::sharedInstance();
    const gfx::Point v = recognizer.locationInView(this);
    const gfx::Point d = convertPointToDocument(v);
    const auto tool = state.activeTool();
    const bool pen = state.isToolPen();
    const bool area = painting_->activeArea() != nullptr;
    switch (recognizer.state()) {
    case ui::GestureState::Began:
        if (controller) {
            interfaceWasHidden_ = controller->interfaceHidden();
            // Whether the sliders were shown is recorded before hiding, so they can be restored
            // when the press ends.
            slidersWereShown_ = controller->isShowSlider();
            controller->hideInterface();
        }
        if (pen) {
            if (tool) tool->longPressBegin(*this, d);
            return;
        }
        if (area) return;
        // This snapshot is the whole painting at full size, kept until the press ends;
        // pickerColorAtPoint reads it.
        pickerColorBits_ = painting_->imageDataWithSize(painting_->dimensions(), nullptr);
        displayEyedropperAtPoint(v);
        if (eyedropper_) eyedropper_->setColor(pickerColorAtPoint(v));
        return;
    case ui::GestureState::Changed:
        if (pen) {
            if (tool) tool->longPressMove(*this, d);
            return;
        }
        if (area) return;
        moveEyedropperToPoint(v);
        if (eyedropper_) eyedropper_->setColor(pickerColorAtPoint(v));
        return;
    case ui::GestureState::Ended:
    case ui::GestureState::Cancelled:
        if (pen) {
            if (tool) tool->longPressEnd(*this, d);
            return;
        }
        if (!area) {
            // The colour is read first because dismissEyedropper clears eyedropper_.
            const auto color = eyedropper_ ? eyedropper_->color() : nullptr;
            dismissEyedropper();
            // Only a completed press picks the colour; a cancelled one just closes the loupe.
            if (recognizer.state() == ui::GestureState::Ended && controller && color) {
                controller->didSelectColor(color);
            }
            // Frees the snapshot, after which pickerColorAtPoint returns null.
            pickerColorBits_.reset();
        }
        if (controller) {
            controller->showInterfaceAnim(false);
            // Hiding the interface took the brush sliders away; they come
            // back with it.
            if (slidersWereShown_ && !controller->interfaceHidden())
                controller->setIsShowSlider(true);
        }
        slidersWereShown_ = false;
        return;
    default:
        return;
    }
}
