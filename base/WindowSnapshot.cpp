#include "base/WindowSnapshot.h"

#include "platform/sys/Log.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Screen.h"

gfx::ImagePtr jt_snapshot(ui::Window& window) {
    window.layoutIfNeeded();
    auto image = ui::renderToImage(window, ui::Screen::main().scale());
    if (!image) {
        sys::logf("error: cannot render the window: %s", image.error().description().c_str());
        return nullptr;
    }
    return *image;
}
