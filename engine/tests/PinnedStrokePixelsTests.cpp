// The exact pixels that reference strokes leave in the live textures, one
// hash per stroke: any change in which stamps are laid, how they are drawn
// (geometry, texture level, blending, order) or how the smudge moves colour
// shows up here. Stamps of one size, of sizes that vary along the stroke,
// turned and not, several pieces, the wet pass and the smudge.

#include "PaintingTestSupport.h"
#include "StrokeReplay.h"
#include "StrokeTestSupport.h"

#include "base/UnseededRandom.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace stroketest;

// FNV-1a over the bytes.
uint64_t hashOf(const std::vector<uint8_t>& pixels) {
    // Each byte is XORed in and then multiplied, with unsigned wrap-around modulo 2^64, so the
    // value and the order of every byte affect the result.
    uint64_t h = 14695981039346656037ull;
    for (const uint8_t b : pixels)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// Counts RGBA pixels whose alpha byte (every fourth from index 3) is non-zero, so a hash cannot be
// pinned to a nearly blank texture.
std::size_t coveredPixels(const std::vector<uint8_t>& pixels) {
    std::size_t covered = 0;
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        covered += pixels[i] > 0;
    return covered;
}

// Each test starts from a reset shared active state with one fixed paint colour, because strokes
// take their colour from it.
class PinnedStrokePixels : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        WDActiveState::resetSharedForTesting();
        WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(0.2, 0.6, 1, 1));
    }
    void TearDown() override {
        // The run-loop turn ends before the reset, so deferred work from the test runs while its
        // state is still in place.
        painttest::endTurn();
        WDActiveState::resetSharedForTesting();
    }
};

// A zigzag of corner nodes across a 128 × 128 canvas.
std::shared_ptr<WDPath> zigzag(const std::shared_ptr<WDBrush>& brush, float pressureFrom,
                               float pressureTo) {
    // Seven nodes (i = 0..6) alternate x between 17.25 and 108.5, with y going from 14 to 14 +
    // 17.5 × 6 = 119. Pressure rises linearly: from 0.1 to 1, node 3 gets 0.1 + 0.9 × 0.5 = 0.55.
    auto nodes = std::make_shared<WDNodeList>();
    constexpr int kLegs = 6;
    for (int i = 0; i <= kLegs; ++i) {
        const float t = float(i) / kLegs;
        const float pressure = pressureFrom + (pressureTo - pressureFrom) * t;
        nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(
            WD3DPoint(i % 2 ? 108.5f : 17.25f, 14.0f + 17.5f * float(i), pressure)));
    }
    auto path = WDPath::pathWithNodes(nodes);
    path->setBrush(brush);
    return path;
}

TEST_F(PinnedStrokePixels, StandardStrokesPaintExactlyThePinnedPixels) {
    struct Case {
        const char* label;
        BrushSetup brush;
        float pressureFrom, pressureTo;
        uint64_t hash;
    };
    // Soft tips, as the catalogue's round brushes are.
    const std::vector<Case> cases = {
        {"d 10, one size", {.weight = 10, .hardness = 0.8f}, 1, 1, 10765460090874659092ull},
        {"d 3, one size, steps of a pixel",
         {.weight = 3, .hardness = 0.8f},
         1,
         1,
         2415067482425843362ull},
        {"d 40, one size, light",
         {.weight = 40, .intensity = 0.35f, .spacing = 0.05f, .hardness = 0.5f},
         1,
         1,
         17309369461813718415ull},
        {"d 24, turned 30 degrees",
         {.weight = 24, .angle = 30, .hardness = 0.9f},
         1,
         1,
         4375288611878056709ull},
        {"d 16, turned with the stroke",
         {.weight = 16, .spacing = 0.2f, .angleDynamics = 1, .hardness = 0.7f},
         1,
         1,
         11439453455182528716ull},
        {"d 30, size and alpha by pressure",
         {.weight = 30, .weightDynamics = 0.8f, .intensityDynamics = 0.6f, .hardness = 0.8f},
         0.1f,
         1,
         3668413891594494534ull},
        {"d 20, scattered",
         {.weight = 20,
          .rotationalScatter = 1,
          .positionalScatter = 0.5f,
          .sizeScatter = 0.3f,
          .hardness = 0.6f},
         1,
         1,
         7943412933692499177ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto painting = WDPainting::create({128, 128});
        ASSERT_NE(painting, nullptr);
        auto brush = makeBrush(c.brush);
        // A fixed seed keeps scatter and other random draws the same on every run. Each case also
        // gets a new painting, so no pixels carry over between cases.
        WDRandom random(9);
        painting->paintStroke(zigzag(brush, c.pressureFrom, c.pressureTo), random, true);
        const auto pixels = readTexture(painting->activePaintTexture(), 128, 128);
        // The coverage floor catches a stroke that draws almost nothing before the hash is
        // compared.
        EXPECT_GT(coveredPixels(pixels), 1500u);
        EXPECT_EQ(hashOf(pixels), c.hash);
    }
}

// The three legs share their end nodes, so together they form one continuous stroke.
TEST_F(PinnedStrokePixels, PiecesOfOneStrokeAddUpToThePinnedPixels) {
    auto painting = WDPainting::create({128, 128});
    ASSERT_NE(painting, nullptr);
    auto brush = makeBrush({.weight = 14, .intensity = 0.6f, .hardness = 0.8f});
    WDRandom random(4);
    float remainder = 0;
    const Node legs[][3] = {{{10, 10, 1}, {60, 30, 1}, {110, 12, 1}},
                            {{110, 12, 1}, {100, 70, 1}, {20, 90, 1}},
                            {{20, 90, 1}, {64, 118, 1}, {118, 100, 1}}};
    bool first = true;
    for (const auto& leg : legs) {
        auto piece = makePath({leg[0], leg[1], leg[2]}, brush);
        // Each piece starts with the remainder the previous piece left, so stamp spacing continues
        // across the joins; only the first call passes true, and one WDRandom serves all three.
        piece->setRemainder(remainder);
        painting->paintStroke(piece, random, first);
        remainder = piece->remainder();
        first = false;
    }
    const auto pixels = readTexture(painting->activePaintTexture(), 128, 128);
    EXPECT_GT(coveredPixels(pixels), 2000u);
    EXPECT_EQ(hashOf(pixels), 11759325008922666607ull);
}

TEST_F(PinnedStrokePixels, AWetStrokePaintsThePinnedMaskAndLivePixels) {
    auto painting = WDPainting::create({128, 128});
    ASSERT_NE(painting, nullptr);
    auto brush = makeBrush({.weight = 18, .intensity = 0.8f, .hardness = 0.8f});
    brush->setIsWetBrush(true);
    brush->setWet(0.6f);
    // Two images: the wet pass samples the second, which the set-up binds
    // only when there is one.
    brush->generator()->setImageNames({"acrylic_alpha", "playdoh_alpha"});
    WDRandom random(6);
    painting->paintStroke(zigzag(brush, 0.4f, 1), random, true);
    // The wet pass writes both the mask texture and the live texture, so each is checked for
    // coverage and pinned separately.
    const auto mask = readTexture(painting->maskPaintTexture(), 128, 128);
    const auto live = readTexture(painting->activePaintTexture(), 128, 128);
    EXPECT_GT(coveredPixels(mask), 1500u);
    EXPECT_GT(coveredPixels(live), 1500u);
    EXPECT_EQ(hashOf(mask), 77458307289601593ull);
    EXPECT_EQ(hashOf(live), 16493798038849334025ull);
}

TEST_F(PinnedStrokePixels, MediaReplaysMoveExactlyThePinnedPixels) {
    struct Case {
        const char* label;
        std::function<void(WDBrush&)> setUp;
        uint64_t hash;
    };
    const std::vector<Case> cases = {
        {"smudge", [](WDBrush& b) { b.setSmudge(true); }, 4153070953801655952ull},
        {"oil smudge",
         [](WDBrush& b) {
             b.setIsOilBrush(true);
             b.setOilMode0(2);
             b.setOilMode1(3);
         },
         4871812461524427689ull},
        {"oil",
         [](WDBrush& b) {
             b.setBrushType(2011);
             b.generator()->setImageNames({"acrylic", "acrylic_alpha"});
         },
         14815286055006316503ull},
        {"clay",
         [](WDBrush& b) {
             b.setBrushType(2010);
             b.generator()->setImageNames({"playdoh", "playdoh_alpha", "playdoh_mask"});
         },
         17109480768624552682ull},
    };
    // Coloured stripes to drag around.
    sys::Data stripes(size_t(512) * 512 * 4);
    // Each pixel sets one colour channel to 255: the channel is chosen by which 32-pixel band of
    // its column it falls in, cycling through three channels, and alpha is always 255.
    for (size_t i = 0; i < stripes.size(); i += 4) {
        stripes[i + (i / 4 % 512) / 32 % 3] = 255;
        stripes[i + 3] = 255;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The draws that differ from stroke to stroke repeat here.
        uint32_t next = 12345;
        setUnseededRandomSource([&next] { return next = next * 1664525u + 1013904223u; });
        // Each case builds its own painting, so the shared state and paint colour are reset inside
        // the loop, not only in SetUp.
        WDActiveState::resetSharedForTesting();
        WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(0.2, 0.6, 1, 1));
        auto painting = WDPainting::create({512, 512});
        ASSERT_NE(painting, nullptr);
        // The striped layer is inserted at 0 and activated, so the replay drags colour from it.
        auto layer = painttest::layerWith(painting, stripes);
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        auto brush =
            makeBrush({.weight = 24, .spacing = 0.2f, .angleDynamics = 1, .hardness = 0.8f});
        c.setUp(*brush);
        // Selected as the canvas selects a brush: the set-up, then the
        // smudge screen copies the layer in where the medium needs it.
        painting->configureBrush(brush);
        painting->configureSmudgeScreen(brush);
        const auto before = readTexture(painting->activePaintTexture(), 512, 512);
        replay::replayDrag(*painting, brush);
        const auto after = readTexture(painting->activePaintTexture(), 512, 512);
        // A pixel counts as changed if any of its four bytes differs between before and after the
        // replay.
        std::size_t changed = 0;
        for (std::size_t i = 0; i < after.size(); i += 4)
            changed += std::memcmp(&before[i], &after[i], 4) != 0;
        EXPECT_GT(changed, 1500u);
        EXPECT_EQ(hashOf(after), c.hash);
        // The turn ends while the case's random source is still set, so deferred work draws from
        // the same sequence.
        painttest::endTurn();
        setUnseededRandomSource({});
    }
}

} // namespace
