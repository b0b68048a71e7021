/*
 * Checks how a painting turns its layers into pixels and images: thumbnail sizes, flattening with
 * visibility, opacity and wet paint, premultiplied colour, the PNG and JPEG encodings, and
 * flattenings read back later. Each test builds a small WDPainting from solid-colour layers with
 * the support helpers `layerWith` and `solid`, inserting them bottom first by index. It then reads
 * back either raw RGBA bytes (`imageDataWithSize`, `canvasPixelsWithSize`) or gfx images (`image`,
 * `imageWithSize`, `thumbnailImage`, the encodings) and compares single pixels against values
 * worked out from the layer colours. The fixture calls `endTurn` after every test.
 */
#include "engine/tests/PaintingTestSupport.h"

#include "base/WDColor.h"
#include "platform/gfx/Image.h"

#include <functional>

namespace {

using namespace painttest;
using Pixel = std::array<uint8_t, 4>;

// GL test fixture whose only addition is calling `endTurn` in TearDown, so every test, whether it
// passes or fails, ends its turn before the next one starts.
class WDPaintingImagesTest : public gltest::GLTest {
protected:
    void TearDown() override { endTurn(); }
};

// The longest side goes to 512 and the other side is scaled by the same factor and truncated.
// 2048×1536 uses a factor of 0.25, giving 512×384. 1000×3000 gives 1000×512/3000 = 170.67, which
// becomes 170. Small canvases are scaled up: 16×16 gives 512×512.
TEST_F(WDPaintingImagesTest, ThumbnailSizes) {
    const std::vector<std::pair<gfx::Size, gfx::Size>> cases{
        {{2048, 1536}, {512, 384}}, {{1000, 3000}, {170, 512}}, {{16, 16}, {512, 512}}};
    for (const auto& [canvas, thumbnail] : cases)
        EXPECT_EQ(WDPainting::create(canvas)->thumbnailSize(), thumbnail) << canvas.width;
    EXPECT_EQ(WDPainting().thumbnailSize(), gfx::Size(512, 512));
}

// Three opaque layers: blue at the bottom, green in the middle and red on top. The middle layer is
// hidden and the top one is at half opacity.
TEST_F(WDPaintingImagesTest, FlatteningHonoursVisibilityOpacityAndSize) {
    auto painting = WDPainting::create({8, 4});
    auto bottom = layerWith(painting, solid(8, 4, {0, 0, 255, 255}));
    auto hidden = layerWith(painting, solid(8, 4, {0, 255, 0, 255}));
    auto top = layerWith(painting, solid(8, 4, {255, 0, 0, 255}));
    painting->insertLayer(bottom, 0);
    painting->insertLayer(hidden, 1);
    painting->insertLayer(top, 2);
    hidden->setVisible(false);
    top->setOpacity(0.5f);
    const auto bytes = painting->imageDataWithSize({8, 4}, nullptr);
    ASSERT_TRUE(bytes);
    // Hidden green adds no green. Half-opaque red over opaque blue gives about 128 red and 127
    // blue, with the result staying fully opaque. A tolerance of 2 absorbs rounding.
    const auto p = pixelAt(*bytes, 8, 3, 2);
    EXPECT_NEAR(p[0], 128, 2);
    EXPECT_EQ(p[1], 0);
    EXPECT_NEAR(p[2], 127, 2);
    EXPECT_EQ(p[3], 255);
    // A smaller requested size scales the flattening: 4×2 pixels give 4×2×4 = 32 bytes, and the
    // colour mix stays the same.
    const auto half = painting->imageDataWithSize({4, 2}, nullptr);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->size(), 4u * 2 * 4);
    EXPECT_NEAR(pixelAt(*half, 4, 3, 1)[0], 128, 2);
    // A zero side, a NaN side or an oversized side is refused with an empty result instead of a
    // buffer.
    EXPECT_FALSE(painting->imageDataWithSize({0, 4}, nullptr));
    EXPECT_FALSE(painting->imageDataWithSize({NAN, 4}, nullptr));
    EXPECT_FALSE(painting->imageDataWithSize({100000, 4}, nullptr));
}

TEST_F(WDPaintingImagesTest, WetPaintShowsExceptInCanvasPixels) {
    auto painting = WDPainting::create({4, 4});
    auto layer = layerWith(painting, solid(4, 4, {0, 0, 0, 0}));
    painting->insertLayer(layer, 0);
    painting->activateLayerAtIndex(0);
    // Opaque green wet paint sits over a fully transparent layer, so any green seen below can only
    // come from the wet layer.
    painting->wetLayer()->setImageData(
        std::make_shared<const sys::Data>(solid(4, 4, {0, 255, 0, 255})));
    painting->setIsWet(true);
    // `imageDataWithSize` includes wet paint, while `canvasPixelsWithSize` returns the layers
    // alone and stays transparent.
    EXPECT_EQ(pixelAt(*painting->imageDataWithSize({4, 4}, nullptr), 4, 1, 1),
              (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(*painting->canvasPixelsWithSize({4, 4}, nullptr), 4, 1, 1),
              (Pixel{0, 0, 0, 0}));
    // Clears the wet state before TearDown ends the turn.
    painting->setIsWet(false);
}

TEST_F(WDPaintingImagesTest, RowZeroIsTheImagesTopRowAndEncodingsUseTheirBackgrounds) {
    auto painting = WDPainting::create({4, 4});
    sys::Data bytes = solid(4, 4, {0, 0, 0, 0});
    // Only the first four pixels, which are the first row of this 4-wide image, become opaque red.
    // Every other pixel stays (0,0,0,0).
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 4; ++c)
            bytes[size_t(x) * 4 + c] = c == 3 ? 255 : (c == 0 ? 255 : 0);
    painting->insertLayer(layerWith(painting, bytes), 0);
    painting->setBgColor(WDColor::colorWithRed(0, 0, 1, 1));
    // `image` flattens over the background. Red at pixel (0,0) shows that data row 0 is the
    // image's top row, and pixel (0,3) shows the blue background through the transparent rows.
    const auto image = painting->image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap().pixel(0, 0)[0], 255);
    EXPECT_EQ(image->bitmap().pixel(0, 3)[2], 255);

    // PNG keeps alpha. An unpainted pixel decodes with alpha 0, because the background is not
    // applied.
    const auto png = painting->PNGRepresentation();
    ASSERT_TRUE(png);
    const auto decodedPNG = gfx::Image::decode(*png);
    ASSERT_TRUE(decodedPNG);
    EXPECT_EQ((*decodedPNG)->bitmap().pixel(0, 0)[0], 255);
    EXPECT_EQ((*decodedPNG)->bitmap().pixel(2, 2)[3], 0);

    // JPEG has no alpha, so the unpainted pixel shows the blue background. The bounds are loose
    // because JPEG compression is lossy.
    const auto jpeg = painting->JPEGRepresentation();
    ASSERT_TRUE(jpeg);
    const auto decodedJPEG = gfx::Image::decode(*jpeg);
    ASSERT_TRUE(decodedJPEG);
    const uint8_t* unpainted = (*decodedJPEG)->bitmap().pixel(2, 2);
    EXPECT_LT(unpainted[0], 30);
    EXPECT_GT(unpainted[2], 225);
}

TEST_F(WDPaintingImagesTest, ThumbnailImageIsTheThumbnailSize) {
    auto painting = WDPainting::create({64, 32});
    painting->insertLayer(layerWith(painting, solid(64, 32, {255, 0, 0, 255})), 0);
    // A 64×32 canvas scales by 8 to 512×256, and a pixel inside it is still red.
    const auto thumbnail = painting->thumbnailImage();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixelWidth(), 512);
    EXPECT_EQ(thumbnail->pixelHeight(), 256);
    EXPECT_GT(thumbnail->bitmap().pixel(100, 100)[0], 250);
}

// A painting without layers (the stand-in for one that could not be read)
// has the thumbnail its rendering would give: its background colour,
// opaque or not.
TEST_F(WDPaintingImagesTest, AnEmptyPaintingsThumbnailIsItsBackgroundAsRendered) {
    // The three cases are no background colour, an opaque background and a half-transparent
    // background.
    for (const auto& colour :
         {std::shared_ptr<WDColor>(), WDColor::colorWithRed(0.2f, 0.45f, 0.7f, 1.0),
          WDColor::colorWithRed(0.9f, 0.1f, 0.35f, 0.5)}) {
        auto painting = WDPainting::create({100, 100});
        if (colour) painting->setBgColor(colour);
        ASSERT_TRUE(painting->layers().empty());
        // The expected image is rendered at twice the thumbnail size (1024×1024 for this 100×100
        // canvas, whose thumbnail is 512×512) and then resized. The bitmaps must be exactly equal,
        // so the thumbnail has to come out of these same two steps bit for bit.
        const gfx::Size size = painting->thumbnailSize();
        const auto rendered =
            painting->imageWithSize({size.width * 2, size.height * 2}, painting->bgColor());
        ASSERT_TRUE(rendered);
        const auto expected = rendered->resized(int(size.width), int(size.height));
        const auto thumbnail = painting->thumbnailImage();
        ASSERT_TRUE(thumbnail && expected);
        EXPECT_EQ(thumbnail->bitmap(), expected->bitmap())
            << int(thumbnail->bitmap().pixel(5, 5)[0]) << " against "
            << int(expected->bitmap().pixel(5, 5)[0]);
    }
}

TEST_F(WDPaintingImagesTest, ImageForDataPremultipliesAndRefusesShortBytes) {
    // Straight (200,100,0) at alpha 128 is premultiplied: 200×128/255 ≈ 100.4 becomes 100, and
    // alpha stays 128.
    const auto image = WDPainting::imageForData(solid(2, 2, {200, 100, 0, 128}), {2, 2});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap().pixel(1, 1)[0], 100);
    EXPECT_EQ(image->bitmap().pixel(1, 1)[3], 128);
    // 15 bytes are fewer than the 2×2×4 = 16 that a 2×2 image needs, so the call is refused.
    EXPECT_FALSE(WDPainting::imageForData(sys::Data(15), {2, 2}));
    // Bytes handed over are premultiplied where they are, with the same result.
    sys::Data bytes(4 * 4 * 4);
    // The byte pattern wraps at 256, so the pixels carry many different alphas.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 37 + 11);
    // The const-reference overload and the rvalue overload must give identical bitmaps.
    const auto copied = WDPainting::imageForData(static_cast<const sys::Data&>(bytes), {4, 4});
    const auto kept = WDPainting::imageForData(std::move(bytes), {4, 4});
    ASSERT_TRUE(copied && kept);
    EXPECT_EQ(copied->bitmap(), kept->bitmap());
    // 67 bytes for a 4×4 image, which needs 64, are accepted; the image is still 4 pixels wide.
    sys::Data longer(4 * 4 * 4 + 3, 9);
    EXPECT_EQ(WDPainting::imageForData(std::move(longer), {4, 4})->pixelWidth(), 4);
}

// Paint that is not opaque keeps its colour in every flattened image over a
// transparent background: an image holds premultiplied colour, which is what
// the layer blits leave, so a straight (200, 100, 0) at alpha 128 is held as
// (100, 50, 0, 128) and written to PNG as the straight colour again.
TEST_F(WDPaintingImagesTest, FlattenedImagesKeepTheColourOfPaintThatIsNotOpaque) {
    auto painting = WDPainting::create({4, 4});
    auto layer = layerWith(painting, solid(4, 4, {200, 100, 0, 128}));
    painting->insertLayer(layer, 0);
    painting->activateLayerAtIndex(0);
    // Four different ways to flatten the painting. Each must hold (200,100,0,128) as premultiplied
    // (100,50,0,128) at pixel (1,1).
    const std::vector<std::pair<const char*, std::function<gfx::ImagePtr()>>> images = {
        {"image at a size",
         [&] {
             return painting->imageWithSize({4, 4}, nullptr);
         }},
        {"image read later",
         [&] {
             // `imageWithSizeLater` returns a callable, which is invoked here straight away.
             return painting->imageWithSizeLater({4, 4}, nullptr)();
         }},
        {"current state",
         [&] { return painting->imageForCurrentStateWithBackgroundColor(nullptr); }},
        {"replaced layer", [&] { return painting->imageForCurrentStateReplaceLayer(layer); }},
    };
    for (const auto& [name, make] : images) {
        // Names the flattening under test so a failure says which one it was.
        SCOPED_TRACE(name);
        const auto image = make();
        ASSERT_TRUE(image);
        const uint8_t* p = image->bitmap().pixel(1, 1);
        EXPECT_NEAR(p[0], 100, 1);
        EXPECT_NEAR(p[1], 50, 1);
        EXPECT_EQ(p[2], 0);
        EXPECT_EQ(p[3], 128);
    }
    const auto png = painting->PNGRepresentation();
    ASSERT_TRUE(png);
    const auto decoded = gfx::Image::decode(*png);
    ASSERT_TRUE(decoded);
    // The decoded PNG gives back the same premultiplied values as the in-memory images.
    const uint8_t* p = (*decoded)->bitmap().pixel(2, 2);
    EXPECT_NEAR(p[0], 100, 1);
    EXPECT_NEAR(p[1], 50, 1);
    EXPECT_EQ(p[3], 128);
    // The layer's own image premultiplies its straight pixels once too.
    const auto own = layer->image();
    ASSERT_TRUE(own);
    EXPECT_NEAR(own->bitmap().pixel(1, 1)[0], 100, 1);
}

// A flattening read back later gives what an immediate one gives, also when
// the layers are read back in between (as a save does); other sizes and
// refused sizes behave as for the immediate one.
TEST_F(WDPaintingImagesTest, AFlatteningReadLaterIsTheSameImage) {
    auto painting = WDPainting::create({8, 4});
    auto bottom = layerWith(painting, solid(8, 4, {0, 0, 255, 255}));
    auto top = layerWith(painting, solid(8, 4, {255, 0, 0, 255}));
    painting->insertLayer(bottom, 0);
    painting->insertLayer(top, 1);
    top->setOpacity(0.5f);
    const auto white = WDColor::colorWithRed(1, 1, 1, 1);
    // Runs at full size and at half size.
    for (const gfx::Size size : {gfx::Size{8, 4}, gfx::Size{4, 2}}) {
        SCOPED_TRACE(size.width);
        const auto now = painting->imageWithSize(size, white);
        // The deferred read is taken before the layers' bytes are read back. The pixel checks
        // below confirm that this read-back leaves the layers unchanged, and the result must still
        // equal the immediate flattening exactly.
        const auto later = painting->imageWithSizeLater(size, white);
        ASSERT_TRUE(now && later);
        EXPECT_EQ(pixelAt(*bottom->imageData(), 8, 1, 1), (Pixel{0, 0, 255, 255}));
        EXPECT_EQ(pixelAt(*top->imageData(), 8, 1, 1), (Pixel{255, 0, 0, 255}));
        const auto image = later();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->bitmap(), now->bitmap());
    }
    // Refused sizes give an empty callable, just as the immediate call returns nothing.
    EXPECT_FALSE(painting->imageWithSizeLater({0, 4}, white));
    EXPECT_FALSE(painting->imageWithSizeLater({NAN, 4}, white));
}

} // namespace
