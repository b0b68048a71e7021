// Choosing the paint colour from the colour button: the palette opens at the
// button (a popover on a pad, full screen on a phone), a second tap closes
// it, and a double tap shows or hides the brush sliders.

#include "app/PXCanvasViewController.h"

#include "app/TextToolColour.h"

#include "base/WDColor.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "screens/PXColorViewController.h"

void PXCanvasViewController::tapColor(ui::GestureRecognizer& recognizer) {
    showColorPicker(recognizer.view(), 0);
}

void PXCanvasViewController::selectColor(const std::shared_ptr<ui::View>& sender) {
    showColorPicker(sender, 0);
}

void PXCanvasViewController::doubleTapColor(ui::GestureRecognizer&) {
    setIsShowSlider(!isShowSlider());
}

void PXCanvasViewController::showColorPicker(const std::shared_ptr<ui::View>& anchor, int type) {
    if (shouldDismissPopoverForClassController<PXColorViewController>(true)) {
        hidePopovers();
        return;
    }
    auto palette = std::make_shared<PXColorViewController>();
    palette->setColorType(type);
    auto navigation = ui::NavigationController::create(palette);
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    palette->setColorPickerBlock([weak, type](const std::shared_ptr<WDColor>& color) {
        auto self = weak.lock();
        if (!self || !color) return;
        if (type != 0) {
            self->changeBgColor(color);
            return;
        }
        // The palette has made it the paint colour already; the screen
        // follows it.
        const ui::Colour colour{color->red(), color->green(), color->blue(), color->alpha()};
        if (self->colorBtn) self->colorBtn->setBackgroundColour(colour);
        self->didSelectColor(
            WDColor::colorWithRed(color->red(), color->green(), color->blue(), color->alpha()));
        // An open text box takes the chosen colour whatever tool is current.
        setTextToolColour(*self, colour);
    });
    showController(navigation, anchor, true);
}
