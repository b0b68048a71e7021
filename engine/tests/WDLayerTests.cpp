/*
 * Tests WDLayer on an 8×6 painting: blend-mode codes, clamped undoable opacity, persistence
 * through the JSON coder and side files, parking layers into fragments, edits with their undo
 * rectangles and notifications, fills, inversion and flips, merging, thumbnails, dirty rectangles,
 * large read-backs through the buffer pool, clipped blits and flattening into blocks. The fixture
 * registers the coded classes before any test encodes or decodes. addLayer puts each layer on top,
 * activates it, ends the turn and wipes the undo history, so a test's undo() reverses only its own
 * edit. clearedTo builds the edit block that most modify tests pass in.
 */
#include "engine/tests/PaintingTestSupport.h"

#include "base/WDColor.h"
#include "base/WDTypedData.h"
#include "document/CodedClasses.h"
#include "document/DataEncodings.h"
#include "document/WDDictionaryDecoder.h"
#include "document/WDFileData.h"
#include "document/WDJSONCoder.h"
#include "document/WDPaintingFragment.h"
#include "engine/WDImageProcessTool.h"
#include "engine/WDTexture.h"
#include "platform/sys/BufferPool.h"
#include "platform/sys/Exception.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/JSON.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Screen.h"

#include <filesystem>

namespace {

using namespace painttest;
using Pixel = std::array<uint8_t, 4>;

// An edit that paints the whole target one colour.
auto clearedTo(float red, float green, float blue, float alpha) {
    // The components are captured by value so the block outlives clearedTo. The texture argument
    // is ignored.
    return [=](GLuint) {
        glClearColor(red, green, blue, alpha);
        glClear(GL_COLOR_BUFFER_BIT);
    };
}

class WDLayerTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
        painting = WDPainting::create({8, 6});
    }
    void TearDown() override { endTurn(); }

    std::shared_ptr<WDLayer> addLayer(const sys::Data& bytes) {
        auto layer = layerWith(painting, bytes);
        // Each new layer goes on top and becomes active, so edits and undo act on it.
        painting->insertLayer(layer, painting->layers().size());
        painting->activateLayerAtIndex(painting->layers().size() - 1);
        // The insertion is committed and then dropped from undo, so undo() in a test never removes
        // the layer.
        endTurn();
        painting->undoManager()->removeAllActions();
        painting->clearSelectionStack();
        return layer;
    }
    // Row width 8 matches the fixture's painting. Tests that make a painting of another size call
    // pixelAt with that width instead.
    Pixel at(WDLayer& layer, int x, int y) { return pixelAt(*layer.imageData(), 8, x, y); }

    std::shared_ptr<WDPainting> painting;
};

TEST_F(WDLayerTest, BlendModeCodesAndOldValues) {
    // Normal is the four characters 'n','o','r','m' packed high byte first into an int32.
    EXPECT_EQ(kWDBlendModeNormal, int32_t('n' << 24 | 'o' << 16 | 'r' << 8 | 'm'));
    // Stored small numbers map to codes: 1 → Multiply, 2 → Screen, 4 → Exclude. 3, 7 and -1 fall
    // back to Normal, and a stored current code passes through unchanged.
    const std::vector<std::pair<int64_t, int32_t>> cases{{4, kWDBlendModeExclude},
                                                         {3, kWDBlendModeNormal},
                                                         {7, kWDBlendModeNormal},
                                                         {-1, kWDBlendModeNormal},
                                                         {1, kWDBlendModeMultiply},
                                                         {2, kWDBlendModeScreen},
                                                         {kWDBlendModeScreen, kWDBlendModeScreen}};
    for (const auto& [stored, code] : cases)
        EXPECT_EQ(validBlendMode(stored), code) << stored;
    EXPECT_EQ(blendModeDisplayName(kWDBlendModeMultiply), "Multiply");
    // An unknown code such as 5 has no display name.
    EXPECT_FALSE(blendModeDisplayName(5));
}

TEST_F(WDLayerTest, OpacityIsClampedAndUndoable) {
    auto layer = addLayer(solid(8, 6, {0, 0, 0, 0}));
    Recorder recorder(painting.get());
    // 1.7 clamps to 1.0, which the layer already has, and the test expects no
    // WDLayerOpacityChanged notification for it.
    layer->setOpacity(1.7f);
    EXPECT_EQ(layer->opacity(), 1.0f);
    EXPECT_EQ(recorder.count("WDLayerOpacityChanged"), 0u);
    // -0.2 clamps to 0.0. After the turn, one undo() returns to 1.0 and redo() to 0.0.
    layer->setOpacity(-0.2f);
    EXPECT_EQ(layer->opacity(), 0.0f);
    endTurn();
    painting->undo();
    EXPECT_EQ(layer->opacity(), 1.0f);
    painting->redo();
    EXPECT_EQ(layer->opacity(), 0.0f);
    // A layer not yet given a painting is expected to suppress its notifications.
    auto loose = WDLayer::layer();
    EXPECT_TRUE(loose->isSuppressingNotifications());
}

TEST_F(WDLayerTest, PersistenceKeysAndDefaults) {
    auto layer = addLayer(solid(8, 6, {5, 6, 7, 255}));
    WDJSONCoder writer;
    // Shallow encode. The layer is at opacity 1.0 here, and the text carries no "opacity" key.
    layer->encodeWithWDCoder(writer, false);
    const auto text = writer.jsonString();
    EXPECT_EQ(text.find("\"opacity\""), std::string::npos);
    size_t last = 0;
    for (const char* key :
         {"\"name\"", "\"visible\"", "\"locked\"", "\"alphaLocked\"", "\"blendMode\"", "\"uuid\"",
          "\"isClear\"", "\"area\"", "\"dirtyRect\"", "\"dirty\""}) {
        // Each key is searched from where the previous one was found, so this also checks their
        // order in the text.
        const size_t found = text.find(key, last);
        ASSERT_NE(found, std::string::npos) << key;
        last = found;
    }
    struct Case {
        sys::Value opacity;
        float expected;
    };
    // Decoded opacity: missing → 1.0, 1.7 → 1.0, -0.2 → 0.0, 0.25 kept, NaN → 1.0.
    for (const Case& c :
         {Case{sys::Value(), 1.0f}, Case{sys::Value(1.7), 1.0f}, Case{sys::Value(-0.2), 0.0f},
          Case{sys::Value(0.25), 0.25f}, Case{sys::Value(NAN), 1.0f}}) {
        // Stored blendMode 4 must decode to Exclude through the old-value mapping.
        sys::Dictionary members{{"uuid", "plain"}, {"blendMode", 4}};
        if (!c.opacity.isNull()) members.set("opacity", c.opacity);
        // A dirty rectangle with a NaN origin must decode as the zero rectangle.
        members.set("dirtyRect", sys::Value(sys::Rect{{NAN, 0}, {1, 1}}));
        WDDictionaryDecoder decoder(members, nullptr);
        auto read = WDLayer::layer();
        read->updateWithWDDecoder(decoder, false);
        EXPECT_EQ(read->opacity(), c.expected);
        EXPECT_EQ(read->blendMode(), kWDBlendModeExclude);
        EXPECT_EQ(read->uuid(), "plain");
        EXPECT_TRUE(read->dirtyRect().isZero());
    }
    // A uuid holding a parent-directory step makes decoding throw sys::Exception. Side files are
    // named by uuid, as the on-disk map below shows.
    sys::Dictionary hostile{{"uuid", "../x"}};
    WDDictionaryDecoder decoder(hostile, nullptr);
    EXPECT_THROW(WDLayer::layer()->updateWithWDDecoder(decoder, false), sys::Exception);
}

TEST_F(WDLayerTest, DeepRoundTripThroughARealFolder) {
    auto layer = addLayer(solid(8, 6, {10, 20, 30, 200}));
    layer->setName("Sky");
    WDJSONCoder writer;
    // Deep encode: besides the JSON, a side file keyed by the layer's uuid is produced, and the
    // layer's isSaved becomes 1.
    writer.encodeObject(layer, std::nullopt, true);
    EXPECT_EQ(layer->isSaved(), 1);
    const auto files = writer.dataWithRootNamed("layer.json");
    const auto folder = sys::Paths::temporary() / "layer-folder";
    std::filesystem::create_directories(folder);
    WDJSONCoder::FileMap onDisk;
    for (const auto& [name, provider] : files) {
        const auto bytes = provider->data();
        // writeAtomically gives a false value on success, hence ASSERT_FALSE.
        ASSERT_FALSE(sys::FileIO::writeAtomically(
            folder / name,
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
        onDisk[name] = WDFileData::withPath(folder / name, provider->mediaType());
    }
    EXPECT_TRUE(onDisk.contains(layer->uuid()));
    auto read = WDJSONCoder().decodeRoot("layer.json", onDisk).objectAs<WDLayer>();
    ASSERT_TRUE(read);
    read->setPainting(painting);
    // checkStoredPixels runs only after setPainting. The decoded layer reads isSaved 2, no
    // decoding error and the same bytes as the source.
    read->checkStoredPixels();
    EXPECT_EQ(read->name(), "Sky");
    EXPECT_EQ(read->isSaved(), 2);
    EXPECT_FALSE(read->decodingError());
    EXPECT_EQ(*read->imageData(), *layer->imageData());

    // One byte short: a decoding error naming the file, never a blank layer.
    const auto side = folder / layer->uuid();
    auto pixels = *layer->imageData();
    pixels.pop_back();
    // Packed with the same compress that a loadable side file uses elsewhere in this file, so only
    // the length is wrong. 8×6×4 = 192 bytes become 191.
    const auto shortData = *compress(pixels);
    ASSERT_FALSE(sys::FileIO::writeAtomically(
        side, std::string_view(reinterpret_cast<const char*>(shortData.data()), shortData.size())));
    // Stderr is captured so the test can check that the logged message names the damaged layer's
    // uuid.
    testing::internal::CaptureStderr();
    auto damaged = WDJSONCoder().decodeRoot("layer.json", onDisk).objectAs<WDLayer>();
    damaged->setPainting(painting);
    damaged->checkStoredPixels();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(layer->uuid()), std::string::npos);
    EXPECT_TRUE(damaged->decodingError());
}

TEST_F(WDLayerTest, AnAreaKeepsOnlyItsSideFilePathUntilDrawn) {
    const auto side = sys::Paths::temporary() / "area-side";
    const auto packed = *compress(solid(8, 6, {0, 0, 0, 255}));
    ASSERT_FALSE(sys::FileIO::writeAtomically(
        side, std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size())));
    sys::Dictionary members{{"uuid", "area-side"},
                            {"area", true},
                            {"layerImage", sys::Value(WDFileData::withPath(side, std::nullopt))}};
    WDDictionaryDecoder decoder(members, nullptr);
    auto area = WDLayer::area();
    // Decoded with the deep flag set, the area keeps just the side file's path and loads no
    // pixels.
    area->updateWithWDDecoder(decoder, true);
    EXPECT_EQ(area->dataFilePath(), side.string());
    EXPECT_FALSE(area->loadedImageData());
    area->setPainting(painting);
    // Reading pixels after setPainting loads them from the file, and the path is still kept.
    EXPECT_EQ(at(*area, 4, 4), (Pixel{0, 0, 0, 255}));
    (void)area->textureName();
    EXPECT_FALSE(area->dataFilePath());
    EXPECT_EQ(at(*area, 4, 4), (Pixel{0, 0, 0, 255}));
}

TEST_F(WDLayerTest, LoadedPixelsOfAnotherSizeAreADecodingError) {
    // 40 bytes of value 9, while an 8×6 layer needs 8*6*4 = 192.
    auto provider = WDTypedData::dataMediaTypeCompressUuidIsSaved(
        std::make_shared<const sys::Data>(40, 9), std::string("image/x-daubery-layer"), true,
        std::string("odd"), 0);
    sys::Dictionary members{{"uuid", "odd"}, {"layerImage", sys::Value(provider)}};
    WDDictionaryDecoder decoder(members, nullptr);
    auto layer = WDLayer::layer();
    layer->updateWithWDDecoder(decoder, true);
    // Waits for the decoder's queued work, after which the layer reads isSaved 2.
    decoder.waitForQueue();
    EXPECT_EQ(layer->isSaved(), 2);
    layer->setPainting(painting);
    // The size mismatch is not reported at setPainting; it appears once the texture is built, and
    // the error holds the uuid "odd".
    EXPECT_FALSE(layer->decodingError());
    (void)layer->textureName();
    EXPECT_EQ(layer->decodingError(), "odd");
}

TEST_F(WDLayerTest, SavedLayerWritesThePlaceholder) {
    auto layer = addLayer(solid(8, 6, {1, 1, 1, 1}));
    // Encoding a layer with isSaved 2 resets the layer to 1, while the side file's provider
    // carries the 2.
    layer->setIsSaved(2);
    WDJSONCoder writer;
    writer.encodeObject(layer, std::nullopt, true);
    const auto files = writer.dataWithRootNamed("layer.json");
    EXPECT_EQ(layer->isSaved(), 1);
    ASSERT_TRUE(files.contains(layer->uuid()));
    const auto provider = std::dynamic_pointer_cast<WDTypedData>(files.at(layer->uuid()));
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->isSaved(), 2);
}

TEST_F(WDLayerTest, ParkedLayerComesBackWithItsPixels) {
    auto layer = addLayer(solid(8, 6, {40, 50, 60, 255}));
    // Parking drops the texture and leaves a fragment that writes the pixels out.
    layer->freezen();
    EXPECT_FALSE(layer->hasTexture());
    const auto parked = layer->fragment();
    ASSERT_TRUE(parked);
    parked->waitUntilWritten();
    endTurn();
    // Once written and a turn has passed, the fragment no longer holds the pixels in memory.
    EXPECT_FALSE(parked->isInMemory());
    // Parking an already parked layer keeps the same fragment.
    layer->freezen();
    EXPECT_EQ(layer->fragment(), parked);
    // Pixels are still readable from the parked state. Building the texture brings the layer back
    // and releases the fragment.
    EXPECT_EQ(at(*layer, 7, 5), (Pixel{40, 50, 60, 255}));
    (void)layer->textureName();
    EXPECT_FALSE(layer->fragment());
    EXPECT_EQ(at(*layer, 0, 0), (Pixel{40, 50, 60, 255}));
}

TEST_F(WDLayerTest, EditUndoRedoPostTheRectangle) {
    auto layer = addLayer(solid(8, 6, {0, 0, 0, 0}));
    Recorder recorder(painting.get());
    const gfx::Rect rect{2, 1, 3, 2};
    // The flags ask for no new texture and for saved undo bits. The rectangle covers x 2–4, y 1–2,
    // so (2,1) turns red and (5,1) stays transparent.
    layer->modifyWithBlockNewTextureUndoBitsBounds(clearedTo(1, 0, 0, 1), false, true, rect);
    const auto edited = *layer->imageData();
    EXPECT_EQ(at(*layer, 2, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(*layer, 5, 1), (Pixel{0, 0, 0, 0}));
    // An edit marks the layer unsaved.
    EXPECT_EQ(layer->isSaved(), 0);
    endTurn();
    painting->undo();
    EXPECT_EQ(at(*layer, 2, 1), (Pixel{0, 0, 0, 0}));
    painting->redo();
    EXPECT_EQ(*layer->imageData(), edited);
    std::vector<gfx::Rect> rects;
    for (size_t i = 0; i < recorder.names.size(); ++i)
        if (recorder.names[i] == "WDLayerContentsChangedNotification")
            rects.push_back(unboxedRect(recorder.infos[i].get("rect")));
    // The edit, the undo and the redo each post one contents notification carrying the same
    // rectangle.
    EXPECT_EQ(rects, (std::vector<gfx::Rect>{rect, rect, rect}));
}

// Through the painting's own white mask the source is copied in; through
// another mask that is white everywhere the shader composites it: both give
// the same bytes, the source inside the rectangle and the old pixels
// outside, and one undo step that restores the old pixels.
TEST_F(WDLayerTest, CompositeThroughTheWhiteMaskMatchesTheShader) {
    // Two different byte patterns, so any mix-up of source and old pixels shows in the comparison.
    sys::Data source(8 * 6 * 4), old(8 * 6 * 4);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = uint8_t((i * 2654435761u) >> 13);
        old[i] = uint8_t(i * 37 + 11);
    }
    const GLuint sourceTexture = painting->generateTexture(&source);
    const auto otherWhite = WDTexture::whiteTextureWithSize({8, 6});
    // The two masks must be distinct textures, or both passes would take the same path.
    ASSERT_NE(painting->stateMaskTextureName(), otherWhite->textureName());
    // The rectangles cover the whole canvas, an interior block, a fractional origin and one
    // running past the canvas (6 + 5 > 8, 4 + 5 > 6).
    for (const gfx::Rect rect : {gfx::Rect{0, 0, 8, 6}, gfx::Rect{2, 1, 3, 4},
                                 gfx::Rect{1.5, 1, 3, 2}, gfx::Rect{6, 4, 5, 5}}) {
        SCOPED_TRACE(std::to_string(rect.origin.x) + ", " + std::to_string(rect.size.width));
        std::vector<sys::Data> results;
        for (const GLuint mask : {painting->stateMaskTextureName(), otherWhite->textureName()}) {
            auto layer = addLayer(old);
            Recorder recorder(painting.get());
            // Each composite is expected to mark the layer unsaved and post exactly one contents
            // notification.
            layer->compositeTextureWithMask(sourceTexture, mask, rect, true);
            results.push_back(*layer->imageData());
            EXPECT_EQ(layer->isSaved(), 0);
            EXPECT_EQ(recorder.count("WDLayerContentsChangedNotification"), 1u);
            endTurn();
            painting->undo();
            EXPECT_TRUE(*layer->imageData() == old);
            // The layer is removed and the turn ended so the next pass starts from a fresh layer.
            painting->removeLayer(layer);
            endTurn();
        }
        EXPECT_TRUE(results[0] == results[1]);
        // For {2,1,3,4}, the source shows at x 2–4, y 1–4 and the old bytes elsewhere.
        if (rect.origin.x == 2)
            for (const auto& [x, y] : {std::pair{2, 1}, {4, 4}, {1, 1}, {5, 1}, {2, 5}}) {
                const bool inside = x >= 2 && x < 5 && y >= 1 && y < 5;
                EXPECT_EQ(pixelAt(results[0], 8, x, y), pixelAt(inside ? source : old, 8, x, y))
                    << x << ", " << y;
            }
    }
    glDeleteTextures(1, &sourceTexture);
}

TEST_F(WDLayerTest, UndoRectanglesAreIntegralOutwardAndClipped) {
    auto layer = addLayer(solid(8, 6, {0, 0, 0, 0}));
    Recorder recorder(painting.get());
    // The rectangle spans x 0.5–20.5 and y 0.5–3.5, so row 3 is painted and row 4 is not.
    layer->modifyWithBlockNewTextureUndoBitsBounds(clearedTo(0, 1, 0, 1), false, true,
                                                   {0.5, 0.5, 20, 3});
    EXPECT_EQ(at(*layer, 7, 3), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(at(*layer, 7, 4), (Pixel{0, 0, 0, 0}));
    endTurn();
    recorder.clear();
    painting->undo();
    ASSERT_EQ(recorder.count("WDLayerContentsChangedNotification"), 1u);
    // The undo rectangle rounds outward and clips: origin 0.5 → 0, bottom 3.5 → 4, right 20.5 →
    // clipped to 8, giving {0,0,8,4}.
    EXPECT_EQ(unboxedRect(recorder.infos[0].get("rect")), gfx::Rect(0, 0, 8, 4));
    EXPECT_EQ(at(*layer, 7, 3), (Pixel{0, 0, 0, 0}));
}

TEST_F(WDLayerTest, AFractionalRectangleSavesItsWholePixels) {
    painting = WDPainting::create({64, 64});
    auto layer = addLayer(solid(64, 64, {0, 0, 0, 0}));
    Recorder recorder(painting.get());
    layer->modifyWithBlockNewTextureUndoBitsBounds(clearedTo(1, 1, 1, 1), false, true,
                                                   {10.5, 10.5, 20, 20});
    endTurn();
    recorder.clear();
    painting->undo();
    ASSERT_EQ(recorder.count("WDLayerContentsChangedNotification"), 1u);
    EXPECT_EQ(unboxedRect(recorder.infos[0].get("rect")), gfx::Rect(10, 10, 21, 21));
    const auto pixels = *layer->imageData();
    // Columns 10 and 30, the two edge pixels, must be transparent again after undo.
    for (int x : {10, 30})
        EXPECT_EQ(pixelAt(pixels, 64, x, 10)[3], 0) << x;
}

TEST_F(WDLayerTest, WetEditsSaveTheWetAndMaskLayers) {
    auto layer = addLayer(solid(8, 6, {9, 9, 9, 255}));
    painting->wetLayer()->setImageData(
        std::make_shared<const sys::Data>(solid(8, 6, {1, 2, 3, 4})));
    painting->maskLayer()->setImageData(
        std::make_shared<const sys::Data>(solid(8, 6, {5, 6, 7, 8})));
    // While the painting is wet, registering undo also saves the wet and mask layers' pixels.
    painting->setIsWet(true);
    layer->registerUndoInRect(painting->bounds());
    painting->wetLayer()->setImageData(
        std::make_shared<const sys::Data>(solid(8, 6, {0, 0, 0, 0})));
    painting->maskLayer()->setImageData(
        std::make_shared<const sys::Data>(solid(8, 6, {0, 0, 0, 0})));
    // Set after registering: the test expects this replacement to survive the undo, while the wet
    // and mask layers get their saved bytes back.
    layer->setImageData(std::make_shared<const sys::Data>(solid(8, 6, {1, 1, 1, 1})));
    endTurn();
    painting->undo();
    EXPECT_EQ(at(*painting->wetLayer(), 3, 3), (Pixel{1, 2, 3, 4}));
    EXPECT_EQ(at(*painting->maskLayer(), 3, 3), (Pixel{5, 6, 7, 8}));
    EXPECT_EQ(at(*layer, 3, 3), (Pixel{1, 1, 1, 1}));
    painting->setIsWet(false);
}

TEST_F(WDLayerTest, TwoEditsInATurnPostOneThumbnailNotification) {
    auto layer = addLayer(solid(8, 6, {0, 0, 0, 0}));
    // The thumbnail is requested once before the edits, and the fills are counted from here.
    ASSERT_TRUE(layer->thumbnail());
    Recorder recorder(painting.get());
    layer->fill(WDColor::colorWithRed(1, 0, 0, 1));
    layer->fill(WDColor::colorWithRed(0, 1, 0, 1));
    // No thumbnail notification arrives during the turn; ending it posts exactly one for both
    // fills.
    EXPECT_EQ(recorder.count("WDLayerThumbnailChangedNotification"), 0u);
    endTurn();
    EXPECT_EQ(recorder.count("WDLayerThumbnailChangedNotification"), 1u);
    // After this later fill and turn, the count is still expected to read one.
    layer->fill(WDColor::colorWithRed(0, 0, 1, 1));
    endTurn();
    EXPECT_EQ(recorder.count("WDLayerThumbnailChangedNotification"), 1u);
}

TEST_F(WDLayerTest, FillRules) {
    auto layer = addLayer(solid(8, 6, {0, 0, 0, 0}));
    layer->setAlphaLocked(true);
    layer->fill(WDColor::colorWithRed(1, 0, 0, 1));
    // An alpha-locked fill over fully transparent pixels leaves alpha 0.
    EXPECT_EQ(at(*layer, 3, 3)[3], 0);
    layer->setAlphaLocked(false);
    layer->fill(WDColor::colorWithRed(0, 1, 0, 1));
    EXPECT_EQ(at(*layer, 3, 3), (Pixel{0, 255, 0, 255}));
    // Alpha-locked over half-transparent pixels: every pixel reads its own
    // pre-pass value.
    auto half = addLayer(solid(8, 6, {0, 0, 255, 128}));
    half->setAlphaLocked(true);
    half->fill(WDColor::colorWithRed(1, 0, 0, 0.5));
    const auto p = at(*half, 5, 5);
    EXPECT_EQ(p[3], 128);
    // Straight colour over: alpha 0.75 before the lock, red 0.5 / 0.75,
    // blue 0.25 / 0.75.
    EXPECT_NEAR(p[0], 170, 2);
    EXPECT_NEAR(p[2], 85, 2);
    // With no colour, the locked layer keeps alpha 128 inside {1,1,2,2}, while the colour channels
    // go to 0. (3,3) outside keeps the filled value.
    half->fillRectWithColor({1, 1, 2, 2}, nullptr);
    EXPECT_EQ(at(*half, 1, 1), (Pixel{0, 0, 0, 128}));
    EXPECT_EQ(at(*half, 3, 3), p);
}

TEST_F(WDLayerTest, InvertTwiceIsExactAndFlipsMirror) {
    // An odd width just over 1024, so the flip's middle column maps to itself: 512 ↔ 1024 − 512.
    painting = WDPainting::create({1025, 2});
    sys::Data bytes(1025 * 2 * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    for (size_t i = 3; i < bytes.size(); i += 4)
        bytes[i] = 255;
    auto layer = layerWith(painting, bytes);
    painting->insertLayer(layer, 0);
    // Fragments still writing (this test's or earlier ones') drop their
    // bytes in later turns: settled first, only the inversions count.
    WDPaintingFragment::waitUntilAllWritten();
    endTurn();
    const int64_t inFragments = WDPaintingFragment::totalMemAlloc();
    layer->invertLayer();
    layer->invertLayer();
    // Two inversions must not change the bytes held by fragments, and they must give back the
    // exact original bytes.
    EXPECT_EQ(WDPaintingFragment::totalMemAlloc(), inFragments);
    EXPECT_EQ(*layer->imageData(), bytes);
    layer->flipHorizontally();
    const auto flipped = *layer->imageData();
    for (int x : {0, 1, 512, 1024})
        EXPECT_EQ(pixelAt(flipped, 1025, x, 1), pixelAt(bytes, 1025, 1024 - x, 1)) << x;
    endTurn();
    // One undo after the turn restores the original bytes.
    painting->undo();
    EXPECT_EQ(*layer->imageData(), bytes);
}

TEST_F(WDLayerTest, ScreenMergeBakesOpacityAndUndoRestoresIt) {
    auto lower = addLayer(solid(8, 6, {100, 150, 200, 255}));
    // The upper layer is never inserted into the painting; it is only merged in.
    auto upper = layerWith(painting, solid(8, 6, {200, 50, 0, 255}));
    lower->setOpacity(0.8f);
    upper->setOpacity(0.5f);
    upper->setBlendMode(kWDBlendModeScreen);
    endTurn();
    const auto before = *lower->imageData();
    lower->merge(upper);
    // Merging bakes the lower layer's opacity into its pixels and resets it to 1.0.
    EXPECT_EQ(lower->opacity(), 1.0f);
    const auto p = at(*lower, 1, 1);
    // Alpha = 0.5 + 0.8 × 0.5 = 0.9. Red: t = 0.784 × 0.5 = 0.392 and b = 0.392 × 0.8 = 0.314, so
    // (0.392 + 0.608 × 0.314) / 0.9 ≈ 0.648, or 165. Blue: 0.627 / 0.9 ≈ 0.697, or 178.
    const float ta = 0.5f, ba = 0.8f, alpha = ta + ba * (1 - ta);
    auto channel = [&](float top, float bottom) {
        const float t = top * ta, b = bottom * ba;
        return (t + (1 - t) * b) / alpha;
    };
    EXPECT_NEAR(p[3] / 255.0f, alpha, 0.01f);
    EXPECT_NEAR(p[0] / 255.0f, channel(200 / 255.0f, 100 / 255.0f), 0.02f);
    EXPECT_NEAR(p[2] / 255.0f, channel(0, 200 / 255.0f), 0.02f);
    endTurn();
    painting->undo();
    // Undo restores both the opacity and the lower layer's bytes.
    EXPECT_EQ(lower->opacity(), 0.8f);
    EXPECT_EQ(*lower->imageData(), before);
}

TEST_F(WDLayerTest, ThumbnailSizesFollowTheDevice) {
    painting = WDPainting::create({2048, 1536});
    auto layer = WDLayer::layer();
    layer->setPainting(painting);
    auto& screen = ui::Screen::main();
    const auto saved = screen.profile();
    // Pad profile at scale 1: a 2048×1536 canvas gives a 360×270 thumbnail, the long side 360 and
    // the aspect kept. Making it does not create a texture.
    screen.setProfile(ui::DeviceProfile::pad());
    screen.setScale(1);
    auto image = layer->thumbnail();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), gfx::Size(360, 270));
    EXPECT_FALSE(layer->hasTexture());
    EXPECT_EQ(layer->thumbnailImageHeight(), 270);
    for (const auto& [canvas, points] : std::vector<std::pair<gfx::Size, gfx::Size>>{
             {{1536, 2048}, {270, 360}}, {{500, 500}, {360, 360}}}) {
        auto other = WDLayer::layer();
        auto owner = WDPainting::create(canvas);
        other->setPainting(owner);
        EXPECT_EQ(other->thumbnailPointSize(), points) << canvas.width;
    }
    screen.setProfile(ui::DeviceProfile::phone());
    screen.setScale(2);
    // The phone profile gives 200×150 points, and at scale 2 the image is 400 pixels wide.
    EXPECT_EQ(layer->thumbnailPointSize(), gfx::Size(200, 150));
    // The size change needs the thumbnail invalidated before a new image is made.
    layer->invalidateThumbnail();
    const auto phone = layer->thumbnail();
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->pixelWidth(), 400);
    EXPECT_EQ(phone->size(), gfx::Size(200, 150));
    screen.setProfile(saved);
}

TEST_F(WDLayerTest, ThumbnailsShowTheLayerAtItsOpacityAndNothingOfTheOneBefore) {
    // Thumbnails of one size are drawn one after another into the same
    // target: each shows its own layer at its own opacity only.
    auto red = addLayer(solid(8, 6, {255, 0, 0, 255}));
    auto clear = addLayer(solid(8, 6, {0, 0, 0, 0}));
    const auto centre = [](const gfx::ImagePtr& image) {
        const uint8_t* p = image->bitmap().pixel(image->pixelWidth() / 2, image->pixelHeight() / 2);
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    const auto full = red->thumbnail();
    ASSERT_TRUE(full);
    EXPECT_EQ(centre(full), (Pixel{255, 0, 0, 255}));
    const auto empty = clear->thumbnail();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), full->size());
    EXPECT_EQ(centre(empty), (Pixel{0, 0, 0, 0}));

    // A new opacity gives a new image with red and alpha both near 128.
    red->changedOpacity(0.5f);
    const auto half = red->thumbnail();
    ASSERT_TRUE(half);
    EXPECT_NE(half, full);
    const Pixel faded = centre(half);
    EXPECT_NEAR(faded[0], 128, 1);
    EXPECT_EQ(faded[1], 0);
    EXPECT_NEAR(faded[3], 128, 1);
    // Asking again with nothing changed returns the same image object.
    EXPECT_EQ(red->thumbnail(), half);

    red->fill(WDColor::colorWithRed(0, 1, 0, 1));
    const auto green = red->thumbnail();
    ASSERT_TRUE(green);
    EXPECT_NE(green, half);
    EXPECT_EQ(centre(green)[0], 0);
    EXPECT_NEAR(centre(green)[1], 128, 1);
    // The transparent layer's thumbnail stays empty after the red one was drawn.
    EXPECT_EQ(centre(clear->thumbnail()), (Pixel{0, 0, 0, 0}));
}

TEST_F(WDLayerTest, DirtyRectOfTransparentLayerMarksItClear) {
    auto layer = addLayer(solid(8, 6, {0, 0, 0, 0}));
    layer->setDirty(true);
    // Setting dirty makes the layer recompute from its pixels: all transparent gives a zero
    // rectangle and isClear true, whatever setIsClear said.
    layer->setIsClear(false);
    EXPECT_TRUE(layer->dirtyRect().isZero());
    EXPECT_TRUE(layer->isClear());
    layer->fillRectWithColor({2, 3, 1, 2}, WDColor::colorWithRed(1, 1, 1, 1));
    // The one painted 1×2 block becomes the whole dirty rectangle.
    EXPECT_EQ(layer->dirtyRect(), gfx::Rect(2, 3, 1, 2));
    // Three bytes fit no 8×6 layer, and the call reports failure.
    EXPECT_FALSE(layer->setImageData(std::make_shared<const sys::Data>(3, 0)));
}

TEST_F(WDLayerTest, DirtyRectIsTheImageToolsScanOfTheLayerPixels) {
    auto layer = addLayer(solid(8, 6, {0, 0, 0, 0}));
    layer->fillRectWithColor({6, 0, 1, 1}, WDColor::colorWithRed(1, 0, 0, 1));
    layer->fillRectWithColor({1, 4, 1, 1}, WDColor::colorWithRed(0, 0, 1, 1));
    layer->setDirty(true);
    const auto pixels = layer->imageData();
    ASSERT_TRUE(pixels);
    const auto scanned = WDImageProcessTool::getDirtyRectForPixels(
        std::span<const uint8_t>(pixels->data(), pixels->size()), 8, 6, 4);
    // Painted pixels at (6,0) and (1,4) bound x 1–6 and y 0–4, giving {1,0,6,5}.
    EXPECT_EQ(scanned, gfx::Rect(1, 0, 6, 5));
    EXPECT_EQ(layer->dirtyRect(), scanned);
}

// A save of a layer whose pixels live only in its texture: the one read of
// the pixels gives both the dirty rectangle written into the text and the
// side file's bytes, and no copy of the pixels stays behind.
TEST_F(WDLayerTest, ADeepEncodeTakesTheRectangleAndTheSideFileFromOneRead) {
    struct Case {
        const char* name;
        gfx::Rect painted;
        gfx::Rect expected;
    };
    for (const Case& c :
         {Case{"painted", {1, 2, 3, 2}, {1, 2, 3, 2}}, Case{"transparent", {}, {}}}) {
        SCOPED_TRACE(c.name);
        auto layer = addLayer(solid(8, 6, {0, 0, 0, 0}));
        (void)layer->textureName();
        if (!c.painted.isZero())
            layer->fillRectWithColor(c.painted, WDColor::colorWithRed(0, 1, 0, 1));
        layer->setDirty(true);
        ASSERT_FALSE(layer->loadedImageData());
        const auto pixels = *layer->imageData();

        WDJSONCoder writer;
        writer.encodeObject(layer, std::nullopt, true);
        const auto files = writer.dataWithRootNamed("layer.json");
        const auto root = sys::JSON::parse(writer.jsonString());
        ASSERT_TRUE(root && root->dictionary());
        const sys::Value written = root->dictionary()->get("dirtyRect");
        const auto* rect = written.dictionary();
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->get("x").doubleValue(), c.expected.origin.x);
        EXPECT_EQ(rect->get("y").doubleValue(), c.expected.origin.y);
        EXPECT_EQ(rect->get("w").doubleValue(), c.expected.size.width);
        EXPECT_EQ(rect->get("h").doubleValue(), c.expected.size.height);
        // After the save, the written "dirty" flag is false and isClear follows the painted case.
        EXPECT_EQ(root->dictionary()->get("dirty").boolValue(), false);
        EXPECT_EQ(layer->isClear(), c.painted.isZero());
        ASSERT_TRUE(files.contains(layer->uuid()));
        // The side file unpacks to exactly the pixels read before encoding.
        EXPECT_EQ(decompress(*files.at(layer->uuid())->data()), pixels);
        EXPECT_FALSE(layer->loadedImageData());
    }
}

// Canvas-sized reads come in buffers that earlier reads let go of: a buffer
// comes back with what it held before, and the read still gives the layer's
// pixels and transparency wherever the rectangle leaves the canvas.
class WDLayerLargeReadTest : public gltest::GLTest {
protected:
    void TearDown() override { endTurn(); }
};

TEST_F(WDLayerLargeReadTest, RecycledBuffersReadOnlyTheLayer) {
    auto painting = WDPainting::create({1100, 1000});
    auto layer = layerWith(painting, solid(1100, 1000, {10, 20, 30, 255}));
    painting->insertLayer(layer, 0);
    endTurn();
    (void)layer->textureName();
    struct Case {
        const char* name;
        gfx::Rect rect;
    };
    for (const Case& c : {Case{"whole canvas", {0, 0, 1100, 1000}},
                          Case{"over the edges", {-50, -40, 1100, 1000}}}) {
        SCOPED_TRACE(c.name);
        // Both cases ask for 1100 × 1000 × 4 = 4,400,000 bytes.
        const size_t size = size_t(c.rect.size.width * c.rect.size.height * 4);
        // Leaves a buffer of the size in the pool, full of other bytes.
        sys::BufferPool::readBacks().take(size)->assign(size, 0xAB);
        const auto bytes = layer->imageDataInRect(c.rect);
        ASSERT_TRUE(bytes);
        ASSERT_EQ(bytes->size(), size);
        const int width = int(c.rect.size.width);
        // For the offset rectangle, (49,39) maps to canvas (−1,−1) and must be transparent,
        // (50,40) maps to (0,0) and (1099,999) to (1049,959), both inside. In the whole-canvas
        // case every sample is inside.
        for (const auto& [x, y] : {std::pair{0, 0}, {60, 50}, {1099, 999}, {49, 39}, {50, 40}}) {
            const int cx = x + int(c.rect.origin.x), cy = y + int(c.rect.origin.y);
            const bool inside = cx >= 0 && cy >= 0 && cx < 1100 && cy < 1000;
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const Pixel expected = inside ? Pixel{10, 20, 30, 255} : Pixel{0, 0, 0, 0};
            EXPECT_EQ(pixelAt(*bytes, width, x, y), expected);
        }
    }
}

// Parking is there to give a removed layer's memory back: the read of its
// pixels must not leave a canvas-sized buffer behind in the read-back pool
// once the fragment has written its file, and every byte comes back, also
// through undo across the park.
TEST_F(WDLayerLargeReadTest, ParkingKeepsEveryByteAndLeavesNoBufferBehind) {
    // A canvas-sized layer, so its read-back buffer is big enough for the pool to matter.
    constexpr int kWidth = 1024, kHeight = 1100;
    auto painting = WDPainting::create({kWidth, kHeight});
    sys::Data before(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < before.size(); ++i)
        before[i] = uint8_t((i * 2654435761u) >> 13);
    // A varied pattern, so that any misplaced byte fails the comparisons.
    auto layer = layerWith(painting, before);
    painting->insertLayer(layer, 0);
    painting->activateLayerAtIndex(0);
    endTurn();
    painting->undoManager()->removeAllActions();
    // An undoable edit first, so that undo runs across the park.
    layer->modifyWithBlockNewTextureUndoBitsBounds(clearedTo(1, 0, 0, 1), false, true,
                                                   {100, 200, 300, 400});
    endTurn();
    const auto edited = *layer->imageData();
    ASSERT_NE(edited, before);

    // The pool is emptied first so that retainedBytes measures only what parking leaves.
    sys::BufferPool::readBacks().clear();
    // Removing the layer parks it: after the turn it has no texture and holds a fragment.
    painting->removeLayer(layer);
    endTurn();
    EXPECT_FALSE(layer->hasTexture());
    const auto parked = layer->fragment();
    ASSERT_TRUE(parked);
    parked->waitUntilWritten();
    endTurn();
    EXPECT_FALSE(parked->isInMemory());
    // Once the fragment's file is written, no read-back buffer may stay in the pool.
    EXPECT_EQ(sys::BufferPool::readBacks().retainedBytes(), 0u);

    painting->undo(); // the removal: the layer is back and shows its pixels
    endTurn();
    ASSERT_EQ(painting->layers().size(), 1u);
    ASSERT_EQ(painting->layers().front(), layer);
    EXPECT_TRUE(*layer->imageData() == edited);
    painting->undo(); // the edit, on the texture rebuilt from the fragment
    endTurn();
    EXPECT_TRUE(*layer->imageData() == before);
    painting->redo();
    endTurn();
    EXPECT_TRUE(*layer->imageData() == edited);
}

TEST_F(WDLayerTest, ClippedTransformedBlitShowsOnlyInsideTheCanvas) {
    auto layer = addLayer(solid(8, 6, {255, 255, 255, 255}));
    // The layer is shifted 4 to the right onto a 16×6 target, so it covers x 4–11 while the canvas
    // ends at 8.
    layer->setTransform(gfx::AffineTransform::translation(4, 0));
    GLuint framebuffer = 0, colour = 0, stencil = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &stencil);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 6);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, 16, 6);
    // The target gets a stencil attachment as well as colour.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    auto draw = [&](bool clip) {
        layer->setClipWhenTransformed(clip);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, 16, 6);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        layer->blit(orthoMatrix(0, 16, 0, 6, -1, 1));
        sys::Data bytes(16 * 6 * 4);
        glReadPixels(0, 0, 16, 6, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    };
    const auto clipped = draw(true), unclipped = draw(false);
    // Clipped: x 6 lies inside the canvas and shows, while x 9 lies past it and stays transparent.
    // Unclipped, x 9 shows.
    EXPECT_EQ(pixelAt(clipped, 16, 6, 2)[3], 255);
    EXPECT_EQ(pixelAt(clipped, 16, 9, 2)[3], 0);
    EXPECT_EQ(pixelAt(unclipped, 16, 9, 2)[3], 255);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &stencil);
}

} // namespace

namespace {

using namespace painttest;

// Only ends the turn after each test; each test makes its own painting.
class WDLayerBlocksTest : public gltest::GLTest {
protected:
    void TearDown() override { endTurn(); }
};

TEST_F(WDLayerBlocksTest, FlatteningToFragmentsMakesTheLayersFolderAndAnswersTheScansBlocks) {
    auto painting = WDPainting::create({8, 6});
    auto bytes = solid(8, 6, {0, 0, 0, 0});
    for (int x = 2; x < 4; ++x)
        bytes[size_t(3 * 8 + x) * 4 + 3] = 255;
    auto layer = layerWith(painting, bytes);
    painting->insertLayer(layer, 0);

    // Without a folder of its own the painting has nowhere to keep blocks.
    EXPECT_TRUE(layer->flattenToFragments().empty());

    const auto folder = sys::Paths::temporary() / "blocks-painting";
    std::filesystem::create_directories(folder);
    // Once the painting has a folder, flattening makes a folder named by the layer's uuid plus "_"
    // inside it, even though no fragments come back.
    painting->setPath(folder.string());
    // The region scan settles no block records, so there are no fragments
    // yet; the layer's folder is made all the same.
    EXPECT_TRUE(layer->flattenToFragments().empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder / (layer->uuid() + "_")));
    EXPECT_EQ(pixelAt(*layer->imageData(), 8, 2, 3)[3], 255) << "the layer is left as it was";
}

} // namespace
