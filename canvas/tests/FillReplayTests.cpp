// Bucket fills made on the canvas are journalled as stroke records; played
// back from the journal onto a fresh painting they lay the same pixels as
// the live fills did.

#include "canvas/tests/CanvasTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "brushlib/PXBrushDefinition.h"
#include "canvas/WDFreehandTool.h"
#include "document/ChangeDocument.h"
#include "document/ChangeRecorders.h"
#include "document/WDDocumentReplay.h"
#include "document/WDJSONCoder.h"
#include "document/WDSynchronizer.h"
#include "platform/sys/CountedSet.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/Application.h"

#include <array>

namespace canvastest {
namespace {

using Pixel = std::array<uint8_t, 4>;
constexpr int kSide = 512;

// The band's brush: a hard round tip.
std::shared_ptr<WDBrush> roundBrush(float weight) {
    auto brush = WDBrush::brushWithGenerator(WDStampGenerator::create<WDRoundGenerator>());
    brush->weight()->setValue(weight);
    return brush;
}

// A fill brush of the catalogue: the copy a stroke record keeps has its
// kind and tolerance, which come with the definition.
std::shared_ptr<WDBrush> catalogueBrush(std::string_view className) {
    return WDBrush::brushWithGenerator(PXBrushDefinition::generatorWithClassName(className));
}

class FillReplayTest : public CanvasHostTest {
protected:
    void SetUp() override {
        CanvasHostTest::SetUp();
        auto& state = WDActiveState::sharedInstance();
        previousBrush_ = state.brush();
        previousColor_ = state.paintColor();
        previousFillType_ = state.colorFillType();
        state.setActiveTool(state.brushTool());
        registerChangeRecorders();
        std::weak_ptr<WDPainting> weak = painting;
        synchronizer_ = std::make_shared<WDSynchronizer>([weak] { return weak.lock(); });
        journalling_ = sys::NotificationCenter::defaultCenter().observe(
            WDDocumentChangedNotification, painting.get(), [this](const sys::Notification& n) {
                WDJSONCoder coder;
                coder.encodeObject(n.userInfo().get("change").object(), std::nullopt, false);
                const std::string text = coder.jsonString();
                journal.emplace_back(text.begin(), text.end());
            });
        firstLayerUUID_ = painting->activeLayer()->uuid();
    }
    void TearDown() override {
        journalling_ = {};
        synchronizer_.reset();
        auto& state = WDActiveState::sharedInstance();
        state.setColorFillType(previousFillType_);
        if (previousBrush_) state.selectBrush(previousBrush_);
        if (previousColor_) state.setPaintColor(previousColor_);
        CanvasHostTest::TearDown();
    }

    void use(const std::shared_ptr<WDBrush>& brush, const std::shared_ptr<WDColor>& color,
             int32_t fillType = 1) {
        auto& state = WDActiveState::sharedInstance();
        state.selectBrush(brush);
        state.setPaintColor(color);
        state.setColorFillType(fillType);
        host->runUntilIdle();
    }
    void tapAtDocument(gfx::Point point) {
        host->tap(canvas->convertPointFromDocument(point));
        host->runUntilIdle();
    }
    void dragAtDocument(gfx::Point from, gfx::Point to, int steps = 10) {
        host->drag(canvas->convertPointFromDocument(from), canvas->convertPointFromDocument(to),
                   steps);
        host->runUntilIdle();
    }
    // A band of red paint across the sheet, splitting it into an upper and
    // a lower part.
    void paintBand() {
        use(roundBrush(40), WDColor::colorWithRed(1, 0, 0, 1));
        dragAtDocument({-40, 250}, {kSide + 40, 262}, 12);
    }

    static sys::Data flattened(WDPainting& p) {
        auto bytes = p.imageDataWithSize(p.dimensions(), WDColor::colorWithWhite(1, 1));
        return bytes ? *bytes : sys::Data{};
    }
    static Pixel at(const sys::Data& bytes, int x, int y) {
        const uint8_t* p = bytes.data() + (size_t(y) * kSide + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // The journal played onto a fresh painting that starts, as the live one
    // did, with one empty layer; the painting's stroke brushes are known, as
    // a document makes them known before reading its journal.
    std::shared_ptr<WDPainting> replayed() {
        auto& state = WDActiveState::sharedInstance();
        for (const auto& object : painting->brushes()->allObjects())
            if (auto brush = std::dynamic_pointer_cast<WDBrush>(object))
                state.addTemporaryBrush(brush);
        auto replay =
            WDDocumentReplay::create({journal, painting->dimensions(), {}, "Fills"}, false, 1);
        EXPECT_TRUE(replay);
        if (!replay) return nullptr;
        auto fresh = replay->painting();
        auto layer = WDLayer::createWithUUID(firstLayerUUID_);
        layer->setPainting(fresh);
        fresh->insertLayer(layer, 0);
        fresh->activateLayerAtIndex(0);
        // A replayed stroke still commits at the opacity of the brush chosen
        // when it plays (the fill buckets' is 0): replay with a painting brush.
        state.selectBrush(roundBrush(40));
        ui::Application::shared().launch();
        replay->play();
        for (int i = 0; i < 10000 && !replay->isFinished(); ++i)
            host->runUntilIdle();
        EXPECT_TRUE(replay->isFinished());
        EXPECT_EQ(replay->errorCount(), 0);
        return fresh;
    }

    std::vector<sys::Data> journal;

private:
    std::shared_ptr<WDSynchronizer> synchronizer_;
    sys::NotificationCenter::Observation journalling_;
    std::string firstLayerUUID_;
    std::shared_ptr<WDBrush> previousBrush_;
    std::shared_ptr<WDColor> previousColor_;
    int32_t previousFillType_ = 0;
};

constexpr Pixel kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255};

// The band is replayed from its nodes in pieces of eight, where the live
// stroke laid pieces of three: a couple of its edge bytes round one apart.
// The fills themselves lay the same pixels.
void expectSamePixels(const sys::Data& replayed, const sys::Data& live) {
    ASSERT_EQ(replayed.size(), live.size());
    size_t differing = 0;
    for (size_t i = 0; i < live.size(); ++i) {
        const int d = std::abs(int(replayed[i]) - int(live[i]));
        ASSERT_LE(d, 1) << "byte " << i;
        differing += d != 0;
    }
    EXPECT_LE(differing, 16u);
}

TEST_F(FillReplayTest, ReplayedBucketFillsLayTheLivePixels) {
    paintBand();
    ASSERT_EQ(journal.size(), 1u) << "the band";
    // The colour bucket fills the part above the band, sampling the canvas.
    use(catalogueBrush("PXColorFill"), WDColor::colorWithRed(0, 1, 0, 1), 1);
    tapAtDocument({100, 400});
    // The screen bucket fills the part below, sampling the user layer; its
    // fill is made where a drag ends.
    use(catalogueBrush("PXScreenColorFill"), WDColor::colorWithRed(0, 0, 1, 1), 2);
    dragAtDocument({300, 100}, {340, 60}, 6);
    // The erasing fill clears the band's solid core.
    use(catalogueBrush("PXClearEraser"), WDColor::colorWithRed(0, 0, 0, 1), 1);
    tapAtDocument({256, 256});
    ASSERT_EQ(journal.size(), 4u) << "each fill is one stroke record";

    const sys::Data live = flattened(*painting);
    EXPECT_EQ(at(live, 100, 400), kGreen);
    EXPECT_EQ(at(live, 300, 60), kBlue);
    EXPECT_EQ(at(live, 256, 256), kWhite) << "the band was cleared";

    const auto fresh = replayed();
    ASSERT_TRUE(fresh);
    const sys::Data again = flattened(*fresh);
    EXPECT_EQ(at(again, 100, 400), kGreen);
    EXPECT_EQ(at(again, 300, 60), kBlue);
    EXPECT_EQ(at(again, 256, 256), kWhite);
    expectSamePixels(again, live);
    // The replay registered no undo of its own.
    EXPECT_FALSE(fresh->canUndo());
}

TEST_F(FillReplayTest, AWholeLayerFillReplaysOverEverything) {
    paintBand();
    use(catalogueBrush("PXColorFill"), WDColor::colorWithRed(0, 0, 1, 1), 0);
    tapAtDocument({100, 400});
    const sys::Data live = flattened(*painting);
    EXPECT_EQ(at(live, 256, 256), kBlue);
    EXPECT_EQ(at(live, 10, 10), kBlue);
    EXPECT_TRUE(flattened(*replayed()) == live) << "byte for byte: nothing of the band shows";
}

TEST_F(FillReplayTest, AFillAfterNewStrokesSamplesThemOnReplay) {
    // The first fill's sampled pixels are stale once the band is painted
    // over them; the replayed second fill must see the band.
    use(catalogueBrush("PXColorFill"), WDColor::colorWithRed(0, 1, 0, 1), 1);
    tapAtDocument({100, 400});
    paintBand();
    use(catalogueBrush("PXColorFill"), WDColor::colorWithRed(0, 0, 1, 1), 1);
    tapAtDocument({100, 100});
    const sys::Data live = flattened(*painting);
    EXPECT_EQ(at(live, 100, 400), kGreen);
    EXPECT_EQ(at(live, 256, 256), kRed);
    EXPECT_EQ(at(live, 100, 100), kBlue);
    const sys::Data again = flattened(*replayed());
    EXPECT_EQ(at(again, 100, 400), kGreen);
    EXPECT_EQ(at(again, 256, 256), kRed);
    expectSamePixels(again, live);
}

} // namespace
} // namespace canvastest
