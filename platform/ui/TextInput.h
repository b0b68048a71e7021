#pragma once

#include <string_view>

namespace ui {

// Keys that edit text rather than type it.
enum class EditingKey {
    Backspace,
    Delete,
    Return,
    Tab,
    Escape,
    Left,
    Right,
    Up,
    Down,
};

// What a view that takes typed text implements besides View. The key
// window hands keyboard input to the view that has its text focus.
class TextInput {
public:
    virtual ~TextInput() = default;
    // Text typed, as UTF-8 (one or more characters, composed).
    virtual void insertText(std::string_view text) = 0;
    virtual void editingKey(EditingKey key) = 0;
    // Called when the focus comes or goes.
    virtual void textFocusChanged(bool /*focused*/) {}
};

} // namespace ui
