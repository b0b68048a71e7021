/*
 * Builds three shots: the more menu, the settings screen and a floating reference picture. Each
 * scene works on the canvas controller of the fresh start, acts once and advances the host a step.
 * It then answers whether the view it expects is now present.
 */
#include "tools/screenshots/MoreShots.h"

#include "app/AppDelegate.h"
#include "app/PXCanvasViewController.h"
#include "platform/gfx/Bitmap.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

bool openMenu(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = *delegate.canvasViewController();
    if (!screen.moreBtn) return false;
    // The tap goes through the host like a touch, at the more button's centre converted out of the
    // button's own coordinates, so the button's own hit handling opens the menu.
    host.tap(screen.moreBtn->convertPointToView(screen.moreBtn->bounds().center(), nullptr));
    host.advance(1);
    return screen.moreMaskView && !screen.moreMaskView->isHidden();
}

bool openSettings(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = *delegate.canvasViewController();
    screen.chooseMenuItem(4);
    host.advance(1);
    // Success here is any controller presented over the root one after the tick.
    return delegate.window()->rootViewController()->presentedViewController() != nullptr;
}

// A sky over a green hill with a sun: a picture worth copying from.
gfx::ImagePtr landscapePicture() {
    const int w = 900, h = 600;
    gfx::Bitmap bitmap(w, h, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            // The sun is a disc of radius 70 centred at 650, 160; the hill's top waves 60 above
            // and below y 380, repeating about every 880 pixels (2π × 140).
            const double dx = x - 650.0, dy = y - 160.0;
            const bool sun = dx * dx + dy * dy < 70.0 * 70.0;
            const bool hill = y > 380 + 60 * std::sin(x / 140.0);
            // The sky lightens downward: at y 320 it is 160, 202, 235. The sun is tested before
            // the hill, so it wins where they overlap.
            p[0] = uint8_t(sun ? 250 : hill ? 90 : 120 + y / 8);
            p[1] = uint8_t(sun ? 200 : hill ? 160 : 170 + y / 10);
            p[2] = uint8_t(sun ? 60 : hill ? 70 : 235);
            p[3] = 255;
        }
    return gfx::Image::create(std::move(bitmap));
}

bool showReference(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = *delegate.canvasViewController();
    // The destination key is set before the image is handed over; the scene then expects exactly
    // one reference figure view.
    screen.imagePickerInfo = sys::Dictionary{{"imagePickerDestination", sys::Value(int64_t(1))}};
    screen.imagePickerDoneWithImage(landscapePicture());
    host.advance(1);
    return screen.imageReferenceFigureViews.size() == 1;
}

} // namespace

std::vector<Shot> moreShots() {
    return {{"more-pad.png", ui::DeviceProfile::pad(), openMenu},
            {"settings-phone.png", ui::DeviceProfile::phone(), openSettings},
            {"reference-pad.png", ui::DeviceProfile::pad(), showReference}};
}
