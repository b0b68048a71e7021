// The fill buckets through the canvas: a tap builds the mask the fill type
// asks for, the fill lands in the active layer in the paint colour (or
// clears it), undoes, and the next fill samples the new pixels; the smudge
// brush commits through its mask.

#include "canvas/tests/CanvasTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "canvas/FillStrokeCalls.h"
#include "canvas/PaintingStrokeCalls.h"
#include "canvas/WDFreehandTool.h"
#include "document/ChangeRecorders.h"
#include "engine/WDTexture.h"

#include <array>

namespace canvastest {
namespace {

using Pixel = std::array<uint8_t, 4>;
constexpr int kSide = 512;

std::shared_ptr<WDBrush> brushOfType(int32_t type, float strength) {
    auto generator = WDStampGenerator::create<WDRoundGenerator>();
    auto brush = WDBrush::brushWithGenerator(generator);
    brush->weight()->setValue(10);
    brush->setBrushType(type);
    auto size = WDProperty::property();
    size->setValue(strength);
    brush->setSizeProperty(size);
    return brush;
}

class FillStrokeTest : public BrushToolHostTest {
protected:
    void SetUp() override {
        BrushToolHostTest::SetUp();
        auto& state = WDActiveState::sharedInstance();
        previousFillType = state.colorFillType();
        state.setPaintColor(WDColor::colorWithRed(0, 1, 0, 1));
        state.setColorFillType(1);
        setStrokeRecorder([this](const RecordedStroke& stroke) { recorded.push_back(stroke); });
        layer = painting->activeLayer();
        // A red band over the left part of the sheet.
        layer->fillRectWithColor({0, 0, 200, kSide}, WDColor::colorWithRed(1, 0, 0, 1));
        host->runUntilIdle();
        painting->undoManager()->removeAllActions();
    }
    void TearDown() override {
        registerChangeRecorders();
        auto& state = WDActiveState::sharedInstance();
        state.setColorFillType(previousFillType);
        layer.reset();
        BrushToolHostTest::TearDown();
    }

    void tapAtDocument(gfx::Point point) {
        host->tap(canvas->convertPointFromDocument(point));
        host->runUntilIdle();
    }
    Pixel at(const sys::Data& bytes, int x, int y) {
        const uint8_t* p = bytes.data() + (size_t(y) * kSide + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    Pixel at(int x, int y) { return at(*layer->imageData(), x, y); }
    // An active, visible selection area over the columns x .. x + width;
    // the brush tool stays the active tool.
    std::shared_ptr<WDLayer> selectColumns(int x, int width) {
        sys::Data bytes(size_t(kSide) * kSide * 4, 0);
        for (int y = 0; y < kSide; ++y)
            std::fill_n(bytes.begin() + (ptrdiff_t(y) * kSide + x) * 4, width * 4, uint8_t{255});
        auto area = WDLayer::area();
        painting->addArea(area);
        area->setImageData(std::make_shared<const sys::Data>(bytes));
        auto& state = WDActiveState::sharedInstance();
        state.setActiveTool(state.brushTool());
        host->runUntilIdle();
        return area;
    }

    std::shared_ptr<WDLayer> layer;
    std::vector<RecordedStroke> recorded;
    int32_t previousFillType = 0;
};

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kClear{0, 0, 0, 0};

TEST_F(FillStrokeTest, ABucketTapFillsTheConnectedRegionAndUndoes) {
    WDActiveState::sharedInstance().selectBrush(brushOfType(2002, 0.01f));
    const auto before = layer->imageData();
    tapAtDocument({400, 256});

    const auto after = layer->imageData();
    int changed = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Pixel p = at(*after, x, y);
            ASSERT_EQ(p, x < 200 ? kRed : kGreen) << x << "," << y;
            changed += p != at(*before, x, y);
        }
    EXPECT_EQ(changed, (kSide - 200) * kSide) << "exactly the filled pixels";
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_FALSE(painting->colorFillTexture()) << "the commit consumed the fill texture";
    EXPECT_FALSE(painting->fillData()) << "the canvas fill reads no layer back afterwards";

    // A second fill sees the first: the red band and the green fill differ,
    // so a tap on the band fills the band alone.
    WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(0, 0, 1, 1));
    tapAtDocument({50, 50});
    EXPECT_EQ(at(50, 50), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(300, 50), kGreen);

    ASSERT_TRUE(painting->canUndo());
    painting->undo();
    painting->undo();
    EXPECT_EQ(*layer->imageData(), *before) << "undo restores byte for byte";
}

// The layer fill samples the layer when it fills, not after each fill: a
// commit reads nothing back, and the next fill still sees what the last one
// laid. The second fill here joins the band only because the first one
// painted the rest of the sheet in the band's colour.
TEST_F(FillStrokeTest, TheLayerFillReadsTheLayerWhenItFillsNotAfterEachFill) {
    auto& state = WDActiveState::sharedInstance();
    state.setColorFillType(2);
    state.selectBrush(brushOfType(2002, 0.01f));
    state.setPaintColor(WDColor::colorWithRed(1, 0, 0, 1));
    tapAtDocument({400, 256});
    ASSERT_EQ(at(400, 256), kRed);
    EXPECT_FALSE(painting->fillData()) << "the commit read nothing back";

    state.setPaintColor(WDColor::colorWithRed(0, 0, 1, 1));
    tapAtDocument({50, 50});
    EXPECT_EQ(at(50, 50), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(400, 256), (Pixel{0, 0, 255, 255})) << "the fill saw the first fill's red";
    EXPECT_FALSE(painting->fillData());
}

TEST_F(FillStrokeTest, AnyOtherFillTypeFillsTheWholeLayer) {
    WDActiveState::sharedInstance().setColorFillType(0);
    WDActiveState::sharedInstance().selectBrush(brushOfType(2020, 0.01f));
    tapAtDocument({400, 256});
    EXPECT_EQ(at(10, 10), kGreen);
    EXPECT_EQ(at(500, 500), kGreen);
}

TEST_F(FillStrokeTest, TheErasingFillClearsTheRegionAndRefusesATransparentSeed) {
    WDActiveState::sharedInstance().selectBrush(brushOfType(2001, 0.01f));
    tapAtDocument({400, 256}); // transparent seed: nothing to erase
    EXPECT_TRUE(recorded.empty());
    EXPECT_FALSE(painting->colorFillTexture());
    EXPECT_FALSE(painting->canUndo());

    tapAtDocument({100, 256});
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(at(100, 256)[3], 0);
    EXPECT_EQ(at(199, 0)[3], 0);
    EXPECT_EQ(at(300, 256), kClear);
    EXPECT_FALSE(painting->fillData()) << "the erased pixels are read only by the next fill";
    painting->undo();
    EXPECT_EQ(at(100, 256), kRed);
}

TEST_F(FillStrokeTest, AVisibleSelectionAreaCutsTheFill) {
    // An area covering document x 300..400: only that part of the region fills.
    const auto area = selectColumns(300, 100);
    ASSERT_EQ(painting->activeArea(), area);
    ASSERT_TRUE(area->visible());
    WDActiveState::sharedInstance().selectBrush(brushOfType(2002, 0.01f));
    tapAtDocument({350, 256});
    EXPECT_EQ(at(350, 256), kGreen);
    EXPECT_EQ(at(250, 256), kClear);
    EXPECT_EQ(at(450, 256), kClear);
}

TEST_F(FillStrokeTest, ABrushOrFillTypeChangeDropsTheSampledPixels) {
    auto& state = WDActiveState::sharedInstance();
    painting->prepareFillColor();
    ASSERT_TRUE(painting->fillData());
    state.setColorFillType(2);
    EXPECT_FALSE(painting->fillData());
    painting->prepareFillColor();
    state.selectBrush(brushOfType(2002, 0.5f));
    EXPECT_FALSE(painting->fillData());
}

TEST_F(FillStrokeTest, TheSmudgeBrushCommitsItsResultThroughTheMask) {
    auto& state = WDActiveState::sharedInstance();
    auto smudge = brushOfType(61, 0.5f);
    smudge->setSmudge(true);
    state.selectBrush(smudge);
    painting->modifyActivePaintTextureWithBlock(
        [] {
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        },
        false);
    // The smudge mask is the visible selection area: x 100..150.
    selectColumns(100, 50);
    painting->undoManager()->removeAllActions();

    const auto before = layer->imageData();
    ASSERT_TRUE(
        commitStrokeToActiveLayer(*painting, {100, 100, 200, 50}, state.paintColor(), false));
    EXPECT_EQ(at(120, 120), (Pixel{0, 0, 255, 255})) << "the smudged result inside the mask";
    EXPECT_EQ(at(170, 120), kRed) << "the layer outside the mask";
    EXPECT_EQ(at(120, 300), kRed) << "the layer outside the rectangle";
    host->runUntilIdle();
    painting->undo();
    EXPECT_EQ(*layer->imageData(), *before);
}

} // namespace
} // namespace canvastest
