#pragma once

namespace ui {

// Text messages are not sent from a desktop: the composer is never offered.
class MessageComposeViewController {
public:
    [[nodiscard]] static bool canSendText() { return false; }
};

} // namespace ui
