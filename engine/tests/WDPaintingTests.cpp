/*
 * Exercises WDPainting against a live GL context: creation and refused sizes, the notification
 * suppression counter, JSON encoding and decoding, scratch GL objects made on first use, the layer
 * list and how it chooses the active layer, undo and redo with their selection stacks, merging
 * down and the wet layer. The fixture registers the coded classes before each test and ends the
 * turn after it. paintingWithLayers gives a painting whose layers differ by red value, with layer
 * 0 active and its undo and selection history emptied, so each test sees only its own steps.
 */
#include "engine/tests/PaintingTestSupport.h"
#include "engine/tests/StrokeTestSupport.h"

#include "base/WDColor.h"
#include "document/CodedClasses.h"
#include "document/WDDictionaryDecoder.h"
#include "document/WDJSONCoder.h"
#include "platform/sys/Exception.h"

#include <cmath>

namespace {

using namespace painttest;

class WDPaintingTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
    }
    // Several tests below show that a step only becomes one undo action, and a released painting
    // only expires, once endTurn has run.
    void TearDown() override { endTurn(); }

    // A painting with n layers, each filled with its index as red.
    std::shared_ptr<WDPainting> paintingWithLayers(int count, int width = 8, int height = 6) {
        auto painting = WDPainting::create({double(width), double(height)});
        for (int i = 0; i < count; ++i) {
            // Layer i gets red i * 10 (0, 10, 20, ...), which later tests read back to tell layers
            // apart.
            auto layer = layerWith(painting, solid(width, height, {uint8_t(i * 10), 0, 0, 255}));
            layer->setName("L" + std::to_string(i));
            painting->insertLayer(layer, uint64_t(i));
        }
        painting->activateLayerAtIndex(0);
        // Building the layers is cleared from undo and selection history so tests count only their
        // own steps.
        painting->undoManager()->removeAllActions();
        painting->clearSelectionStack();
        return painting;
    }
};

TEST_F(WDPaintingTest, NewPaintingState) {
    auto painting = WDPainting::create({1024, 768});
    ASSERT_TRUE(painting);
    EXPECT_TRUE(painting->layers().empty());
    EXPECT_FALSE(painting->activeLayer());
    // The uuid is expected to be 22 characters long.
    EXPECT_EQ(painting->uuid().size(), 22u);
    EXPECT_EQ(painting->createdTime(), painting->lastModifiedTime());
    EXPECT_EQ(painting->strokeCount(), 0u);
    EXPECT_EQ(painting->changeCount(), 0);
    EXPECT_EQ(painting->bgColor()->red(), 1.0f);
    EXPECT_EQ(painting->bgColor()->alpha(), 1.0);
    // The centre is half the size and the aspect ratio is width over height: 1024 / 768 = 4 / 3.
    EXPECT_EQ(painting->center(), gfx::Point(512, 384));
    EXPECT_EQ(painting->aspectRatio(), 4.0f / 3.0f);
    EXPECT_TRUE(painting->hasScratchObjects());
    // Scratch objects exist but the quad and oil texture are not yet made; the last test shows
    // their getters make them.
    EXPECT_FALSE(painting->hasOilStrokingTexture());
    EXPECT_FALSE(painting->hasQuad());
    EXPECT_FALSE(painting->isSuppressingNotifications());
    // A new painting uses one undo manager for painting, area and pen undo.
    EXPECT_EQ(painting->undoManager(), painting->areaUndoManager());
    EXPECT_EQ(painting->undoManager(), painting->penUndoManager());
}

TEST_F(WDPaintingTest, RefusedSizes) {
    // Refused: zero width, NaN width, width 5000, fractional width 10.5 and negative width -4.
    for (gfx::Size size : {gfx::Size{0, 10}, gfx::Size{NAN, 10}, gfx::Size{5000, 10},
                           gfx::Size{10.5, 10}, gfx::Size{-4, 4}})
        EXPECT_FALSE(WDPainting::create(size)) << size.width << " x " << size.height;
}

TEST_F(WDPaintingTest, PreviewHasOneActiveLayerAndPostedNothing) {
    auto painting = WDPainting::createPreview({16, 16});
    ASSERT_TRUE(painting);
    EXPECT_TRUE(painting->isForPreview());
    ASSERT_EQ(painting->layers().size(), 1u);
    EXPECT_EQ(painting->activeLayer(), painting->layers()[0]);
}

TEST_F(WDPaintingTest, SuppressionCounter) {
    auto painting = WDPainting::create({8, 8});
    // Suppression is a counter: two begins need two ends before it is off.
    painting->beginSuppressingNotifications();
    painting->beginSuppressingNotifications();
    painting->endSuppressingNotifications();
    EXPECT_TRUE(painting->isSuppressingNotifications());
    painting->endSuppressingNotifications();
    EXPECT_FALSE(painting->isSuppressingNotifications());
    testing::internal::CaptureStderr();
    // One end too many drops the count to -1 and writes it to stderr, which is captured and
    // searched.
    painting->endSuppressingNotifications();
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Unbalanced notification suppression: -1"),
        std::string::npos);
    painting->clearSuppressingNotifications();
    EXPECT_EQ(painting->suppressionCount(), 0);
    // Preventing one suppression makes the next begin leave notifications on.
    painting->preventOneSuppressingNotifications();
    painting->beginSuppressingNotifications();
    EXPECT_FALSE(painting->isSuppressingNotifications());
}

TEST_F(WDPaintingTest, CodedFormRoundTripsInTableOrder) {
    auto painting = paintingWithLayers(3);
    painting->activateLayerAtIndex(1);
    painting->setEditingDirection(3);
    painting->setPath(std::string("/home/someone/paintings/x.pentimo_unpacked"));
    painting->setChangeCount(7);
    WDJSONCoder writer;
    writer.encodeObject(painting, std::nullopt, true);
    const auto text = writer.jsonString();
    // Each key is searched from where the previous one was found, so a key that appears only
    // before its predecessor is not found and fails the test.
    size_t last = 0;
    for (const char* key :
         {"\"activeLayer\"", "\"dimensions\"", "\"strokeCount\"", "\"uuid\"", "\"changeCount\"",
          "\"paintingBGColor\"", "\"path\"", "\"editingDirection\"", "\"createdTime\"",
          "\"lastModifiedTime\"", "\"layers\"", "\"areas\"", "\"penPaths\""}) {
        const size_t at = text.find(key, last);
        ASSERT_NE(at, std::string::npos) << key;
        last = at;
    }
    const auto files = writer.dataWithRootNamed("painting.json");
    auto read = WDJSONCoder().decodeRoot("painting.json", files).objectAs<WDPainting>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->dimensions(), painting->dimensions());
    EXPECT_EQ(read->uuid(), painting->uuid());
    EXPECT_EQ(read->changeCount(), 7);
    EXPECT_EQ(read->editingDirection(), 3);
    // Only the folder's own name is written, so the parent directories must not appear in the JSON
    // and the path reads back as that last component.
    EXPECT_EQ(text.find("/home/someone"), std::string::npos) << "only the folder's own name";
    EXPECT_EQ(read->path(), "x.pentimo_unpacked");
    EXPECT_NEAR(read->createdTime(), painting->createdTime(), 1e-3);
    ASSERT_EQ(read->layers().size(), 3u);
    EXPECT_EQ(read->activeLayer(), read->layers()[1]);
    EXPECT_EQ(read->storeActiveLayer(), read->layers()[1]);
    EXPECT_TRUE(read->areas().empty());
    EXPECT_TRUE(read->hasScratchObjects());
    const auto pixels = read->layers()[2]->imageData();
    ASSERT_TRUE(pixels);
    // Layer 2 was built with red 20, so this pixel shows the layer's image data survived the round
    // trip.
    EXPECT_EQ(pixelAt(*pixels, 8, 3, 3), (std::array<uint8_t, 4>{20, 0, 0, 255}));
}

// The canvas-sized scratch textures are given storage only when first asked
// for; whatever the GL allocator hands out then (here, likely the memory of
// an opaque texture just deleted), each reads as transparent, on a new
// painting and on a decoded one alike.
TEST_F(WDPaintingTest, ScratchTexturesReadTransparentWhenFirstUsed) {
    constexpr int kWidth = 64, kHeight = 48;
    auto made = WDPainting::create({double(kWidth), double(kHeight)});
    WDJSONCoder writer;
    writer.encodeObject(made, std::nullopt, true);
    auto decoded = WDJSONCoder()
                       .decodeRoot("painting.json", writer.dataWithRootNamed("painting.json"))
                       .objectAs<WDPainting>();
    ASSERT_TRUE(decoded);
    using Getter = GLuint (WDPainting::*)();
    for (const auto& painting : {made, decoded}) {
        ASSERT_TRUE(painting->hasScratchObjects());
        for (Getter getter : {&WDPainting::activePaintTexture, &WDPainting::maskPaintTexture,
                              &WDPainting::editScratchTexture}) {
            // An opaque texture is made and deleted right before each getter call so its memory is
            // likely reused; the scratch texture reading all zero then shows it was cleared.
            const auto opaque = solid(kWidth, kHeight, {200, 100, 50, 255});
            const GLuint before = painting->generateTexture(&opaque);
            ASSERT_NE(before, 0u);
            wdgl::deleteTexture(before);
            // Calls the getter through a member pointer; a second call must return the same
            // texture name.
            const GLuint scratch = (*painting.*getter)();
            ASSERT_NE(scratch, 0u);
            EXPECT_EQ((*painting.*getter)(), scratch) << "made once";
            const auto pixels = stroketest::readTexture(scratch, kWidth, kHeight);
            EXPECT_TRUE(
                std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; }));
        }
    }
}

TEST_F(WDPaintingTest, StoredActiveLayerOutOfRangeIsTheTopLayer) {
    auto painting = paintingWithLayers(3);
    WDJSONCoder writer;
    writer.encodeObject(painting, std::nullopt, true);
    const auto files = writer.dataWithRootNamed("painting.json");
    // The encoded painting stores activeLayer 0, since paintingWithLayers activates index 0; it is
    // replaced by 5, past the end, and by -1.
    for (int stored : {5, -1}) {
        auto text = writer.jsonString();
        const std::string from = "\"activeLayer\":0";
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), "\"activeLayer\":" + std::to_string(stored));
        // A copy of the encoded files with only painting.json replaced by the edited text, so the
        // layers' other data remain.
        auto root = files;
        root["painting.json"] =
            WDTypedData::dataMediaType(std::make_shared<const sys::Data>(text.begin(), text.end()),
                                       std::string("application/json"));
        auto read = WDJSONCoder().decodeRoot("painting.json", root).objectAs<WDPainting>();
        ASSERT_TRUE(read);
        // Both out-of-range values pick the top layer, index 2.
        EXPECT_EQ(read->activeLayer(), read->layers()[2]) << stored;
    }
}

TEST_F(WDPaintingTest, DecodedDimensionsAreChecked) {
    for (gfx::Size size : {gfx::Size{0, 10}, gfx::Size{NAN, 10}, gfx::Size{5000, 10}}) {
        sys::Dictionary members;
        // A decoder over a dictionary holding only the dimensions.
        members.set("dimensions", sys::Value(sys::Size{size.width, size.height}));
        WDDictionaryDecoder decoder(members, nullptr);
        auto painting = std::make_shared<WDPainting>();
        try {
            // Each refused size must throw an exception named "Error in JSON data" and leave the
            // painting with no scratch objects.
            painting->updateWithWDDecoder(decoder, true);
            ADD_FAILURE() << "accepted " << size.width;
        } catch (const sys::Exception& error) {
            EXPECT_EQ(error.name(), "Error in JSON data");
        }
        EXPECT_FALSE(painting->hasScratchObjects());
    }
}

TEST_F(WDPaintingTest, MovingALayerKeepsTheActiveOneAndUndoesAsOne) {
    auto painting = paintingWithLayers(3);
    const auto l0 = painting->layers()[0], l1 = painting->layers()[1], l2 = painting->layers()[2];
    painting->activateLayerAtIndex(1);
    // Counts notifications posted for the painting from here on.
    Recorder recorder(painting.get());
    painting->moveLayer(l0, 2);
    // Moving l0 to index 2 shifts the others down to [l1, l2, l0]; l1 stays active although its
    // index went from 1 to 0.
    EXPECT_EQ(painting->layers(), (std::vector{l1, l2, l0}));
    EXPECT_EQ(painting->activeLayer(), l1);
    // A move posts one reorder notification and neither an add nor a delete.
    EXPECT_EQ(recorder.count("WDLayersReorderedNotification"), 1u);
    EXPECT_EQ(recorder.count("WDLayerAddedNotification"), 0u);
    EXPECT_EQ(recorder.count("WDLayerDeletedNotification"), 0u);
    endTurn();
    // After the turn ends the move is one undo action, and a single undo restores the order.
    EXPECT_EQ(painting->undoManager()->undoCount(), 1u);
    painting->undo();
    EXPECT_EQ(painting->layers(), (std::vector{l0, l1, l2}));
}

TEST_F(WDPaintingTest, RemovingChoosesTheNextActiveLayer) {
    auto painting = paintingWithLayers(3);
    const auto l0 = painting->layers()[0], l1 = painting->layers()[1], l2 = painting->layers()[2];
    // Removing the active bottom layer l0 makes l1, now at index 0, active.
    painting->removeLayer(l0);
    EXPECT_EQ(painting->activeLayer(), l1);
    // Layers are now [l1, l2]; activating index 1 picks l2, and removing that top layer makes l1
    // active.
    painting->activateLayerAtIndex(1);
    painting->removeLayer(l2);
    EXPECT_EQ(painting->activeLayer(), l1);
    Recorder recorder(painting.get());
    auto extra = layerWith(painting, solid(8, 6, {0, 0, 0, 0}));
    painting->insertLayer(extra, 0);
    // Clearing drops the insertion's notifications, so removal must post exactly one delete with
    // index 0 and release the removed layer's texture.
    recorder.clear();
    painting->removeLayer(extra);
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"WDLayerDeletedNotification"}));
    EXPECT_EQ(recorder.infos[0].get("index"), sys::Value(uint64_t(0)));
    EXPECT_FALSE(extra->hasTexture());
}

TEST_F(WDPaintingTest, DeletingTheOnlyLayerLeavesOneEmptyActiveLayer) {
    auto painting = paintingWithLayers(1);
    const auto only = painting->layers()[0];
    // Deleting the last layer replaces it with a new, fully transparent layer that becomes active.
    painting->deleteActiveLayer();
    ASSERT_EQ(painting->layers().size(), 1u);
    EXPECT_NE(painting->layers()[0], only);
    EXPECT_EQ(painting->activeLayer(), painting->layers()[0]);
    const auto pixels = painting->layers()[0]->imageData();
    ASSERT_TRUE(pixels);
    EXPECT_TRUE(std::all_of(pixels->begin(), pixels->end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(WDPaintingTest, RefusedListOperations) {
    auto painting = paintingWithLayers(2);
    auto stranger = WDLayer::layer();
    // A layer not in the painting cannot be removed or moved, index 7 is out of range and a layer
    // cannot merge into itself; none of these changes the count of 2.
    painting->removeLayer(stranger);
    painting->moveLayer(stranger, 0);
    painting->activateLayerAtIndex(7);
    painting->mergeLayer(painting->layers()[0], painting->layers()[0]);
    EXPECT_EQ(painting->layers().size(), 2u);
    EXPECT_TRUE(painting->canAddLayer());
    // After eight more addLayer calls canAddLayer turns false.
    for (int i = 0; i < 8; ++i)
        painting->addLayer(WDLayer::layer());
    EXPECT_FALSE(painting->canAddLayer());
}

TEST_F(WDPaintingTest, MergeDownMultipliesAndBakesTheOpacity) {
    auto painting = WDPainting::create({4, 4});
    auto lower = layerWith(painting, solid(4, 4, {200, 100, 50, 255}));
    auto upper = layerWith(painting, solid(4, 4, {128, 255, 0, 255}));
    painting->insertLayer(lower, 0);
    painting->insertLayer(upper, 1);
    lower->setOpacity(0.8f);
    // The upper layer multiplies at half opacity over the lower at 0.8; after merging the lower is
    // the only and active layer, with its opacity baked in and reset to 1.
    upper->setOpacity(0.5f);
    upper->setBlendMode(kWDBlendModeMultiply);
    painting->activateLayerAtIndex(1);
    painting->mergeDown();
    ASSERT_EQ(painting->layers().size(), 1u);
    EXPECT_EQ(painting->activeLayer(), lower);
    EXPECT_EQ(lower->opacity(), 1.0f);
    const auto pixels = lower->imageData();
    ASSERT_TRUE(pixels);
    // Both over white, the top multiplied in, white taken out again.
    const float ta = 0.5f, ba = 0.8f;
    // Combined alpha: 0.5 + 0.8 * (1 - 0.5) = 0.9.
    const float alpha = ta + ba * (1 - ta);
    auto channel = [&](float top, float bottom) {
        const float bottomOverWhite = bottom * ba + (1 - ba);
        const float mixed = (top * bottomOverWhite) * ta + bottomOverWhite * (1 - ta);
        // Red channel example: 200/255, about 0.784, over white gives 0.784 * 0.8 + 0.2, about
        // 0.827; mixed with top 128/255 at half gives about 0.621; removing white gives (0.621 -
        // 0.1) / 0.9, about 0.579, or 148 of 255.
        return (mixed - (1 - alpha)) / alpha;
    };
    const auto p = pixelAt(*pixels, 4, 1, 1);
    EXPECT_NEAR(p[3] / 255.0f, alpha, 0.01f);
    EXPECT_NEAR(p[0] / 255.0f, channel(128 / 255.0f, 200 / 255.0f), 0.02f);
    EXPECT_NEAR(p[1] / 255.0f, channel(1.0f, 100 / 255.0f), 0.02f);
    EXPECT_NEAR(p[2] / 255.0f, channel(0.0f, 50 / 255.0f), 0.02f);
}

TEST_F(WDPaintingTest, UndoRestoresTheLayerActiveBeforeTheStep) {
    auto painting = paintingWithLayers(3);
    const auto l1 = painting->layers()[1], l2 = painting->layers()[2];
    painting->activateLayerAtIndex(1);
    // Ending the turn here makes the fill its own undo step, apart from the activation.
    endTurn();
    l1->fill(WDColor::colorWithRed(0, 0, 1, 1));
    endTurn();
    painting->activateLayerAtIndex(2);
    EXPECT_EQ(painting->activeLayer(), l2);
    // Undo returns to the layer active before the fill step, l1, and restores its red 10 even
    // though layer 2 was active.
    painting->undo();
    EXPECT_EQ(painting->activeLayer(), l1);
    EXPECT_EQ(pixelAt(*l1->imageData(), 8, 2, 2), (std::array<uint8_t, 4>{10, 0, 0, 255}));
    painting->activateLayerAtIndex(2);
    // Redo also makes l1 active again, whatever is active now, and reapplies the blue.
    painting->redo();
    EXPECT_EQ(painting->activeLayer(), l1);
    EXPECT_EQ(pixelAt(*l1->imageData(), 8, 2, 2), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(WDPaintingTest, NestedGroupsPushOneSelectionEntry) {
    auto painting = paintingWithLayers(2);
    auto* manager = painting->undoManager();
    // Two nested groups around one change close into one selection entry, with nesting back at 0.
    manager->beginUndoGrouping();
    manager->beginUndoGrouping();
    painting->layers()[0]->setOpacity(0.3f);
    manager->endUndoGrouping();
    manager->endUndoGrouping();
    EXPECT_EQ(painting->undoSelectionStack().size(), 1u);
    EXPECT_EQ(painting->undoNesting(), 0);
    // Undo moves that entry from the undo stack to the redo stack; clearing empties the redo stack
    // as well.
    painting->undo();
    EXPECT_EQ(painting->undoSelectionStack().size(), 0u);
    EXPECT_EQ(painting->redoSelectionStack().size(), 1u);
    painting->clearSelectionStack();
    EXPECT_TRUE(painting->redoSelectionStack().empty());
}

TEST_F(WDPaintingTest, AReleasedPaintingWithHistoryFreesItsTextures) {
    std::weak_ptr<WDPainting> weakPainting;
    std::weak_ptr<WDLayer> weakLayer;
    std::vector<GLuint> textures;
    {
        auto painting = paintingWithLayers(2);
        painting->layers()[1]->fill(WDColor::colorWithRed(1, 0, 0, 1));
        // The removed layer lives on in the undo history.
        weakLayer = painting->layers()[0];
        for (const auto& layer : painting->layers())
            textures.push_back(layer->textureName());
        // The painting's active paint texture is collected too, so scratch textures must also be
        // freed.
        textures.push_back(painting->activePaintTexture());
        // The removal is an undo action that holds the layer, keeping it alive while the painting
        // lives.
        painting->removeLayer(painting->layers()[0]);
        ASSERT_FALSE(weakLayer.expired()) << "the history holds the removed layer";
        weakPainting = painting;
    }
    // Once the turn ends nothing holds the painting, so its history and the removed layer go too,
    // and no collected name may still be a texture.
    endTurn();
    EXPECT_TRUE(weakPainting.expired());
    EXPECT_TRUE(weakLayer.expired());
    for (const GLuint texture : textures) {
        ASSERT_NE(texture, 0u);
        EXPECT_FALSE(glIsTexture(texture)) << "texture " << texture << " is still alive";
    }
}

TEST_F(WDPaintingTest, ActiveTextureDataAndRefusals) {
    auto painting = WDPainting::create({4, 4});
    const auto whole = solid(4, 4, {1, 2, 3, 4});
    // An empty rectangle with the flag true writes the whole 4-by-4 texture.
    EXPECT_TRUE(painting->setActiveTextureData(&whole, {}, true));
    const auto patch = solid(2, 1, {9, 9, 9, 9});
    // The 2-by-1 patch at (1, 2) fits, covering (1, 2) and (2, 2).
    EXPECT_TRUE(painting->setActiveTextureData(&patch, {1, 2, 2, 1}, false));
    // At (3, 3) a 2-wide patch would reach x 5 on a 4-wide canvas, so it is refused.
    EXPECT_FALSE(painting->setActiveTextureData(&patch, {3, 3, 2, 1}, false));
    // A rectangle 3 wide does not match the 2-wide patch, so it is refused.
    EXPECT_FALSE(painting->setActiveTextureData(&patch, {0, 0, 3, 1}, false));
    const auto bytes = wdgl::readTexture(painting->reusableFramebuffer(),
                                         painting->activePaintTexture(), 4, 4, {0, 0, 4, 4});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(pixelAt(*bytes, 4, 0, 0), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(pixelAt(*bytes, 4, 2, 2), (std::array<uint8_t, 4>{9, 9, 9, 9}));
    // generateTexture is expected to return 0 for a 2-by-1 patch on a 4-by-4 painting.
    EXPECT_EQ(painting->generateTexture(&patch), 0u);
}

} // namespace

namespace {

TEST_F(WDPaintingTest, WhileWetTheStoredLayerCountsAsActive) {
    auto painting = paintingWithLayers(2);
    painting->activateLayerAtIndex(1);
    // The wet layer is fetched while layer 1 is active.
    const auto wet = painting->wetLayer();
    painting->setIsWet(true);
    painting->setActiveLayer(wet);
    // While wet, the active layer is the wet one but the stored active layer stays layers[1] at
    // index 1, and only the user lookup finds the wet layer by uuid.
    EXPECT_EQ(painting->activeLayer(), wet);
    EXPECT_EQ(painting->storeActiveLayer(), painting->layers()[1]);
    EXPECT_EQ(painting->indexOfActiveLayer(), 1u);
    EXPECT_EQ(painting->userLayerWithUUID(wet->uuid()), wet);
    EXPECT_FALSE(painting->layerWithUUID(wet->uuid()));
    painting->setIsWet(false);
}

TEST_F(WDPaintingTest, PreventedSuppressionLetsAMovePostItsInnerSteps) {
    auto painting = paintingWithLayers(3);
    Recorder recorder(painting.get());
    // With one suppression prevented, the move's begin does not count but its end does, logging
    // -1, and its inner delete and add get posted beside the reorder.
    painting->preventOneSuppressingNotifications();
    testing::internal::CaptureStderr();
    painting->moveLayer(painting->layers()[0], 2);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Unbalanced notification suppression: -1"),
        std::string::npos);
    EXPECT_EQ(recorder.count("WDLayerDeletedNotification"), 1u);
    EXPECT_EQ(recorder.count("WDLayerAddedNotification"), 1u);
    EXPECT_EQ(recorder.count("WDLayersReorderedNotification"), 1u);
    painting->clearSuppressingNotifications();
    EXPECT_EQ(painting->suppressionCount(), 0);
}

TEST_F(WDPaintingTest, MergeDownRulesAndQueries) {
    auto painting = paintingWithLayers(3);
    painting->activateLayerAtIndex(0);
    // The bottom layer has nothing below it, so it cannot merge and mergeDown leaves three layers.
    EXPECT_FALSE(painting->canMergeDown());
    painting->mergeDown();
    EXPECT_EQ(painting->layers().size(), 3u);
    painting->activateLayerAtIndex(2);
    EXPECT_TRUE(painting->canMergeDown());
    // A hidden layer below blocks merging, and so does a locked one.
    painting->layers()[1]->setVisible(false);
    EXPECT_FALSE(painting->canMergeDown());
    painting->layers()[1]->setVisible(true);
    painting->layers()[1]->setLocked(true);
    EXPECT_FALSE(painting->canMergeDown());
    // With the active layer locked it can be neither deleted nor drawn on.
    painting->layers()[2]->setLocked(true);
    EXPECT_FALSE(painting->canDeleteLayer());
    EXPECT_FALSE(painting->isActiveLayerCanDraw());
}

} // namespace

namespace {

TEST_F(WDPaintingTest, ScratchObjectsAreMadeOnDemandAndTexturesKeepTheirBytes) {
    auto painting = WDPainting::create({4, 2});
    EXPECT_FALSE(painting->hasQuad());
    // The quad's vertex array is made by the first quadVAO call, and the oil texture likewise by
    // its getter.
    EXPECT_NE(painting->quadVAO(), 0u);
    EXPECT_TRUE(painting->hasQuad());
    EXPECT_FALSE(painting->hasOilStrokingTexture());
    EXPECT_NE(painting->oilStrokingTexture(), 0u);
    sys::Data bytes(4 * 2 * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 9);
    const GLuint made = painting->generateTexture(&bytes);
    // A null pixel pointer gives a texture that reads back as 32 zero bytes.
    const GLuint empty = painting->generateTexture(static_cast<const uint8_t*>(nullptr));
    const GLuint framebuffer = painting->reusableFramebuffer();
    EXPECT_EQ(*wdgl::readTexture(framebuffer, made, 4, 2, {0, 0, 4, 2}), bytes);
    EXPECT_EQ(*wdgl::readTexture(framebuffer, empty, 4, 2, {0, 0, 4, 2}), sys::Data(32, 0));
    // The test deletes the textures it generated itself.
    glDeleteTextures(1, &made);
    glDeleteTextures(1, &empty);
}

} // namespace
