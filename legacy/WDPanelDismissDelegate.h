#pragma once

// What a panel of the older screens asks of the screen that shows it when it
// wants to go away.

namespace ui {
class ViewController;
}

class WDPanelDismissDelegate {
public:
    virtual ~WDPanelDismissDelegate() = default;
    virtual void dismissViewController(ui::ViewController& panel) = 0;
};
