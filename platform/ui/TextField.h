#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <string>
#include <string_view>

namespace ui {

// Posted on the default centre (no sender) when a text field takes or gives
// up the keyboard. The desktop keyboard is a hardware one that takes no room:
// both frames lie at the window's bottom edge with no height, so no screen
// moves for it. The field's input accessory view shows over the window's
// bottom edge while the field edits.
inline constexpr std::string_view KeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr std::string_view KeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr std::string_view KeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr std::string_view KeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr std::string_view KeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr std::string_view KeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr std::string_view KeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";

// Kept for whoever asks; a hardware keyboard types everything.
enum class KeyboardType {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    DecimalPad = 8,
};

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // Before typed text (or a deletion, with empty text) changes the range
    // of bytes [location, location + length).
    virtual bool textFieldShouldChangeCharactersInRange(TextField&, size_t /*location*/,
                                                        size_t /*length*/,
                                                        const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// One line of editable text. A tap makes it the first responder (the
// window's text focus); a hidden field can be made first responder by code.
// Typing inserts at the caret (left and right move it, Backspace and Delete
// remove around it); each typed character sends one editing-changed event.
class TextField : public Control, public TextInput {
public:
    static constexpr double kKeyboardAnimationDuration = 0.25;

    explicit TextField(const gfx::Rect& frame = {});
    ~TextField() override;

    [[nodiscard]] const std::string& text() const { return text_; }
    // Sets the text without editing events.
    void setText(std::string text);
    [[nodiscard]] const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    [[nodiscard]] const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    [[nodiscard]] const Colour& textColour() const { return textColour_; }
    void setTextColour(const Colour& colour);
    [[nodiscard]] gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    [[nodiscard]] TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    [[nodiscard]] KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    [[nodiscard]] std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // Shown docked at the bottom of the window while the field edits.
    [[nodiscard]] const ViewPtr& inputAccessoryView() const { return accessory_; }
    void setInputAccessoryView(ViewPtr view) { accessory_ = std::move(view); }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    // Ends editing; forced, the delegate is not asked whether it may end.
    void endEditing(bool force);
    // A round clear button at the right end while editing a non-empty
    // text: tapping it empties the text.
    [[nodiscard]] bool clearButtonWhileEditing() const { return clearButton_; }
    void setClearButtonWhileEditing(bool shown);
    // The height that fits one line of the font.
    [[nodiscard]] double fittingHeight() const;
    [[nodiscard]] bool isFirstResponder() const { return editing_; }
    [[nodiscard]] bool isEditing() const { return editing_; }
    // The caret as a byte offset into the text (on a character boundary).
    [[nodiscard]] size_t caretPosition() const { return caret_; }

    void insertText(std::string_view text) override;
    void editingKey(EditingKey key) override;
    void textFocusChanged(bool focused) override;

    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void showKeyboard();
    void hideKeyboard();
    bool replace(size_t location, size_t length, const std::string& text);
    [[nodiscard]] size_t previousBoundary(size_t position) const;
    [[nodiscard]] size_t nextBoundary(size_t position) const;

    std::string text_;
    std::string placeholder_;
    gfx::Font font_;
    Colour textColour_ = Colour::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    KeyboardType keyboardType_ = KeyboardType::Default;
    std::weak_ptr<TextFieldDelegate> delegate_;
    ViewPtr accessory_;
    ViewPtr shownAccessory_;
    std::weak_ptr<Window> keyboardWindow_;
    [[nodiscard]] gfx::Rect clearButtonRect() const;
    size_t caret_ = 0;
    bool editing_ = false;
    bool clearButton_ = false;
};

} // namespace ui
