/*
 * A text box the person moves with one finger and scales and turns with two fingers, or with an
 * optional corner handle that works around its centre. Every box shares one static record of the
 * two-finger gesture in progress, which gestureScale, gestureRotation and isTwoFingers read. When
 * WxStickerHandlerState turns handles on, attach adds delete and paste buttons and the scale
 * handle, and their taps reach the delegate as textDidDeleted and textDidAcceptWithImage. Each
 * finished gesture folds its ratio into viewScale_ and its turn into rotationAngle_, and the
 * label's font size is computed from kBaseFontSize times those ratios; setText and setFrame
 * restart the totals. Boxes come from create, since attach needs the box owned by a shared
 * pointer.
 */
#include "screens/PXTextView.h"

#include "screens/WxStickerHandlerState.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Text.h"
#include "platform/sys/Localized.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The two-finger gesture in progress, shared by every box (one at a time).
struct TwoFingerGesture {
    // The ratio of the finger distance to the distance at the start, capped by limitedRatio.
    double scale = 1;
    // The turn in radians since the two fingers went down, offset by 2π.
    double rotation = 0;
    // True from startTwoFingers until commitTwoFingers.
    bool active = false;
};
TwoFingerGesture& twoFingers() {
    // A function-local static, built on first use and shared by all boxes.
    static TwoFingerGesture gesture;
    return gesture;
}

// Keeps the box's own drag off the touches that begin on the corner handle,
// which has a drag of its own.
class BoxDragFilter : public ui::GestureRecognizerDelegate {
public:
    explicit BoxDragFilter(std::weak_ptr<ui::View> handle) : handle_(std::move(handle)) {}
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&,
                                             const ui::Touch& touch) override {
        auto handle = handle_.lock();
        auto view = touch.view();
        // The box's drag receives the touch when the handle is gone, when the touch has no view,
        // or when its view lies outside the handle.
        return !handle || !view || !view->isDescendantOfView(handle.get());
    }

private:
    std::weak_ptr<ui::View> handle_;
};

gfx::Point midpoint(gfx::Point a, gfx::Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

} // namespace

double PXTextView::gestureScale() { return twoFingers().scale; }
double PXTextView::gestureRotation() { return twoFingers().rotation; }
bool PXTextView::isTwoFingers() { return twoFingers().active; }

PXTextView::PXTextView(const gfx::Rect& frame) : ui::View(frame) {
    // The placeholder sets the first size. The frame passed in only gives the centre, around which
    // a box of the text's size plus kMargin is placed.
    const std::string placeholder = sys::localized("Click Input Text");
    const gfx::Font font = gfx::Font::systemFont(kBaseFontSize);
    const gfx::Size text = gfx::measureText(placeholder, font);
    const gfx::Point c = frame.center();
    const double w = text.width + kMargin, h = text.height + kMargin;
    // Calls the base setFrame; attach sets viewScale_ and rotationAngle_ afterwards.
    ui::View::setFrame({c.x - w / 2, c.y - h / 2, w, h});
    setBackgroundColour(ui::Colour::clear());
    setOpaque(false);

    label_ = std::make_shared<ui::Label>(bounds());
    label_->setBackgroundColour(ui::Colour::clear());
    // Zero lines lets the label wrap onto as many lines as the box gives room for.
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label_->setTextColour(ui::Colour::black());
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setFont(font);
    label_->setText(placeholder);
}

std::shared_ptr<PXTextView> PXTextView::create(const gfx::Rect& frame) {
    auto box = std::make_shared<PXTextView>(frame);
    // attach uses shared_from_this, which works only after make_shared has returned, so the
    // constructor cannot call it.
    box->attach();
    return box;
}

void PXTextView::attach() {
    addSubview(label_);
    const std::weak_ptr<PXTextView> weak = std::static_pointer_cast<PXTextView>(shared_from_this());
    // The recognizers hold only a weak pointer, so the box they belong to is not kept alive by
    // them. A callback that arrives after the box is gone does nothing.
    auto pan = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto box = weak.lock()) box->moveRotateScale(r);
    });
    // Two touches are allowed so that the same recognizer serves both the drag and the two-finger
    // scale and turn.
    pan->setMaximumNumberOfTouches(2);
    addGestureRecognizer(pan);

    const auto state = WxStickerHandlerState::shareInstance();
    // Without handles, neither the buttons nor the filter exist and handlerSize_ is not set, which
    // layoutSubviews checks.
    if (state->useHandler()) {
        handlerSize_ = state->handlerSize();
        const double hw = handlerSize_.width, hh = handlerSize_.height;
        const double W = bounds().width(), H = bounds().height();
        auto iconOf = [](const std::shared_ptr<WxStickerHandler>& handler) {
            return handler ? handler->icon() : nullptr;
        };
        deleteBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // Each handle is centred on a corner: delete on (2, 2), paste on (W, 2), and scale on (W −
        // 2, H − 2). Half of each therefore lies outside the bounds, which pointInside accounts
        // for.
        deleteBtn_->setFrame({2 - hw / 2, 2 - hh / 2, hw, hh});
        // A missing handler leaves that handle without an image.
        deleteBtn_->setImage(iconOf(state->deleteHandler()), ui::ControlStateNormal);
        deleteBtn_->addTarget(
            "clickDeleteBtn:",
            [weak](ui::Control&, const ui::Event*) {
                if (auto box = weak.lock()) box->clickDeleteBtn();
            },
            ui::ControlEventTouchUpInside);
        addSubview(deleteBtn_);

        pasteBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        pasteBtn_->setFrame({W - hw / 2, 2 - hh / 2, hw, hh});
        pasteBtn_->setImage(iconOf(state->pasteHandler()), ui::ControlStateNormal);
        pasteBtn_->addTarget(
            "clickPasteBtn:",
            [weak](ui::Control&, const ui::Event*) {
                if (auto box = weak.lock()) box->clickPasteBtn();
            },
            ui::ControlEventTouchUpInside);
        addSubview(pasteBtn_);

        scaleView_ =
            std::make_shared<ui::ImageView>(gfx::Rect{W - hw / 2 - 2, H - hh / 2 - 2, hw, hh});
        scaleView_->setImage(iconOf(state->scaleHandler()));
        scaleView_->setUserInteractionEnabled(true);
        scaleView_->addGestureRecognizer(
            std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& r) {
                if (auto box = weak.lock()) box->scaleRotateByHandle(r);
            }));
        addSubview(scaleView_);
        // The filter lives as long as the box's drag.
        auto filter = std::make_shared<BoxDragFilter>(scaleView_);
        // Keeps the box's own drag from also moving the box while the scale handle is being
        // dragged.
        pan->setDelegate(filter);
        dragFilter_ = filter;
    }
    // The baseline the gestures turn from, with the scale total starting at 1 and the turn total
    // at 0.
    startTransform_ = transform();
    viewScale_ = 1;
    rotationAngle_ = 0;
}

gfx::Font PXTextView::labelFont(double size) const {
    return fontName_ ? gfx::Font::named(*fontName_, size) : gfx::Font::systemFont(size);
}

void PXTextView::setShowBorder(bool show) {
    showBorder_ = show;
    setNeedsDisplay();
}

void PXTextView::setFontName(std::optional<std::string> name) {
    fontName_ = std::move(name);
    label_->setFont(labelFont(fontSize_));
    // Another font takes other room: a box kept at the old size would wrap
    // the text again and cut it at its lower edge.
    fitToText();
}

gfx::Size PXTextView::textRoom() const {
    // The wrap limits grow with the font. At twice kBaseFontSize on a 400-point screen, text wider
    // than 680 points wraps at 640.
    const double scale = fontSize_ / kBaseFontSize;
    const gfx::Font font = labelFont(fontSize_);
    const std::string& text = label_->text();
    gfx::Size size = gfx::measureText(text, font);
    const double screenWidth = ui::Screen::main().bounds().width();
    if (size.width > (screenWidth - 60) * scale)
        size = gfx::measureTextInWidth(text, font, 0.8 * screenWidth * scale);
    // Rounded up to whole points.
    return {std::ceil(size.width + kMargin * scale), std::ceil(size.height + kMargin * scale)};
}

void PXTextView::fitToText() {
    // An empty label keeps the current size.
    if (label_->text().empty()) return;
    const gfx::Size room = textRoom();
    const gfx::Point c = center();
    setBounds({{0, 0}, room});
    // The box grows or shrinks around its centre, not its origin.
    setCenter(c);
    label_->setFrame({{0, 0}, room});
    setNeedsDisplay();
}

void PXTextView::setFontColor(std::optional<ui::Colour> colour) {
    fontColor_ = colour;
    // No colour means black, the constructor's colour.
    label_->setTextColour(colour.value_or(ui::Colour::black()));
}

void PXTextView::setFrame(const gfx::Rect& frame) {
    // Any frame set by code restarts the scale and turn totals, so the next gesture starts from
    // scale 1 and no turn.
    viewScale_ = 1;
    rotationAngle_ = 0;
    ui::View::setFrame(frame);
}

void PXTextView::setText(const std::string& text) {
    // Empty text clears the label but keeps the box's size, font size and transform.
    if (text.empty()) {
        label_->setText("");
        return;
    }
    // New text returns to the base font size, so an earlier scale no longer applies to it.
    fontSize_ = kBaseFontSize;
    const gfx::Font font = labelFont(kBaseFontSize);
    gfx::Size size = gfx::measureText(text, font);
    const double screenWidth = ui::Screen::main().bounds().width();
    // The same wrap rule as textRoom at scale 1, without rounding up.
    if (size.width > screenWidth - 60)
        size = gfx::measureTextInWidth(text, font, 0.8 * screenWidth);
    label_->setText(text);
    label_->setFont(font);

    const gfx::Point c = center();
    // The turn is removed before the frame is set, so the frame describes the upright box. The
    // centre read just before keeps the box in place.
    setTransform(gfx::AffineTransform::identity());
    const double w = size.width + kMargin, h = size.height + kMargin;
    setFrame({c.x - w / 2, c.y - h / 2, w, h});
    label_->setFrame({0, 0, w, h});
}

void PXTextView::hideTools() {
    // Null checks cover boxes built without handles.
    if (deleteBtn_) deleteBtn_->setHidden(true);
    if (scaleView_) scaleView_->setHidden(true);
    setShowBorder(false);
}

void PXTextView::showTools() {
    if (deleteBtn_) deleteBtn_->setHidden(false);
    if (scaleView_) scaleView_->setHidden(false);
    setShowBorder(true);
}

gfx::Rect PXTextView::textFrame() const {
    const gfx::Size size = label_->bounds().size;
    const gfx::Point c = center();
    // The label's size centred on the box's centre, in the parent's coordinates and without the
    // turn.
    return {c.x - size.width / 2, c.y - size.height / 2, size.width, size.height};
}

gfx::ImagePtr PXTextView::textImage() const {
    const gfx::Rect b = label_->bounds();
    // An empty label yields no image rather than a zero-size context.
    if (b.isEmpty()) return nullptr;
    // Rendered at the screen's scale, so the image has as many pixels as the label shows.
    auto context = gfx::Context::imageContext(b.size, float(ui::Screen::main().scale()));
    label_->drawRect(*context, b);
    return context->makeImage();
}

void PXTextView::clickPasteBtn() {
    // A short flash; the delegate is told at once.
    ui::View::animate(
        kFlashDuration, 0, ui::AnimationCurve::EaseInOut, [this] { setAlpha(0.1); },
        [weak = weak_from_this()](bool) {
            // The flash ends by restoring full alpha, but only if the box still exists.
            if (auto box = weak.lock()) box->setAlpha(1);
        });
    // The delegate gets the rendered text, its upright frame and its angle at once, while the
    // flash is still running.
    if (auto d = delegate()) d->textDidAcceptWithImage(textImage(), textFrame(), textAngle());
}

void PXTextView::clickDeleteBtn() {
    // The box does not remove itself; the delegate decides what deletion means.
    if (auto d = delegate()) d->textDidDeleted();
}

void PXTextView::layoutSubviews() {
    // A box without handles has nothing to move.
    if (handlerSize_.width <= 0 && handlerSize_.height <= 0) return;
    const double hw = handlerSize_.width, hh = handlerSize_.height;
    const double W = bounds().width(), H = bounds().height();
    // The paste and scale handles follow the right and lower edges after a resize. The delete
    // button's corner does not depend on the size.
    if (pasteBtn_) pasteBtn_->setFrame({W - hw / 2, 2 - hh / 2, hw, hh});
    if (scaleView_) scaleView_->setFrame({W - hw / 2 - 2, H - hh / 2 - 2, hw, hh});
}

bool PXTextView::pointInside(gfx::Point point, const ui::Event* event) const {
    // The handles stand half outside the bounds and still take touches.
    for (const auto& sub : subviews()) {
        if (sub->isHidden()) continue;
        // Each visible subview is tested in its own coordinates. A transform that cannot be
        // inverted skips that subview.
        const auto inverse = sub->transformToSuperview().inverted();
        if (inverse && sub->pointInside(inverse->apply(point), event)) return true;
    }
    // Otherwise the box's own bounds decide.
    return ui::View::pointInside(point, event);
}

void PXTextView::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    // Draws nothing unless showTools or setShowBorder turned the border on.
    if (!showBorder_) return;
    context.setLineWidth(1);
    // Dashes of 6 points with gaps of 2. The rect is inset 1 point so the 1-point line lies wholly
    // inside it.
    context.setLineDash(0, {6, 2});
    context.setStrokeColor(ui::Colour::grey(0.1, 0.6));
    context.strokeRect(rect.insetBy(1, 1));
}

// ---- Gestures ----------------------------------------------------------------

gfx::Point PXTextView::clampedToSuperview(gfx::Point p) const {
    auto parent = superview();
    // A box with no parent is not held in.
    if (!parent) return p;
    const gfx::Size s = parent->bounds().size;
    // The max with 0 keeps the upper limit no lower than the lower one, which std::clamp requires.
    return {std::clamp(p.x, 0.0, std::max(0.0, s.width)),
            std::clamp(p.y, 0.0, std::max(0.0, s.height))};
}

float PXTextView::limitedRatio(float ratio) const {
    const double scale = ui::Screen::main().scale();
    // The longest side of the box at the gesture's start, in pixels.
    const double side = std::max(startBound_.width(), startBound_.height()) * scale;
    if (side <= 0) return ratio;
    // Caps the scale so that this side times the ratio stays within kMaxImageSide pixels: for a
    // 100-point side on a 2× screen, the cap is kMaxImageSide / 200. A zero-size start cannot be
    // capped, so the ratio passes through.
    return std::min(ratio, float(kMaxImageSide / side));
}

void PXTextView::resizeLabel(const gfx::Rect& frame, double fontSize) {
    // Stored so that textRoom and fitToText later measure at the font the gesture left.
    fontSize_ = fontSize;
    label_->setFrame(frame);
    label_->setFont(labelFont(fontSize_));
}

void PXTextView::startTwoFingers(ui::GestureRecognizer& recognizer) {
    const ui::View* parent = superview().get();
    // Both touches are read in the parent's coordinates, the same space as center().
    const gfx::Point p1 = recognizer.locationOfTouchInView(0, parent);
    const gfx::Point p2 = recognizer.locationOfTouchInView(1, parent);
    beginPoint_ = p1;
    beginPoint2_ = p2;
    beginCenter_ = midpoint(p1, p2);
    startTransform_ = transform();
    startDistance_ = float(p1.distanceTo(p2));
    startBound_ = bounds();
    // atan2 is given (dx, dy), so angles are measured from the y axis. stepTwoFingers measures the
    // same way, so only their difference matters.
    beginAngle_ = std::atan2(p2.x - p1.x, p2.y - p1.y);
    // Resets the shared record to no scale and no turn, and marks two fingers as active for every
    // box.
    twoFingers() = {1, 0, true};
}

void PXTextView::stepTwoFingers(ui::GestureRecognizer& recognizer) {
    // Fingers that went down together give nothing to measure against.
    if (startDistance_ <= 0) return;
    const ui::View* parent = superview().get();
    const gfx::Point p1 = recognizer.locationOfTouchInView(0, parent);
    const gfx::Point p2 = recognizer.locationOfTouchInView(1, parent);
    const float ratio = limitedRatio(float(p1.distanceTo(p2)) / startDistance_);
    const double angle = std::atan2(p2.x - p1.x, p2.y - p1.y);
    // The difference between the start and current angles lies between −2π and 2π, so adding 2π
    // keeps it non-negative without changing the rotation it gives.
    twoFingers().rotation = float(beginAngle_ - angle + kTwoPi);
    twoFingers().scale = ratio;

    // Sizes come from the start bounds, not the last step, so each step applies the whole ratio
    // once: fingers 100 points apart that spread to 150 give 1.5 times the start size.
    const gfx::Size size{float(startBound_.width() * ratio), float(startBound_.height() * ratio)};
    setBounds({startBound_.origin, size});
    // The box follows the fingers' midpoint, kept inside the parent.
    setCenter(clampedToSuperview(midpoint(p1, p2)));
    setTransform(startTransform_.rotated(twoFingers().rotation));
    // In the same example, the font size becomes 1.5 × viewScale_ × kBaseFontSize, so the text
    // scales with the box.
    resizeLabel({{0, 0}, size}, ratio * (viewScale_ * float(kBaseFontSize)));
}

void PXTextView::commitTwoFingers(ui::GestureRecognizer& recognizer) {
    // The drag restarts from here, so a finger left on the screen moves the box on without a jump.
    beginCenter_ = center();
    beginPoint_ = recognizer.locationInView(superview().get());
    // The gesture's scale and turn join the box's totals before the shared record is cleared.
    viewScale_ = float(twoFingers().scale) * viewScale_;
    rotationAngle_ = float(twoFingers().rotation) + rotationAngle_;
    twoFingers() = {};
}

void PXTextView::moveRotateScale(ui::GestureRecognizer& recognizer) {
    const ui::GestureState state = recognizer.state();
    const size_t touches = recognizer.numberOfTouches();
    auto parent = superview();
    if (state == ui::GestureState::Began) {
        // The touched box rises above its siblings.
        if (parent) parent->bringSubviewToFront(shared_from_this());
        if (touches >= 2) return startTwoFingers(recognizer);
        // A one-finger start clears any two-finger record left by this box or another.
        twoFingers().active = false;
        beginCenter_ = center();
        beginPoint_ = recognizer.locationInView(parent.get());
        return;
    }
    if (state == ui::GestureState::Changed) {
        if (touches >= 2) {
            // A second finger added during a drag starts the two-finger gesture from that moment.
            if (!twoFingers().active) return startTwoFingers(recognizer);
            return stepTwoFingers(recognizer);
        }
        // When one of two fingers lifts, the totals are committed and the drag continues from the
        // remaining touch.
        if (twoFingers().active) commitTwoFingers(recognizer);
        const gfx::Point p = recognizer.locationInView(parent.get());
        setCenter(clampedToSuperview(beginCenter_ + (p - beginPoint_)));
        return;
    }
    // Ended, cancelled or failed.
    if (twoFingers().active) commitTwoFingers(recognizer);
}

std::optional<PXTextView::HandleStep> PXTextView::handleStep(gfx::Point p) const {
    // Vectors from the box's centre to where the handle drag began and to where it is now.
    const gfx::Point a = beginPoint_ - beginCenter_;
    const gfx::Point b = p - beginCenter_;
    const double lengths = a.length() * b.length();
    // A touch at the centre, or a start there, defines no turn or scale.
    if (startDistance_ <= 0 || lengths <= 0) return std::nullopt;
    // The scale is the handle's current distance from the centre over its distance at the start.
    const float ratio = limitedRatio(float(beginCenter_.distanceTo(p)) / startDistance_);
    // Clamped because rounding can push the quotient just outside the domain of acos, which would
    // give NaN.
    const float cosine = std::clamp(float((a.x * b.x + a.y * b.y) / lengths), -1.0f, 1.0f);
    float angle = float(std::acos(cosine));
    // acos alone gives 0 to π, and a negative cross product marks the other direction, so angles
    // run from 0 to 2π. For a = (10, 0) and b = (0, −10), acos gives π/2 and the result is 3π/2.
    if (float(a.x * b.y - b.x * a.y) < 0) angle = float(kTwoPi - angle);
    return HandleStep{ratio, angle};
}

void PXTextView::scaleRotateByHandle(ui::GestureRecognizer& recognizer) {
    const gfx::Point p = recognizer.locationInView(superview().get());
    const ui::GestureState state = recognizer.state();
    if (state == ui::GestureState::Began) {
        beginCenter_ = center();
        beginPoint_ = p;
        startTransform_ = transform();
        // Every later ratio divides by this distance from the centre to the first touch.
        startDistance_ = float(beginCenter_.distanceTo(beginPoint_));
        startBound_ = bounds();
        return;
    }
    const auto step = handleStep(p);
    // A touch at the centre is ignored, leaving the box as the last step set it.
    if (!step) return;
    // The turn is applied to the start transform at every step and at the end.
    setTransform(startTransform_.rotated(step->angle));
    if (state == ui::GestureState::Changed) {
        const gfx::Size size{float(startBound_.width() * step->ratio),
                             float(startBound_.height() * step->ratio)};
        setBounds({startBound_.origin, size});
        // The centre stays fixed, so the box scales around it.
        setCenter(beginCenter_);
        setNeedsDisplay();
        resizeLabel({{0, 0}, size}, step->ratio * (viewScale_ * float(kBaseFontSize)));
        return;
    }
    // Ended, cancelled or failed: the scale and turn become the box's own.
    const gfx::Rect scaled{startBound_.minX() * step->ratio, startBound_.minY() * step->ratio,
                           startBound_.width() * step->ratio, startBound_.height() * step->ratio};
    // At the end the origin is scaled as well, and the font size comes from the new viewScale_
    // total: 1.5 after a ratio of 1.5 starting from 1.
    setBounds(scaled);
    setCenter(beginCenter_);
    // The ratio and turn join the box's totals, so the next gesture multiplies and adds on top of
    // them.
    viewScale_ = step->ratio * viewScale_;
    rotationAngle_ = rotationAngle_ + step->angle;
    resizeLabel(scaled, viewScale_ * kBaseFontSize);
}
