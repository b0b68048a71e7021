/*
 * Implements a one-line field editing a UTF-8 string by byte offsets kept on character boundaries.
 * Focus goes through the window: becomeFirstResponder asks the delegate and calls setTextFocus,
 * and textFocusChanged(true) then sets the editing flag, remembers the window, sends the begin
 * events, and posts the keyboard notifications while docking the accessory view. Typing and
 * editing keys all pass through replace, which checks the range, asks the delegate, moves the
 * caret past the new text and sends editing-changed. Ending runs the other way, through the
 * window's clearTextFocus or directly.
 */
#include "platform/ui/TextField.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace ui {

namespace {

// Gap between each side of the field and its text line, and between the right edge and the clear
// button.
constexpr double kTextInset = 6;

// The length of the UTF-8 sequence that starts with this byte.
size_t sequenceLength(unsigned char lead) {
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx start sequences of 2, 3 and 4 bytes, so 0xC3
    // gives 2. Continuation and invalid bytes count as 1 so a scan always moves on.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

sys::Value rectValue(const gfx::Rect& r) {
    return sys::Value(sys::Rect{{r.origin.x, r.origin.y}, {r.size.width, r.size.height}});
}

void postKeyboard(std::string_view name, const gfx::Rect& begin, const gfx::Rect& end) {
    sys::Dictionary info;
    info.set(std::string(KeyboardFrameBeginUserInfoKey), rectValue(begin));
    info.set(std::string(KeyboardFrameEndUserInfoKey), rectValue(end));
    info.set(std::string(KeyboardAnimationDurationUserInfoKey),
             sys::Value(TextField::kKeyboardAnimationDuration));
    sys::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

} // namespace

TextField::TextField(const gfx::Rect& frame) : Control(frame), font_(gfx::Font::systemFont(17)) {
    setOpaque(false);
}

TextField::~TextField() {
    // A field destroyed while editing would otherwise leave its accessory in the window.
    if (shownAccessory_) shownAccessory_->removeFromSuperview();
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    // The caret moves to the end; the delegate is not asked and no event is sent.
    caret_ = text_.size();
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(const gfx::Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColour(const Colour& colour) {
    textColour_ = colour;
    setNeedsDisplay();
}

void TextField::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
}

// Responder ---------------------------------------------------------------------------

bool TextField::becomeFirstResponder() {
    // Already editing: succeeds without asking the delegate again.
    if (editing_) return true;
    std::shared_ptr<Window> w = window();
    if (!w) return false;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    // editing_ does not change here; it changes only once textFocusChanged(true) arrives.
    return w->setTextFocus(shared_from_this());
}

bool TextField::resignFirstResponder() {
    if (!editing_) return true;
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    // The window is the remembered one, since the field may have left it. When that window is gone
    // or its focus is elsewhere, the field drops its own editing state so editing_ cannot stay
    // true.
    if (std::shared_ptr<Window> w = keyboardWindow_.lock(); w && w->textFocus().get() == this)
        w->clearTextFocus();
    else
        textFocusChanged(false);
    return true;
}

void TextField::endEditing(bool force) {
    if (!editing_) return;
    if (!force) {
        // Unforced, the delegate can still refuse and editing then goes on.
        resignFirstResponder();
        return;
    }
    if (std::shared_ptr<Window> w = keyboardWindow_.lock(); w && w->textFocus().get() == this)
        w->clearTextFocus();
    else
        textFocusChanged(false);
}

void TextField::setClearButtonWhileEditing(bool shown) {
    clearButton_ = shown;
    setNeedsDisplay();
}

// For a 17-point font: ceil(21.25) + 2 = 24.
double TextField::fittingHeight() const { return std::ceil(font_.pointSize() * 1.25) + 2; }

gfx::Rect TextField::clearButtonRect() const {
    const gfx::Rect b = bounds();
    // Capped at 19 and kept 2 points off top and bottom: a 30-point-high field gets 19, a
    // 20-point-high one gets 16.
    const double side = std::min(19.0, b.height() - 4);
    return {b.maxX() - side - kTextInset, b.midY() - side / 2, side, side};
}

void TextField::textFocusChanged(bool focused) {
    // A repeated notice is ignored, so the begin and end events fire once per change.
    if (focused == editing_) return;
    editing_ = focused;
    setNeedsDisplay();
    if (focused) {
        caret_ = text_.size();
        // Kept as a weak pointer so hiding and resigning still reach this window after the field
        // has moved.
        keyboardWindow_ = window();
        sendActionsForControlEvents(ControlEventEditingDidBegin);
        if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
        showKeyboard();
    } else {
        hideKeyboard();
        sendActionsForControlEvents(ControlEventEditingDidEnd);
        if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    }
}

void TextField::showKeyboard() {
    std::shared_ptr<Window> w = keyboardWindow_.lock();
    if (!w) return;
    const gfx::Rect b = w->bounds();
    // A desktop's keyboard takes no room on the screen: the frames have no
    // height, so no screen moves for it. The accessory docks over the
    // window's bottom edge.
    const gfx::Rect keyboard{0, b.height(), b.width(), 0};
    postKeyboard(KeyboardWillShowNotification, keyboard, keyboard);
    if (accessory_) {
        const double h = accessory_->frame().height();
        // The accessory keeps its own height and spans the window's width along its bottom, and
        // the mask keeps it docked as the window resizes.
        accessory_->setFrame({0, b.height() - h, b.width(), h});
        accessory_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
        w->addSubview(accessory_);
        // Kept apart from accessory_ so hideKeyboard removes the view that was shown, even if the
        // accessory was replaced during editing.
        shownAccessory_ = accessory_;
    }
    postKeyboard(KeyboardDidShowNotification, keyboard, keyboard);
}

void TextField::hideKeyboard() {
    std::shared_ptr<Window> w = keyboardWindow_.lock();
    // With the window gone, the frames are empty, but the hide pair is still posted.
    const gfx::Rect b = w ? w->bounds() : gfx::Rect{};
    const gfx::Rect keyboard{0, b.height(), b.width(), 0};
    postKeyboard(KeyboardWillHideNotification, keyboard, keyboard);
    if (shownAccessory_) {
        shownAccessory_->removeFromSuperview();
        shownAccessory_.reset();
    }
    postKeyboard(KeyboardDidHideNotification, keyboard, keyboard);
}

void TextField::endTrackingWithTouch(const Touch* touch, const Event* event) {
    // Read before Control's own end handling and used by both checks below.
    const bool inside = isTouchInside();
    Control::endTrackingWithTouch(touch, event);
    if (inside && touch && touch->phase() == TouchPhase::Ended && editing_ && clearButton_ &&
        !text_.empty() && clearButtonRect().insetBy(-6, -6).contains(touch->locationInView(this))) {
        replace(0, text_.size(), {});
        return;
    }
    if (inside && touch && touch->phase() == TouchPhase::Ended) becomeFirstResponder();
}

// Editing ----------------------------------------------------------------------------

bool TextField::replace(size_t location, size_t length, const std::string& text) {
    // Checked as a remainder so location + length cannot overflow: with 5 bytes, location 3 and
    // length 3 fail because 3 > 2.
    if (location > text_.size() || length > text_.size() - location) return false;
    if (auto d = delegate();
        d && !d->textFieldShouldChangeCharactersInRange(*this, location, length, text))
        return false;
    text_.replace(location, length, text);
    // After a deletion the caret rests at location.
    caret_ = location + text.size();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

void TextField::insertText(std::string_view text) {
    if (!editing_) return;
    // One change (and one event) per character typed.
    for (size_t i = 0; i < text.size();) {
        const size_t n =
            std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        replace(caret_, 0, std::string(text.substr(i, n)));
        i += n;
    }
}

size_t TextField::previousBoundary(size_t position) const {
    if (position == 0) return 0;
    size_t start = position - 1;
    // Steps back over continuation bytes (10xxxxxx): in "aé" (61 C3 A9) from 3 it passes A9 and
    // stops at 1.
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

size_t TextField::nextBoundary(size_t position) const {
    if (position >= text_.size()) return text_.size();
    return std::min(text_.size(),
                    position + sequenceLength(static_cast<unsigned char>(text_[position])));
}

void TextField::editingKey(EditingKey key) {
    if (!editing_) return;
    switch (key) {
    case EditingKey::Backspace:
        if (caret_ > 0) {
            const size_t start = previousBoundary(caret_);
            replace(start, caret_ - start, {});
        }
        break;
    case EditingKey::Delete:
        if (caret_ < text_.size()) {
            const size_t end = nextBoundary(caret_);
            const size_t at = caret_;
            // A refused deletion leaves the caret where it was.
            if (!replace(at, end - at, {})) break;
            caret_ = at;
        }
        break;
    case EditingKey::Left:
        caret_ = previousBoundary(caret_);
        setNeedsDisplay();
        break;
    case EditingKey::Right:
        caret_ = nextBoundary(caret_);
        setNeedsDisplay();
        break;
    case EditingKey::Return: {
        const auto d = delegate();
        // With no delegate, Return counts as accepted.
        const bool returns = !d || d->textFieldShouldReturn(*this);
        // A field that asks for the end-on-return event ends editing there.
        if (returns && (allControlEvents() & ControlEventEditingDidEndOnExit)) {
            sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
            resignFirstResponder();
        }
        break;
    }
    default:
        break;
    }
}

void TextField::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    if (borderStyle_ == TextBorderStyle::RoundedRect || borderStyle_ == TextBorderStyle::Bezel) {
        gfx::Path shape;
        shape.addRoundedRect(b.insetBy(0.5, 0.5),
                             borderStyle_ == TextBorderStyle::RoundedRect ? 5 : 0);
        context.setFillColor(Colour::white());
        context.fillPath(shape);
        context.setStrokeColor(Colour::grey(0.75));
        context.setLineWidth(1);
        context.strokePath(shape);
    } else if (borderStyle_ == TextBorderStyle::Line) {
        context.setStrokeColor(Colour::black());
        context.setLineWidth(1);
        context.strokeRect(b.insetBy(0.5, 0.5));
    }
    const bool empty = text_.empty();
    const std::string& shown = empty ? placeholder_ : text_;
    const double lineHeight = font_.pointSize() * 1.25;
    // The line uses the same 1.25 factor as fittingHeight and is centred vertically.
    const gfx::Rect line{kTextInset, (b.height() - lineHeight) / 2, b.width() - 2 * kTextInset,
                         lineHeight};
    // An empty field shows its placeholder in grey.
    context.setFillColor(empty ? Colour::grey(0.7) : textColour_);
    if (!shown.empty()) context.drawTextInRect(shown, line, font_, alignment_);
    if (editing_) {
        const double full = empty ? 0 : gfx::measureText(text_, font_).width;
        const double before =
            caret_ == 0 ? 0
                        : gfx::measureText(std::string_view(text_).substr(0, caret_), font_).width;
        double start = line.minX();
        if (alignment_ == gfx::TextAlignment::Center) start = line.midX() - full / 2;
        if (alignment_ == gfx::TextAlignment::Right) start = line.maxX() - full;
        // Centred, with a line from 100 to 300 and a text 80 wide, start is 160, and a 30-point
        // text before the caret puts it at 190.
        const double x = start + before;
        context.setFillColor(Colour{0, 0.478, 1, 1});
        // The caret is kept inside the line's right edge.
        context.fillRect({std::min(x, line.maxX() - 2), line.minY(), 2, lineHeight});
        // The same conditions as the clear-button tap in endTrackingWithTouch, apart from the tap
        // itself.
        if (clearButton_ && !empty) {
            const gfx::Rect r = clearButtonRect();
            gfx::Path disc;
            disc.addEllipseInRect(r);
            context.setFillColor(Colour::grey(0.7));
            context.fillPath(disc);
            // The cross is inset 30% on each side, so a 19-point disc gets a 7.6-point cross.
            const gfx::Rect cross = r.insetBy(r.width() * 0.3, r.height() * 0.3);
            gfx::Path strokes;
            strokes.moveTo(cross.origin);
            strokes.lineTo({cross.maxX(), cross.maxY()});
            strokes.moveTo({cross.maxX(), cross.minY()});
            strokes.lineTo({cross.minX(), cross.maxY()});
            context.setStrokeColor(Colour::white());
            context.setLineWidth(1.5);
            context.strokePath(strokes);
        }
    }
}

} // namespace ui
