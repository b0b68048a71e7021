// The older selection area: lazy texture after decoding, pixels waiting as a
// fragment, pixels not written again once on disk, and the thumbnail.

#include "canvas/tests/CanvasTestSupport.h"

#include "canvas/WDArea.h"
#include "document/WDJSONCoder.h"
#include "document/WDPaintingFragment.h"
#include "engine/tests/PaintingTestSupport.h"

namespace canvastest {
namespace {

// A 64 by 32 painting on a pad; filledArea gives an area whose every pixel is 10, 20, 30, opaque.
class WDAreaTest : public CanvasHostTest {
protected:
    void SetUp() override { setUpWith(ui::DeviceProfile::pad(), {64, 32}); }
    std::shared_ptr<WDArea> filledArea() {
        auto area = WDArea::area();
        area->setPainting(painting);
        // A failed setImageData fails the calling test but still returns the area.
        EXPECT_TRUE(area->setImageData(painttest::solid(64, 32, {10, 20, 30, 255})));
        return area;
    }
};

TEST_F(WDAreaTest, ADecodedAreaHasNoTextureUntilAsked) {
    auto area = filledArea();
    area->setName("Cut");
    WDJSONCoder writer;
    writer.encodeObject(area, std::nullopt, true);
    // Encoding marks the area 1, and the decoded copy reads 2. Its pixels wait as loaded bytes
    // until imageData is asked for, which builds the texture and drops the held bytes.
    EXPECT_EQ(area->isSaved(), 1);
    const auto files = writer.dataWithRootNamed("area.json");
    auto read = WDJSONCoder().decodeRoot("area.json", files).objectAs<WDArea>();
    ASSERT_TRUE(read);
    read->setPainting(painting);
    EXPECT_EQ(read->name(), "Cut");
    EXPECT_EQ(read->uuid(), area->uuid());
    EXPECT_EQ(read->isSaved(), 2);
    EXPECT_FALSE(read->hasTexture());
    EXPECT_TRUE(read->hasLoadedImageData());
    EXPECT_EQ(read->imageData(), area->imageData());
    EXPECT_TRUE(read->hasTexture());
    EXPECT_FALSE(read->hasLoadedImageData());
}

TEST_F(WDAreaTest, ARectangleReadsFromItsWholePixelOriginAndClearOutside) {
    auto area = WDArea::area();
    area->setPainting(painting);
    // Each pixel's red is its x and green its y.
    sys::Data bytes(64 * 32 * 4, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = bytes.data() + (size_t(y) * 64 + x) * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[3] = 255;
        }
    ASSERT_TRUE(area->setImageData(bytes));
    // From 5.7, 3.2 the read starts at pixel (5, 3) and spans 4 by 2 whole pixels, 32 bytes; its
    // (3, 1) is painting pixel (8, 4).
    const auto inside = area->imageDataInRect({5.7, 3.2, 4.9, 2});
    ASSERT_TRUE(inside);
    ASSERT_EQ(inside->size(), size_t(4 * 2 * 4));
    EXPECT_EQ(painttest::pixelAt(*inside, 4, 0, 0), (std::array<uint8_t, 4>{5, 3, 0, 255}));
    EXPECT_EQ(painttest::pixelAt(*inside, 4, 3, 1), (std::array<uint8_t, 4>{8, 4, 0, 255}));
    // This 4 by 4 rectangle runs past the 64 by 32 edge. Its (1, 1) is the last pixel, (63, 31),
    // and its (2, 2) would be (64, 32), so it reads zero.
    const auto edge = area->imageDataInRect({62, 30, 4, 4});
    ASSERT_TRUE(edge);
    EXPECT_EQ(painttest::pixelAt(*edge, 4, 1, 1), (std::array<uint8_t, 4>{63, 31, 0, 255}));
    EXPECT_EQ(painttest::pixelAt(*edge, 4, 2, 2)[3], 0) << "beyond the painting";
    EXPECT_FALSE(area->imageDataInRect({3, 3, 0.5, 4})) << "no whole pixel";
}

TEST_F(WDAreaTest, PixelsAlreadyOnDiskAreNotWrittenAgain) {
    auto area = filledArea();
    // 2 marks pixels already on disk; encoding then sets it to 1, and any side file named by the
    // uuid must carry no data.
    area->setIsSaved(2);
    WDJSONCoder writer;
    writer.encodeObject(area, std::nullopt, true);
    EXPECT_EQ(area->isSaved(), 1);
    const auto files = writer.dataWithRootNamed("area.json");
    const auto side = files.find(area->uuid());
    if (side != files.end()) {
        EXPECT_FALSE(side->second->data());
    }
}

TEST_F(WDAreaTest, ASideFileOfTheWrongLengthIsTreatedAsMissing) {
    auto area = filledArea();
    WDJSONCoder writer;
    writer.encodeObject(area, std::nullopt, true);
    auto files = writer.dataWithRootNamed("area.json");
    // Pixels stored for 64 by 32 do not match a 32 by 32 painting's length; the read then gives
    // all-zero pixels instead of failing.
    auto other = WDPainting::create({32, 32});
    auto read = WDJSONCoder().decodeRoot("area.json", files).objectAs<WDArea>();
    read->setPainting(other);
    const auto pixels = read->imageData();
    ASSERT_TRUE(pixels);
    EXPECT_TRUE(std::all_of(pixels->begin(), pixels->end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(WDAreaTest, AWidePaintingsThumbnailIs360By180OnAPad) {
    auto area = filledArea();
    // A 2:1 painting fills the 360 by 180 thumbnail; asking again returns the same cached image.
    const auto thumbnail = area->thumbnail();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), (gfx::Size{360, 180}));
    EXPECT_EQ(area->thumbnail(), thumbnail);
}

// Posts of "WDAreaContentsChangedNotification": the area's rectangles.
struct ContentsRecorder {
    // rects is declared before observation, so it exists before the observer is registered and
    // outlives it when the recorder is destroyed.
    explicit ContentsRecorder(const std::shared_ptr<WDPainting>& painting)
        : observation(sys::NotificationCenter::defaultCenter().observe(
              "WDAreaContentsChangedNotification", painting.get(),
              [this](const sys::Notification& n) {
                  rects.push_back(unboxedRect(n.userInfo().get("rect")));
              })) {}
    std::vector<gfx::Rect> rects;
    sys::NotificationCenter::Observation observation;
};

std::shared_ptr<WDPaintingFragment> patch(const gfx::Rect& bounds, std::array<uint8_t, 4> rgba) {
    // A fragment covering bounds with one solid colour, its size taken from the bounds' width and
    // height.
    return WDPaintingFragment::paintingFragmentWithData(
        std::make_shared<const sys::Data>(
            painttest::solid(int(bounds.size.width), int(bounds.size.height), rgba)),
        bounds);
}

TEST_F(WDAreaTest, AWaitingFragmentShowsOnceTheTextureIsMade) {
    // Decoded pixels below, the fragment over them: the order matters.
    auto stored = filledArea();
    WDJSONCoder writer;
    writer.encodeObject(stored, std::nullopt, true);
    const auto files = writer.dataWithRootNamed("area.json");
    auto area = WDJSONCoder().decodeRoot("area.json", files).objectAs<WDArea>();
    ASSERT_TRUE(area);
    area->setPainting(painting);
    ContentsRecorder recorder(painting);
    const gfx::Rect bounds{{8, 4}, {16, 8}};
    // The decoded area has no texture yet, so the fragment is held and nothing is posted.
    area->setFragment(patch(bounds, {200, 100, 50, 255}));
    EXPECT_FALSE(area->hasTexture());
    EXPECT_TRUE(area->fragment());
    EXPECT_TRUE(recorder.rects.empty());

    // Asking for the pixels builds the texture from the decoded bytes and then lays the fragment
    // over them. This clears the fragment, marks the area unsaved (0) and posts its bounds once.
    const auto pixels = area->imageData();
    ASSERT_TRUE(pixels);
    EXPECT_FALSE(area->fragment());
    EXPECT_EQ(area->isSaved(), 0);
    EXPECT_EQ(recorder.rects, std::vector<gfx::Rect>{bounds});
    // Bounds at {8, 4}, 16 by 8, cover x 8 to 23 and y 4 to 11; the other three points lie one
    // pixel outside.
    for (const auto& [x, y, inside] : std::vector<std::tuple<int, int, bool>>{
             {8, 4, true}, {23, 11, true}, {7, 4, false}, {24, 11, false}, {8, 12, false}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const std::array<uint8_t, 4> expected = inside ? std::array<uint8_t, 4>{200, 100, 50, 255}
                                                       : std::array<uint8_t, 4>{10, 20, 30, 255};
        EXPECT_EQ(painttest::pixelAt(*pixels, 64, x, y), expected);
    }
}

TEST_F(WDAreaTest, AFragmentIsAppliedAtOnceWhenTheTextureExists) {
    auto area = filledArea();
    ContentsRecorder recorder(painting);
    // With the texture already made, the fragment is applied at once and one rectangle is posted.
    area->setFragment(patch({{0, 0}, {2, 2}}, {1, 2, 3, 4}));
    EXPECT_FALSE(area->fragment());
    EXPECT_EQ(painttest::pixelAt(*area->imageData(), 64, 1, 1),
              (std::array<uint8_t, 4>{1, 2, 3, 4}));
    ASSERT_EQ(recorder.rects.size(), 1u);

    // Bounds past the canvas write nothing and leave the pixels as they were.
    area->setFragment(patch({{60, 30}, {8, 8}}, {9, 9, 9, 9}));
    EXPECT_FALSE(area->fragment());
    EXPECT_EQ(painttest::pixelAt(*area->imageData(), 64, 63, 31),
              (std::array<uint8_t, 4>{10, 20, 30, 255}));
}

// The thumbnail shows the moving outline of the covered pixels: opaque on
// the covered pixels next to uncovered ones, transparent elsewhere.
void expectOutlineOf(const gfx::Image& thumbnail, int x0, int y0, int width, int height) {
    // Counts every mismatch but reports only the first five; red must be 0 or match alpha.
    const auto& bitmap = thumbnail.bitmap();
    int wrong = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const uint8_t* pixel = bitmap.row(y) + size_t(x) * 4;
            // A width or height of 0 leaves nothing inside, so every pixel must then be clear.
            const bool inside = x >= x0 && x < x0 + width && y >= y0 && y < y0 + height;
            const bool border =
                inside && (x == x0 || x == x0 + width - 1 || y == y0 || y == y0 + height - 1);
            if (pixel[3] != (border ? 255 : 0) || (pixel[0] != 0 && pixel[0] != pixel[3])) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " alpha " << int(pixel[3]);
            }
        }
    EXPECT_EQ(wrong, 0);
}

std::shared_ptr<WDArea> areaCovering(const std::shared_ptr<WDPainting>& painting, int x0, int y0,
                                     int width, int height) {
    auto area = WDArea::area();
    area->setPainting(painting);
    const int pw = painting->pixelWidth();
    // Covered pixels get 255 in all four channels, and the rest stay zero.
    sys::Data bytes(size_t(pw) * painting->pixelHeight() * 4, 0);
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            for (int c = 0; c < 4; ++c)
                bytes[(size_t(y) * pw + x) * 4 + c] = 255;
    EXPECT_TRUE(area->setImageData(bytes));
    return area;
}

TEST_F(WDAreaTest, TheThumbnailDrawsTheCoveredPixelsOutline) {
    // One thumbnail pixel per canvas pixel; the rectangle is placed off
    // centre so that a flipped or shifted drawing shows.
    auto exact = WDPainting::create({360, 180});
    auto area = areaCovering(exact, 100, 40, 60, 30);
    const auto thumbnail = area->thumbnail();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), (gfx::Size{360, 180}));
    expectOutlineOf(*thumbnail, 100, 40, 60, 30);

    // Twice the size: the outline is drawn at the thumbnail's own pixels.
    auto large = WDPainting::create({720, 360});
    // Halving maps 200, 80, 120, 120 onto 100, 40, 60, 60 in the 360 by 180 thumbnail.
    auto halved = areaCovering(large, 200, 80, 120, 120);
    const auto small = halved->thumbnail();
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), (gfx::Size{360, 180}));
    expectOutlineOf(*small, 100, 40, 60, 60);
}

TEST_F(WDAreaTest, BlitDrawsTheOutlineOnlyWhileUntransformed) {
    auto area = areaCovering(painting, 10, 6, 20, 12);
    const auto draw = [&] {
        // Draws the area with an orthographic projection over the 64 by 32 painting into an image
        // of the same size, after clearing to transparent.
        return wdgl::renderImage(
            64, 32, 1,
            [&] {
                glViewport(0, 0, 64, 32);
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
                area->blit(orthoMatrix(0, 64, 0, 32, -1, 1));
                return true;
            },
            "blit target incomplete");
    };
    const auto shown = draw();
    ASSERT_TRUE(shown);
    expectOutlineOf(*shown, 10, 6, 20, 12);

    // A three-pixel shift must stop the outline entirely; the empty rectangle below expects every
    // pixel to be clear.
    area->setTransform(gfx::AffineTransform::translation(3, 0));
    const auto moved = draw();
    ASSERT_TRUE(moved);
    expectOutlineOf(*moved, 0, 0, 0, 0);
}

TEST_F(WDAreaTest, NewPixelsDropTheThumbnail) {
    auto area = filledArea();
    const auto first = area->thumbnail();
    ASSERT_TRUE(first);
    area->setFragment(patch({{0, 0}, {4, 4}}, {0, 0, 0, 0}));
    const auto second = area->thumbnail();
    ASSERT_TRUE(second);
    // New pixels make the area build a fresh thumbnail instead of returning the cached one.
    EXPECT_NE(second, first);
}

} // namespace
} // namespace canvastest

#include "canvas/WDLayerArea.h"
#include "engine/WDLayerGL.h"
#include "engine/WDShaderTool.h"
#include "engine/WDTexture.h"

#include <GLES3/gl3.h>

namespace canvastest {
namespace {

// WDLayerArea's shader must mark only the edge pixels of the opaque 16 by 16 square at 8 to 23.
// The centre and the far outside stay clear, while the left edge at x 8 and the right edge at x 23
// are opaque.
TEST(WDLayerAreaTest, OnlyTheBorderOfTheOpaquePixelsIsDrawn) {
    WDLayerArea outline;
    ASSERT_TRUE(outline.shader());
    constexpr int kSide = 32;
    std::vector<uint8_t> square(size_t(kSide) * kSide * 4, 0);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            square[(size_t(y) * kSide + x) * 4 + 3] = 255;
    auto source = WDTexture::createWithPixelsWidthHeight(square, kSide, kSide);
    auto target = WDTexture::createWithPixelsWidthHeight({}, kSide, kSide);
    ASSERT_TRUE(source && target);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // The target texture is attached to a new framebuffer, so the shader draws into it and its
    // pixels can be read back.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           target->textureName(), 0);
    glViewport(0, 0, kSide, kSide);
    // Blending is off, so the shader's alpha lands as written.
    glDisable(GL_BLEND);
    outline.setTexture(source->textureName());
    outline.updateAreaWithTime(0);
    const auto pixels =
        wdgl::readTexture(framebuffer, target->textureName(), kSide, kSide, {0, 0, kSide, kSide});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    ASSERT_TRUE(pixels);
    const auto alpha = [&](int x, int y) { return (*pixels)[(size_t(y) * kSide + x) * 4 + 3]; };
    EXPECT_EQ(alpha(16, 16), 0);
    EXPECT_EQ(alpha(2, 2), 0);
    EXPECT_EQ(alpha(8, 16), 255);
    EXPECT_EQ(alpha(23, 12), 255);

    // Starting the timer must report one, and invalidating it must clear it.
    outline.startTimer();
    EXPECT_TRUE(outline.hasTimer());
    outline.invalidateTimer();
    EXPECT_FALSE(outline.hasTimer());
}

} // namespace
} // namespace canvastest
