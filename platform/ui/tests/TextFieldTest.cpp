/*
 * Exercises a text field inside a shown pad window: focusing it, typing and deleting through the
 * window, the keyboard notifications that focus changes post, the accessory view docked at the
 * bottom, and a delegate that can veto an insertion. Before each test the fixture subscribes to
 * the four keyboard notifications and logs each one's name and end frame. It also adds one target
 * per editing event that logs "began", "changed" or "ended", so each test can compare whole
 * sequences. A last test, with no fixture, checks the screen's orientation notification as its
 * size changes.
 */
#include "platform/ui/TextField.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

class TextFieldTest : public testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        for (auto name : {KeyboardWillShowNotification, KeyboardDidShowNotification,
                          KeyboardWillHideNotification, KeyboardDidHideNotification}) {
            observations.push_back(sys::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this](const sys::Notification& n) {
                    // The handler fails the test if a notification has no end frame. Otherwise it
                    // appends to two vectors side by side, so keyboard[i] and frames[i] always
                    // come from the same notification.
                    const auto end = n.userInfo().get(KeyboardFrameEndUserInfoKey).rectValue();
                    ASSERT_TRUE(end.has_value());
                    keyboard.push_back(n.name());
                    frames.push_back(
                        {end->origin.x, end->origin.y, end->size.width, end->size.height});
                }));
        }
        // The field covers x 100 to 400 and y 100 to 140, so the tap at (200, 120) lands inside
        // it.
        field = std::make_shared<TextField>(gfx::Rect{100, 100, 300, 40});
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        window->addSubview(field);
        // Each target captures its own label, which also serves as the target's name. Every
        // editing event therefore logs a word that tells the three events apart.
        for (auto [event, name] : {std::pair{ControlEventEditingDidBegin, "began"},
                                   std::pair{ControlEventEditingChanged, "changed"},
                                   std::pair{ControlEventEditingDidEnd, "ended"}})
            field->addTarget(
                name, [this, n = name](Control&, const Event*) { edits.push_back(n); }, event);
    }
    void TearDown() override {
        // The observations are cleared before the base teardown resets the application and the
        // window.
        observations.clear();
        WindowFixture::TearDown();
    }
    std::vector<sys::NotificationCenter::Observation> observations;
    std::vector<std::string> keyboard;
    std::vector<gfx::Rect> frames;
    std::vector<std::string> edits;
    std::shared_ptr<TextField> field;
};

// The pad screen is 1024 by 768, and the hardware keyboard's frame is zero high at y 768. The
// accessory therefore docks at 768 - 44 = 724 and is stretched from its own 500 to the full 1024
// width.
TEST_F(TextFieldTest, AccessoryDocksAtTheBottomAndEachCharacterIsOneChange) {
    auto bar = View::create({0, 0, 500, 44});
    field->setInputAccessoryView(bar);
    field->setKeyboardType(KeyboardType::NumberPad);
    // Tapping the field through the application makes it first responder, begins editing and shows
    // the keyboard.
    tapAt({200, 120});
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_EQ(window->textFocus(), field);
    EXPECT_EQ(keyboard, (std::vector<std::string>{"UIKeyboardWillShowNotification",
                                                  "UIKeyboardDidShowNotification"}));
    // The hardware keyboard takes no room, accessory or not.
    EXPECT_EQ(frames, (std::vector<gfx::Rect>{{0, 768, 1024, 0}, {0, 768, 1024, 0}}));
    EXPECT_EQ(bar->superview(), window);
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 724, 1024, 44}));
    EXPECT_EQ(field->keyboardType(), KeyboardType::NumberPad);

    // The string is four bytes but three characters, and "changed" is logged once per character
    // after a single "began". The final two bytes therefore count as one change.
    window->sendText("ab\xC3\xA9");
    EXPECT_EQ(field->text(), "ab\xC3\xA9");
    EXPECT_EQ(edits, (std::vector<std::string>{"began", "changed", "changed", "changed"}));
    // Backspace removes the whole last character, both of its bytes, leaving "ab".
    window->sendEditingKey(EditingKey::Backspace);
    EXPECT_EQ(field->text(), "ab");

    // The logs are emptied so that the hide pair is checked on its own.
    keyboard.clear();
    frames.clear();
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_EQ(keyboard, (std::vector<std::string>{"UIKeyboardWillHideNotification",
                                                  "UIKeyboardDidHideNotification"}));
    EXPECT_EQ(frames, (std::vector<gfx::Rect>{{0, 768, 1024, 0}, {0, 768, 1024, 0}}));
    // On resign the accessory is taken out of the window again.
    EXPECT_EQ(bar->superview(), nullptr);
    EXPECT_EQ(edits.back(), "ended");
    EXPECT_EQ(window->textFocus(), nullptr);
    // With no text focus, text sent to the window reaches no field.
    window->sendText("x");
    EXPECT_EQ(field->text(), "ab");
}

// The caret counts bytes but moves by whole characters. "ac" puts it at 2, Left moves it to 1, and
// "b" makes "abc" with the caret at 2. Three Lefts stop at 0, and the two-byte character goes in
// there, leaving the caret at 2. Delete removes the "a" after it. Left, Right and Right move the
// caret to 0, 2 and then 3, and Backspace removes "b", leaving the caret at 2.
TEST_F(TextFieldTest, TypingGoesInAtTheCaret) {
    field->setText("ac");
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(field->caretPosition(), 2u);
    window->sendEditingKey(EditingKey::Left);
    window->sendText("b");
    EXPECT_EQ(field->text(), "abc");
    window->sendEditingKey(EditingKey::Left);
    window->sendEditingKey(EditingKey::Left);
    window->sendEditingKey(EditingKey::Left); // stays at the start
    window->sendText("\xC3\xA9");
    EXPECT_EQ(field->text(), "\xC3\xA9"
                             "abc");
    window->sendEditingKey(EditingKey::Delete);
    EXPECT_EQ(field->text(), "\xC3\xA9"
                             "bc");
    window->sendEditingKey(EditingKey::Left);
    window->sendEditingKey(EditingKey::Right);
    window->sendEditingKey(EditingKey::Right);
    window->sendEditingKey(EditingKey::Backspace);
    EXPECT_EQ(field->text(), "\xC3\xA9"
                             "c");
    EXPECT_EQ(field->caretPosition(), 2u);
}

// Refuses any insertion whose text is exactly "!", and counts Return presses while allowing each
// of them.
class Refuser : public TextFieldDelegate {
public:
    int returns = 0;
    bool textFieldShouldChangeCharactersInRange(TextField&, size_t, size_t,
                                                const std::string& text) override {
        return text != "!";
    }
    bool textFieldShouldReturn(TextField&) override {
        ++returns;
        return true;
    }
};

// A hidden field can still take focus from code, and the keyboard notifications still carry the
// zero-high frame.
TEST_F(TextFieldTest, HiddenFieldEditsByCodeAndTheDelegateCanRefuse) {
    auto delegate = std::make_shared<Refuser>();
    field->setDelegate(delegate);
    field->setHidden(true);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(frames.front(), (gfx::Rect{0, 768, 1024, 0}));
    // The delegate is asked about one character at a time, so only the "!" is refused and "a" and
    // "b" both go in.
    window->sendText("a!b");
    EXPECT_EQ(field->text(), "ab");
    window->sendEditingKey(EditingKey::Return);
    EXPECT_EQ(delegate->returns, 1);

    // Another field taking the focus ends this one's editing.
    auto other = std::make_shared<TextField>(gfx::Rect{100, 200, 300, 40});
    window->addSubview(other);
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(edits.back(), "ended");
    // Six notifications: the show pair when this field took focus, then four more as the other
    // field takes it.
    EXPECT_EQ(keyboard.size(), 6u);
}

} // namespace
} // namespace ui

namespace ui {
namespace {

// This test has no fixture, so it sets the pad profile itself and restores it at the end.
TEST(ScreenOrientationTest, TurningTheWindowsShapePostsOneNotification) {
    Screen::main().setProfile(DeviceProfile::pad());
    int turns = 0;
    auto watch = sys::NotificationCenter::defaultCenter().observe(
        DeviceOrientationDidChangeNotification, &Screen::main(),
        [&](const sys::Notification&) { ++turns; });
    // 1200 by 800 is wider than tall, the same shape as the pad profile, so no notification is
    // posted.
    Screen::main().setSize({1200, 800});
    EXPECT_EQ(turns, 0);
    // 700 by 900 is taller than wide, so the orientation turns once.
    Screen::main().setSize({700, 900});
    EXPECT_EQ(turns, 1);
    // 600 by 900 keeps the portrait shape, so no new turn is posted.
    Screen::main().setSize({600, 900});
    EXPECT_EQ(turns, 1);
    Screen::main().setProfile(DeviceProfile::pad());
}

} // namespace
} // namespace ui
