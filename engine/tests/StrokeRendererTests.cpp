// The stroke renderer: which branch a piece takes, what it returns and
// posts, and what it leaves in the live textures.

#include "PaintingTestSupport.h"
#include "StrokeTestSupport.h"

#include "base/Quad.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "engine/PXOilSegment.h"

#include <algorithm>
#include <cstdint>

namespace {

using namespace stroketest;

// Returns the RGBA bytes of pixel (x, y) in a tightly packed row-major buffer. For example, (25,
// 20) at width 64 starts at byte (20 × 64 + 25) × 4 = 5220. There is no bounds check, so x and y
// must lie inside the buffer.
std::array<int, 4> at(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    const size_t i = (size_t(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

// Each test gets a fresh 64 × 64 painting and red as the paint colour. It also records, in order,
// the name and userInfo of every stroke-added or shape-added notice this painting posts.
class StrokeRenderer : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The active state is shared, so it is reset before each test so that no earlier brush
        // selection or colour leaks in.
        WDActiveState::resetSharedForTesting();
        WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(1, 0, 0, 1));
        painting = WDPainting::create({64, 64});
        ASSERT_NE(painting, nullptr);
        for (const char* name : {"WDStrokeAddedNotification", "WDShapeStrokeAddedNotification"})
            observations.push_back(sys::NotificationCenter::defaultCenter().observe(
                name, painting.get(), [this](const sys::Notification& n) {
                    posted.push_back(n.name());
                    infos.push_back(n.userInfo());
                }));
    }
    // Resetting again on the way out keeps this fixture's brushes out of tests that run later.
    void TearDown() override { WDActiveState::resetSharedForTesting(); }

    gfx::Rect stroke(const std::shared_ptr<WDPath>& path, bool clear = true) {
        // Each call seeds a new randomizer with 5, so scatter is the same in every run and the
        // pinned pixels stay valid.
        WDRandom random(5);
        return painting->paintStroke(path, random, clear);
    }
    // Reads back the live paint texture at the painting's 64 × 64 size.
    std::vector<uint8_t> live() { return readTexture(painting->activePaintTexture(), 64, 64); }

    std::shared_ptr<WDPainting> painting;
    std::vector<sys::NotificationCenter::Observation> observations;
    std::vector<std::string> posted;
    std::vector<sys::Dictionary> infos;
};

TEST_F(StrokeRenderer, AStandardPieceLaysIntoTheActivePaintTexture) {
    auto brush = makeBrush({.weight = 8, .intensity = 0.5f});
    auto path = makePath({{10, 20, 1}, {40, 20, 1}}, brush);
    const gfx::Rect r = stroke(path);
    // The nodes span x 10 to 40 on y 20 with weight 8. Padding by half the weight (4) gives x 6 to
    // 44 and y 16 to 24, which is (6, 16, 38, 8).
    EXPECT_EQ(r, gfx::Rect(6, 16, 38, 8));
    ASSERT_EQ(posted, std::vector<std::string>{"WDStrokeAddedNotification"});
    // The notice's rect must equal the returned rect, so observers can tell which area changed.
    EXPECT_EQ(unboxedRect(infos[0].get("rect")), r);
    EXPECT_EQ(painting->activePath(), path);
    EXPECT_EQ(painting->currentBrush(), brush);
    EXPECT_EQ(painting->lastBrush(), brush);
    EXPECT_FALSE(painting->isStamp());
    auto pixels = live();
    // The generator's own defaults (intensity 1) hold after its dry pass.
    EXPECT_GT(at(pixels, 64, 25, 20)[3], 0);
    // Row 40 lies outside the first piece, so it must still be empty before the second stroke.
    EXPECT_EQ(at(pixels, 64, 25, 40)[3], 0);

    // clear NO keeps the earlier piece; YES empties the texture first.
    stroke(makePath({{10, 40, 1}, {40, 40, 1}}, brush), false);
    pixels = live();
    EXPECT_GT(at(pixels, 64, 25, 20)[3], 0);
    EXPECT_GT(at(pixels, 64, 25, 40)[3], 0);
    // With clear YES the earlier piece on row 20 is erased, even though the new piece only covers
    // row 40.
    stroke(makePath({{10, 40, 1}, {40, 40, 1}}, brush), true);
    EXPECT_EQ(at(live(), 64, 25, 20)[3], 0);
}

// FNV-1a over the read-back bytes.
uint64_t pixelHash(const std::vector<uint8_t>& pixels) {
    // These are the 64-bit FNV offset basis and prime. The hash depends on byte order, so any
    // change to a single byte alters it.
    uint64_t h = 14695981039346656037ull;
    for (const uint8_t b : pixels)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST_F(StrokeRenderer, AReferenceStrokePaintsExactlyThePinnedPixels) {
    // Soft, overlapping, turned and scattered stamps of varying size and
    // alpha: any change in stamp order, geometry or blending shows up.
    auto brush = makeBrush({.weight = 9,
                            .intensity = 0.6f,
                            .spacing = 0.15f,
                            .rotationalScatter = 0.5f,
                            .positionalScatter = 0.3f,
                            .sizeScatter = 0.4f,
                            .angleDynamics = 1,
                            .weightDynamics = 0.5f,
                            .intensityDynamics = 0.5f,
                            .hardness = 0.6f});
    // Five nodes of mixed pressure cross the canvas and turn back, so the stamps overlap at
    // different sizes and alphas.
    stroke(makePath({{6, 8, 0.2f}, {58, 14, 1}, {10, 40, 0.5f}, {56, 57, 0.8f}, {30, 30, 0.1f}},
                    brush));
    const auto pixels = live();
    int covered = 0, partial = 0;
    // The loop starts at byte 3 and steps by 4 to visit only alpha bytes.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        covered += pixels[i] > 0;
        partial += pixels[i] > 0 && pixels[i] < 255;
    }
    // The coverage checks run before the hash, so a blank or hard-edged result fails with a plain
    // count instead of just a hash mismatch.
    EXPECT_GT(covered, 600);
    EXPECT_GT(partial, 100);
    EXPECT_EQ(pixelHash(pixels), 12731397637944786771ull);
}

TEST_F(StrokeRenderer, OutlineToolsPostOnlyTheShapeNotice) {
    // Each of these five brush types must return a zero rectangle and post only the shape notice,
    // which carries the path so that the outline can be built elsewhere.
    for (int32_t type : {2040, 2021, 2060, 2003, 2004}) {
        posted.clear();
        infos.clear();
        auto brush = makeBrush();
        brush->setBrushType(type);
        auto path = makePath({{10, 20, 1}, {40, 20, 1}}, brush);
        EXPECT_TRUE(stroke(path).isZero()) << type;
        ASSERT_EQ(posted, std::vector<std::string>{"WDShapeStrokeAddedNotification"}) << type;
        EXPECT_TRUE(unboxedRect(infos[0].get("rect")).isZero());
        EXPECT_EQ(infos[0].get("path").object(), path);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        // The renderer leaves its reusable framebuffer bound. The test rebinds 0 so that each
        // iteration starts from the default framebuffer.
        EXPECT_EQ(GLuint(bound), painting->reusableFramebuffer()) << "left bound";
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// These branches lay no pixels, and so return a zero rectangle, but they still post the
// stroke-added notice.
TEST_F(StrokeRenderer, BranchesThatDrawNothingStillReport) {
    struct Case {
        const char* label;
        std::function<void(WDBrush&)> setUp;
    };
    const std::vector<Case> cases = {
        {"fill bucket 2002", [](WDBrush& b) { b.setBrushType(2002); }},
        {"fill bucket 2020", [](WDBrush& b) { b.setBrushType(2020); }},
        {"colour brush", [](WDBrush& b) { b.setIsColorBrush(true); }},
    };
    for (const auto& c : cases) {
        posted.clear();
        auto brush = makeBrush();
        c.setUp(*brush);
        EXPECT_TRUE(stroke(makePath({{10, 20, 1}, {40, 20, 1}}, brush)).isZero()) << c.label;
        EXPECT_EQ(posted, std::vector<std::string>{"WDStrokeAddedNotification"}) << c.label;
    }
}

// Type 2010 keeps one oil segment across pieces: only a clearing piece replaces it, and a
// non-clearing piece reuses the current one.
TEST_F(StrokeRenderer, AnOilStrokeStartsANewSegmentOnlyWhenItClears) {
    auto brush = makeBrush();
    brush->setBrushType(2010);
    stroke(makePath({{10, 20, 1}, {40, 20, 1}}, brush), true);
    const auto first = painting->oilSegment();
    ASSERT_NE(first, nullptr);
    stroke(makePath({{10, 20, 1}, {40, 20, 1}}, brush), false);
    EXPECT_EQ(painting->oilSegment(), first);
    stroke(makePath({{10, 20, 1}, {40, 20, 1}}, brush), true);
    EXPECT_NE(painting->oilSegment(), first);
}

TEST_F(StrokeRenderer, ATapStampIsFlaggedAndNotCut) {
    auto brush = makeBrush({.weight = 10});
    brush->setIsTapStamps(true);
    // A fully opaque 30 × 30 alpha image lets the centre pixel reach exactly 255.
    std::vector<uint8_t> white(30 * 30, 255);
    brush->tapStamps().push_back(WDTexture::alphaTextureWithPixels(white.data(), {30, 30}));
    const gfx::Rect r = stroke(makePath({{20, 20, 1}}, brush));
    // The rect follows the weight (10 px, centred on (20, 20)), not the 30 px size of the stamp
    // image.
    EXPECT_EQ(r, gfx::Rect(15, 15, 10, 10));
    EXPECT_TRUE(painting->isStamp());
    EXPECT_EQ(at(live(), 64, 20, 20)[3], 255);
    // Two nodes with the same brush take the standard branch.
    stroke(makePath({{20, 20, 1}, {30, 20, 1}}, brush));
    EXPECT_FALSE(painting->isStamp());
}

// The selected dip brush (type 51) mixes the blue oil colour into the red paint. The test expects
// two thirds red and one third blue, each scaled by the dip brush's alpha, or by 1 when it has
// none, within 2 levels.
TEST_F(StrokeRenderer, TheDipBrushMixesAThirdOfTheOilColour) {
    auto& state = WDActiveState::sharedInstance();
    auto dip = makeBrush({.weight = 10});
    dip->setBrushType(51);
    state.selectBrush(dip);
    ASSERT_EQ(state.brush(), dip);
    state.setOilColor(WDColor::colorWithRed(0, 0, 1, 1));
    auto brush = makeBrush({.weight = 10});
    // A 0.5 px path keeps the dabs on one spot, so the centre pixel shows the mix and not a sum
    // along a line.
    stroke(makePath({{20, 20, 1}, {20.5f, 20, 1}}, brush));
    const auto pixel = at(live(), 64, 20, 20);
    const float a = dip->alphaProperty() ? dip->alphaProperty()->value() : 1.0f;
    EXPECT_NEAR(pixel[0], 255.0 * 2 / 3 * a, 2);
    EXPECT_NEAR(pixel[2], 255.0 / 3 * a, 2);
    EXPECT_NEAR(pixel[3], 255.0 * a, 2);
}

TEST_F(StrokeRenderer, ANoiseBrushLaysTwiceFromOneRemainderAndKeepsTheFirst) {
    auto brush = makeBrush({.weight = 8});
    brush->setIsNoiseBrush(true);
    auto path = makePath({{10, 20, 1}, {20.5f, 20, 1}}, brush);
    // The carried-in remainder of 0.25 offsets where the first stamp falls, so the final remainder
    // shows which lay set it.
    path->setRemainder(0.25f);
    stroke(path);
    // Spacing 0 after the generator's dry pass: 1 px steps from 0.25.
    EXPECT_FLOAT_EQ(path->remainder(), 0.75f);
}

TEST_F(StrokeRenderer, PaintStrokesUsesTheActiveBrushAndClearsOnlyFirst) {
    WDRandom random(1);
    // An empty list lays nothing, returns zero and posts no notice.
    EXPECT_TRUE(painting->paintStrokes({}, random, true).isZero());
    EXPECT_TRUE(posted.empty());
    auto& state = WDActiveState::sharedInstance();
    auto brush = makeBrush({.weight = 6});
    // Paths below have no brush, so paintStrokes must fall back to this selected brush.
    state.selectBrush(brush);
    ASSERT_EQ(state.curBrush(), brush);
    // Something already live must survive: only the first path may clear,
    // and it does.
    stroke(makePath({{5, 50, 1}, {15, 50, 1}}, brush));
    const auto r = painting->paintStrokes({makePath({{10, 10, 1}, {20, 10, 1}}, nullptr),
                                           makePath({{10, 30, 1}, {20, 30, 1}}, nullptr),
                                           makePath({{40, 30, 1}, {50, 30, 1}}, nullptr)},
                                          random, true);
    // Weight 6 pads each segment by 3. Across x 10 to 50 and y 10 to 30 that gives x 7 to 53 and y
    // 7 to 33, which is (7, 7, 46, 26).
    EXPECT_EQ(r, gfx::Rect(7, 7, 46, 26));
    const auto pixels = live();
    EXPECT_EQ(at(pixels, 64, 10, 50)[3], 0) << "cleared by the first";
    EXPECT_GT(at(pixels, 64, 15, 10)[3], 0);
    EXPECT_GT(at(pixels, 64, 45, 30)[3], 0) << "not cleared by the third";
    // Four notices are expected: one from the earlier stroke and one for each of the three paths.
    EXPECT_EQ(posted.size(), 4u);
}

// A wet brush also flagged ShuiCai stays on the user's layer. A plain wet brush switches to the
// wet layer, remembers the user layer in storeActiveLayer and tracks its extent in wetRect.
TEST_F(StrokeRenderer, WetBrushesPaintIntoTheWetLayerUnlessWatercolour) {
    auto user = WDLayer::layer();
    user->setPainting(painting);
    painting->insertLayer(user, 0);
    painting->activateLayerAtIndex(0);
    auto watercolour = makeBrush({.weight = 8});
    watercolour->setIsWetBrush(true);
    watercolour->setIsShuiCaiBrush(true);
    EXPECT_FALSE(stroke(makePath({{10, 20, 1}, {30, 20, 1}}, watercolour)).isZero());
    EXPECT_FALSE(painting->isWet());
    EXPECT_EQ(painting->activeLayer(), user);

    auto wet = makeBrush({.weight = 8});
    wet->setIsWetBrush(true);
    const gfx::Rect r = stroke(makePath({{10, 20, 1}, {30, 20, 1}}, wet));
    EXPECT_FALSE(r.isZero());
    EXPECT_TRUE(painting->isWet());
    EXPECT_EQ(painting->activeLayer(), painting->wetLayer());
    EXPECT_EQ(painting->storeActiveLayer(), user);
    EXPECT_EQ(painting->wetLayer()->wetRect(), r);
    stroke(makePath({{10, 50, 1}, {30, 50, 1}}, wet), false);
    // The non-clearing piece at y 50 lies below the first, so wetRect must grow to hold both.
    EXPECT_GT(painting->wetLayer()->wetRect().size.height, r.size.height) << "grown";

    // A standard brush afterwards leaves wet mode.
    stroke(makePath({{10, 20, 1}, {30, 20, 1}}, makeBrush()));
    EXPECT_FALSE(painting->isWet());
    EXPECT_EQ(painting->activeLayer(), user);
}

TEST_F(StrokeRenderer, ASecondWetBrushEndsTheFirstsWetStateAndStillLaysItsFirstPiece) {
    auto first = makeBrush({.weight = 8});
    first->setIsWetBrush(true);
    stroke(makePath({{10, 20, 1}, {30, 20, 1}}, first));
    // Stale GL errors are drained here so that the check below sees only errors from the second
    // brush's stroke.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The set-up of the second wet brush clears the first one's wet and
    // mask layers in the middle of the piece: the piece must still land
    // in its own texture, not in whatever framebuffer 0 is (the window).
    auto second = makeBrush({.weight = 8});
    second->setIsWetBrush(true);
    EXPECT_FALSE(stroke(makePath({{10, 45, 1}, {30, 45, 1}}, second)).isZero());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The wet pass's first half lays the stamps into the mask texture.
    const auto mask = readTexture(painting->maskPaintTexture(), 64, 64);
    EXPECT_GT(at(mask, 64, 20, 45)[3], 0) << "the second brush's first piece";
}

TEST_F(StrokeRenderer, UnionIgnoresTheZeroRectangle) {
    const gfx::Rect r(5, 5, 2, 2);
    // A zero rectangle on either side returns the other one unchanged.
    EXPECT_EQ(WDPainting::unionRectIgnoringZero({}, r), r);
    EXPECT_EQ(WDPainting::unionRectIgnoringZero(r, {}), r);
    // The union of (5, 5, 2, 2) and (0, 0, 1, 1) runs from 0 to 7 on both axes.
    EXPECT_EQ(WDPainting::unionRectIgnoringZero(r, {0, 0, 1, 1}), gfx::Rect(0, 0, 7, 7));
}

TEST_F(StrokeRenderer, StrokeStatisticsUndoAndRedo) {
    auto brush = makeBrush();
    auto path = makePath({{1, 1, 1}, {2, 2, 1}}, brush);
    path->setColor(WDColor::colorWithRed(0, 1, 0, 1));
    // Recording counts the stroke and adds its brush. Forgetting it moves the brush to
    // undoneBrushes, and recording again empties that list.
    painting->recordStroke(path);
    EXPECT_EQ(painting->strokeCount(), 1u);
    EXPECT_TRUE(painting->brushes()->contains(*brush));
    painting->forgetStroke(path);
    EXPECT_EQ(painting->strokeCount(), 0u);
    ASSERT_EQ(painting->undoneBrushes().size(), 1u);
    EXPECT_EQ(painting->undoneBrushes()[0].object(), brush);
    painting->recordStroke(path);
    EXPECT_TRUE(painting->undoneBrushes().empty());
    // The colour was recorded, forgotten and recorded again, so its count must be 1, not 2.
    EXPECT_EQ(painting->colors()->countFor(*path->color()), 1u);
}

TEST_F(StrokeRenderer, DrawTextureLaysAQuadIntoTheLiveTexture) {
    auto texture = gltest::solidTexture({0, 1, 0, 1});
    const Quad quad = quadMake(10, 10, 30.5, 10, 30.5, 20, 10, 20);
    const gfx::Rect r = painting->drawTexture(texture->textureName(), quad, 0.5f, true);
    // The quad spans x 10 to 30.5. The returned rect keeps the fractional width of 20.5 and is not
    // rounded out.
    EXPECT_EQ(r, gfx::Rect(10, 10, 20.5, 10)) << "not made integral";
    const auto pixel = at(live(), 64, 20, 15);
    // At alpha 0.5 both the green and the alpha byte come out near 128.
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[3], 128, 1);
    EXPECT_EQ(at(live(), 64, 40, 15)[3], 0);
}

} // namespace

namespace {

TEST_F(StrokeRenderer, StampsBlendEvenWhenTheCompositorLeftBlendingOff) {
    // The renderer must turn blending back on itself instead of relying on the state it finds.
    glDisable(GL_BLEND);
    stroke(makePath({{10, 20, 1}, {10.5f, 20, 1}}, makeBrush({.weight = 8})));
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    EXPECT_GT(at(live(), 64, 10, 20)[3], 0);
}

} // namespace

namespace {

TEST_F(StrokeRenderer, PencilSmearAndBristleSmearPiecesDraw) {
    struct Case {
        const char* label;
        std::function<void(WDBrush&)> setUp;
        bool activeBristle;
    };
    const std::vector<Case> cases = {
        {"grain pencil", [](WDBrush& b) { b.setIsPencil(true); }, false},
        {"smear (type 60)",
         [](WDBrush& b) {
             b.setSmudge(true);
             b.setBrushType(60);
         },
         false},
        // The piece carries the active brush, as every piece does.
        {"bristle smear", [](WDBrush& b) { b.setBrushType(50); }, true},
    };
    for (const auto& c : cases) {
        // The reset runs for each case, so the bristle brush selected for one case cannot carry
        // into the next. The paint colour is set again because the reset clears it.
        WDActiveState::resetSharedForTesting();
        WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(1, 0, 0, 1));
        if (c.activeBristle) {
            auto bristle = makeBrush();
            bristle->setBrushType(50);
            WDActiveState::sharedInstance().selectBrush(bristle);
        }
        posted.clear();
        auto brush = makeBrush({.weight = 8});
        c.setUp(*brush);
        const gfx::Rect r = stroke(makePath({{10, 20, 1}, {30, 20, 1}}, brush));
        EXPECT_FALSE(r.isZero()) << c.label;
        EXPECT_EQ(posted, std::vector<std::string>{"WDStrokeAddedNotification"}) << c.label;
        EXPECT_GT(at(live(), 64, 20, 20)[3], 0) << c.label;
    }
}

} // namespace

namespace {

// The media branches on a canvas whose user layer is red on the left half
// and blue on the right.
class StrokeRendererMedia : public StrokeRenderer {
protected:
    // Builds a 64 × 64 RGBA layer where columns 0 to 31 are opaque red and columns 32 to 63 are
    // opaque blue, then makes it the active user layer.
    void SetUp() override {
        StrokeRenderer::SetUp();
        sys::Data bytes(size_t(64) * 64 * 4);
        for (size_t i = 0; i < bytes.size(); i += 4) {
            const bool left = (i / 4) % 64 < 32;
            bytes[i] = left ? 255 : 0;
            bytes[i + 2] = left ? 0 : 255;
            bytes[i + 3] = 255;
        }
        user = painttest::layerWith(painting, bytes);
        painting->insertLayer(user, 0);
        painting->activateLayerAtIndex(0);
        ASSERT_EQ(painting->storeActiveLayer(), user);
    }
    void TearDown() override {
        // endTurn runs before the base TearDown resets the shared active state.
        painttest::endTurn();
        StrokeRenderer::TearDown();
    }
    // A stroke of two pieces from the red half into the blue, at y = 32.
    gfx::Rect strokeAcross(const std::shared_ptr<WDBrush>& brush) {
        // The first piece starts the stroke and clears. The last piece ends it, continues from the
        // first piece's remainder and does not clear. The rects are united ignoring zero because
        // either piece may report none.
        WDRandom random(3);
        auto first = makePath({{10, 32, 1}, {28, 32, 1}}, brush);
        first->setStarting(true);
        auto last = makePath({{28, 32, 1}, {50, 32, 1}}, brush);
        last->setEnding(true);
        last->setRemainder(first->remainder());
        const gfx::Rect r = painting->paintStroke(first, random, true);
        return WDPainting::unionRectIgnoringZero(r, painting->paintStroke(last, random, false));
    }
    // The reddest pixel of the live texture on the blue side of the stroke.
    int reddestPastTheBoundary() {
        const auto pixels = live();
        int reddest = 0;
        // Columns 36 to 44 all lie in the blue half, so any red found there was dragged across the
        // boundary at x 32.
        for (int x = 36; x <= 44; ++x)
            reddest = std::max(reddest, at(pixels, 64, x, 32)[0]);
        return reddest;
    }
    size_t covered() {
        const auto pixels = live();
        size_t count = 0;
        for (size_t i = 3; i < pixels.size(); i += 4)
            count += pixels[i] > 128;
        return count;
    }
    std::shared_ptr<WDLayer> user;
};

TEST_F(StrokeRendererMedia, ASmudgeStrokeDragsTheLayersColour) {
    auto smudge = makeBrush({.weight = 12});
    smudge->setSmudge(true);
    // Selecting the brush copies the layer into the live texture.
    WDActiveState::sharedInstance().selectBrush(smudge);
    // reloadBrush must copy the layer into the live texture before the stroke, so (40, 32) starts
    // pure blue.
    painting->reloadBrush();
    EXPECT_EQ(at(live(), 64, 40, 32), (std::array<int, 4>{0, 0, 255, 255}));
    const gfx::Rect r = strokeAcross(smudge);
    EXPECT_FALSE(r.isZero());
    EXPECT_TRUE(r.contains({40, 32}));
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_EQ(painting->currentBrush(), smudge) << "the piece configures its brush";
    // A red level of at least 40 past the boundary shows that the smudge carried the left half's
    // colour.
    EXPECT_GE(reddestPastTheBoundary(), 40);
    // Far from the stroke the copy of the layer is untouched.
    EXPECT_EQ(at(live(), 64, 60, 2), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(StrokeRendererMedia, AnOilSmudgeStrokeDragsTheLayersColour) {
    auto oil = makeBrush({.weight = 10});
    oil->setIsOilBrush(true);
    oil->setOilMode0(2);
    oil->setOilMode1(3);
    // Selecting the brush copies the user's layer into the live texture.
    painting->configureBrush(oil);
    EXPECT_EQ(at(live(), 64, 40, 32), (std::array<int, 4>{0, 0, 255, 255}));
    const gfx::Rect r = strokeAcross(oil);
    EXPECT_TRUE(r.contains({40, 32}));
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_GE(reddestPastTheBoundary(), 40);
    EXPECT_EQ(at(live(), 64, 60, 2), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(StrokeRendererMedia, OilAndClayStrokesLayPaint) {
    struct Case {
        int32_t type;
        std::vector<std::string> images;
    };
    // Type 2011 takes two images and type 2010 takes three. pxStrokeLineNum is pinned at 24 for
    // 2010 and 18 for 2011.
    const std::vector<Case> cases = {{2011, {"acrylic", "acrylic_alpha"}},
                                     {2010, {"playdoh", "playdoh_alpha", "playdoh_mask"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        posted.clear();
        auto brush = makeBrush({.weight = 12, .spacing = 0.2f, .angleDynamics = 1});
        brush->setBrushType(c.type);
        brush->generator()->setImageNames(c.images);
        const gfx::Rect r = strokeAcross(brush);
        EXPECT_FALSE(r.isZero());
        EXPECT_EQ(posted.size(), 2u);
        EXPECT_EQ(painting->pxStrokeLineNum(), c.type == 2010 ? 24 : 18);
        // The ending piece lands the whole stroke in the live texture, in
        // the paint colour (red), and leaves no preview behind.
        EXPECT_GT(covered(), 150u);
        const auto pixel = at(live(), 64, 30, 32);
        EXPECT_GT(pixel[3], 128);
        // Red must exceed blue by more than 60 at (30, 32), so the laid paint covers the layer
        // colour beneath it.
        EXPECT_GT(pixel[0], pixel[2] + 60);
        const auto preview = readTexture(painting->oilStrokingTexture(), 64, 64);
        // Every byte of the preview texture must be zero once the ending piece has run.
        EXPECT_TRUE(std::all_of(preview.begin(), preview.end(), [](uint8_t b) { return b == 0; }));
    }
}

} // namespace
