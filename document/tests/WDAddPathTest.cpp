#include "brushlib/tests/DefinedBrush.h"
#include "document/tests/ChangeTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "canvas/PaintingStrokeCalls.h"
#include "document/WDAddPath.h"
#include "engine/tests/StrokeTestSupport.h"

#include <array>

using namespace changetest;

namespace {

class WDAddPathTest : public ChangeTest {
protected:
    void SetUp() override {
        ChangeTest::SetUp();
        WDActiveState::resetSharedForTesting();
    }
    void TearDown() override {
        WDActiveState::resetSharedForTesting();
        ChangeTest::TearDown();
    }

    // A stroke of n nodes along a diagonal.
    static std::shared_ptr<WDPath> stroke(size_t n) {
        auto list = std::make_shared<WDNodeList>();
        for (size_t i = 0; i < n; ++i)
            list->push_back(WDBezierNode::bezierNodeWithAnchorPoint(
                WD3DPoint(4 + float(i) * 2, 6 + float(i), 1)));
        auto path = WDPath::pathWithNodes(list);
        stroketest::BrushSetup setup;
        setup.weight = 6;
        path->setBrush(stroketest::makeBrush(setup));
        path->setColor(WDColor::colorWithRed(0, 0, 1, 1));
        return path;
    }
};

TEST_F(WDAddPathTest, PiecesShareANodeAndTheLastTakesTheRemainder) {
    struct Case {
        size_t nodes;
        std::vector<std::pair<size_t, size_t>> pieces; // first and last node
    };
    const Case cases[] = {
        {1, {{0, 0}}},           {15, {{0, 14}}},           {16, {{0, 7}, {7, 15}}},
        {17, {{0, 7}, {7, 16}}}, {23, {{0, 10}, {10, 22}}}, {25, {{0, 7}, {7, 15}, {15, 24}}},
    };
    auto painting = paintingWithLayers(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nodes);
        auto path = stroke(c.nodes);
        auto record = WDAddPath::addPath(path, false, painting->layers()[0], nullptr);
        EXPECT_EQ(record->animationSteps(*painting), int32_t(c.pieces.size()));
        record->partitionPath();
        const auto& pieces = record->partitions();
        ASSERT_EQ(pieces.size(), c.pieces.size());
        const auto& nodes = *path->nodes();
        for (size_t i = 0; i < pieces.size(); ++i) {
            const auto [first, last] = c.pieces[i];
            ASSERT_EQ(pieces[i].size(), last - first + 1) << i;
            EXPECT_EQ(pieces[i].front(), nodes[first]);
            EXPECT_EQ(pieces[i].back(), nodes[last]);
        }
    }
    auto empty = WDAddPath::addPath(WDPath::create(), false, painting->layers()[0], nullptr);
    EXPECT_EQ(empty->animationSteps(*painting), 1);
    empty->partitionPath();
    EXPECT_TRUE(empty->partitions().empty());
}

TEST_F(WDAddPathTest, LiveOnItsSourceItCountsAndNamesOnly) {
    auto painting = paintingWithLayers(1);
    Document document(painting);
    // The previous step keeps its own name.
    painting->undoManager()->registerUndo(painting.get(), [] {});
    painting->undoManager()->setActionName("Earlier");
    endTurn();
    const auto before = painting->layers()[0]->imageData();
    auto path = stroke(20);
    auto record = WDAddPath::addPath(path, true, painting->layers()[0], painting);
    changeDocument(*painting, record);
    EXPECT_EQ(painting->strokeCount(), 1u);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Eraser");
    EXPECT_TRUE(painting->brushes()->contains(*path->brush()));
    EXPECT_FALSE(painting->activePath());
    EXPECT_EQ(*painting->layers()[0]->imageData(), *before);
    endTurn();
    painting->undo();
    EXPECT_EQ(painting->strokeCount(), 0u);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Earlier");
}

TEST_F(WDAddPathTest, WhileWetNothingIsCounted) {
    auto painting = paintingWithLayers(1);
    painting->setIsWet(true);
    auto record = WDAddPath::addPath(stroke(3), false, painting->layers()[0], painting);
    EXPECT_EQ(play(*record, *painting), std::vector<bool>{true});
    EXPECT_EQ(painting->strokeCount(), 0u);
    EXPECT_EQ(painting->undoManager()->undoCount(), 0u);
    EXPECT_EQ(painting->undoManager()->groupingLevel(), 0u);
}

TEST_F(WDAddPathTest, CodedKeysAndTheEraseFlag) {
    auto painting = paintingWithLayers(1);
    auto record = WDAddPath::addPath(stroke(2), false, painting->layers()[0], painting);
    record->setChangeIndex(12);
    const auto text = coded(record);
    EXPECT_EQ(text.rfind(R"({"type":"WDAddPath","added":{)", 0), 0u) << text;
    EXPECT_EQ(text.find("\"erase\""), std::string::npos);
    EXPECT_EQ(text.find("change-index"), std::string::npos);
    EXPECT_NE(text.find(R"("layer":")" + painting->layers()[0]->uuid() + R"(","index":12})"),
              std::string::npos);
    const auto decoded = WDJSONCoder().decodeText(text).objectAs<WDAddPath>();
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->erase());
    EXPECT_EQ(decoded->changeIndex(), 12);
    EXPECT_FALSE(decoded->sourcePainting());
    ASSERT_TRUE(decoded->path());
    EXPECT_EQ(decoded->path()->nodes()->size(), 2u);
    record->setErase(true);
    EXPECT_NE(coded(record).find(R"("erase":true,"layer")"), std::string::npos);
}

TEST_F(WDAddPathTest, AReplayedStrokePaintsTheSameOnTwoPaintings) {
    auto source = paintingWithLayers(1, 64, 48);
    auto record = WDAddPath::addPath(stroke(25), false, source->layers()[0], nullptr);
    std::vector<std::vector<uint8_t>> results;
    for (int i = 0; i < 2; ++i) {
        auto painting = paintingWithLayers(1, 64, 48);
        // The same layer UUID, as a replay rebuilds it.
        auto layer = WDLayer::createWithUUID(source->layers()[0]->uuid());
        layer->setPainting(painting);
        painting->insertLayer(layer, 1);
        painting->activateLayerAtIndex(0);
        const auto steps = play(*record, *painting, false);
        EXPECT_EQ(steps, (std::vector<bool>{true, true, true}));
        EXPECT_EQ(painting->activeLayer(), layer);
        EXPECT_FALSE(painting->activePath());
        EXPECT_EQ(painting->strokeCount(), 1u);
        const auto pixels = layer->imageData();
        ASSERT_TRUE(pixels);
        results.emplace_back(pixels->begin(), pixels->end());
    }
    EXPECT_EQ(results[0], results[1]);
    // Blue paint, straight alpha, somewhere along the diagonal.
    size_t painted = 0;
    for (size_t i = 0; i < results[0].size(); i += 4)
        if (results[0][i + 3] > 0) {
            ++painted;
            EXPECT_EQ(results[0][i + 2], 255);
            EXPECT_EQ(results[0][i], 0);
        }
    EXPECT_GT(painted, 50u);
}

// A replay takes the opacity of the stroke's own brush, whatever brush is
// chosen now: the fill bucket (opacity 0) must not hide replayed strokes.
TEST_F(WDAddPathTest, AReplayedStrokeKeepsItsOwnBrushOpacity) {
    struct Case {
        float recorded; // the record's brush opacity
        float chosen;   // the chosen brush's opacity
        int32_t chosenType;
        int expectedAlpha; // the strongest alpha in the layer
    };
    const Case cases[] = {
        {1, 1, 0, 255}, {1, 0, 2002, 255}, {0.5f, 1, 0, 128}, {0.5f, 0, 2002, 128}};
    auto source = paintingWithLayers(1, 64, 48);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recorded << " over chosen " << c.chosen);
        auto chosen = stroketest::makeBrush();
        chosen->setBrushType(c.chosenType);
        chosen->alphaProperty()->setValue(c.chosen);
        WDActiveState::sharedInstance().selectBrush(chosen);
        ASSERT_EQ(WDActiveState::sharedInstance().brush(), chosen);

        auto path = stroke(25);
        path->brush()->alphaProperty()->setValue(c.recorded);
        auto record = WDAddPath::addPath(path, false, source->layers()[0], nullptr);
        auto painting = paintingWithLayers(1, 64, 48);
        auto layer = WDLayer::createWithUUID(source->layers()[0]->uuid());
        layer->setPainting(painting);
        painting->insertLayer(layer, 1);
        play(*record, *painting, false);
        const auto pixels = layer->imageData();
        ASSERT_TRUE(pixels);
        int strongest = 0;
        for (size_t i = 3; i < pixels->size(); i += 4)
            strongest = std::max(strongest, int((*pixels)[i]));
        EXPECT_NEAR(strongest, c.expectedAlpha, 2);
    }
}

// A dip stroke's stamps carry the colour the brush holds (here the paint
// blue mixed with a carried green), and the live stroke lands them as they
// are. Its replay lands the same stamps the same way, not tinted with the
// paint colour.
TEST_F(WDAddPathTest, AReplayedDipStrokeLandsAsTheLiveOneDid) {
    auto& state = WDActiveState::sharedInstance();
    auto path = stroke(25);
    path->brush()->setBrushType(51);
    state.selectBrush(path->brush());
    state.setPaintColor(WDColor::colorWithRed(0, 0, 1, 1));
    auto source = paintingWithLayers(1, 64, 48);
    auto record = WDAddPath::addPath(path, false, source->layers()[0], nullptr);
    const auto landed = [&](bool live) {
        // Each landing starts carrying the same colour (a canvas left by
        // another test may answer the stamps' notices and change it).
        state.setOilColor(WDColor::colorWithRed(0, 1, 0, 1));
        auto painting = paintingWithLayers(1, 64, 48);
        auto layer = WDLayer::createWithUUID(source->layers()[0]->uuid());
        layer->setPainting(painting);
        painting->insertLayer(layer, 1);
        painting->activateLayerAtIndex(1);
        if (live) {
            // The same pieces stamped, then landed as the canvas lands a
            // stroke when the finger lifts.
            record->beginAnimation(*painting);
            for (int32_t s = 1, n = record->animationSteps(*painting); s <= n; ++s)
                record->applyToPaintingAnimated(*painting, s, n, false);
            commitStrokeToActiveLayer(*painting, painting->bounds(), path->color(), false);
            painting->setActivePath(nullptr);
        } else {
            play(*record, *painting, false);
        }
        const auto pixels = layer->imageData();
        return pixels ? std::vector<uint8_t>(pixels->begin(), pixels->end())
                      : std::vector<uint8_t>{};
    };
    // The first stamping after some other tests' GL work differs in a few
    // edge texels; a first landing, not compared, settles that.
    (void)landed(true);
    const auto live = landed(true);
    size_t green = 0;
    for (size_t i = 0; i < live.size(); i += 4)
        green += live[i + 3] > 0 && live[i + 1] > 60;
    EXPECT_GT(green, 50u) << "the carried green shows in the live stroke";
    EXPECT_EQ(landed(false), live);
    state.setOilColor(nullptr);
}

TEST_F(WDAddPathTest, BrokenStrokesFailBeforeReachingGL) {
    auto painting = paintingWithLayers(1);
    const auto layer = painting->layers()[0];
    auto missing = WDAddPath::addPath(stroke(3), false, WDLayer::layer(), nullptr);
    EXPECT_EQ(play(*missing, *painting), std::vector<bool>{false});
    auto brushless = stroke(3);
    brushless->setBrush(nullptr);
    EXPECT_EQ(play(*WDAddPath::addPath(brushless, false, layer, nullptr), *painting),
              std::vector<bool>{false});
    auto list = std::make_shared<WDNodeList>(*stroke(3)->nodes());
    list->push_back(WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(NAN, 1, 1)));
    auto broken = stroke(0);
    broken->setNodes(list);
    EXPECT_EQ(play(*WDAddPath::addPath(broken, false, layer, nullptr), *painting),
              std::vector<bool>{false});
    EXPECT_FALSE(painting->activePath());
}

// A fill bucket's record on a painting whose layer is red on the left
// (x < 32) and clear on the right: its replay fills from the last node.
TEST_F(WDAddPathTest, AReplayedFillFillsFromItsLastNode) {
    struct Case {
        int32_t type;
        float lastX;      // the stroke ends there (y = 10)
        int32_t fillType; // the active state's
        std::array<uint8_t, 4> left, right;
        float scale = 1; // the record's, as a scaled replay sets it
    };
    constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kClear{};
    const Case cases[] = {
        {2002, 50, 1, kRed, kBlue},         // the clear part
        {2020, 10, 2, kBlue, kClear},       // the red part, from the user layer
        {2002, 500, 1, kRed, kBlue},        // beyond the edge: the nearest pixel
        {2020, 10, 0, kBlue, kBlue},        // the whole layer
        {2001, 10, 1, kClear, kClear},      // erasing the red part
        {2001, 50, 1, kRed, kClear},        // a clear seed erases nothing
        {2002, 40, 1, kBlue, kClear, 0.5f}, // drawn at twice the size: (20, 5) is red
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.lastX << " type " << c.fillType
                                        << " scale " << c.scale);
        WDActiveState::sharedInstance().setColorFillType(c.fillType);
        auto painting = WDPainting::create({64, 48});
        auto layer = WDLayer::layer();
        layer->setPainting(painting);
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        layer->fillRectWithColor({0, 0, 32, 48}, WDColor::colorWithRed(1, 0, 0, 1));
        endTurn();
        // Pixels an earlier fill sampled, no longer the layer's.
        painting->setFillData(
            std::make_shared<const sys::Data>(layer->imageData()->size(), uint8_t{0}));

        auto path = stroke(3);
        path->nodes()->back()->setAnchorPoint(std::make_shared<WD3DPoint>(c.lastX, 10, 1));
        auto brush = path->brush();
        brush->setBrushType(c.type);
        auto size = WDProperty::property();
        size->setValue(0.01f);
        brush->setSizeProperty(size);
        auto record = WDAddPath::addPath(path, c.type == 2001, layer, nullptr);
        if (c.scale != 1) record->scale(c.scale);
        const auto before = layer->imageData();
        EXPECT_EQ(play(*record, *painting), std::vector<bool>{true});
        const auto pixel = [&](int x, int y) {
            const auto pixels = layer->imageData();
            const uint8_t* p = pixels->data() + (size_t(y) * 64 + size_t(x)) * 4;
            return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(pixel(5, 5), c.left);
        EXPECT_EQ(pixel(60, 40), c.right);
        EXPECT_FALSE(painting->colorFillTexture());
        EXPECT_EQ(painting->strokeCount(), 1u);
        EXPECT_EQ(painting->undoManager()->undoActionName(), c.type == 2001 ? "Eraser" : "Brush");
        if (*layer->imageData() != *before) {
            painting->undo();
            EXPECT_EQ(*layer->imageData(), *before) << "the fill is undoable";
        }
    }
    WDActiveState::sharedInstance().setColorFillType(0);

    // On its source painting the record fills nothing: the tool did.
    auto source = paintingWithLayers(1);
    auto path = stroke(2);
    path->brush()->setBrushType(2002);
    const auto before = source->layers()[0]->imageData();
    play(*WDAddPath::addPath(path, false, source->layers()[0], source), *source);
    EXPECT_EQ(*source->layers()[0]->imageData(), *before);
    // Nor does it for a layer the painting lacks.
    auto missing = WDAddPath::addPath(path, false, WDLayer::layer(), nullptr);
    EXPECT_EQ(play(*missing, *source), std::vector<bool>{false});
    EXPECT_EQ(*source->layers()[0]->imageData(), *before);
}

TEST_F(WDAddPathTest, ScalingMultipliesThePathsScale) {
    auto path = stroke(2);
    auto record = WDAddPath::addPath(path, false, nullptr, nullptr);
    record->scale(0.5f);
    EXPECT_EQ(path->scale(), 0.5f);
}

} // namespace

namespace {

// The dip brush's strokes come back only through a stored painting's
// history: replayed while another brush is chosen, the stroke call lays its
// stamps plainly, and the stroke lands in its own colour, not as black.
TEST_F(WDAddPathTest, AReplayedDipStrokeLaysItsColourOverAClearLayer) {
    auto source = paintingWithLayers(1, 64, 48);
    auto path = stroke(25);
    auto dip = brushtest::definedBrush("PXDip");
    ASSERT_TRUE(dip);
    ASSERT_EQ(dip->brushType(), 51);
    dip->weight()->setValue(6);
    path->setBrush(dip);
    auto record = WDAddPath::addPath(path, false, source->layers()[0], nullptr);
    const auto chosen = WDActiveState::sharedInstance().brush();
    ASSERT_TRUE(!chosen || chosen->brushType() != 51) << "another brush is chosen";
    auto painting = paintingWithLayers(1, 64, 48);
    auto layer = WDLayer::createWithUUID(source->layers()[0]->uuid());
    layer->setPainting(painting);
    painting->insertLayer(layer, 1);
    painting->activateLayerAtIndex(0);
    EXPECT_EQ(play(*record, *painting, false), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(painting->strokeLaidItsColours());
    const auto pixels = layer->imageData();
    ASSERT_TRUE(pixels);
    size_t painted = 0, solid = 0;
    for (size_t i = 0; i < pixels->size(); i += 4) {
        if ((*pixels)[i + 3] == 0) continue;
        ++painted;
        if ((*pixels)[i + 3] > 200 && (*pixels)[i + 2] > 200 && (*pixels)[i] < 40) ++solid;
    }
    EXPECT_GT(painted, 50u);
    EXPECT_GT(solid, painted / 2) << solid << " of " << painted;
}

} // namespace
