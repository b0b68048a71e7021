/*
 * Builds the bar shown over the keyboard while text is edited. The constructor takes the installed
 * font families and the saved paint colours once and makes the swatch, the label, two select lists
 * and the Done button. create() then wires the taps, the button and the lists' delegate through
 * weak pointers and adds the parts. A pick from either list arrives in didSelectAtIndex, which
 * tells the lists apart by their source tag, updates the bar and passes the choice to the
 * delegate. Hit testing keeps every touch on the bar while a list is open.
 */
#include "screens/PXKeyboardView.h"

#include "screens/VisibleSubviewRouting.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "platform/gfx/Font.h"
#include "platform/sys/Localized.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace {

// Source tags handed to the two lists, so that didSelectAtIndex knows which list a pick came from.
constexpr int64_t kFontTag = 1;
constexpr int64_t kColourTag = 2;

} // namespace

// Wiring is left to attach(), because shared_from_this cannot be used while the object is still
// being constructed.
PXKeyboardView::PXKeyboardView(const gfx::Rect& frame)
    : ui::View(frame), fontNames_(gfx::Font::familyNames()) {
    // Null entries are skipped, so fontColors_ holds only real colours, and its indices are the
    // ones given to colorList_.
    for (const auto& colour : WDActiveState::sharedInstance().paintColorsArray())
        if (colour)
            fontColors_.push_back(
                {colour->red(), colour->green(), colour->blue(), colour->alpha()});
    const double W = frame.width(), H = frame.height();

    colorView_ = ui::View::create({190, 5, 68, H - 10});
    colorView_->setBackgroundColour(ui::Colour::black());

    fontLabel_ = std::make_shared<ui::Label>(gfx::Rect{30, 5, 120, H - 10});
    fontLabel_->setFont(gfx::Font::systemFont(kLabelFontSize));
    fontLabel_->setTextColour(ui::Colour::black());
    fontLabel_->setTextAlignment(gfx::TextAlignment::Center);
    fontLabel_->setBackgroundColour(ui::Colour{0, 1, 1, 1});
    // With no families installed the label starts empty; otherwise it shows the first family,
    // matching the list's selected index 0.
    fontLabel_->setText(fontNames_.empty() ? std::string() : fontNames_.front());
    fontLabel_->setUserInteractionEnabled(true);
    // Long family names shrink rather than lose their end.
    fontLabel_->setAdjustsFontSizeToFitWidth(true);
    fontLabel_->setMinimumScaleFactor(0.6);

    // Both lists start at the origin and are placed against their anchor when opened by
    // showFromFrame.
    fontList_ = QvSelectView::create({0, 0, 120, 420}, {160, 300}, QvSelectView::FontFamilies);
    fontList_->setSourceTag(kFontTag);
    fontList_->setSelectedIndex(0);
    fontList_->setArray({fontNames_.begin(), fontNames_.end()});

    colorList_ = QvSelectView::create({0, 0, 120, 420}, {100, 300}, QvSelectView::Colours);
    colorList_->setSourceTag(kColourTag);
    colorList_->setSelectedIndex(0);
    colorList_->setArray({fontColors_.begin(), fontColors_.end()});

    // The Done button sits 70 points in from the right edge; for a 768-wide bar that is x = 698.
    doneButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    doneButton_->setFrame({W - 70, 2, 60, 40});
    doneButton_->setBackgroundColour(ui::Colour{251.0 / 255, 119.0 / 255, 134.0 / 255, 1});
    doneButton_->setTitle(sys::localized("Done"), ui::ControlStateNormal);
    doneButton_->setTitleColour(ui::Colour::white(), ui::ControlStateNormal);
    doneButton_->titleLabel()->setFont(gfx::Font::systemFont(kLabelFontSize));
    doneButton_->setCornerRadius(8);
}

std::shared_ptr<PXKeyboardView> PXKeyboardView::create(const gfx::Rect& frame) {
    auto bar = std::make_shared<PXKeyboardView>(frame);
    bar->attach();
    return bar;
}

// Every closure captures a weak pointer, so the gestures, the button and the lists never keep the
// bar alive, and a tap that arrives after the bar is gone does nothing.
void PXKeyboardView::attach() {
    const std::weak_ptr<PXKeyboardView> weak =
        std::static_pointer_cast<PXKeyboardView>(shared_from_this());
    colorView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto bar = weak.lock()) bar->tapOnColorView();
        }));
    fontLabel_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto bar = weak.lock()) bar->tapOnLabel();
        }));
    doneButton_->addTarget(
        "keyboardDone",
        [weak](ui::Control&, const ui::Event*) {
            if (auto bar = weak.lock()) bar->keyboardDone();
        },
        ui::ControlEventTouchUpInside);
    // The bar is the delegate of both lists; their picks come back through didSelectAtIndex.
    fontList_->setDelegate(weak);
    colorList_->setDelegate(weak);
    // The order decides which part a touch reaches first.
    addSubview(colorView_);
    addSubview(fontLabel_);
    addSubview(fontList_);
    addSubview(colorList_);
    addSubview(doneButton_);
}

// A family that is not in fontNames_ is still shown in the label, but the list's selection is left
// as it was.
void PXKeyboardView::showFontName(const std::string& family) {
    // The label reads the family it stands for, in that family.
    fontLabel_->setFont(gfx::Font::named(family, kLabelFontSize));
    fontLabel_->setText(family);
    const auto found = std::find(fontNames_.begin(), fontNames_.end(), family);
    if (found != fontNames_.end()) fontList_->setSelectedIndex(found - fontNames_.begin());
}

void PXKeyboardView::showColour(const ui::Colour& colour) {
    colorView_->setBackgroundColour(colour);
}

// True only when both lists are closed, and that is the state in which the bar behaves like a
// plain view for touches.
bool PXKeyboardView::listsHidden() const { return fontList_->isHidden() && colorList_->isHidden(); }

void PXKeyboardView::tapOnLabel() {
    if (!fontList_->isHidden())
        fontList_->setHidden(true);
    else
        fontList_->showFromFrame(fontLabel_->frame());
}

void PXKeyboardView::tapOnColorView() {
    if (!colorList_->isHidden())
        colorList_->setHidden(true);
    else
        colorList_->showFromFrame(colorView_->frame());
}

// The lists are closed before the delegate hears of it, so none stays open once the delegate is
// told.
void PXKeyboardView::keyboardDone() {
    willDismiss();
    if (auto d = delegate()) d->keyboardDone();
}

void PXKeyboardView::willDismiss() {
    fontList_->setHidden(true);
    colorList_->setHidden(true);
}

// A negative or out-of-range index, or an unknown tag, is ignored. A font pick goes through
// showFontName, which also moves the font list's selection.
void PXKeyboardView::didSelectAtIndex(int64_t index, int64_t tag) {
    if (index < 0) return;
    const auto i = size_t(index);
    if (tag == kColourTag && i < fontColors_.size()) {
        colorView_->setBackgroundColour(fontColors_[i]);
        if (auto d = delegate()) d->keyboardDidSelectWithColor(fontColors_[i]);
    } else if (tag == kFontTag && i < fontNames_.size()) {
        showFontName(fontNames_[i]);
        if (auto d = delegate()) d->keyboardDidSelectWithFontName(fontNames_[i]);
    }
}

// A point that the visible-subview check accepts counts as inside before the bar's own bounds are
// consulted.
bool PXKeyboardView::pointInside(gfx::Point point, const ui::Event* event) const {
    if (visibleSubviewContains(*this, point, event)) return true;
    // With a list open every touch belongs to the bar.
    return listsHidden() ? ui::View::pointInside(point, event) : true;
}

// A hidden bar, one with interaction turned off, or one nearly transparent (alpha below 0.01)
// takes no touch at all.
ui::ViewPtr PXKeyboardView::hitTest(gfx::Point point, const ui::Event* event) {
    if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01) return nullptr;
    if (auto hit = hitTestVisibleSubviews(*this, point, event)) return hit;
    if (listsHidden()) return ui::View::hitTest(point, event);
    // The lists close at the end of this turn, so that every hit test made
    // for this touch (the window's, then the dispatcher's) still finds the
    // bar and the touch goes no further.
    sys::RunLoop::main().performAfterDelay(this, "willDismiss", 0, [weak = weak_from_this()] {
        if (auto bar = weak.lock()) static_cast<PXKeyboardView&>(*bar).willDismiss();
    });
    return shared_from_this();
}
