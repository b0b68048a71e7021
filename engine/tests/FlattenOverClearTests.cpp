// Flattenings without a background (or over a background that is not
// opaque) keep every layer's paint: laid over white, each shows what the
// painting shows over white, whatever the layers' blend modes and
// opacities; where the pixels below a layer are opaque the result is what
// the canvas blends alone give.

#include "engine/tests/PaintingTestSupport.h"

#include "base/WDColor.h"
#include "engine/GLMatrix.h"
#include "engine/shaders/ProgramTable.h"
#include "platform/gfx/Image.h"

#include <functional>
#include <string>

namespace {

using namespace painttest;
using Pixel4 = std::array<uint8_t, 4>;

constexpr int kWidth = 16, kHeight = 2;
// Columns below this are opaque in the bottom layer.
constexpr int kOpaqueColumns = 6;

// Straight colours: opaque on the left, half covered in the middle, clear
// on the right.
sys::Data partlyClear() {
    sys::Data bytes(size_t(kWidth) * kHeight * 4, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::array<uint8_t, 4> rgba = x < kOpaqueColumns
                                                    ? std::array<uint8_t, 4>{60, 130, 200, 255}
                                                : x < 11 ? std::array<uint8_t, 4>{200, 80, 40, 128}
                                                         : std::array<uint8_t, 4>{0, 0, 0, 0};
            std::copy(rgba.begin(), rgba.end(), bytes.begin() + (size_t(y) * kWidth + x) * 4);
        }
    return bytes;
}

struct Paint {
    int32_t mode;
    std::array<uint8_t, 4> rgba;
    float opacity;
};

const char* modeName(int32_t mode) {
    switch (mode) {
    case kWDBlendModeMultiply:
        return "multiply";
    case kWDBlendModeScreen:
        return "screen";
    case kWDBlendModeExclude:
        return "exclude";
    default:
        return "normal";
    }
}

std::string describe(const std::vector<Paint>& paints) {
    std::string text;
    for (const auto& paint : paints)
        text += std::string(modeName(paint.mode)) + " (" + std::to_string(paint.rgba[0]) + ", " +
                std::to_string(paint.rgba[1]) + ", " + std::to_string(paint.rgba[2]) + ", " +
                std::to_string(paint.rgba[3]) + ") at " + std::to_string(paint.opacity) + "; ";
    return text;
}

// The partly clear layer with the paints laid over it, each a whole layer;
// the top one is active.
std::shared_ptr<WDPainting> paintingOf(const std::vector<Paint>& paints) {
    auto painting = WDPainting::create({kWidth, kHeight});
    painting->insertLayer(layerWith(painting, partlyClear()), 0);
    for (const auto& paint : paints) {
        auto layer = layerWith(painting, solid(kWidth, kHeight, paint.rgba));
        layer->setBlendMode(paint.mode);
        layer->setOpacity(paint.opacity);
        painting->insertLayer(layer, painting->layers().size());
    }
    painting->activateLayerAtIndex(painting->layers().size() - 1);
    return painting;
}

sys::Data bytesOf(const gfx::ImagePtr& image) {
    if (!image) return {};
    sys::Data bytes;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x)
            bytes.insert(bytes.end(), image->bitmap().pixel(x, y), image->bitmap().pixel(x, y) + 4);
    return bytes;
}

sys::Data decoded(const std::optional<sys::Data>& png) {
    if (!png) return {};
    const auto image = gfx::Image::decode(*png);
    return image.ok() ? bytesOf(*image) : sys::Data{};
}

// Premultiplied pixels laid over opaque white.
sys::Data overWhite(const sys::Data& bytes) {
    sys::Data laid(bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c)
            laid[i + c] = uint8_t(std::min(255, bytes[i + c] + 255 - bytes[i + 3]));
        laid[i + 3] = 255;
    }
    return laid;
}

int largestDifference(const sys::Data& a, const sys::Data& b) {
    int largest = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

// The first of the columns [from, to) where the two differ, or -1.
int firstDifferentColumn(const sys::Data& a, const sys::Data& b, int width, int from, int to) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const int column = int(i / 4) % width;
        if (column >= from && column < to && a[i] != b[i]) return column;
    }
    return -1;
}

struct Road {
    const char* name;
    int width, height;
    std::function<sys::Data(WDPainting&)> withoutBackground;
};

const std::vector<Road>& roads() {
    static const std::vector<Road> made = {
        {"bytes", kWidth, kHeight,
         [](WDPainting& p) { return *p.imageDataWithSize(p.dimensions(), nullptr); }},
        {"bytes at half the size", kWidth / 2, kHeight / 2,
         [](WDPainting& p) {
             return *p.imageDataWithSize({kWidth / 2, kHeight / 2}, nullptr);
         }},
        {"image", kWidth, kHeight,
         [](WDPainting& p) { return bytesOf(p.imageWithSize(p.dimensions(), nullptr)); }},
        {"image read later", kWidth, kHeight,
         [](WDPainting& p) { return bytesOf(p.imageWithSizeLater(p.dimensions(), nullptr)()); }},
        {"image without background colour", kWidth, kHeight,
         [](WDPainting& p) { return bytesOf(p.imageWithBackgroundColor(nullptr)); }},
        {"canvas pixels", kWidth, kHeight,
         [](WDPainting& p) { return *p.canvasPixelsWithSize(p.dimensions(), nullptr); }},
        {"current state bytes", kWidth, kHeight,
         [](WDPainting& p) { return *p.imageDataForCurrentStateWithBackgroundColor(nullptr); }},
        {"current state image", kWidth, kHeight,
         [](WDPainting& p) { return bytesOf(p.imageForCurrentStateWithBackgroundColor(nullptr)); }},
        {"current state with the active layer replaced", kWidth, kHeight,
         [](WDPainting& p) {
             return bytesOf(p.imageForCurrentStateReplaceLayer(p.layers().back()));
         }},
        {"PNG", kWidth, kHeight, [](WDPainting& p) { return decoded(p.PNGRepresentation()); }},
        {"current state PNG", kWidth, kHeight,
         [](WDPainting& p) { return decoded(p.PNGRepresentationForCurrentState()); }},
        {"image over a clear painting background", kWidth, kHeight,
         [](WDPainting& p) {
             p.setBgColor(WDColor::colorWithRed(0, 0, 0, 0));
             auto bytes = bytesOf(p.image());
             p.setBgColor(nullptr);
             return bytes;
         }},
    };
    return made;
}

class FlattenOverClearTest : public gltest::GLTest {
protected:
    void TearDown() override { endTurn(); }

    // The visible layers laid with the canvas blends alone into a target of
    // the canvas size cleared to the background (clear by default).
    sys::Data canvasBlends(WDPainting& painting, const gltest::RGBA& background = {0, 0, 0, 0}) {
        gltest::Target target(*tool, kWidth, kHeight);
        target.clear(background);
        for (const auto& layer : painting.layers())
            if (layer->visible()) layer->basicBlit(painting.projection());
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const auto pixels = target.read();
        return {pixels.begin(), pixels.end()};
    }
};

const std::vector<std::vector<Paint>> kPaintings = {
    {{kWDBlendModeMultiply, {200, 60, 30, 255}, 1},
     {kWDBlendModeScreen, {60, 200, 240, 160}, 0.8f},
     {kWDBlendModeExclude, {230, 140, 20, 255}, 0.5f}},
    {{kWDBlendModeExclude, {20, 200, 160, 90}, 1},
     {kWDBlendModeMultiply, {40, 90, 220, 140}, 0.6f},
     {kWDBlendModeScreen, {250, 30, 90, 255}, 1}},
    {{kWDBlendModeMultiply, {200, 60, 30, 255}, 1}},
    {{kWDBlendModeMultiply, {40, 90, 220, 140}, 0.6f}},
    {{kWDBlendModeScreen, {120, 200, 40, 255}, 1}},
    {{kWDBlendModeScreen, {250, 30, 90, 100}, 0.8f}},
    {{kWDBlendModeExclude, {230, 140, 20, 255}, 1}},
    {{kWDBlendModeExclude, {20, 200, 160, 90}, 0.5f}},
    {{kWDBlendModeNormal, {100, 50, 200, 128}, 0.7f},
     {kWDBlendModeMultiply, {90, 160, 60, 200}, 0.9f}},
};

TEST_F(FlattenOverClearTest, EveryRoadLaidOverWhiteShowsThePaintingOverWhite) {
    for (const auto& paints : kPaintings) {
        SCOPED_TRACE(describe(paints));
        auto painting = paintingOf(paints);
        const auto blends = canvasBlends(*painting);
        const auto white = WDColor::whiteColor();
        for (const auto& road : roads()) {
            SCOPED_TRACE(road.name);
            const auto overWhiteBackground =
                *painting->imageDataWithSize({double(road.width), double(road.height)}, white);
            const auto clear = road.withoutBackground(*painting);
            ASSERT_EQ(clear.size(), size_t(road.width) * road.height * 4);
            EXPECT_LE(largestDifference(overWhite(clear), overWhiteBackground), 3);
            // Where the bottom layer is opaque nothing changes: the canvas
            // blends alone give those pixels, and so does the flattening
            // over white.
            const int opaque = kOpaqueColumns * road.width / kWidth;
            const auto& unchanged = road.width == kWidth ? blends : overWhiteBackground;
            EXPECT_EQ(firstDifferentColumn(clear, unchanged, road.width, 0, opaque), -1);
        }
    }
}

// Over clear pixels a multiply layer keeps its own paint, and a screen
// layer (whose blend over white is white) becomes white of its coverage.
TEST_F(FlattenOverClearTest, MultiplyKeepsItsPaintAndScreenItsCoverageOverClearPixels) {
    const std::vector<std::pair<Paint, Pixel4>> cases = {
        {{kWDBlendModeMultiply, {200, 60, 30, 255}, 1}, {200, 60, 30, 255}},
        {{kWDBlendModeMultiply, {200, 60, 30, 255}, 0.5f}, {100, 30, 15, 128}},
        {{kWDBlendModeScreen, {120, 200, 40, 255}, 1}, {255, 255, 255, 255}},
        {{kWDBlendModeScreen, {120, 200, 40, 255}, 0.5f}, {128, 128, 128, 128}},
        {{kWDBlendModeExclude, {0, 0, 0, 255}, 1}, {255, 255, 255, 255}},
        {{kWDBlendModeExclude, {255, 0, 255, 255}, 1}, {0, 255, 0, 255}},
    };
    for (const auto& [paint, expected] : cases) {
        SCOPED_TRACE(describe({paint}));
        auto painting = paintingOf({paint});
        const auto bytes = painting->imageDataWithSize(painting->dimensions(), nullptr);
        ASSERT_TRUE(bytes);
        const auto p = pixelAt(*bytes, kWidth, kWidth - 1, 1);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(p[size_t(c)], expected[size_t(c)], 1) << "channel " << c;
    }
}

// A painting of normal layers alone flattens as the canvas blends lay it,
// to the bit, also where nothing below is opaque.
TEST_F(FlattenOverClearTest, NormalLayersFlattenAsTheCanvasBlendsLayThem) {
    auto painting = paintingOf({{kWDBlendModeNormal, {100, 50, 200, 128}, 0.7f},
                                {kWDBlendModeNormal, {250, 210, 10, 60}, 1},
                                {kWDBlendModeNormal, {5, 90, 130, 255}, 0.35f}});
    const auto blends = canvasBlends(*painting);
    for (const auto& road : roads()) {
        if (road.width != kWidth || std::string(road.name).find("PNG") != std::string::npos)
            continue;
        SCOPED_TRACE(road.name);
        EXPECT_EQ(road.withoutBackground(*painting), blends);
    }
}

// Over an opaque background (the white share, JPEG data, the composite a
// PSD file takes) the layers are laid with the canvas blends alone, to the
// bit.
TEST_F(FlattenOverClearTest, OverAnOpaqueBackgroundTheCanvasBlendsAloneLayTheLayers) {
    for (const auto& paints : kPaintings) {
        SCOPED_TRACE(describe(paints));
        auto painting = paintingOf(paints);
        const auto blends = canvasBlends(*painting, {1, 1, 1, 1});
        const auto white = WDColor::whiteColor();
        EXPECT_EQ(*painting->imageDataWithSize(painting->dimensions(), white), blends);
        EXPECT_EQ(*painting->canvasPixelsWithSize(painting->dimensions(), white), blends);
        EXPECT_EQ(bytesOf(painting->image()), blends);
    }
}

// The thumbnail of a painting whose background colour is clear, laid over
// white, is the thumbnail over white.
TEST_F(FlattenOverClearTest, AThumbnailOverAClearBackgroundLaidOverWhiteIsTheWhiteOne) {
    auto painting = paintingOf(kPaintings.front());
    const auto overWhiteBackground = bytesOf(painting->thumbnailImage());
    painting->setBgColor(WDColor::colorWithRed(0, 0, 0, 0));
    const auto clear = bytesOf(painting->thumbnailImage());
    ASSERT_EQ(clear.size(), overWhiteBackground.size());
    ASSERT_FALSE(clear.empty());
    EXPECT_LE(largestDifference(overWhite(clear), overWhiteBackground), 3);
}

// Copying the whole canvas through a mask (the scissors' canvas copy) takes
// the layers flattened without a background: a multiply layer over clear
// pixels is kept there too.
TEST_F(FlattenOverClearTest, TheCanvasCopyThroughAMaskKeepsAMultiplyLayersPaint) {
    auto painting = paintingOf({{kWDBlendModeMultiply, {200, 60, 30, 255}, 1}});
    auto target = layerWith(painting, solid(kWidth, kHeight, {0, 0, 0, 0}));
    auto mask = layerWith(painting, solid(kWidth, kHeight, {255, 255, 255, 255}));
    painting->copyToTextureWithMask(target->textureName(), mask->textureName());
    const auto copied = target->imageDataInRect(painting->bounds());
    ASSERT_TRUE(copied);
    const auto p = pixelAt(*copied, kWidth, kWidth - 1, 0);
    EXPECT_NEAR(p[0], 200, 1);
    EXPECT_NEAR(p[1], 60, 1);
    EXPECT_NEAR(p[3], 255, 1);
    EXPECT_EQ(pixelAt(*copied, kWidth, 0, 0), pixelAt(canvasBlends(*painting), kWidth, 0, 0));
}

// The blend over clear pixels is the registry's program, built with the
// table's (and logged as theirs are when it does not build): a registry
// without it lays such a layer as the canvas does.
TEST_F(FlattenOverClearTest, TheBlendOverClearPixelsIsTheRegistrysProgram) {
    struct RebuiltRegistry {
        WDShaderTool& tool;
        ~RebuiltRegistry() { tool.loadShaders(); }
    } rebuilt{*tool};
    tool->loadShadersFromTable(builtInProgramTableText(), builtInShaderSources());
    auto painting = paintingOf({{kWDBlendModeMultiply, {200, 60, 30, 255}, 1}});
    const auto bytes = painting->imageDataWithSize(painting->dimensions(), nullptr);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, canvasBlends(*painting));
}

} // namespace
