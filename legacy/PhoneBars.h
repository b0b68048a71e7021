#pragma once

// The bars of the older panels on a phone: a top bar and a bottom bar
// across a panel's view, kept inside the screen's safe area, with the
// dismiss item every panel ends with.

#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <memory>

class WDBar;
class WDBarItem;

// A top bar as wide as the view, at the view's top; added to the view.
[[nodiscard]] std::shared_ptr<WDBar> addTopBar(ui::View& view);
// A bottom bar as wide as the view, its bottom edge on the view's; added.
[[nodiscard]] std::shared_ptr<WDBar> addBottomBar(ui::View& view);
// The "dismiss.png" item, "dismissLandscape.png" lying.
[[nodiscard]] std::shared_ptr<WDBarItem> dismissItem(const ui::Control::Action& action);

// Both bars take the orientation and move inside the panel's safe area:
// the top bar just below its top, the bottom bar just above its bottom.
void placePhoneBars(ui::ViewController& panel, WDBar& top, WDBar& bottom,
                    ui::InterfaceOrientation orientation);
