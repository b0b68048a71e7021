/*
 * Sizes a screen for the popover only when the main screen reports the pad idiom; on any other
 * device it does nothing.
 */
#include "screens/PadPopoverSize.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

bool isPadIdiom() { return ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

void sizeForPadPopover(ui::ViewController& screen) {
    if (!isPadIdiom()) return;
    screen.setPreferredContentSize(kPadPopoverContentSize);
    screen.view()->setFrame(kPadPopoverViewFrame);
}
