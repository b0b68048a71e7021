// The brush size and opacity sliders: a panel of two upright sliders that
// slides in from the left edge, the size overlay shown while they move, and
// the hit test with which a painting touch near the panel sends it away.

#include "app/PXCanvasViewController.h"

#include "app/PXOverTouchView.h"

#include "base/BundleImage.h"
#include "base/DeviceData.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "canvas/WDBrushSizeOverlay.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "screens/PXSlider.h"

#include <algorithm>
#include <numbers>

namespace {

// The size slider's track mode, and the opacity slider's.
constexpr int kSizeTrackMode = PXSlider::kSizeMode;
constexpr int kAlphaTrackMode = 6;

// Looks the brush up afresh from the shared active state on every call, so each caller sees
// whatever brush is current at that moment. It may return null, and every caller here checks for
// that.
std::shared_ptr<WDBrush> activeBrush() { return WDActiveState::sharedInstance().brush(); }

// Gives both sliders the same look: rounded corners, a soft centred shadow and a thin translucent
// dark border. It sets appearance only and touches no value or range.
void styleSlider(PXSlider& slider) {
    slider.setCornerRadius(4);
    slider.setShadowRadius(2);
    slider.setShadowColour(ui::Colour::grey(1.0 / 3.0));
    slider.setShadowOffset({0, 0});
    slider.setShadowOpacity(0.4);
    slider.setBorderColour(ui::Colour::grey(0.1, 0.3));
    slider.setBorderWidth(1);
}

} // namespace

// A pad always gets {180, 30, 140}. Other devices get {150, 25, x}, where x is 60 when the shorter
// screen side is under 321 points and 90 otherwise. So a 320 by 568 phone gets 60 and a 375 by 667
// phone gets 90.
PXCanvasViewController::SliderMetrics PXCanvasViewController::sliderMetrics() {
    const ui::Screen& screen = ui::Screen::main();
    if (screen.userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad) return {180, 30, 140};
    const gfx::Size s = screen.bounds().size;
    return {150, 25, std::min(s.width, s.height) < 321 ? 60.0 : 90.0};
}

// The shown centre is half the panel's thickness right of the left safe-area inset, so the panel's
// left edge lies on the inset. Thickness is used because the quarter turn makes it the panel's
// on-screen width.
double PXCanvasViewController::shownSliderPanelX(const SliderMetrics& m) {
    return DeviceData::Instance()->safeAreaInsets().left + m.panelThickness() / 2;
}

// The panel's bottom edge sits bottomOffset above the view's bottom. panelLength is used because
// the rotation turns the panel's length upright.
double PXCanvasViewController::sliderPanelCenterY(const SliderMetrics& m) const {
    return view()->bounds().height() - m.panelLength() / 2 - m.bottomOffset;
}

// The first call builds the panel, both sliders and the size overlay. Later calls only re-centre
// the existing panel and overlay for the new size. The overlay starts hidden and shows only while
// a slider is being dragged.
void PXCanvasViewController::initSliders(gfx::Size size) {
    const double W = size.width, H = size.height;
    const SliderMetrics m = sliderMetrics();
    if (brushSliderView) {
        // Later layouts (a window resize) keep the panel where it is meant
        // to be: on the left edge while shown, off it while hidden.
        const double x = isShowSlider_ ? shownSliderPanelX(m) : -10 - m.panelThickness() / 2;
        // When hidden, the panel's centre is 10 points plus half its thickness left of zero, which
        // puts the whole panel off screen.
        brushSliderView->setCenter({x, H - m.panelLength() / 2 - m.bottomOffset});
        if (brushSizeView) brushSizeView->setCenter({W / 2, H / 2});
        return;
    }
    auto root = view();
    // The frame is laid out unrotated, panelLength wide and panelThickness high. Its origin does
    // not matter: the setCenter after the rotation replaces the position.
    brushSliderView = ui::View::create(
        {(std::min(W, H) - m.length) / 2, H - 100, m.panelLength(), m.panelThickness()});
    brushSliderView->setBackgroundColour(ui::Colour::clear());
    brushSliderView->setOpaque(false);
    root->addSubview(brushSliderView);

    // In the unrotated panel both sliders sit 6 points down. The size slider starts at x 6 and the
    // opacity slider starts 3 points past its end, at length + 9.
    makeBrushSliders({6, 6, m.length, m.thickness}, {m.length + 9, 6, m.length, m.thickness});
    brushSliderView->addSubview(brushSizeSlider);
    brushSliderView->addSubview(brushAlphaSlider);

    // Upright on the screen: the size slider above, maxima at the top.
    brushSliderView->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
    // Starts hidden, at the same off-screen position the relayout branch uses for a hidden panel.
    brushSliderView->setCenter(
        {-10 - m.panelThickness() / 2, H - m.panelLength() / 2 - m.bottomOffset});

    // A 160-point square centred on the view. It starts at the size slider's current value.
    brushSizeView =
        std::make_shared<WDBrushSizeOverlay>(gfx::Rect{(W - 160) / 2, (H - 160) / 2, 160, 160});
    brushSizeView->setPreviewImage(bundleImageNamed("brushSizePreview"));
    brushSizeView->setValue(brushSizeSlider->value());
    root->addSubview(brushSizeView);
    setIsShowBrushSize(false);
}

// Creates both sliders afresh on each call. A caller that already shows sliders must first detach
// the old ones, as addBarSliders does. Each new slider gets the shared style, a reversed
// direction, its own track mode and the current paint colour.
void PXCanvasViewController::makeBrushSliders(const gfx::Rect& sizeFrame,
                                              const gfx::Rect& alphaFrame) {
    brushSizeSlider = PXSlider::create(sizeFrame);
    brushAlphaSlider = PXSlider::create(alphaFrame);
    const auto paintColor = WDActiveState::sharedInstance().paintColor();
    for (const auto& slider : {brushSizeSlider, brushAlphaSlider}) {
        styleSlider(*slider);
        slider->setReversed(true);
        slider->setMode(slider == brushSizeSlider ? kSizeTrackMode : kAlphaTrackMode);
        slider->setColor(paintColor);
    }

    // The change handlers fire on touch down and on every drag, inside or outside the slider. The
    // end handlers fire on either kind of touch up, and that is where the brush settings are
    // remembered.
    constexpr unsigned kTracking = ui::ControlEventTouchDown | ui::ControlEventTouchDragInside |
                                   ui::ControlEventTouchDragOutside;
    constexpr unsigned kEnded = ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside;
    // The callbacks hold the controller weakly, so sliders owned by the controller do not keep it
    // alive. Once the controller is gone, a touch on a slider does nothing.
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // action turns a member handler into a target callback. The static_cast relies on the sender
    // being a PXSlider, and these targets are only ever added to PXSlider objects.
    auto action = [weak](void (PXCanvasViewController::*handler)(PXSlider&)) {
        return [weak, handler](ui::Control& sender, const ui::Event*) {
            if (auto self = weak.lock()) ((*self).*handler)(static_cast<PXSlider&>(sender));
        };
    };
    brushSizeSlider->addTarget(
        "brushSizeChanged:", action(&PXCanvasViewController::brushSizeChanged), kTracking);
    brushSizeSlider->addTarget(
        "brushSizeChangeEnded:", action(&PXCanvasViewController::brushSizeChangeEnded), kEnded);
    brushAlphaSlider->addTarget(
        "brushAlphaChanged:", action(&PXCanvasViewController::brushAlphaChanged), kTracking);
    brushAlphaSlider->addTarget(
        "brushAlphaChangeEnded:", action(&PXCanvasViewController::brushAlphaChangeEnded), kEnded);
}

// Puts the two sliders into the bottom bar, one above the other. Both start 20 points right of
// wellX + b and end 20 points short of the bar's right end. Each is (barHeight - 28) / 2 tall with
// 6 points between them, so barHeight 100 gives two sliders 36 high at y 16 and y 58.
void PXCanvasViewController::addBarSliders(double wellX, double b, double barWidth,
                                           double barHeight) {
    // Without a bar nothing changes, and any existing sliders stay where they are.
    if (!btmView) return;
    const double x = wellX + b + 20;
    const double width = barWidth - (wellX + b + 40);
    const double height = (barHeight - 28) / 2;
    // The old sliders are detached before makeBrushSliders replaces the members. Otherwise they
    // would stay visible in their former parent.
    for (const auto& old : {brushSizeSlider, brushAlphaSlider})
        if (old) old->removeFromSuperview();
    makeBrushSliders({x, 16, width, height}, {x, 16 + height + 6, width, height});
    btmView->addSubview(brushSizeSlider);
    btmView->addSubview(brushAlphaSlider);
}

void PXCanvasViewController::setIsShowSlider(bool show) {
    // The wanted state is recorded even when no panel exists yet, so a later initSliders places
    // the panel by it.
    isShowSlider_ = show;
    // No tool bar of this screen builds a slider button, so there is no
    // selected state to keep in step.
    if (!brushSliderView) return;
    const SliderMetrics m = sliderMetrics();
    // Hidden here means 2 points plus half the thickness left of zero. That is closer to the edge
    // than the -10 used at layout, but both positions leave the panel off screen.
    const double x = show ? shownSliderPanelX(m) : -2 - m.panelThickness() / 2;
    const gfx::Point target{x, sliderPanelCenterY(m)};
    // The panel pointer and the target are copied into the animation block, so the block does not
    // depend on this call's locals.
    auto panel = brushSliderView;
    ui::View::animate(0.2, 0, ui::AnimationCurve::EaseInOut,
                      [panel, target] { panel->setCenter(target); });
}

void PXCanvasViewController::setIsShowBrushSize(bool show) {
    isShowBrushSize = show;
    if (brushSizeView) brushSizeView->setHidden(!show);
}

// Dragging ---------------------------------------------------------------------

void PXCanvasViewController::brushSizeChanged(PXSlider& slider) {
    // The overlay is shown on every change; the end handler hides it again.
    setIsShowBrushSize(true);
    const float value = slider.value();
    if (brushSizeView) brushSizeView->setValue(value);
    // The brush is fetched anew for each write: the first may replace it.
    if (auto brush = activeBrush(); brush && brush->weight()) brush->weight()->setValue(value);
    // The size property also gets the slider value, as the weight did, in each case only when the
    // brush has that property.
    if (auto brush = activeBrush(); brush && brush->sizeProperty())
        brush->sizeProperty()->setValue(value);
}

void PXCanvasViewController::brushSizeChangeEnded(PXSlider& /*slider*/) {
    setIsShowBrushSize(false);
    // The size the brush was left at comes back at the next start.
    WDActiveState::sharedInstance().rememberBrushSettings(activeBrush());
}

// The opacity slider also brings up the overlay. It re-reads the size slider's value, so the
// preview keeps the current size while its alpha follows this slider.
void PXCanvasViewController::brushAlphaChanged(PXSlider& slider) {
    setIsShowBrushSize(true);
    const float value = slider.value();
    if (brushSizeView) {
        if (brushSizeSlider) brushSizeView->setValue(brushSizeSlider->value());
        if (const auto& preview = brushSizeView->preview()) preview->setAlpha(value);
    }
    if (auto brush = activeBrush(); brush && brush->alphaProperty())
        brush->alphaProperty()->setValue(value);
}

void PXCanvasViewController::brushAlphaChangeEnded(PXSlider& /*slider*/) {
    setIsShowBrushSize(false);
    WDActiveState::sharedInstance().rememberBrushSettings(activeBrush());
}

// Loading values ------------------------------------------------------------------

void PXCanvasViewController::updateBrushSliders() {
    // Reads the slider values back from the active brush and leaves the ranges as they are. The
    // size slider always reads from the weight here, never from the size property that
    // loadSliderRanges may use. Without a brush nothing changes.
    auto brush = activeBrush();
    if (!brush) return;
    if (brushSizeSlider && brush->weight()) brushSizeSlider->setValue(brush->weight()->value());
    if (brushAlphaSlider && brush->alphaProperty())
        brushAlphaSlider->setValue(brush->alphaProperty()->value());
}

// Sets each slider's range and value from the brush. A slider whose property is missing is left
// untouched.
void PXCanvasViewController::loadSliderRanges(const WDBrush& brush) {
    if (brushSizeSlider && brush.sizeProperty()) {
        const WDProperty& size = *brush.sizeProperty();
        brushSizeSlider->setMaximumValue(size.maximumValue());
        brushSizeSlider->setMinimumValue(size.minimumValue());
        // A wet brush, or a brush with no weight, shows its size property. Any other brush shows
        // its weight, inside the size property's range.
        const auto& source =
            brush.isWetBrush() || !brush.weight() ? brush.sizeProperty() : brush.weight();
        brushSizeSlider->setValue(source->value());
    }
    if (brushAlphaSlider && brush.alphaProperty()) {
        const WDProperty& alpha = *brush.alphaProperty();
        brushAlphaSlider->setMaximumValue(alpha.maximumValue());
        brushAlphaSlider->setMinimumValue(alpha.minimumValue());
        brushAlphaSlider->setValue(alpha.value());
    }
}

void PXCanvasViewController::setSlidersColor(const std::shared_ptr<WDColor>& color) {
    if (brushSizeSlider) brushSizeSlider->setColor(color);
    if (brushAlphaSlider) {
        brushAlphaSlider->setColor(color);
        // After recolouring, the opacity slider's value is reloaded from the active brush's alpha
        // property, if there is one.
        if (auto brush = activeBrush(); brush && brush->alphaProperty())
            brushAlphaSlider->setValue(brush->alphaProperty()->value());
    }
}

// Toggles ---------------------------------------------------------------------------

void PXCanvasViewController::clickInterfaceBtn() { setIsShowSlider(!isShowSlider_); }

void PXCanvasViewController::clickSliderBtn() {
    // Without a slider button its selected state reads as off: the panel shows.
    setIsShowSlider(true);
    if (auto brush = activeBrush()) loadSliderRanges(*brush);
}

// Acts once per long press, when it begins, and ignores the press's later state changes.
void PXCanvasViewController::longPressInterfaceBtn(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureState::Began) longDelay();
}

void PXCanvasViewController::tapDelay() { setIsShowSlider(!isShowSlider_); }

// Toggles the whole interface. If it is hidden, it is shown together with the slider panel;
// otherwise both are hidden. The colour well's tag records the outcome: 1 after hiding, 0 after
// showing.
void PXCanvasViewController::longDelay() {
    const bool hidden = interfaceHidden();
    int64_t tag = 0;
    if (hidden) {
        showAnim();
    } else {
        hideAnim(false);
        tag = 1;
    }
    setIsShowSlider(hidden);
    if (colorBtn) colorBtn->setTag(tag);
}

// Hit tests for the canvas -------------------------------------------------------

void PXCanvasViewController::sliderShouldHideWithPoint(gfx::Point point) {
    // Only acts while the panel is shown.
    if (!isShowSlider_ || !brushSliderView) return;
    const SliderMetrics m = sliderMetrics();
    const double centerY = brushSliderView->center().y;
    // The band runs along the left edge: x under 2.5 panel thicknesses, and y within the panel's
    // upright extent plus 10 points above and below. For example, a panel 40 thick and 200 long
    // centred at y 500 catches x < 100 and 390 < y < 610.
    const bool inBand = point.x < 2.5 * m.panelThickness() &&
                        point.y > centerY - m.panelLength() / 2 - 10 &&
                        point.y < centerY + m.panelLength() / 2 + 10;
    if (inBand) setIsShowSlider(false);
}
