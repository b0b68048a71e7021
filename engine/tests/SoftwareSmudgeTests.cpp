// The processor's smudge against GL's own: the same strokes smudged both
// ways over the same canvas must leave the canvas and the smudge buffer
// equal within one step of 255 (at most one byte in a thousand off by it),
// over a table of stamp sizes, spacings, buffer sizes and strokes that run
// over the canvas edge; and the comparison made at first use.

#include "PaintingTestSupport.h"
#include "StrokeTestSupport.h"

#include "brush/WDRandom.h"
#include "document/CodedClasses.h"
#include "engine/SoftwareSmudge.h"
#include "engine/WDTexture.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace {

using namespace stroketest;

constexpr int kWidth = 160, kHeight = 120;

// Colour that changes everywhere: stripes of three hues under a diagonal
// ramp, with alpha varying too, so that every sample of every pass counts.
sys::Data busyCanvas() {
    sys::Data bytes(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = bytes.data() + (size_t(y) * kWidth + size_t(x)) * 4;
            const int band = (x / 11 + y / 17) % 3;
            p[0] = uint8_t(band == 0 ? 250 : (x * 7 + y) % 256);
            p[1] = uint8_t(band == 1 ? 230 : (y * 5) % 200);
            p[2] = uint8_t(band == 2 ? 255 : (x + y * 3) % 180);
            p[3] = uint8_t(x % 40 < 30 ? 255 : 120 + (x * y) % 100);
        }
    return bytes;
}

sys::Data flatCanvas() {
    sys::Data bytes(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = 40;
        bytes[i + 1] = 160;
        bytes[i + 2] = 90;
        bytes[i + 3] = 255;
    }
    return bytes;
}

struct Stroke {
    const char* label;
    float weight = 12;
    float spacing = 0.1f;
    uint32_t bufferSide = 0;
    // Polyline nodes, cut into pieces of `perPiece` segments.
    std::vector<Node> nodes;
    std::size_t perPiece = 1;
    // The last piece ends the stroke (with one piece: a tap).
    bool ends = false;
};

// One piece per `perPiece` segments, the first starting the stroke. The
// last ends it only when asked: a piece that starts and ends a stroke is a
// tap, which lays nothing.
std::vector<std::shared_ptr<WDPath>> piecesOf(const Stroke& stroke) {
    BrushSetup setup;
    setup.weight = stroke.weight;
    setup.spacing = stroke.spacing;
    const auto brush = makeBrush(setup);
    std::vector<std::shared_ptr<WDPath>> pieces;
    for (std::size_t from = 0; from + 1 < stroke.nodes.size(); from += stroke.perPiece) {
        const std::size_t to = std::min(from + stroke.perPiece, stroke.nodes.size() - 1);
        auto list = std::make_shared<WDNodeList>();
        for (std::size_t i = from; i <= to; ++i) {
            const Node& n = stroke.nodes[i];
            list->push_back(
                WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(n.x, n.y, n.pressure)));
        }
        auto path = WDPath::pathWithNodes(list);
        path->setBrush(brush);
        path->setStarting(from == 0);
        path->setEnding(stroke.ends && to + 1 == stroke.nodes.size());
        pieces.push_back(path);
    }
    return pieces;
}

class SoftwareSmudgeTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!renderer || std::string_view(renderer).find("llvmpipe") == std::string_view::npos)
            GTEST_SKIP() << "smudges go to the processor only under a software renderer";
        registerCodedClasses();
    }
    void TearDown() override {
        auto& processor = SoftwareSmudge::shared();
        processor.setEnabled(enabledBefore_);
        processor.resetForTesting();
        painttest::endTurn();
    }

    struct Result {
        std::vector<uint8_t> canvas, buffer;
        std::vector<gfx::Rect> rects;
        std::size_t drawnHere = 0;
    };

    // Smudges the stroke's pieces over `start`, on the processor (taken as
    // checked) or on GL alone.
    Result smudge(const Stroke& stroke, const sys::Data& start, bool processor) {
        auto& smudge = SoftwareSmudge::shared();
        smudge.setEnabled(processor);
        if (processor) smudge.assumeCheckedForTesting();
        Result result;
        auto painting = WDPainting::create({kWidth, kHeight});
        EXPECT_NE(painting, nullptr);
        if (!painting) return result;
        painting->setSmudgeSize(stroke.bufferSide);
        sys::Data bytes = start;
        EXPECT_TRUE(painting->setActiveTextureData(&bytes, {}, true));
        const std::size_t before = smudge.piecesDrawn();
        WDRandom random(3);
        for (const auto& piece : piecesOf(stroke))
            result.rects.push_back(painting->strokeSmudgeByReadMerge(piece, random));
        result.drawnHere = smudge.piecesDrawn() - before;
        result.canvas = readTexture(painting->activePaintTexture(), kWidth, kHeight);
        const int side = int(painting->smudgeSize());
        result.buffer = readTexture(painting->smudgeMergeTexture()->textureName(), side, side);
        return result;
    }

private:
    const bool enabledBefore_ = SoftwareSmudge::shared().enabled();
};

TEST_F(SoftwareSmudgeTest, StrokesMatchGLWithinOneStep) {
    const std::vector<Stroke> strokes = {
        {"d 12, two pieces", 12, 0.1f, 0, {{20, 30, 1}, {70, 45, 1}, {120, 70, 1}}},
        {"d 12, pieces carry the buffer",
         12,
         0.1f,
         0,
         {{15, 20, 1}, {50, 40, 1}, {90, 35, 1}, {130, 90, 1}, {60, 100, 1}}},
        {"d 30, wide spacing, two segments a piece",
         30,
         0.6f,
         0,
         {{30, 30, 1}, {100, 80, 1}, {130, 40, 1}, {60, 20, 1}, {30, 90, 1}},
         2},
        {"d 6, dense, small buffer", 6, 0.02f, 29, {{10, 10, 1}, {70, 90, 1}, {150, 60, 1}}},
        {"d 45, full spacing, large buffer", 45, 1, 250, {{40, 60, 1}, {80, 50, 1}, {120, 60, 1}}},
        {"d 20, light pressure", 20, 0.3f, 66, {{20, 100, 0.3f}, {80, 60, 0.5f}, {140, 20, 0.6f}}},
        {"d 24, over the canvas edge",
         24,
         0.2f,
         0,
         {{-10, 60, 1}, {40, -8, 1}, {170, 50, 1}, {150, 130, 1}}},
    };
    const sys::Data start = busyCanvas();
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.label);
        const Result gl = smudge(stroke, start, false);
        const Result here = smudge(stroke, start, true);
        EXPECT_EQ(gl.drawnHere, 0u);
        EXPECT_EQ(here.drawnHere, piecesOf(stroke).size());
        EXPECT_NE(gl.canvas, std::vector<uint8_t>(start.begin(), start.end()))
            << "the stroke must move paint";
        const auto canvas = SoftwareSmudge::differenceOf(here.canvas, gl.canvas);
        EXPECT_TRUE(canvas.agrees()) << canvas.bytes << " bytes differ, up to " << canvas.largest;
        const auto buffer = SoftwareSmudge::differenceOf(here.buffer, gl.buffer);
        EXPECT_TRUE(buffer.agrees()) << buffer.bytes << " bytes differ, up to " << buffer.largest;
        EXPECT_EQ(here.rects, gl.rects);
    }
}

TEST_F(SoftwareSmudgeTest, AMipmappedBufferStaysOnGL) {
    // A buffer with a power-of-two side has mip levels GL reads where the
    // mix back shrinks it; the processor leaves such buffers to GL.
    const Stroke stroke{
        "d 6, buffer of 32", 6, 0.02f, 32, {{10, 10, 1}, {70, 90, 1}, {150, 60, 1}}};
    const sys::Data start = busyCanvas();
    const Result gl = smudge(stroke, start, false);
    const Result here = smudge(stroke, start, true);
    EXPECT_EQ(here.drawnHere, 0u);
    EXPECT_EQ(here.canvas, gl.canvas);
    EXPECT_EQ(here.buffer, gl.buffer);
}

TEST_F(SoftwareSmudgeTest, TheFirstVariedPieceIsDrawnByGLAndCompared) {
    auto& processor = SoftwareSmudge::shared();
    const Stroke stroke{"d 14", 14, 0.15f, 0, {{20, 20, 1}, {80, 70, 1}, {140, 30, 1}}};

    // Over one flat colour the comparison proves nothing: it waits.
    processor.resetForTesting();
    processor.setEnabled(true);
    {
        auto painting = WDPainting::create({kWidth, kHeight});
        sys::Data flat = flatCanvas();
        ASSERT_TRUE(painting->setActiveTextureData(&flat, {}, true));
        WDRandom random(3);
        const std::size_t before = processor.piecesDrawn();
        for (const auto& piece : piecesOf(stroke))
            painting->strokeSmudgeByReadMerge(piece, random);
        EXPECT_EQ(processor.piecesDrawn(), before);
        EXPECT_FALSE(processor.checked());
        EXPECT_TRUE(processor.available());
    }

    // Over varied colour the first piece is GL's, compared; the next is
    // drawn here.
    auto painting = WDPainting::create({kWidth, kHeight});
    sys::Data busy = busyCanvas();
    ASSERT_TRUE(painting->setActiveTextureData(&busy, {}, true));
    WDRandom random(3);
    const auto pieces = piecesOf(stroke);
    const std::size_t before = processor.piecesDrawn();
    painting->strokeSmudgeByReadMerge(pieces[0], random);
    EXPECT_EQ(processor.piecesDrawn(), before);
    EXPECT_TRUE(processor.checked());
    painting->strokeSmudgeByReadMerge(pieces[1], random);
    EXPECT_EQ(processor.piecesDrawn(), before + 1);

    // Switched off, every piece is GL's.
    processor.setEnabled(false);
    EXPECT_FALSE(processor.available());
    painting->strokeSmudgeByReadMerge(pieces[1], random);
    EXPECT_EQ(processor.piecesDrawn(), before + 1);
}

TEST_F(SoftwareSmudgeTest, ATapStillChangesNothing) {
    const sys::Data start = busyCanvas();
    const Stroke tap{"tap", 12, 0.1f, 0, {{50, 50, 1}, {50.5f, 50, 1}}, 1, true};
    const Result here = smudge(tap, start, true);
    EXPECT_EQ(here.drawnHere, 0u);
    // A one-piece stroke starts and ends at once: nothing moves.
    EXPECT_EQ(here.canvas, std::vector<uint8_t>(start.begin(), start.end()));
    EXPECT_TRUE(here.rects.at(0).isZero());
}

} // namespace
