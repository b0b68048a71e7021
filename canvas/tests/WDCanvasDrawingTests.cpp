/*
 * Checks how WDCanvas turns painting notifications and view changes into drawing, and what its
 * composited frames show, for a 512 × 512 sheet in a 1024 × 768 view. Stroke notifications are
 * gathered into a dirty rectangle and drawn once when the main run loop goes idle. Zoom, angle and
 * fit settings feed rebuildViewTransform and the zoom limits. Pixel tests render frames through
 * the headless host and map document points to view points before reading them. The last test
 * reads the canvas's own GL framebuffer after each pencil move and compares it with the box
 * changedPixelsSince reports.
 */
#include "canvas/tests/CanvasTestSupport.h"

#include "base/WDColor.h"
#include "canvas/WDFullTransformerOverlay.h"
#include "engine/WDGLRegion.h"

#include "engine/WDPaintingNotifications.h"
#include "engine/WDTexture.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Screen.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <optional>
#include <vector>

namespace canvastest {
namespace {

using WDCanvasDrawing = CanvasHostTest;

// With no rect the info is empty, and the canvas then redraws its whole visible rectangle, as the
// second half of the next test expects.
void postStroke(const std::shared_ptr<WDPainting>& painting, std::optional<gfx::Rect> rect) {
    sys::Dictionary info;
    if (rect) info = {{"rect", boxedRect(*rect)}};
    sys::NotificationCenter::defaultCenter().post(WDStrokeAddedNotification, painting,
                                                  std::move(info));
}

TEST_F(WDCanvasDrawing, InvalidationsOfOneTurnDrawOnceOverTheirUnion) {
    // Posting only marks the canvas dirty; nothing is drawn until the run loop turns.
    const uint64_t before = canvas->drawCount();
    postStroke(painting, gfx::Rect{0, 0, 10, 10});
    postStroke(painting, gfx::Rect{20, 20, 10, 10});
    postStroke(painting, gfx::Rect{});
    EXPECT_EQ(canvas->drawCount(), before);
    sys::RunLoop::main().runUntilIdle();
    // One draw covers the union: {0, 0, 10, 10} and {20, 20, 10, 10} span {0, 0, 30, 30}, and the
    // empty rect adds nothing.
    EXPECT_EQ(canvas->drawCount(), before + 1);
    EXPECT_EQ(canvas->lastDrawnRect(), (gfx::Rect{0, 0, 30, 30}));
    EXPECT_TRUE(canvas->dirtyRect().isZero());

    postStroke(painting, std::nullopt);
    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(canvas->drawCount(), before + 2);
    EXPECT_EQ(canvas->lastDrawnRect(), canvas->visibleRect());
}

TEST_F(WDCanvasDrawing, ACanvasLetGoWhileShowingAPaintingGoesWithItsRegion) {
    auto shown = WDCanvas::create({0, 0, 64, 64});
    shown->setPainting(painting);
    // Pending work from setPainting runs before the canvas is released, and again after, so
    // whatever it queued has finished before the weak pointers are checked.
    host->runUntilIdle();
    const std::weak_ptr<WDCanvas> canvasLeft = shown;
    // Weak pointers watch both objects without keeping them alive.
    const std::weak_ptr<WDGLRegion> regionLeft = shown->mainRegion();
    ASSERT_FALSE(regionLeft.expired());
    shown.reset();
    host->runUntilIdle();
    EXPECT_TRUE(canvasLeft.expired()) << "nothing keeps the canvas";
    EXPECT_TRUE(regionLeft.expired());
}

TEST_F(WDCanvasDrawing, NotificationsOfAnotherPaintingAreIgnored) {
    auto other = WDPainting::create({16, 16});
    const uint64_t before = canvas->drawCount();
    // A stroke from a 16 × 16 painting the canvas does not show leaves drawCount unchanged, even
    // after the run loop turns.
    postStroke(other, gfx::Rect{0, 0, 4, 4});
    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(canvas->drawCount(), before);
}

TEST_F(WDCanvasDrawing, TheGridShowsFromScaleSix) {
    for (float scale : {5.9f, 6.0f, 12.0f}) {
        // The grid flag is checked after each rebuildViewTransform; of the three scales only 5.9
        // falls below 6.
        canvas->setTrueViewScale(scale);
        canvas->rebuildViewTransform();
        EXPECT_EQ(canvas->lastDrawHadGrid(), scale >= 6) << scale;
    }
}

TEST_F(WDCanvasDrawing, AFittedSheetIsWhiteOnGreyWithItsTopRowAtTheTop) {
    // 512 × 512 on 1024 × 768 points at scale 1: fitted by height, scale 1.5.
    EXPECT_FLOAT_EQ(canvas->scale(), 1.5f);
    EXPECT_TRUE(canvas->isScaledToFit());
    const gfx::Point topLeft = canvas->convertPointFromDocument({0, 0});
    // The fitted sheet is 512 × 1.5 = 768 points wide, centred in 1024: (1024 − 768) / 2 = 128 =
    // 512 − 384.
    EXPECT_NEAR(topLeft.x, 512 - 384, 1e-9);
    EXPECT_NEAR(topLeft.y, 0, 1e-9);
    auto frame = host->renderFrame();
    ASSERT_TRUE(frame) << frame.error().description();
    const auto& bitmap = (*frame)->bitmap();
    // The view centre falls on the sheet, which is white; two points in from the left edge lies
    // the grey margin, about 242.
    const uint8_t* sheet = bitmap.pixel(512, 384);
    EXPECT_EQ(sheet[0], 255);
    EXPECT_EQ(sheet[1], 255);
    EXPECT_EQ(sheet[2], 255);
    const uint8_t* edge = bitmap.pixel(2, 384);
    EXPECT_NEAR(edge[0], 242, 1);
    EXPECT_NEAR(edge[1], 242, 1);
}

TEST_F(WDCanvasDrawing, ZoomLimitsFollowTheScreenAndThePainting) {
    ui::DeviceProfile profile = ui::DeviceProfile::pad();
    profile.scale = 2;
    ui::Screen::main().setProfile(profile);
    // At screen scale 2 the default sheet allows zoom up to 48; the 4096 × 4096 painting lowers
    // the maximum to 24 and the minimum to 0.09375.
    EXPECT_EQ(canvas->maximumZoom(), 48);
    auto big = WDPainting::create({4096, 4096});
    canvas->setPainting(big);
    EXPECT_FLOAT_EQ(canvas->minimumZoom(), 0.09375f);
    EXPECT_EQ(canvas->maximumZoom(), 24);
    // A factor of 1000 is clamped to the maximum, 24.
    canvas->scaleBy(1000);
    EXPECT_EQ(canvas->scale(), 24);
    // With no painting the minimum is 0.25 and nothing counts as fitted.
    canvas->setPainting(nullptr);
    EXPECT_EQ(canvas->minimumZoom(), 0.25f);
    EXPECT_FALSE(canvas->isScaledToFit());
}

TEST_F(WDCanvasDrawing, FittingFromATurnedViewStraightensToZero) {
    canvas->setAngle(4);
    canvas->rebuildViewTransform();
    // The animated fit also turns the view from angle 4 back to 0.
    canvas->scaleDocumentToFit(true);
    EXPECT_EQ(canvas->angle(), 0);
    EXPECT_TRUE(canvas->isScaledToFit());
    // Setting the same painting again keeps the view fitted.
    canvas->setPainting(painting);
    EXPECT_TRUE(canvas->isScaledToFit());
}

TEST_F(WDCanvasDrawing, AnAnimatedFitDrawsOnlyWhatCanBeSeen) {
    // From a zoomed, turned view, as a person leaves it before fitting.
    const auto pixelsOf = [&] {
        // Copies every byte of a freshly rendered frame so two frames can be compared whole.
        auto frame = host->renderFrame();
        EXPECT_TRUE(frame);
        const auto& bitmap = (*frame)->bitmap();
        return std::vector<uint8_t>(bitmap.data(), bitmap.data() + bitmap.byteCount());
    };
    const auto zoomed = [&] {
        canvas->setTrueViewScale(3);
        canvas->setAngle(0.5f);
        canvas->rebuildViewTransform();
    };
    zoomed();
    // An unanimated fit from the same view gives the reference picture.
    canvas->scaleDocumentToFit(false);
    const auto plain = pixelsOf();
    zoomed();
    const uint64_t before = canvas->drawCount();
    canvas->scaleDocumentToFit(true);
    // The steps between pass in one turn, unseen: only the end is drawn
    // (by the animation and by the fit, which redraws once more).
    EXPECT_LE(canvas->drawCount() - before, 2u);
    EXPECT_EQ(canvas->angle(), 0);
    EXPECT_FLOAT_EQ(canvas->scale(), 1.5f);
    // The last draw covers the whole visible rect, and the pixels must match the unanimated fit
    // exactly.
    EXPECT_EQ(canvas->lastDrawnRect(), canvas->visibleRect());
    EXPECT_EQ(pixelsOf(), plain);
}

TEST_F(WDCanvasDrawing, APhotoBeingPlacedShowsUnderItsTransform) {
    gfx::Bitmap red(64, 64, gfx::PixelFormat::RGBA8);
    // Every pixel is opaque red, so any red in the frame comes from the photo.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = red.pixel(x, y);
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
        }
    // The texture is made in the painting's GL context, so that context is made current first.
    painting->makeContextCurrent();
    canvas->setPhotoTexture(WDTexture::textureWithImage(gfx::Image::create(std::move(red))));
    canvas->setPhotoSize({64, 64});
    // Translated by 100, the 64 × 64 photo covers document 100 to 164 on both axes: (132, 132) is
    // its middle, and (132, 200) lies below it on white sheet, where green is 255.
    canvas->setPhotoTransform(gfx::AffineTransform::translation(100, 100));
    canvas->setPhotoPlacementMode(true);
    canvas->drawView();
    auto frame = host->renderFrame();
    ASSERT_TRUE(frame) << frame.error().description();
    const gfx::Point inside = canvas->convertPointFromDocument({132, 132});
    const gfx::Point outside = canvas->convertPointFromDocument({132, 200});
    const uint8_t* photo = (*frame)->bitmap().pixel(int(inside.x), int(inside.y));
    EXPECT_GT(photo[0], 240);
    EXPECT_LT(photo[1], 15);
    EXPECT_EQ((*frame)->bitmap().pixel(int(outside.x), int(outside.y))[1], 255);
    canvas->setPhotoPlacementMode(false);
}

TEST_F(WDCanvasDrawing, TheActiveSelectionAreaShowsItsOutline) {
    // Looks for a pixel with red under 128 along 100 points to the right of document (100, 100),
    // two rows either side, where the top edge of the filled square falls.
    auto darkOnEdge = [&] {
        auto frame = host->renderFrame();
        EXPECT_TRUE(frame);
        if (!frame) return false;
        const gfx::Point corner = canvas->convertPointFromDocument({100, 100});
        for (int dx = 0; dx < 100; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if ((*frame)->bitmap().pixel(int(corner.x) + dx, int(corner.y) + dy)[0] < 128)
                    return true;
        return false;
    };
    auto area = WDLayer::area();
    area->setPainting(painting);
    painting->addArea(area);
    painting->setActiveArea(area);
    canvas->drawView();
    EXPECT_FALSE(darkOnEdge());
    // A 512 × 512 RGBA buffer with every byte 255 for x and y from 100 to 199, a solid 100 × 100
    // square for the area.
    std::vector<uint8_t> pixels(512 * 512 * 4, 0);
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 200; ++x)
            std::fill_n(&pixels[(size_t(y) * 512 + size_t(x)) * 4], 4, uint8_t(255));
    area->setImageData(std::make_shared<const sys::Data>(pixels.begin(), pixels.end()));
    canvas->drawView();
    EXPECT_TRUE(darkOnEdge());
    // A hidden area shows no outline.
    area->setVisible(false);
    canvas->drawView();
    EXPECT_FALSE(darkOnEdge());
}

// The canvas's picture holds its background where the painting is not, so
// the frame needs nothing drawn under it: frames composited with and
// without leaving out what it hides agree to the bit, the painting's shadow
// on the background included, upright and turned.
TEST_F(WDCanvasDrawing, ThePictureIsOpaqueAndHidesWhatLiesUnderIt) {
    auto compositor = ui::Compositor::create();
    ASSERT_TRUE(compositor);
    const double scale = ui::Screen::main().scale();
    auto expectSameFrames = [&](const char* what) {
        SCOPED_TRACE(what);
        (*compositor)->setCullingEnabled(true);
        auto culled = (*compositor)->renderToImage(*app->window, scale);
        (*compositor)->setCullingEnabled(false);
        auto whole = (*compositor)->renderToImage(*app->window, scale);
        ASSERT_TRUE(culled && whole);
        const gfx::Bitmap& a = (*culled)->bitmap();
        const gfx::Bitmap& b = (*whole)->bitmap();
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        // Counts pixels whose four bytes differ between the culled and the whole frame; any count
        // above 0 means something under the canvas showed through.
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differing += std::memcmp(a.pixel(x, y), b.pixel(x, y), 4) != 0;
        EXPECT_EQ(differing, 0);
    };
    // A layer at alpha 0.5 makes the painting itself see-through, yet the canvas's picture is
    // expected to stay opaque.
    painting->activeLayer()->fill(WDColor::colorWithRed(0.2f, 0.4f, 0.9f, 0.5f));
    canvas->drawView();
    EXPECT_TRUE(canvas->isContentOpaque());
    expectSameFrames("fitted");
    auto frame = host->renderFrame();
    ASSERT_TRUE(frame);
    // Left of the sheet the opaque background is 242 grey with alpha 255.
    const uint8_t* background = (*frame)->bitmap().pixel(2, 384);
    EXPECT_EQ((std::array<int, 4>{background[0], background[1], background[2], background[3]}),
              (std::array<int, 4>{242, 242, 242, 255}));
    canvas->setAngle(0.3f);
    canvas->rebuildViewTransform();
    expectSameFrames("turned");

    // A see-through background cannot be laid under the painting.
    canvas->setBackgroundColour(ui::Colour::grey(0.95, 0.5));
    expectSameFrames("see-through background");
    EXPECT_FALSE(canvas->isContentOpaque());
}

// The colour shown at a document point in a freshly composited frame.
std::array<int, 3> shownAt(host::HeadlessHost& host, WDCanvas& canvas, gfx::Point document) {
    // On a failed render the test fails and the result is all zeros; view coordinates are
    // truncated to whole pixels.
    auto frame = host.renderFrame();
    EXPECT_TRUE(frame);
    if (!frame) return {};
    const gfx::Point v = canvas.convertPointFromDocument(document);
    const uint8_t* p = (*frame)->bitmap().pixel(int(v.x), int(v.y));
    return {p[0], p[1], p[2]};
}

// The sheet's colour where nothing is painted.
constexpr std::array<int, 3> kWhite{255, 255, 255};

TEST_F(WDCanvasDrawing, ALayerBeingTransformedShowsWhereItsTransformPutsIt) {
    // A green 50 × 50 square at document (100, 100), centred on (125, 125).
    painting->layers()[0]->fillRectWithColor({100, 100, 50, 50}, WDColor::colorWithRed(0, 1, 0, 1));
    painting->setTransformLayerIndex(0);
    canvas->beginLayerTransformation();
    const auto overlay = canvas->fullTransformOverlay();
    ASSERT_TRUE(overlay);
    // Moved 200 to the right, the centre should show at (325, 125) while the old place shows bare
    // sheet.
    overlay->configViewTransform(gfx::AffineTransform::translation(200, 0));
    canvas->layerTransformChanged(overlay.get());
    host->runUntilIdle();
    EXPECT_EQ(shownAt(*host, *canvas, {325, 125}), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(shownAt(*host, *canvas, {125, 125}), kWhite) << "not left at its old place";
    canvas->cancelLayerTransformation();
    // After cancelling, a second of host time passes before the square is expected back in place.
    host->advance(1);
    EXPECT_EQ(shownAt(*host, *canvas, {125, 125}), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(WDCanvasDrawing, AFloatingSliceShowsWhereItsTransformPutsIt) {
    // A red square on the mask layer becomes the floating slice; the same 200-point move carries
    // its centre to (325, 125).
    painting->maskLayer()->fillRectWithColor({100, 100, 50, 50}, WDColor::colorWithRed(1, 0, 0, 1));
    canvas->beginScissorCutSlicePlacement();
    const auto overlay = canvas->fullTransformOverlay();
    ASSERT_TRUE(overlay);
    host->runUntilIdle();
    EXPECT_EQ(shownAt(*host, *canvas, {125, 125}), (std::array<int, 3>{255, 0, 0}));
    overlay->configViewTransform(gfx::AffineTransform::translation(200, 0));
    canvas->layerPlacementTransformChanged(overlay.get());
    host->runUntilIdle();
    EXPECT_EQ(shownAt(*host, *canvas, {325, 125}), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(shownAt(*host, *canvas, {125, 125}), kWhite) << "not left at its old place";
    // Cancelling leaves nothing at the moved place.
    canvas->cancelScissorCutSlicePlacement();
    host->runUntilIdle();
    EXPECT_EQ(shownAt(*host, *canvas, {325, 125}), kWhite);
}

// The canvas's own picture, row 0 at the bottom as GL keeps it.
std::vector<uint8_t> canvasPixels(WDCanvas& canvas, WDPainting& painting) {
    // The painting's context is made current before reading, and the framebuffer binding in use is
    // saved and put back afterwards so callers see it unchanged.
    painting.makeContextCurrent();
    std::vector<uint8_t> bytes(size_t(canvas.pixelWidth()) * size_t(canvas.pixelHeight()) * 4);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, canvas.framebuffer());
    // Alignment 1 packs rows tightly, so row y starts at byte y × width × 4, as the comparison
    // loop expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, canvas.pixelWidth(), canvas.pixelHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                 bytes.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    return bytes;
}

using WDCanvasStrokeFrames = BrushToolHostTest;

TEST_F(WDCanvasStrokeFrames, EachMoveChangesOnlyThePixelsItReportsAndFramesRedrawOnlyThose) {
    WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(0.8f, 0.1f, 0.1f, 1));
    ASSERT_FALSE(host->compositeFrame());
    const int w = canvas->pixelWidth(), h = canvas->pixelHeight();
    int partialFrames = 0, differing = 0;
    // Each move goes 6 right and 4 down, so move 8 reaches (348, 332), where the stroke ends.
    touch(1, ui::TouchPhase::Began, {300, 300}, ui::TouchType::Pencil, 1);
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        const std::vector<uint8_t> before = canvasPixels(*canvas, *painting);
        // The picture generation before the move is the base that changedPixelsSince measures
        // from.
        const uint64_t shown = canvas->pictureGeneration();
        host->clock().advance(host::HeadlessHost::kStep);
        touch(1, ui::TouchPhase::Moved, {300.0 + 6 * i, 300.0 + 4 * i}, ui::TouchType::Pencil, 1);
        host->runUntilIdle();
        ASSERT_FALSE(host->compositeFrame());
        const ui::CompositorStats* stats = host->lastCompositedFrameStats();
        ASSERT_TRUE(stats);
        // A partial frame must redraw under a twentieth of the canvas's pixels.
        if (stats->partial) {
            ++partialFrames;
            EXPECT_LT(stats->redrawn.area(), double(w) * h / 20);
        }
        const std::optional<ui::PixelBox> changed = canvas->changedPixelsSince(shown);
        ASSERT_TRUE(changed);
        EXPECT_LT(changed->area(), double(w) * h / 20) << "a box round the move, not everything";
        const std::vector<uint8_t> after = canvasPixels(*canvas, *painting);
        int outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t at = (size_t(y) * size_t(w) + size_t(x)) * 4;
                if (std::memcmp(&before[at], &after[at], 4) == 0) continue;
                ++differing;
                // Every changed pixel must lie in the reported box; reports stop after five per
                // move so a wrong box does not flood the log.
                if (!changed->contains({x, y, x + 1, y + 1}) && outside++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " changed outside the box";
            }
    }
    touch(1, ui::TouchPhase::Ended, {348, 332}, ui::TouchType::Pencil, 1);
    host->runUntilIdle();
    EXPECT_GT(differing, 0) << "the stroke painted";
    // At least four of the eight moves must produce partial frames.
    EXPECT_GE(partialFrames, 4) << "the stroke's frames redraw only round its moves";
}

} // namespace
} // namespace canvastest
