// The text tool: a box over the canvas shows what is typed into a hidden
// field, a bar over the keyboard styles it, and accepting the box stamps the
// text into the active layer.

#include "app/PXCanvasViewController.h"

#include "app/PXToolButton.h"
#include "app/TextToolColour.h"
#include "base/Quad.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/WDCanvas.h"
#include "document/ChangeDocument.h"
#include "document/WDAnyChange.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/gfx/Font.h"
#include "platform/sys/Localized.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "screens/PXKeyboardView.h"
#include "screens/PXTextView.h"

#include <cmath>

namespace {

// kTextBrushType is the type the assist button's tag holds while the text tool is chosen.
// kAssistTool and kNoAssistTool build the placeholder brush that textDidDeleted selects.
constexpr int32_t kTextBrushType = 2070;
constexpr int32_t kAssistTool = 3;
constexpr int32_t kNoAssistTool = -1;
// Height of the styling bar placed over the keyboard.
constexpr double kBarHeight = 44;
// How far above the keyboard a box it would cover is put.
constexpr double kKeyboardClearance = 40;

} // namespace

// What the text box, the keyboard bar and the hidden field report, passed
// on to the screen while it lives. It also holds the keyboard observations:
// they are its own, so that the screen's re-registration at each document
// installation leaves them in place.
class PXTextToolDelegates : public PXTextViewDelegate,
                            public PXKeyboardDelegate,
                            public ui::TextFieldDelegate,
                            public ui::GestureRecognizerDelegate {
public:
    // Holds the screen weakly, so these delegates, which the screen keeps, do not keep it alive.
    // Every callback is dropped once the screen is gone.
    explicit PXTextToolDelegates(std::weak_ptr<PXCanvasViewController> screen)
        : screen_(std::move(screen)) {}

    void textDidDeleted() override {
        if (auto s = screen_.lock()) s->textDidDeleted();
    }
    void textDidAcceptWithImage(const gfx::ImagePtr& image, const gfx::Rect& frame,
                                double angle) override {
        if (auto s = screen_.lock()) s->textDidAcceptWithImage(image, frame, angle);
    }
    void keyboardDone() override {
        if (auto s = screen_.lock()) s->keyboardDone();
    }
    void keyboardDidSelectWithFontName(const std::string& name) override {
        if (auto s = screen_.lock()) s->keyboardDidSelectWithFontName(name);
    }
    void keyboardDidSelectWithColor(const ui::Colour& colour) override {
        if (auto s = screen_.lock()) s->keyboardDidSelectWithColor(colour);
    }

    // The tap on the box leaves the touches on its handles to the handles.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&,
                                             const ui::Touch& touch) override {
        // The dynamic_cast treats any control under the touch as a handle and refuses the touch,
        // so the tap recognizer ignores it.
        return !dynamic_cast<const ui::Control*>(touch.view().get());
    }

    // Observes the keyboard notifications, once.
    void observeKeyboard() {
        // A non-empty list means the observations are already in place, so the repeated calls from
        // loadKeyboard add nothing.
        if (!keyboardObservations_.empty()) return;
        auto& center = sys::NotificationCenter::defaultCenter();
        using Handler = void (PXCanvasViewController::*)(const sys::Notification&);
        // route wraps a member handler so that the notification centre's closure holds only a weak
        // copy of the screen. this is captured only to copy screen_ when the closure is built.
        auto route = [this](Handler handler) {
            return [screen = screen_, handler](const sys::Notification& note) {
                if (auto s = screen.lock()) ((*s).*handler)(note);
            };
        };
        keyboardObservations_.push_back(
            center.observe(ui::KeyboardWillShowNotification, nullptr,
                           route(&PXCanvasViewController::keyboardWillShow)));
        keyboardObservations_.push_back(
            center.observe(ui::KeyboardWillHideNotification, nullptr,
                           route(&PXCanvasViewController::keyboardWillHide)));
        keyboardObservations_.push_back(
            center.observe(ui::KeyboardDidHideNotification, nullptr,
                           route(&PXCanvasViewController::keyboardDidHide)));
    }

private:
    std::weak_ptr<PXCanvasViewController> screen_;
    std::vector<sys::NotificationCenter::Observation> keyboardObservations_;
};

namespace {

// Copies a WDColor's four channels into a ui::Colour.
ui::Colour colourOf(const WDColor& c) { return {c.red(), c.green(), c.blue(), c.alpha()}; }

} // namespace

// ---- Opening the tool --------------------------------------------------------

void PXCanvasViewController::clickText() {
    // With a box already open, only the keyboard is brought back; no second box is made.
    if (editTextView) {
        loadKeyboard();
        return;
    }
    if (!textDelegates) textDelegates = std::make_shared<PXTextToolDelegates>(sharedController());
    const double W = view()->bounds().width();
    // A new box is 100 by 40, centred across the view at y 280, and takes the paint colour when
    // one is set.
    auto box = PXTextView::create({(W - 100) / 2, 280, 100, 40});
    if (const auto& paint = WDActiveState::sharedInstance().paintColor())
        box->setFontColor(colourOf(*paint));
    box->setDelegate(textDelegates);
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // Tapping the box makes the hidden field first responder again, so typing resumes.
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->onTapTextView();
    });
    tap->setDelegate(textDelegates);
    box->addGestureRecognizer(tap);
    // Without a canvas the box is still kept as editTextView but is never added to a view.
    if (canvas()) canvas()->addSubview(box);
    editTextView = box;
    loadKeyboard();
}

// Makes the hidden field and the bar once. On every call it restyles the bar for the open box,
// parks the bar below the view's bottom, and makes the field first responder with the bar as its
// input accessory view.
void PXCanvasViewController::loadKeyboard() {
    const gfx::Rect b = view()->bounds();
    if (!textDelegates) textDelegates = std::make_shared<PXTextToolDelegates>(sharedController());
    if (!keyboardView) {
        // The field is only an input source. It is hidden and 30 by 30; it takes the keystrokes,
        // and textChanged copies its text into the box.
        inputTextFeild = std::make_shared<ui::TextField>(gfx::Rect{0, 0, 30, 30});
        inputTextFeild->setDelegate(textDelegates);
        const std::weak_ptr<PXCanvasViewController> weak = sharedController();
        inputTextFeild->addTarget(
            "textChanged:",
            [weak](ui::Control&, const ui::Event*) {
                if (auto screen = weak.lock()) screen->textChanged();
            },
            ui::ControlEventEditingChanged);
        view()->addSubview(inputTextFeild);
        inputTextFeild->setHidden(true);

        // The bar starts just below the view, full width and kBarHeight tall.
        keyboardView = PXKeyboardView::create({0, b.height(), b.width(), kBarHeight});
        keyboardView->setDelegate(textDelegates);
        keyboardView->setBackgroundColour(ui::Colour::white());
        keyboardView->setShadowColour(ui::Colour::black());
        keyboardView->setShadowRadius(4);
        keyboardView->setShadowOpacity(0.4);
    }
    textDelegates->observeKeyboard();
    // The bar is kept between boxes: it shows the style of the box now open.
    if (editTextView) {
        // A box with no font or colour of its own shows the system family and black.
        keyboardView->showFontName(editTextView->fontName().value_or(gfx::Font::kSystemFamily));
        keyboardView->showColour(editTextView->fontColor().value_or(ui::Colour::black()));
    }
    keyboardView->setHidden(false);
    keyboardView->setFrame({0, b.height(), b.width(), kBarHeight});
    inputTextFeild->setInputAccessoryView(keyboardView);
    inputTextFeild->becomeFirstResponder();
}

void PXCanvasViewController::onTapTextView() {
    if (inputTextFeild) inputTextFeild->becomeFirstResponder();
}

void PXCanvasViewController::textChanged() {
    if (editTextView && inputTextFeild) editTextView->setText(inputTextFeild->text());
}

// ---- The keyboard ------------------------------------------------------------

void PXCanvasViewController::keyboardWillShow(const sys::Notification& note) {
    // Only acts while a box is open. The placeholder prompt is cleared if the box still shows it.
    if (!editTextView) return;
    const auto& label = editTextView->label();
    if (label->text() == sys::localized("Click Input Text")) label->setText("");
    const auto end = note.userInfo().get(ui::KeyboardFrameEndUserInfoKey).rectValue();
    // Without an end frame in the notification the box is not moved.
    if (!end) return;
    const double y = end->origin.y;
    const gfx::Rect box = editTextView->frame();
    // The box is moved only when the keyboard's top is above the box's bottom. It is then centred
    // across the view with its bottom kKeyboardClearance above the keyboard: a keyboard top at y
    // 400 and a box 40 high give a centre y of 340.
    if (y < box.minY() + box.height())
        editTextView->setCenter({view()->bounds().width() / 2,
                                 y - editTextView->bounds().height() / 2 - kKeyboardClearance});
}

void PXCanvasViewController::keyboardWillHide(const sys::Notification&) {
    if (editTextView) editTextView->setText(editTextView->label()->text());
    // Tells the bar that the keyboard is going away.
    if (keyboardView) keyboardView->willDismiss();
}

void PXCanvasViewController::keyboardDidHide(const sys::Notification&) {
    const gfx::Rect b = view()->bounds();
    // Once the keyboard has gone, the bar is parked below the view's bottom again.
    if (keyboardView) keyboardView->setFrame({0, b.height(), b.width(), kBarHeight});
}

// Animates the bar so its top sits height points above the view's bottom. For example, height 300
// in a view 1000 tall puts the top at y 700.
void PXCanvasViewController::moveInputBarWithKeyboardHeight(double height, double duration) {
    if (!keyboardView) return;
    const gfx::Rect b = view()->bounds();
    ui::View::animate(duration, 0, ui::AnimationCurve::EaseInOut, [&] {
        keyboardView->setFrame({0, b.height() - height, b.width(), kBarHeight});
    });
}

void PXCanvasViewController::keyboardDone() {
    // Dismisses the keyboard by making the hidden field give up first responder.
    if (inputTextFeild) inputTextFeild->resignFirstResponder();
}

void PXCanvasViewController::keyboardDidSelectWithFontName(const std::string& name) {
    if (editTextView) editTextView->setFontName(name);
}

void PXCanvasViewController::keyboardDidSelectWithColor(const ui::Colour& colour) {
    if (editTextView) editTextView->setFontColor(colour);
}

// Applies a colour picked elsewhere to the open box and shows it on the bar. Without an open box
// nothing happens, not even on the bar.
void setTextToolColour(PXCanvasViewController& screen, const ui::Colour& colour) {
    if (!screen.editTextView) return;
    screen.editTextView->setFontColor(colour);
    if (screen.keyboardView) screen.keyboardView->showColour(colour);
}

// ---- The box's handles -------------------------------------------------------

void PXCanvasViewController::textDidDeleted() {
    // Removes the box and empties the field's text, so the next box starts blank. The keyboard is
    // dropped if the field still held it.
    if (editTextView) editTextView->removeFromSuperview();
    editTextView.reset();
    if (inputTextFeild) {
        inputTextFeild->setText("");
        if (inputTextFeild->isFirstResponder()) inputTextFeild->resignFirstResponder();
    }
    // If the assist button still stands for the text tool and is on, the placeholder no-assist
    // brush is chosen. didSelectBrush then leaves the button on only if the active brush is itself
    // an assist tool.
    if (rulerTool && rulerTool->tag() == kTextBrushType && rulerTool->isSelected()) {
        auto none = std::make_shared<WDBrush>();
        none->setToolType(kAssistTool);
        none->setBrushType(kNoAssistTool);
        didSelectBrush(none);
    }
}

namespace {

// The label's corners turned with the box about its centre, in the order
// top-left, top-right, bottom-right, bottom-left of the text.
std::array<gfx::Point, 4> turnedCorners(const gfx::Rect& frame, double angle) {
    // Turns about the centre by translating the centre to the origin, rotating, and translating
    // back; at angle 0 the corners come back unchanged.
    const gfx::Point c = frame.center();
    const gfx::AffineTransform turn =
        gfx::AffineTransform::translation(c.x, c.y).rotated(angle).translated(-c.x, -c.y);
    return {turn.apply(gfx::Point{frame.minX(), frame.minY()}),
            turn.apply(gfx::Point{frame.maxX(), frame.minY()}),
            turn.apply(gfx::Point{frame.maxX(), frame.maxY()}),
            turn.apply(gfx::Point{frame.minX(), frame.maxY()})};
}

} // namespace

void PXCanvasViewController::textDidAcceptWithImage(const gfx::ImagePtr& image,
                                                    const gfx::Rect& frame, double angle) {
    auto current = painting();
    // Nothing is stamped without an image, a painting or a canvas.
    if (!image || !current || !canvas()) return;
    // Each corner where the box shows it, into the document: on a turned
    // canvas too the text lands where it was seen.
    Quad quad;
    const auto corners = turnedCorners(frame, angle);
    for (size_t i = 0; i < corners.size(); ++i)
        quad.corners[i] = canvas()->convertPointToDocument(corners[i]);

    // drawImage returns the area it changed, and a zero rect means nothing was drawn. That case is
    // reported only when a visible selection area exists.
    const gfx::Rect r = current->drawImage(image, quad, 1.0f, true);
    if (r.isZero()) {
        const auto& area = current->activeArea();
        if (area && area->visible())
            showTip(sys::localized(
                "Invalid operation, text pasting is not within the selection area!"));
    } else if (auto layer = current->activeLayer()) {
        // A drawn stamp is committed on the active layer as a stroke over r, announced together
        // with the rect, and recorded as a document change.
        layer->commitStroke(r, false, true);
        current->post(WDStrokeAddedNotification, sys::Dictionary{{"rect", boxedRect(r)}});
        changeDocument(*current, WDAnyChange::anyChange());
    }
    // Runs whether or not anything was drawn, once the early return is passed.
    current->clearPaintingActive();
}
