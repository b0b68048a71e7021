// The processor's drawing of plain stamps against GL's own: the same strokes
// painted both ways must leave the same bytes within one step of 255, over
// a table of tips, diameters, turns, scatter and pressure; strokes the
// processor does not take (a stamp over the canvas edge) stay GL's exactly.

#include "PaintingTestSupport.h"
#include "StrokeTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "engine/SoftwareStamps.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace stroketest;

constexpr int kSide = 256;

struct Difference {
    int largest = 0;
    std::size_t bytes = 0;
};

Difference differenceOf(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int step = std::abs(int(a[i]) - int(b[i]));
        d.largest = std::max(d.largest, step);
        d.bytes += step != 0;
    }
    return d;
}

std::size_t coveredPixels(const std::vector<uint8_t>& pixels) {
    std::size_t covered = 0;
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        covered += pixels[i] > 0;
    return covered;
}

// A zigzag kept `margin` pixels inside the canvas.
std::shared_ptr<WDPath> zigzag(const std::shared_ptr<WDBrush>& brush, float margin,
                               float pressureFrom, float pressureTo) {
    auto nodes = std::make_shared<WDNodeList>();
    constexpr int kLegs = 5;
    const float span = float(kSide) - 2 * margin;
    for (int i = 0; i <= kLegs; ++i) {
        const float t = float(i) / kLegs;
        const float pressure = pressureFrom + (pressureTo - pressureFrom) * t;
        nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(
            WD3DPoint(margin + (i % 2 ? span : 0.37f), margin + 0.61f + span * t, pressure)));
    }
    auto path = WDPath::pathWithNodes(nodes);
    path->setBrush(brush);
    return path;
}

class SoftwareStampsTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!renderer || std::string_view(renderer).find("llvmpipe") == std::string_view::npos)
            GTEST_SKIP() << "stamps go to the processor only under a software renderer";
        WDActiveState::resetSharedForTesting();
        WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(0.9, 0.3, 0.1, 1));
    }
    void TearDown() override {
        SoftwareStamps::shared().setEnabled(enabledBefore_);
        painttest::endTurn();
        WDActiveState::resetSharedForTesting();
    }

    // The live texture after painting the pieces (the first on a cleared
    // texture, the others over it), with the processor's drawing on or off;
    // `drawnHere` counts the pieces it drew.
    // With `askBetween` the live texture is asked for after every piece, as
    // a screen showing the stroke asks for it, so that every piece reaches
    // GL before the next is drawn.
    std::vector<uint8_t> paint(const std::vector<std::shared_ptr<WDPath>>& pieces, bool processor,
                               std::size_t* drawnHere = nullptr, gfx::Rect* lastRect = nullptr,
                               bool askBetween = false) {
        SoftwareStamps::shared().setEnabled(processor);
        auto painting = WDPainting::create({kSide, kSide});
        EXPECT_NE(painting, nullptr);
        if (!painting) return {};
        const std::size_t before = SoftwareStamps::shared().piecesDrawn();
        WDRandom random(5);
        bool first = true;
        for (const auto& piece : pieces) {
            piece->setRemainder(0);
            const gfx::Rect rect = painting->paintStroke(piece, random, first);
            if (lastRect) *lastRect = rect;
            first = false;
            if (askBetween) (void)painting->activePaintTexture();
        }
        if (drawnHere) *drawnHere = SoftwareStamps::shared().piecesDrawn() - before;
        auto pixels = readTexture(painting->activePaintTexture(), kSide, kSide);
        SoftwareStamps::shared().setEnabled(enabledBefore_);
        return pixels;
    }

private:
    const bool enabledBefore_ = SoftwareStamps::shared().enabled();
};

TEST_F(SoftwareStampsTest, StrokesMatchGLWithinOneStep) {
    struct Case {
        const char* label;
        BrushSetup brush;
        float pressureFrom = 1, pressureTo = 1;
    };
    const std::vector<Case> cases = {
        {"d 1, hard", {.weight = 1, .hardness = 1}},
        {"d 3, steps of a pixel", {.weight = 3, .hardness = 0.8f}},
        {"d 10", {.weight = 10, .hardness = 0.8f}},
        {"d 17.3, soft, light", {.weight = 17.3f, .intensity = 0.3f, .hardness = 0.2f}},
        {"d 40, dense", {.weight = 40, .spacing = 0.03f, .hardness = 0.8f}},
        {"d 120", {.weight = 120, .hardness = 0.8f}},
        {"d 24, turned 30 degrees", {.weight = 24, .angle = 30, .hardness = 0.9f}},
        {"d 16, turned with the stroke",
         {.weight = 16, .spacing = 0.2f, .angleDynamics = 1, .hardness = 0.7f}},
        {"d 30, size and alpha by pressure",
         {.weight = 30, .weightDynamics = 0.8f, .intensityDynamics = 0.6f, .hardness = 0.8f},
         0.1f,
         1},
        {"d 20, scattered",
         {.weight = 20,
          .rotationalScatter = 1,
          .positionalScatter = 0.5f,
          .sizeScatter = 0.3f,
          .hardness = 0.6f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto brush = makeBrush(c.brush);
        // Room for scatter and turned corners; the widest tip just fits.
        const float margin = std::min(c.brush.weight * 1.6f + 4, 100.0f);
        const auto stroke = [&] { return zigzag(brush, margin, c.pressureFrom, c.pressureTo); };
        std::size_t drawnHere = 0;
        const auto here = paint({stroke()}, true, &drawnHere);
        const auto gl = paint({stroke()}, false);
        ASSERT_EQ(drawnHere, 1u) << "the processor did not take the stroke";
        EXPECT_GT(coveredPixels(gl), 500u);
        const auto d = differenceOf(here, gl);
        EXPECT_LE(d.largest, 1) << d.bytes << " bytes differ";
    }
}

TEST_F(SoftwareStampsTest, PiecesOverEarlierPaintMatchGL) {
    // The second and third pieces read back what the first left.
    const auto brush = makeBrush({.weight = 14, .intensity = 0.6f, .hardness = 0.8f});
    const auto pieces = [&] {
        return std::vector{makePath({{20, 20, 1}, {120, 60, 1}, {230, 24, 1}}, brush),
                           makePath({{230, 24, 1}, {200, 140, 1}, {40, 180, 1}}, brush),
                           makePath({{40, 180, 1}, {128, 236, 1}, {236, 200, 1}}, brush)};
    };
    std::size_t drawnHere = 0;
    const auto here = paint(pieces(), true, &drawnHere);
    const auto gl = paint(pieces(), false);
    EXPECT_EQ(drawnHere, 3u);
    EXPECT_GT(coveredPixels(gl), 4000u);
    EXPECT_LE(differenceOf(here, gl).largest, 1);
}

// A stroke of tens of thousands of stamps is worked out in runs on several
// threads: the pixels still match GL's, and the rectangle it reports is GL's
// to the bit.
TEST_F(SoftwareStampsTest, AStrokeOfManyStampsMatchesGLAndItsRectangle) {
    const auto brush = makeBrush({.weight = 3, .spacing = 0.02f, .hardness = 0.8f});
    // Forty legs across the canvas, a pixel or so between stamps.
    const auto stroke = [&] {
        auto nodes = std::make_shared<WDNodeList>();
        for (int i = 0; i <= 40; ++i)
            nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(
                WD3DPoint(i % 2 ? 240.0f : 12.5f, 12.25f + 5.5f * float(i), 1)));
        auto path = WDPath::pathWithNodes(nodes);
        path->setBrush(brush);
        return path;
    };
    const auto hereStroke = stroke(), glStroke = stroke();
    std::size_t drawnHere = 0;
    gfx::Rect hereRect, glRect;
    const auto here = paint({hereStroke}, true, &drawnHere, &hereRect);
    const auto gl = paint({glStroke}, false, nullptr, &glRect);
    ASSERT_EQ(drawnHere, 1u);
    ASSERT_TRUE(hereStroke->stampPoints());
    EXPECT_GT(hereStroke->stampPoints()->size(), 2 * 4096u);
    EXPECT_GT(coveredPixels(gl), 2000u);
    EXPECT_LE(differenceOf(here, gl).largest, 1);
    EXPECT_EQ(hereRect, glRect);
}

TEST_F(SoftwareStampsTest, AStrokeOverTheCanvasEdgeStaysOnGL) {
    const auto brush = makeBrush({.weight = 30, .hardness = 0.8f});
    const auto stroke = [&] {
        return std::vector{makePath({{-10, 40, 1}, {128, 128, 1}, {250, 270, 1}}, brush)};
    };
    std::size_t drawnHere = 0;
    const auto here = paint(stroke(), true, &drawnHere);
    const auto gl = paint(stroke(), false);
    EXPECT_EQ(drawnHere, 0u);
    EXPECT_GT(coveredPixels(gl), 2000u);
    EXPECT_EQ(differenceOf(here, gl).bytes, 0u);
}

TEST_F(SoftwareStampsTest, TheFirstCheckLeavesTheStampProgramAsTheBrushSetItUp) {
    // The check against the renderer runs inside the first stroke, after the
    // brush has set up the stamp program; a first piece the processor does
    // not take (over the edge), or a later one that GL draws, must then
    // still be drawn with the painting's projection.
    const auto brush = makeBrush({.weight = 30, .hardness = 0.8f});
    const auto pieces = [&] {
        return std::vector{makePath({{-10, 40, 1}, {128, 128, 1}, {250, 270, 1}}, brush),
                           makePath({{40, 200, 1}, {128, 150, 1}, {200, 60, 1}}, brush)};
    };
    const auto gl = paint(pieces(), false);
    SoftwareStamps::shared().resetForTesting();
    std::size_t drawnHere = 0;
    const auto here = paint(pieces(), true, &drawnHere);
    EXPECT_EQ(drawnHere, 1u) << "the second piece is the processor's";
    EXPECT_GT(coveredPixels(gl), 4000u);
    EXPECT_LE(differenceOf(here, gl).largest, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the check leaves no error behind";
}

TEST_F(SoftwareStampsTest, SwitchedOffEveryStampGoesToGL) {
    const auto brush = makeBrush({.weight = 12, .hardness = 0.8f});
    std::size_t drawnHere = 0;
    paint({zigzag(brush, 30, 1, 1)}, false, &drawnHere);
    EXPECT_EQ(drawnHere, 0u);
}

} // namespace

// The pieces of one stroke stay with the processor until the live texture is
// asked for, and the next piece draws on them; what GL ends up with is the
// same, byte for byte, as when every piece goes to GL at once, also when GL
// itself draws a piece in between (one over the canvas edge) or a piece
// reaches beyond what the earlier ones covered.
TEST_F(SoftwareStampsTest, HeldPiecesReachGLAsTheyWouldOneByOne) {
    const auto brush = makeBrush({.weight = 14, .intensity = 0.6f, .hardness = 0.8f});
    struct Case {
        const char* label;
        std::vector<std::vector<Node>> pieces;
        std::size_t drawnHere;
    };
    const std::vector<Case> cases = {
        {"three pieces",
         {{{20, 20, 1}, {120, 60, 1}, {230, 24, 1}},
          {{230, 24, 1}, {200, 140, 1}, {40, 180, 1}},
          {{40, 180, 1}, {128, 236, 1}, {236, 200, 1}}},
         3},
        {"one inside the last", {{{20, 20, 1}, {230, 230, 1}}, {{100, 100, 1}, {140, 120, 1}}}, 2},
        {"GL draws the middle one",
         {{{20, 20, 1}, {120, 60, 1}, {200, 30, 1}},
          {{200, 30, 1}, {262, 90, 1}, {150, 120, 1}},
          {{150, 120, 1}, {60, 200, 1}, {30, 120, 1}}},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto pieces = [&] {
            std::vector<std::shared_ptr<WDPath>> paths;
            for (const auto& nodes : c.pieces) {
                auto list = std::make_shared<WDNodeList>();
                for (const auto& n : nodes)
                    list->push_back(
                        WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(n.x, n.y, n.pressure)));
                paths.push_back(WDPath::pathWithNodes(list));
                paths.back()->setBrush(brush);
            }
            return paths;
        };
        std::size_t drawnHere = 0;
        const auto held = paint(pieces(), true, &drawnHere);
        const auto oneByOne = paint(pieces(), true, nullptr, nullptr, true);
        const auto gl = paint(pieces(), false);
        EXPECT_EQ(drawnHere, c.drawnHere);
        EXPECT_GT(coveredPixels(gl), 1500u);
        EXPECT_EQ(differenceOf(held, oneByOne).bytes, 0u);
        EXPECT_LE(differenceOf(held, gl).largest, 1);
    }
}

TEST_F(SoftwareStampsTest, HeldStampsWaitForTheLiveTextureAndDieWithTheirPainting) {
    SoftwareStamps::shared().setEnabled(true);
    const auto brush = makeBrush({.weight = 14, .hardness = 0.8f});
    GLuint live = 0;
    {
        auto painting = WDPainting::create({kSide, kSide});
        ASSERT_NE(painting, nullptr);
        live = painting->activePaintTexture();
        WDRandom random(5);
        painting->paintStroke(makePath({{20, 20, 1}, {200, 60, 1}}, brush), random, true);
        painting->paintStroke(makePath({{200, 60, 1}, {60, 200, 1}}, brush), random, false);
        ASSERT_TRUE(SoftwareStamps::shared().holds(live)) << "the pieces were not held";
        // Asking for the live texture gives GL the pieces.
        EXPECT_GT(coveredPixels(readTexture(painting->activePaintTexture(), kSide, kSide)), 1500u);
        EXPECT_FALSE(SoftwareStamps::shared().holds(live));
        // Held again, then the painting goes.
        painting->paintStroke(makePath({{60, 200, 1}, {230, 230, 1}}, brush), random, false);
        ASSERT_TRUE(SoftwareStamps::shared().holds(live));
    }
    EXPECT_FALSE(SoftwareStamps::shared().holds(live));
    // A new painting, whose live texture may take the old name, starts clear.
    auto next = WDPainting::create({kSide, kSide});
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(coveredPixels(readTexture(next->activePaintTexture(), kSide, kSide)), 0u);
}
