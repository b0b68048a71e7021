/*
 * Builds the overlay for editing a gradient: a colour strip and a framed control for the two end
 * points, laid out for the painting's aspect, plus Cancel and Done buttons and a mask that carries
 * a colour picker or an opacity slider while a stop is edited. The overlay is the control delegate
 * of both, and each update renders the gradient into the painting's active framebuffer and posts a
 * stroke notification; Done commits that stroke to the active layer. create() has to be used
 * because build() needs shared_from_this().
 */
#include "screens/PXGradientBackground.h"

#include "base/DeviceData.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "effects/GPUImageRenderFramebuffer.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "geometry/WDPath.h"
#include "platform/sys/Localized.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "screens/PIcon.h"
#include "screens/PXColorPicker.h"
#include "screens/PXGradientColorControl.h"
#include "screens/PXGradientControl.h"
#include "screens/PXGradientControlButton.h"
#include "screens/UIColorGradientView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Room between the strip and the frame, and around the strip when stacked.
constexpr double kStripGap = 20;
constexpr double kStackedGap = 50;
// The frame is the painting's place grown by this on every side.
constexpr double kFrameMargin = PXGradientControl::kInset;
// The painting's place fits a square this much smaller than the overlay's
// shorter side.
constexpr double kSideMargin = 100;

std::shared_ptr<ui::Button> makeButton(const gfx::Rect& frame, const char* title,
                                       const ui::Colour& background) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setCornerRadius(PXGradientBackground::kButtonCornerRadius);
    button->setBackgroundColour(background);
    button->setTitle(sys::localized(title), ui::ControlStateNormal);
    return button;
}

} // namespace

// Breadth is the strip's thin side and length its long one; layoutForAspect lays the strip upright
// or flat from these.
PXGradientBackground::StripSize PXGradientBackground::stripSize() {
    const ui::Screen& screen = ui::Screen::main();
    if (screen.userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad) return {160, 280};
    const gfx::Rect b = screen.bounds();
    if (std::min(b.width(), b.height()) < 321) return {100, 220};
    return {130, 250};
}

PXGradientBackground::PXGradientBackground(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColour(ui::Colour::clear());
    setOpaque(false);
    setUserInteractionEnabled(true);
}

std::shared_ptr<PXGradientBackground> PXGradientBackground::create(const gfx::Rect& frame) {
    auto overlay = std::make_shared<PXGradientBackground>(frame);
    overlay->build();
    return overlay;
}

std::shared_ptr<PXGradientBackground> PXGradientBackground::self() {
    return std::static_pointer_cast<PXGradientBackground>(shared_from_this());
}

void PXGradientBackground::build() {
    // Every button target and the tap gesture capture this weak pointer, so the overlay's own
    // controls never keep it alive.
    const auto weak = std::weak_ptr<PXGradientBackground>(self());
    const StripSize strip = stripSize();

    gradientControlTool_ = PXGradientColorControl::create({0, 0, strip.breadth, strip.length});
    gradientControlTool_->setControlDelegate(std::weak_ptr<ControlDelegate>(self()));
    addSubview(gradientControlTool_);
    // The end-point control starts at its margins only; layoutForAspect at the end of build()
    // gives the strip and control their real frames.
    gradientControl_ = PXGradientControl::create({0, 0, 2 * kFrameMargin, 2 * kFrameMargin});
    gradientControl_->setDelegate(std::weak_ptr<ControlDelegate>(self()));
    addSubview(gradientControl_);

    const gfx::EdgeInsets safe = DeviceData::Instance()->safeAreaInsets();
    // X positions are worked out against the screen and then shifted by frame().minX(), keeping
    // the buttons 15 points from the left safe edge and 80 from the right one even when the
    // overlay is offset.
    const double y = bounds().height() - safe.bottom - 45;
    cancelButton_ = makeButton({safe.left + 15 - frame().minX(), y, kButtonWidth, kButtonHeight},
                               "Cancel", kCancelColour);
    cancelButton_->addTarget(
        "clickCancelBtn:",
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) self->clickCancelBtn();
        },
        ui::ControlEventTouchUpInside);
    addSubview(cancelButton_);
    const double screenWidth = ui::Screen::main().bounds().width();
    doneButton_ =
        makeButton({screenWidth - 80 - safe.right - frame().minX(), y, kButtonWidth, kButtonHeight},
                   "Done", kDoneColour);
    doneButton_->addTarget(
        "clickDoneBtn:",
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) self->clickDoneBtn();
        },
        ui::ControlEventTouchUpInside);
    addSubview(doneButton_);

    // Last, so that it covers everything while a stop is edited.
    gradientAdjustMaskView_ = ui::View::create(bounds());
    gradientAdjustMaskView_->setBackgroundColour(kMaskColour);
    gradientAdjustMaskView_->setHidden(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->tapPickerMaskView();
    });
    tap->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self()));
    gradientAdjustMaskView_->addGestureRecognizer(tap);
    addSubview(gradientAdjustMaskView_);

    gradientColorPicker_ = PXColorPicker::create({0, 0, kPickerSide, kPickerSide});
    // The picker reports straight to the strip, not to the overlay, and the slider's action calls
    // the strip through a weak pointer.
    gradientColorPicker_->setDelegate(std::weak_ptr<PXColorPickerDelegate>(gradientControlTool_));
    gradientAdjustMaskView_->addSubview(gradientColorPicker_);
    opacitySlider_ = std::make_shared<ui::Slider>(gfx::Rect{0, 0, strip.length, kSliderThickness});
    opacitySlider_->setMinimumValue(0);
    opacitySlider_->setMaximumValue(1);
    const std::weak_ptr<PXGradientColorControl> editor = gradientControlTool_;
    opacitySlider_->addTarget(
        "sliderOnChanged:",
        [editor](ui::Control& sender, const ui::Event*) {
            if (auto strip = editor.lock())
                strip->sliderOnChanged(static_cast<const ui::Slider&>(sender));
        },
        ui::ControlEventValueChanged);
    gradientAdjustMaskView_->addSubview(opacitySlider_);

    // No painting is set yet, so the first layout uses the last opened painting's size.
    layoutForAspect(DeviceData::Instance()->lastOpenPaintingSize());
}

void PXGradientBackground::setFrame(const gfx::Rect& frame) {
    ui::View::setFrame(frame);
    // Until build() has made the strip, a frame change only stores the frame.
    if (gradientControlTool_) updateUIs();
}

void PXGradientBackground::setPainting(const std::shared_ptr<WDPainting>& painting) {
    painting_ = painting;
    updateUIs();
}

void PXGradientBackground::updateUIs() {
    const auto current = painting();
    layoutForAspect(current ? current->dimensions()
                            : WDActiveState::sharedInstance().openPaintingSize());
}

void PXGradientBackground::layoutForAspect(gfx::Size aspect) {
    const StripSize strip = stripSize();
    const double b = strip.breadth, L = strip.length;
    const gfx::Rect bounds = this->bounds();
    const double W = frame().width(), H = frame().height();
    const double top = DeviceData::Instance()->safeAreaInsets().top;

    // A 768x1024 overlay and a 1000x500 painting give side 668 and a 668x334 place, which becomes
    // the frame after kFrameMargin is added on every side.
    const double side = std::min(bounds.width(), bounds.height()) - kSideMargin;
    const gfx::Size place =
        ui::contentModeRect(ui::ContentMode::ScaleAspectFit, aspect, {0, 0, side, side}).size;
    const double F = place.width + 2 * kFrameMargin;
    const double Hh = place.height + 2 * kFrameMargin;
    const double G = F + b + kStripGap;

    gfx::Rect stripFrame, controlFrame;
    // G is the width the strip and frame need side by side; if the overlay is narrower, the strip
    // lies flat above the frame, kStackedGap apart, centred in the space below the top inset;
    // otherwise the strip stands left of the frame and the pair is centred.
    if (W < G) {
        stripFrame = {(bounds.width() - L) / 2, top + (H - top - Hh - b - kStackedGap) / 2, L, b};
        controlFrame = {(W - F) / 2, stripFrame.minY() + b + kStackedGap, F, Hh};
    } else {
        stripFrame = {(bounds.width() - G) / 2, (bounds.height() - L) / 2, b, L};
        controlFrame = {stripFrame.minX() + b + kStripGap, (bounds.height() - Hh) / 2, F, Hh};
    }
    gradientControlTool_->setFrame(stripFrame);
    gradientControl_->setFrame(controlFrame);

    gradientAdjustMaskView_->setFrame(bounds);
    const bool vertical = gradientControlTool_->vertical();
    // The transform is reset before the bounds and centre are set, so the last layout's rotation
    // does not distort the new size.
    opacitySlider_->setTransform(gfx::AffineTransform::identity());
    opacitySlider_->setBounds({0, 0, L, kSliderThickness});
    if (vertical) {
        gradientColorPicker_->setFrame({stripFrame.maxX() + kStripGap,
                                        (bounds.height() - kPickerSide) / 2, kPickerSide,
                                        kPickerSide});
        opacitySlider_->setCenter({stripFrame.maxX() + 35, bounds.height() / 2});
        // The minimum at the bottom.
        opacitySlider_->setTransform(gfx::AffineTransform::rotation(-std::numbers::pi / 2));
    } else {
        gradientColorPicker_->setFrame({(bounds.width() - kPickerSide) / 2,
                                        stripFrame.maxY() + kStripGap, kPickerSide, kPickerSide});
        opacitySlider_->setCenter({bounds.width() / 2, stripFrame.maxY() + 35});
    }
}

gfx::Rect PXGradientBackground::panelRect() const {
    // Converts the control's inner rect into the superview, or into parent coordinates taken from
    // the overlay's frame if there is no superview, then measures y from the bottom in float
    // precision: height 800, midY 300 and rect height 100 give 800 - 300 - 50 = 450.
    const gfx::Rect inControl = gradientControl_->controlRect();
    const auto parent = superview();
    gfx::Rect rect;
    double height = 0;
    if (parent) {
        rect = gradientControl_->convertRectToView(inControl, parent.get());
        height = parent->bounds().height();
    } else {
        // Not shown yet: the overlay's own frame stands for its place.
        rect = gradientControl_->convertRectToView(inControl, this);
        rect.origin.x += frame().minX();
        rect.origin.y += frame().minY();
        height = frame().maxY();
    }
    rect.origin.y = double((float(height) - float(rect.midY())) - float(rect.height()) / 2.0f);
    return rect;
}

void PXGradientBackground::updateGradient() { gradientControlTool_->updateColor(); }

// Stops and end points ------------------------------------------------------------

void PXGradientBackground::positionOnSelected(UIPositionButton& handle) {
    // A colour stop opens the picker set to its colour, and any other handle opens the slider at
    // its opacity; either way the mask is shown.
    if (handle.isColorBtn()) {
        if (const auto& colour = handle.icon()->color())
            gradientColorPicker_->setColor(WDColor::colorWithUIColor(*colour));
        gradientColorPicker_->setHidden(false);
        opacitySlider_->setHidden(true);
    } else {
        gradientColorPicker_->setHidden(true);
        opacitySlider_->setValue(handle.icon()->opacity());
        opacitySlider_->setHidden(false);
    }
    gradientAdjustMaskView_->setHidden(false);
}

void PXGradientBackground::startBtnOnTap() {
    const auto& handles = gradientControlTool_->colorControls();
    // The start and end buttons select the strip's first and last handles, and do nothing when
    // there are none.
    if (!handles.empty()) gradientControlTool_->positionDidSelected(*handles.front());
}

void PXGradientBackground::endBtnOnTap() {
    const auto& handles = gradientControlTool_->colorControls();
    if (!handles.empty()) gradientControlTool_->positionDidSelected(*handles.back());
}

void PXGradientBackground::positionOnUpdated(const std::optional<GradientEndPoints>& endPoints) {
    const auto target = painting();
    if (!target) return;
    GradientDescription description = gradientControlTool_->getColors();
    // Without new end points the control's current ones are kept, and the first two colours are
    // copied onto the start and end buttons.
    description.endPoints = endPoints.value_or(gradientControl_->getEndPoints());
    if (description.colors.size() >= 2) {
        gradientControl_->startButton()->setColor(description.colors[0]);
        gradientControl_->endButton()->setColor(description.colors[1]);
    }

    const auto framebuffer = target->activePaintFramebuffer();
    if (!framebuffer) return;
    UIColorGradientView::renderGradient(*framebuffer, description);

    // The painting shows its live texture over the layer by the active
    // path's brush: the gradient's own colours, not the paint colour.
    auto path = WDPath::create();
    path->setBrush(WDActiveState::sharedInstance().brushWithType(kGradientBrushType));
    path->setAction(0);
    target->setActivePath(path);

    const gfx::Rect rect =
        target->applyAreaForTexture(target->activePaintTexture(), target->bounds());
    target->post(WDStrokeAddedNotification, sys::Dictionary{{"rect", boxedRect(rect)}});
}

// Buttons and the mask ------------------------------------------------------------

void PXGradientBackground::clickDoneBtn() {
    if (const auto target = painting()) {
        // The commit covers the active area's dirty rect when that area is visible and the whole
        // painting otherwise; clearing the active path afterwards stops the live texture from
        // showing.
        gfx::Rect rect = target->bounds();
        if (const auto& area = target->activeArea(); area && area->visible())
            rect = area->dirtyRect();
        if (const auto layer = target->activeLayer()) layer->commitStroke(rect, false, true);
        target->setActivePath(nullptr);
    }
    // Done and Cancel both notify the delegate and then hide the overlay; Cancel leaves the
    // painting's active path as it is.
    if (const auto owner = delegate()) owner->gradientAdjustDone();
    setHidden(true);
}

void PXGradientBackground::clickCancelBtn() {
    if (const auto owner = delegate()) owner->gradientAdjustCancel();
    setHidden(true);
}

void PXGradientBackground::tapPickerMaskView() { gradientAdjustMaskView_->setHidden(true); }

bool PXGradientBackground::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&,
                                                               const ui::Touch& touch) {
    const auto view = touch.view();
    // Touches inside the picker or the slider are refused, so using them does not close the mask;
    // a touch with no view is accepted.
    if (!view) return true;
    return !view->isDescendantOfView(gradientColorPicker_.get()) &&
           !view->isDescendantOfView(opacitySlider_.get());
}
