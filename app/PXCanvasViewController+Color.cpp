// A new paint colour, from whichever road it comes: the brush choice, the
// brush's remembered colour or the canvas's colour pick.

#include "app/PXCanvasViewController.h"

#include "app/PXToolButton.h"
#include "app/TextToolColour.h"
#include "base/AppSettings.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "platform/ui/View.h"
#include "screens/PXTextView.h"

void PXCanvasViewController::didSelectColor(const std::shared_ptr<WDColor>& color) {
    if (!color) return;
    setSlidersColor(color);
    auto& state = WDActiveState::sharedInstance();
    if (AppSettings::Instance()->isRememberColor())
        if (auto brush = state.brush()) {
            brush->setSelectedColor(color);
            state.rememberBrushSettings(brush);
        }
    state.setPaintColor(color);
    const ui::Colour colour{color->red(), color->green(), color->blue(), color->alpha()};
    if (colorBtn) colorBtn->setBackgroundColour(colour);
    // While the text tool is in use the text takes the colour too.
    const bool textToolInUse = rulerTool && rulerTool->tag() == 2070 && rulerTool->isSelected();
    if (editTextView && textToolInUse && !(brushTool && brushTool->isSelected()))
        setTextToolColour(*this, colour);
}
