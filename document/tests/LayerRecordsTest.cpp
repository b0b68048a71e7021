/*
 * Tests the layer change records (delete, opacity, add, reorder, modify, transform, placed image,
 * update and fill) against paintings built by the shared change-test fixture. Each test makes a
 * record through its factory and runs it in one of three ways. play() replays it and returns one
 * result per step. beginAnimation, applyToPaintingAnimated and endAnimation drive it by hand.
 * changeDocument applies it live to a painting wrapped in a Document, whose journal gathers the
 * encoded records. endTurn is called between edits so that each later edit, or undo, starts a new
 * turn; the checks read layer lists, opacities, pixels, undo names and journal text.
 */
#include "document/tests/ChangeTestSupport.h"

#include "base/GeometryUtilities.h"
#include "base/WDColor.h"
#include "document/WDAddImage.h"
#include "document/WDAddLayer.h"
#include "document/WDChangeOpacity.h"
#include "document/WDDeleteLayer.h"
#include "document/WDFillColor.h"
#include "document/WDModifyLayer.h"
#include "document/WDReorderLayers.h"
#include "document/WDTransformLayer.h"
#include "document/WDUpdateLayer.h"
#include "engine/WDPaintingNotifications.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace changetest;

namespace {

using LayerRecordsTest = ChangeTest;

// Each case pairs a record kind and starting layer state with the step count the record reports; a
// hidden layer gives 0 whether it is being deleted or faded, and a change of only 0.01 in opacity
// also gives 0.
TEST_F(LayerRecordsTest, FadeStepCounts) {
    struct Case {
        const char* what;
        float opacity;
        bool visible;
        bool deleting;
        float target;
        int32_t steps;
    };
    const Case cases[] = {
        {"delete at opacity 1", 1.0f, true, true, 0, 33},
        {"delete a hidden layer", 1.0f, false, true, 0, 0},
        {"0.4 to 1.0, in single precision", 0.4f, true, false, 1.0f, 20},
        {"0.5 to 0.51", 0.5f, true, false, 0.51f, 0},
        {"opacity of a hidden layer", 0.2f, false, false, 1.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh two-layer painting for every case keeps one case's opacity or visibility from
        // leaking into the next; the record always targets the second layer.
        auto painting = paintingWithLayers(2);
        auto layer = painting->layers()[1];
        layer->setOpacity(c.opacity);
        layer->setVisible(c.visible);
        std::shared_ptr<WDDocumentChange> record;
        if (c.deleting)
            record = WDDeleteLayer::deleteLayer(layer);
        else
            record = WDChangeOpacity::changeOpacity(c.target, layer);
        EXPECT_EQ(record->animationSteps(*painting), c.steps);
    }
    // A layer that was never inserted into the painting animates for 0 steps.
    auto painting = paintingWithLayers(1);
    EXPECT_EQ(WDDeleteLayer::deleteLayer(WDLayer::layer())->animationSteps(*painting), 0);
}

// Driving the steps by hand shows a linear fade: step s sets opacity to 1 - s/steps, so with 33
// steps step 11 gives about 0.667 and the last step gives 0.
TEST_F(LayerRecordsTest, AReplayedDeleteFadesOutThenDeletesUndoably) {
    auto painting = paintingWithLayers(2);
    auto layer = painting->layers()[1];
    auto record = WDDeleteLayer::deleteLayer(layer);
    const int32_t steps = record->animationSteps(*painting);
    record->beginAnimation(*painting);
    for (int32_t s = 1; s <= steps; ++s) {
        ASSERT_TRUE(record->applyToPaintingAnimated(*painting, s, steps, true));
        EXPECT_NEAR(layer->opacity(), 1.0f - float(s) / float(steps), 1e-5f);
    }
    // Only endAnimation removes the layer and registers the undo step; the fade alone leaves it in
    // the list.
    record->endAnimation(*painting);
    EXPECT_EQ(painting->layers().size(), 1u);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Delete Layer");
    endTurn();
    painting->undo();
    ASSERT_EQ(painting->layers().size(), 2u);
    EXPECT_EQ(painting->layers()[1], layer);
    // Undo restores the same layer object at its old index with the opacity it had before the fade
    // began, not the faded 0.
    EXPECT_EQ(layer->opacity(), 1.0f);
}

TEST_F(LayerRecordsTest, ALiveDeleteComesBackAtItsOpacityOnUndo) {
    auto painting = paintingWithLayers(2);
    Document document(painting);
    auto layer = painting->layers()[1];
    layer->setOpacity(0.7f);
    // Ending the turn here keeps the 0.7 opacity change out of the delete's undo step, so undo
    // must bring back 0.7 itself.
    endTurn();
    changeDocument(*painting, WDDeleteLayer::deleteLayer(layer));
    EXPECT_EQ(painting->layers().size(), 1u);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Delete Layer");
    endTurn();
    painting->undo();
    ASSERT_EQ(painting->layers().size(), 2u);
    EXPECT_EQ(painting->layers()[1], layer);
    EXPECT_EQ(layer->opacity(), 0.7f);
}

TEST_F(LayerRecordsTest, ALiveOpacityChangeJumpsAndNamesTheOpenStep) {
    auto painting = paintingWithLayers(2);
    Document document(painting);
    auto layer = painting->layers()[1];
    // The caller's own edit opened this turn's step.
    painting->undoManager()->registerUndo(painting.get(), [] {});
    changeDocument(*painting, WDChangeOpacity::changeOpacity(0.125f, layer));
    EXPECT_EQ(layer->opacity(), 0.125f);
    // The record only names the step that is already open: 0.125 is 12.5% and appears as 13%.
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Layer Opacity: 13%");
    endTurn();
    // Nothing registered this turn: the older step keeps its name.
    changeDocument(*painting, WDChangeOpacity::changeOpacity(0.5f, layer));
    EXPECT_EQ(layer->opacity(), 0.5f);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Layer Opacity: 13%");
}

// Only endAnimation runs here, on a layer that is not in the painting, so these checks cover
// naming alone; 12.5 becoming 13 shows halves round up rather than to even.
TEST_F(LayerRecordsTest, OpacityNamesRoundHalvesAwayFromZero) {
    for (auto [opacity, name] :
         std::vector<std::pair<float, std::string>>{{0.125f, "Layer Opacity: 13%"},
                                                    {0.5f, "Layer Opacity: 50%"},
                                                    {0.0f, "Layer Opacity: 0%"},
                                                    {1.0f, "Layer Opacity: 100%"}}) {
        auto painting = paintingWithLayers(1);
        // An empty undo closure opens the step that endAnimation then names.
        painting->undoManager()->registerUndo(painting.get(), [] {});
        auto record = WDChangeOpacity::changeOpacity(opacity, WDLayer::layer());
        record->endAnimation(*painting);
        EXPECT_EQ(painting->undoManager()->undoActionName(), name);
        endTurn();
    }
}

TEST_F(LayerRecordsTest, AnAddBeyondTheCountAppendsAndActivates) {
    auto painting = paintingWithLayers(2);
    Document document(painting);
    // Index 9 is past the two existing layers, so the new layer lands at index 2, carries the
    // record's UUID and becomes the active layer.
    auto add = WDAddLayer::addLayerAtIndex(9);
    changeDocument(*painting, add);
    ASSERT_EQ(painting->layers().size(), 3u);
    EXPECT_EQ(painting->layers()[2]->uuid(), add->layerUUID());
    EXPECT_EQ(painting->activeLayer(), painting->layers()[2]);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Add Layer");
    endTurn();
    painting->undo();
    EXPECT_EQ(painting->layers().size(), 2u);
}

// Ten layers counts as full here: the one-step replay reports false and the list stays at ten.
TEST_F(LayerRecordsTest, AddsAreRefusedWhenTheListIsFullOrTheNameUnsafe) {
    auto painting = paintingWithLayers(10);
    auto full = WDAddLayer::addLayerAtIndex(1);
    EXPECT_EQ(play(*full, *painting), std::vector<bool>{false});
    EXPECT_EQ(painting->layers().size(), 10u);
    auto small = paintingWithLayers(1);
    auto hostile = WDAddLayer::addLayerAtIndex(1);
    // A UUID holding a path separator and ".." is refused the same way, leaving the one-layer
    // painting untouched.
    hostile->setLayerUUID("../escape");
    EXPECT_EQ(play(*hostile, *small), std::vector<bool>{false});
    EXPECT_EQ(small->layers().size(), 1u);
}

TEST_F(LayerRecordsTest, ReorderOnlyWithinTheList) {
    auto painting = paintingWithLayers(3);
    const auto l0 = painting->layers()[0], l1 = painting->layers()[1], l2 = painting->layers()[2];
    // Indices -1, 3 and 7 all fall outside 0…2 for three layers; each is refused and the order is
    // unchanged.
    for (int32_t index : {-1, 3, 7}) {
        auto record = WDReorderLayers::moveLayer(l0, index);
        EXPECT_EQ(play(*record, *painting), std::vector<bool>{false}) << index;
        EXPECT_EQ(painting->layers(), (std::vector{l0, l1, l2}));
    }
    // Moving the first layer to index 2 gives l1, l2, l0: index 2 is the layer's final position
    // after the move.
    auto record = WDReorderLayers::moveLayer(l0, 2);
    EXPECT_EQ(play(*record, *painting), std::vector<bool>{true});
    EXPECT_EQ(painting->layers(), (std::vector{l1, l2, l0}));
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Rearrange Layers");
}

TEST_F(LayerRecordsTest, ModifyOperationsNameTheirSteps) {
    auto painting = paintingWithLayers(2);
    Document document(painting);
    auto layer = painting->layers()[1];
    // Operation 3 inverts the layer; the first byte, which starts at 10 in the fixture's pixels,
    // must become 245.
    auto invert = WDModifyLayer::modifyLayer(layer, 3);
    changeDocument(*painting, invert);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Invert Color");
    const auto text = invert->description();
    EXPECT_EQ(text.substr(text.size() - 6), "invert");
    const auto pixels = layer->imageData();
    ASSERT_TRUE(pixels);
    EXPECT_EQ((*pixels)[0], 255 - 10);
    endTurn();
    changeDocument(*painting, WDModifyLayer::modifyLayer(layer, 1));
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Clear Layer");
    endTurn();
    // An unknown operation changes nothing and names nothing.
    changeDocument(*painting, WDModifyLayer::modifyLayer(layer, 6));
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Clear Layer");
    EXPECT_EQ(painting->undoManager()->undoCount(), 2u);
}

TEST_F(LayerRecordsTest, APureTranslationMovesByTheEasedShareEachStep) {
    auto painting = paintingWithLayers(1);
    auto layer = solidLayer(painting, {0, 0, 0, 0});
    // An 8 × 6 RGBA buffer: pixel (x, y) starts at byte (y·8 + x)·4, so the alpha of (1, 1) is
    // byte 39.
    sys::Data bytes(8 * 6 * 4, 0);
    bytes[(1 * 8 + 1) * 4 + 3] = 255; // one opaque pixel at (1, 1)
    layer->setImageData(std::make_shared<const sys::Data>(bytes));
    painting->insertLayer(layer, 1);
    const gfx::AffineTransform move = gfx::AffineTransform::translation(2, 3);
    auto record = WDTransformLayer::transformLayer(layer, move);
    const int32_t steps = record->animationSteps(*painting);
    // A translation of (2, 3) must animate over 20 steps.
    ASSERT_EQ(steps, 20);
    record->beginAnimation(*painting);
    // Steps before the last keep the linear part at identity and scale the translation by the
    // eased share, so step s has tx = 2·sineEase(s/20) and ty = 3·sineEase(s/20); clipping stays
    // on while the layer is shown through a transform.
    for (int32_t s = 1; s < steps; ++s) {
        ASSERT_TRUE(record->applyToPaintingAnimated(*painting, s, steps, true));
        const double m = sineEase(float(s) / float(steps));
        const auto t = layer->transform();
        EXPECT_NEAR(t.a, 1, 1e-9);
        EXPECT_NEAR(t.b, 0, 1e-9);
        EXPECT_NEAR(t.c, 0, 1e-9);
        EXPECT_NEAR(t.d, 1, 1e-9);
        EXPECT_NEAR(t.tx, m * 2, 1e-6) << s;
        EXPECT_NEAR(t.ty, m * 3, 1e-6) << s;
        EXPECT_TRUE(layer->clipWhenTransformed());
    }
    // The last step and endAnimation bake the move into the pixels and reset the transform to
    // identity.
    ASSERT_TRUE(record->applyToPaintingAnimated(*painting, steps, steps, true));
    record->endAnimation(*painting);
    EXPECT_TRUE(layer->transform().isIdentity());
    const auto moved = layer->imageData();
    ASSERT_TRUE(moved);
    EXPECT_EQ((*moved)[(1 * 8 + 1) * 4 + 3], 0);
    // The opaque pixel moved from (1, 1) to (3, 4), whose alpha is byte (4·8 + 3)·4 + 3 = 143.
    EXPECT_EQ((*moved)[(4 * 8 + 3) * 4 + 3], 255);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Transform Layer");
}

TEST_F(LayerRecordsTest, ScalingMovesTransformsButScalesPlacedImages) {
    const gfx::AffineTransform t{2, 0, 0, 2, 10, 20};
    auto transform = WDTransformLayer::transformLayer(WDLayer::layer(), t);
    // Scaling a transform record by 0.5 halves only the translation, (10, 20) to (5, 10), and
    // keeps the factor 2.
    transform->scale(0.5f);
    EXPECT_EQ(transform->transform(), (gfx::AffineTransform{2, 0, 0, 2, 5, 10}));
    auto image = WDAddImage::addImage(gfx::Image::withColor(0, 1, 0, 1), 0, false, t);
    ASSERT_TRUE(image);
    // A placed image record scales its whole transform: the factor 2 becomes 1 as well as the
    // translation halving.
    image->scale(0.5f);
    EXPECT_EQ(image->transform(), (gfx::AffineTransform{1, 0, 0, 1, 5, 10}));
}

TEST_F(LayerRecordsTest, PlacedImagesTravelWithThePaintingNotTheJournal) {
    auto painting = paintingWithLayers(1);
    Document document(painting);
    auto record = WDAddImage::addImage(gfx::Image::withColor(0, 1, 0, 1), 1, false, {});
    ASSERT_TRUE(record);
    // A 1 × 1 opaque image is stored as JPEG and named by a 40-character hash.
    EXPECT_EQ(record->mediaType(), "image/jpeg");
    EXPECT_EQ(record->imageHash().size(), 40u);
    changeDocument(*painting, record);
    ASSERT_EQ(document.journal.size(), 1u);
    // The journal entry stays under 300 characters and holds no media type, so the encoded bytes
    // are not in it; the painting's image store holds them under the hash.
    EXPECT_LT(document.journal[0].size(), 300u);
    EXPECT_EQ(document.journal[0].find("image/"), std::string::npos);
    EXPECT_TRUE(WDJSONCoder::dataFrom(painting->imageData().get(record->imageHash())));
    ASSERT_EQ(painting->layers().size(), 2u);
    EXPECT_EQ(painting->layers()[1]->opacity(), 1.0f);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Place Image");

    // Decoded, the record finds its bytes in the painting it is replayed on.
    auto decoded = WDJSONCoder().decodeText(document.journal[0]).objectAs<WDAddImage>();
    ASSERT_TRUE(decoded);
    auto replayed = paintingWithLayers(1);
    // Sharing the store is what lets the decoded record find its bytes on a different painting.
    replayed->imageData() = painting->imageData();
    EXPECT_EQ(decoded->animationSteps(*replayed), 30);
    play(*decoded, *replayed);
    EXPECT_TRUE(decoded->imageData());
    EXPECT_EQ(replayed->layers().size(), 2u);
    EXPECT_EQ(replayed->layers()[1]->uuid(), record->layerUUID());
    EXPECT_EQ(replayed->layers()[1]->opacity(), 1.0f);
    // The 1 × 1 green image drawn at the origin.
    const auto placed = replayed->layers()[1]->imageData();
    ASSERT_TRUE(placed);
    // Byte 1 is green and byte 3 alpha, so the placed pixel is opaque green.
    EXPECT_EQ((*placed)[1], 255);
    EXPECT_EQ((*placed)[3], 255);

    // A record decoded without an image hash or layer index takes kExistingLayer; the steps it
    // reports depend on the painting it is measured against, 30 on the replayed painting and 1 on
    // a fresh one.
    auto without = WDJSONCoder()
                       .decodeText(R"({"type":"WDAddImage","change-index":2,"layer":"x"})")
                       .objectAs<WDAddImage>();
    ASSERT_TRUE(without);
    EXPECT_EQ(without->layerIndex(), WDAddImage::kExistingLayer);
    EXPECT_EQ(without->animationSteps(*replayed), 30);
    EXPECT_EQ(without->animationSteps(*paintingWithLayers(1)), 1);
}

// An opaque picture is stored as JPEG; the colour of a hard edge between
// saturated colours stays on its own side of the edge.
TEST_F(LayerRecordsTest, AnOpaquePictureKeepsItsHardColourEdges) {
    constexpr int kSide = 96;
    constexpr uint8_t kColours[3][3] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    gfx::Bitmap bitmap(kSide, kSide, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Stripes 3 px wide, shifted every 5 rows: edges across and down.
            const auto& colour = kColours[(x / 3 + y / 5) % 3];
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = colour[0], p[1] = colour[1], p[2] = colour[2], p[3] = 255;
        }
    auto record = WDAddImage::addImage(gfx::Image::create(bitmap), 1, false, {});
    ASSERT_TRUE(record && record->imageData());
    EXPECT_EQ(record->mediaType(), "image/jpeg");
    auto stored = gfx::Image::decode(*record->imageData());
    ASSERT_TRUE(stored && *stored);
    const gfx::Bitmap& back = (*stored)->bitmap();
    ASSERT_EQ(back.width(), kSide);
    ASSERT_EQ(back.height(), kSide);
    // One error per colour channel per pixel, alpha left out: 96·96·3 = 27 648 values.
    std::vector<int> errors;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 3; ++c)
                errors.push_back(std::abs(int(back.pixel(x, y)[c]) - int(bitmap.pixel(x, y)[c])));
    std::sort(errors.begin(), errors.end());
    const int worst = errors.back();
    // After sorting, index 27 648·999/1000 = 27 620 is the 99.9th percentile.
    const int rare = errors[errors.size() * 999 / 1000];
    // With its colour kept at half resolution the picture came back off by
    // up to 232 of 255 at these edges (99.9th percentile 217); at full
    // resolution by at most 35 (99.9th percentile 29).
    EXPECT_LE(worst, 50) << "99.9th percentile " << rare;
    EXPECT_LE(rare, 40) << "worst " << worst;
}

TEST_F(LayerRecordsTest, UpdateCopiesStoredPropertiesOntoTheLayerOfTheSameUUID) {
    auto painting = paintingWithLayers(2);
    auto target = painting->layers()[1];
    // The copy is decoded from the target's own encoding, so it carries the target's UUID, which
    // is how the update finds it.
    const auto text = coded(target);
    auto copy = WDJSONCoder().decodeText(text).objectAs<WDLayer>();
    ASSERT_TRUE(copy);
    copy->setName("Renamed");
    copy->setVisible(false);
    copy->setOpacity(0.25f);
    auto record = WDUpdateLayer::updateLayer(copy);
    EXPECT_EQ(play(*record, *painting), std::vector<bool>{true});
    EXPECT_EQ(target->name(), std::optional<std::string>("Renamed"));
    EXPECT_FALSE(target->visible());
    EXPECT_EQ(target->opacity(), 0.25f);
    // A newly made layer has a UUID not in the painting, so the update is refused.
    EXPECT_EQ(play(*WDUpdateLayer::updateLayer(WDLayer::layer()), *painting),
              std::vector<bool>{false});
}

TEST_F(LayerRecordsTest, ALiveUpdateIsOneUndoStepWithTheLayersNotifications) {
    auto painting = paintingWithLayers(2);
    Document document(painting);
    auto target = painting->layers()[1];
    // The generic copy comes back as a const sys::Object pointer; const is cast away and the
    // result downcast to get an editable layer.
    auto copy = WDJSONCoder::copy(target, false);
    auto layerCopy = std::dynamic_pointer_cast<WDLayer>(std::const_pointer_cast<sys::Object>(copy));
    ASSERT_TRUE(layerCopy);
    layerCopy->toggleVisibility();
    layerCopy->setBlendMode(blendModeCodes()[1]);
    std::vector<std::string> posted;
    auto& centre = sys::NotificationCenter::defaultCenter();
    // Each observer records its notification's name in the order posted; the returned tokens are
    // kept in locals for the rest of the test.
    auto seen = [&](std::string_view name) {
        return centre.observe(name, painting.get(), [&posted, name](const sys::Notification&) {
            posted.emplace_back(name);
        });
    };
    auto visibility = seen(WDLayerVisibilityChanged);
    auto blend = seen(WDLayerBlendModeChanged);
    changeDocument(*painting, WDUpdateLayer::updateLayer(layerCopy));
    EXPECT_FALSE(target->visible());
    EXPECT_EQ(target->blendMode(), blendModeCodes()[1]);
    // Both property changes post their own notification, visibility first, then blend mode.
    EXPECT_EQ(posted, (std::vector<std::string>{std::string(WDLayerVisibilityChanged),
                                                std::string(WDLayerBlendModeChanged)}));
    ASSERT_EQ(document.journal.size(), 1u);
    EXPECT_NE(document.journal[0].find("\"WDUpdateLayer\""), std::string::npos);
    endTurn();
    ASSERT_TRUE(painting->undoManager()->canUndo());
    // One undo restores both properties and leaves nothing further to undo, so the update was a
    // single step.
    painting->undoManager()->undo();
    EXPECT_TRUE(target->visible());
    EXPECT_EQ(target->blendMode(), blendModeCodes()[0]);
    EXPECT_FALSE(painting->undoManager()->canUndo());
}

TEST_F(LayerRecordsTest, AReplayedUpdateRegistersNoUndoAndAnEqualCopyNothing) {
    auto painting = paintingWithLayers(1);
    auto target = painting->layers()[0];
    auto copy = WDJSONCoder().decodeText(coded(target)).objectAs<WDLayer>();
    ASSERT_TRUE(copy);
    copy->setLocked(true);
    // With false as the third argument the replay registers no undo step, yet leaves undo
    // registration enabled afterwards.
    EXPECT_EQ(play(*WDUpdateLayer::updateLayer(copy), *painting, false), std::vector<bool>{true});
    EXPECT_TRUE(target->locked());
    endTurn();
    EXPECT_FALSE(painting->undoManager()->canUndo());
    EXPECT_TRUE(painting->undoManager()->isUndoRegistrationEnabled());
    // Equal properties change nothing and open no step.
    EXPECT_EQ(play(*WDUpdateLayer::updateLayer(copy), *painting), std::vector<bool>{true});
    endTurn();
    EXPECT_FALSE(painting->undoManager()->canUndo());
}

TEST_F(LayerRecordsTest, FillColorFillsTheLayer) {
    auto painting = paintingWithLayers(1);
    auto layer = painting->layers()[0];
    auto record = WDFillColor::fillColor(WDColor::colorWithRed(0, 0, 1, 1), layer);
    EXPECT_EQ(play(*record, *painting), std::vector<bool>{true});
    const auto pixels = layer->imageData();
    ASSERT_TRUE(pixels);
    // Byte 2 is blue and byte 0 red: a pure blue fill in RGBA order.
    EXPECT_EQ((*pixels)[2], 255);
    EXPECT_EQ((*pixels)[0], 0);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Fill Layer");
}

TEST_F(LayerRecordsTest, NumbersThatAreNotFiniteFailTheStep) {
    auto painting = paintingWithLayers(1);
    auto layer = painting->layers()[0];
    const double inf = std::numeric_limits<double>::infinity();
    auto transform =
        WDTransformLayer::transformLayer(layer, gfx::AffineTransform{1, 0, 0, 1, inf, 0});
    const auto results = play(*transform, *painting);
    EXPECT_TRUE(std::none_of(results.begin(), results.end(), [](bool r) { return r; }));
    EXPECT_TRUE(layer->transform().isIdentity());
    auto opacity = WDChangeOpacity::changeOpacity(std::nanf(""), layer);
    // A NaN opacity fails even a single-step animated apply and leaves the opacity at 1.
    EXPECT_FALSE(opacity->applyToPaintingAnimated(*painting, 1, 1, true));
    EXPECT_EQ(layer->opacity(), 1.0f);
}

} // namespace

namespace {

TEST_F(LayerRecordsTest, APlacedImageIsDrawnWhereItsTransformPutsIt) {
    // A 3 × 2 opaque blue bitmap.
    gfx::Bitmap bitmap(3, 2, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
        }
    auto painting = paintingWithLayers(1);
    Document document(painting);
    auto record = WDAddImage::addImage(gfx::Image::create(std::move(bitmap)), 1, false,
                                       gfx::AffineTransform{1, 0, 0, 1, 2, 3});
    ASSERT_TRUE(record);
    changeDocument(*painting, record);
    ASSERT_EQ(painting->layers().size(), 2u);
    const auto placed = painting->layers()[1]->imageData();
    ASSERT_TRUE(placed);
    // Placed at (2, 3) in the 8-pixel-wide layer, the image covers x 2…4 and y 3…4; every other
    // pixel stays fully transparent.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = placed->data() + (size_t(y) * 8 + x) * 4;
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
            EXPECT_EQ(p[3], inside ? 255 : 0) << x << "," << y;
            if (inside) {
                // Blue only has to exceed 240 because the stored image is lossily encoded.
                EXPECT_GT(p[2], 240) << x << "," << y;
            }
        }
}

} // namespace
