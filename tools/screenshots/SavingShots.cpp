/*
 * Builds the gallery, size chooser and share shots, none of which go on to the floating tool
 * pictures. The gallery and share scenes first paint a three-layer scene into the open painting.
 * The gallery scene also adds four generated landscapes to the shared painting library and waits
 * for them to be listed before opening the gallery, so its grid holds several tiles.
 */
#include "tools/screenshots/SavingShots.h"

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "base/WDColor.h"
#include "document/ChangeDocument.h"
#include "document/WDAddLayer.h"
#include "document/WDPaintingManager.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/gfx/Bitmap.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/CollectionView.h"

#include <cmath>
#include <cstdio>

namespace {

std::shared_ptr<WDColor> colour(double r, double g, double b, double a = 1) {
    return WDColor::colorWithRed(float(r), float(g), float(b), a);
}

// A small picture: a sky fading to a ground colour with a round sun.
gfx::ImagePtr landscape(int width, int height, double hue) {
    gfx::Bitmap bitmap(width, height, gfx::PixelFormat::RGBA8);
    // The sun sits 70% across and 30% down with a radius of 12% of the height, so it stays round
    // at any aspect: for 800 × 600 it is at 560, 180 with radius 72.
    const double sunX = 0.7 * width, sunY = 0.3 * height, sunR = 0.12 * height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double t = double(y) / height;
            // t runs from 0 at the top to just under 1 at the bottom, and hue only tints red: at t
            // 0.5 and hue 0 the sky is 0.75, 0.6, 0.7.
            double r = 0.55 + 0.4 * t * std::cos(hue), g = 0.7 - 0.2 * t, b = 0.95 - 0.5 * t;
            // Below 65% of the height the ground colour replaces the sky; the sun test comes
            // after, so the sun overrides both.
            if (t > 0.65) r = 0.35 + 0.2 * std::sin(hue), g = 0.55, b = 0.3;
            if (std::hypot(x - sunX, y - sunY) < sunR) r = 0.98, g = 0.8, b = 0.3;
            uint8_t* p = bitmap.pixel(x, y);
            // Clamping to 0–1 before scaling by 255 keeps each channel a valid byte.
            p[0] = uint8_t(std::clamp(r, 0.0, 1.0) * 255);
            p[1] = uint8_t(std::clamp(g, 0.0, 1.0) * 255);
            p[2] = uint8_t(std::clamp(b, 0.0, 1.0) * 255);
            p[3] = 255;
        }
    return gfx::Image::create(std::move(bitmap));
}

// A warm ground with a hill and a sun, each on a layer of its own.
void paintScene(WDPainting& painting) {
    // Layers are added at the top index until there are three, each through changeDocument. A
    // painting that already has three or more keeps its layers, and only the first three are
    // repainted.
    while (painting.layers().size() < 3)
        changeDocument(painting, WDAddLayer::addLayerAtIndex(painting.layers().size()));
    const gfx::Size size = painting.dimensions();
    const double w = size.width, h = size.height;
    painting.layers()[0]->fill(colour(0.98, 0.93, 0.82));
    painting.layers()[1]->fillRectWithColor({0, 0.6 * h, w, 0.4 * h}, colour(0.42, 0.66, 0.36));
    // The sun square uses 0.16 of the width for both sides, so it stays square: on a 2048-wide
    // painting it is 327.68 on a side.
    painting.layers()[2]->fillRectWithColor({0.62 * w, 0.14 * h, 0.16 * w, 0.16 * w},
                                            colour(0.96, 0.76, 0.2));
}

bool galleryScene(AppDelegate& app, host::HeadlessHost& host) {
    auto screen = app.canvasViewController();
    if (!screen || !screen->painting()) return false;
    paintScene(*screen->painting());
    auto& library = WDPaintingManager::sharedInstance();
    // The count is taken before adding, so the wait below looks for exactly four more names
    // whatever the fresh home already held.
    const size_t before = library.paintingNames().size();
    const int sizes[][2] = {{800, 600}, {600, 800}, {900, 500}, {640, 640}};
    for (int i = 0; i < 4; ++i)
        if (!library.createNewPaintingWithImageImageName(
                landscape(sizes[i][0], sizes[i][1], 0.9 * i), "Landscape"))
            return false;
    // The main loop is turned until the library lists four more paintings, up to the limit of 60,
    // and the count it did reach is printed on failure.
    if (!turnMainLoopUntil([&] { return library.paintingNames().size() == before + 4; }, 60)) {
        std::fprintf(stderr, "screenshots: the library holds %zu paintings, not %zu\n",
                     library.paintingNames().size(), before + 4);
        return false;
    }
    host.advance(1);
    screen->goSaveToGallerys();
    if (!turnMainLoopUntil([&] { return screen->photosCollectionView != nullptr; }, 60)) {
        std::fprintf(stderr, "screenshots: the gallery did not open\n");
        return false;
    }
    // The tiles are made (and start flying) when the grid is laid out.
    screen->view()->layoutIfNeeded();
    screen->photosCollectionView->layoutIfNeeded();
    // Advancing 1.5 rather than 1 gives the tiles' movement more time before transitionDone
    // decides the result.
    host.advance(1.5);
    return screen->transitionDone();
}

bool sizesScene(AppDelegate& app, host::HeadlessHost& host) {
    auto screen = app.canvasViewController();
    if (!screen) return false;
    // The size menu needs no painted content and is shown over the fresh painting as it is.
    screen->showPaintingSizesSelectMenu();
    host.advance(1);
    return true;
}

bool shareScene(AppDelegate& app, host::HeadlessHost& host) {
    auto screen = app.canvasViewController();
    if (!screen || !screen->painting()) return false;
    paintScene(*screen->painting());
    host.advance(1);
    // Sharing is started for the active layer's index; the scene counts it done once the share
    // collection view exists.
    screen->share(screen->painting()->indexOfActiveLayer());
    host.advance(1);
    return screen->shareCollectionView != nullptr;
}

} // namespace

std::vector<Shot> savingShots() {
    return {{"gallery-pad.png", ui::DeviceProfile::pad(), galleryScene, false},
            {"sizes-phone.png", ui::DeviceProfile::phone(), sizesScene, false},
            {"share-pad.png", ui::DeviceProfile::pad(), shareScene, false}};
}
