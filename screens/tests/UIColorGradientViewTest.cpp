// The gradient renderer against a CPU model of its rules, and the bar that
// shows a gradient over its checkerboard.

#include "screens/UIColorGradientView.h"
#include "effects/GPUImageRenderFramebuffer.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/Log.h"
#include "platform/ui/Compositor.h"
#include "screens/tests/ColourControlFixture.h"

#include <GLES3/gl3.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace colourtest {
namespace {

// Every renderer test draws into a 256 × 256 target.
constexpr int kSide = 256;
constexpr gfx::Color kRed{1, 0, 0, 1};
constexpr gfx::Color kGreen{0, 1, 0, 1};
constexpr gfx::Color kBlue{0, 0, 1, 1};
constexpr gfx::Color kWhite{1, 1, 1, 1};

using Pixel = std::array<int, 4>;

// Arguments follow GradientDescription's order: end points, colours, colour positions, opacities,
// opacity positions.
GradientDescription describe(GradientEndPoints points, std::vector<gfx::Color> colors,
                             std::vector<double> colorPositions, std::vector<double> alphas,
                             std::vector<double> alphaPositions) {
    return {points, std::move(colors), std::move(colorPositions), std::move(alphas),
            std::move(alphaPositions)};
}

// The rules, one pixel at a time: the pixel's texture coordinate projected
// on the line; colour ends strict, opacity ends not; the later interval
// wins on a shared stop, where a zero-width interval gives its later stop;
// the colour times the opacity.
Pixel reference(const GradientDescription& g, double u, double v) {
    const GradientEndPoints& e = *g.endPoints;
    const double ax = e.end.x - e.start.x, ay = e.end.y - e.start.y;
    const double length = ax * ax + ay * ay;
    // d is the projection scaled by the squared length, so it is 0 at the start and 1 at the end.
    // For start (0.5, 0) and end (0.5, 1), d is just v. Equal ends give d 0 everywhere.
    const double d = length > 0 ? (ax * (u - e.start.x) + ay * (v - e.start.y)) / length : 0;
    // Only the first four stops of each list count, matching the renderer's limit that a later
    // test checks.
    const size_t n = std::min<size_t>(g.colorPositions.size(), 4);
    const size_t m = std::min<size_t>(g.alphaPositions.size(), 4);
    const auto& cp = g.colorPositions;
    const auto& ap = g.alphaPositions;
    std::array<double, 4> c{};
    const auto take = [&](const gfx::Color& k) { c = {k.red, k.green, k.blue, k.alpha}; };
    // The colour ends use strict comparisons, so a pixel exactly on the first or last stop goes
    // through the interval loop.
    if (d < cp[0]) {
        take(g.colors[0]);
    } else if (d > cp[n - 1]) {
        take(g.colors[n - 1]);
    } else {
        // The loop does not stop at its first match, so where two intervals share a stop, the
        // later interval's value stands.
        for (size_t i = 0; i + 1 < n; ++i) {
            if (!(cp[i] <= d && d <= cp[i + 1])) continue;
            const double span = cp[i + 1] - cp[i];
            const gfx::Color& a = g.colors[i];
            const gfx::Color& b = g.colors[i + 1];
            // A zero-width interval takes its later colour instead of dividing by zero.
            if (!(span > 0)) {
                take(b);
                continue;
            }
            const double f = (d - cp[i]) / span;
            c = {a.red + f * (b.red - a.red), a.green + f * (b.green - a.green),
                 a.blue + f * (b.blue - a.blue), a.alpha + f * (b.alpha - a.alpha)};
        }
    }
    double alpha = 1;
    // Unlike the colour ends, the opacity ends use non-strict comparisons, so a pixel on the first
    // opacity stop takes that opacity directly.
    if (d <= ap[0]) {
        alpha = g.alphas[0];
    } else if (d >= ap[m - 1]) {
        alpha = g.alphas[m - 1];
    } else {
        for (size_t i = 0; i + 1 < m; ++i)
            if (ap[i] <= d && d <= ap[i + 1]) {
                const double span = ap[i + 1] - ap[i];
                alpha = span > 0
                            ? g.alphas[i] + (d - ap[i]) / span * (g.alphas[i + 1] - g.alphas[i])
                            : g.alphas[i + 1];
            }
    }
    Pixel out{};
    // Every channel, alpha included, is multiplied by the opacity, clamped and rounded. Red at
    // opacity 0.5 gives 0.5 × 255 = 127.5, rounded to 128, so {128, 0, 0, 128}.
    for (int k = 0; k < 4; ++k)
        out[size_t(k)] = int(std::lround(std::clamp(c[size_t(k)] * alpha, 0.0, 1.0) * 255));
    return out;
}

class GradientRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = WDShaderTool::sharedShader();
        ASSERT_NE(tool->context(), nullptr);
        // The shared tool's context must be current before the target framebuffer is made in it.
        tool->makeCurrent();
        target = GPUImageRenderFramebuffer::framebufferWithSize({kSide, kSide});
        ASSERT_NE(target, nullptr);
    }
    // Row 0 is the target's first row (texture v near 0).
    std::vector<uint8_t> readBack() {
        tool->makeCurrent();
        target->activeForRender();
        std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Unbinding keeps later drawing out of the target.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }
    static Pixel at(const std::vector<uint8_t>& pixels, int x, int y) {
        // Four bytes per pixel, row after row of kSide pixels.
        const uint8_t* p = pixels.data() + (size_t(y) * kSide + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Every pixel within one step of the model.
    static void expectModel(const std::vector<uint8_t>& pixels, const GradientDescription& g) {
        int wrong = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // The model is sampled at each pixel's centre, (x + 0.5) / 256.
                const Pixel want = reference(g, (x + 0.5) / kSide, (y + 0.5) / kSide);
                const Pixel seen = at(pixels, x, y);
                // One step of 255 is allowed. Every miss is counted, but only the first five are
                // reported.
                for (size_t k = 0; k < 4; ++k)
                    if (std::abs(seen[k] - want[k]) > 1 && wrong++ < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": "
                                      << seen[k] << " against " << want[k];
            }
        EXPECT_EQ(wrong, 0);
    }
    static void expectNear(const Pixel& seen, const Pixel& want) {
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(seen[k], want[k], 1) << "channel " << k;
    }

    std::shared_ptr<WDShaderTool> tool;
    std::shared_ptr<GPUImageRenderFramebuffer> target;
};

TEST_F(GradientRendererTest, FollowsTheRulesOfProjectionStopsAndOpacity) {
    struct Case {
        const char* name;
        GradientDescription gradient;
    };
    const Case cases[] = {
        {"down the middle, fading out",
         describe({{0.5, 0}, {0.5, 1}}, {kRed, kBlue}, {0, 1}, {1, 0}, {0, 1})},
        {"stops inside the line",
         describe({{0.5, 0}, {0.5, 1}}, {kRed, kBlue}, {0.2, 0.8}, {0.5, 1}, {0.2, 0.8})},
        {"slanted, beyond both ends", describe({{0.25, 0.3}, {0.7, 0.6}}, {kRed, kGreen, kBlue},
                                               {0, 0.4, 1}, {1, 0.3, 0.8}, {0.1, 0.5, 0.9})},
        {"start and end at one point",
         describe({{0.3, 0.6}, {0.3, 0.6}}, {kRed, kBlue}, {0.2, 0.8}, {0.5, 1}, {0.2, 0.8})},
        {"translucent colours",
         describe({{0, 0.5}, {1, 0.5}}, {{1, 0.5, 0, 0.5}, {0, 0, 1, 1}}, {0, 1}, {1, 1}, {0, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is drawn into the same target and compared pixel by pixel with the model.
        ASSERT_TRUE(UIColorGradientView::renderGradient(*target, c.gradient));
        expectModel(readBack(), c.gradient);
    }
}

TEST_F(GradientRendererTest, TheToolsDefaultLineRunsFromRowZero) {
    const auto g = describe({{0.5, 0}, {0.5, 1}}, {kRed, kBlue}, {0, 1}, {1, 0}, {0, 1});
    ASSERT_TRUE(UIColorGradientView::renderGradient(*target, g));
    const auto pixels = readBack();
    expectNear(at(pixels, 10, 0), {255, 0, 0, 255});
    // Row 127 has d ≈ 0.498, halfway from red to blue, at opacity ≈ 0.502. Red is 0.502 × 0.502 ×
    // 255 ≈ 64, blue ≈ 64, alpha 128.
    expectNear(at(pixels, 200, 127), {64, 0, 64, 128});
    expectNear(at(pixels, 77, 128), {64, 0, 64, 128});
    // On the last row the opacity has nearly faded to 0.
    EXPECT_LE(at(pixels, 128, kSide - 1)[3], 1);
}

TEST_F(GradientRendererTest, StopsInsideTheLineHoldTheirEndValuesBeyondThem) {
    const auto g = describe({{0.5, 0}, {0.5, 1}}, {kRed, kBlue}, {0.2, 0.8}, {0.5, 1}, {0.2, 0.8});
    ASSERT_TRUE(UIColorGradientView::renderGradient(*target, g));
    const auto pixels = readBack();
    // Up to 0.2 the pixels hold red at opacity 0.5, giving 128 red and 128 alpha.
    for (int y : {0, 20, 50}) // before 0.2
        expectNear(at(pixels, 100, y), {128, 0, 0, 128});
    // Row 206 has d ≈ 0.807, already past 0.8, so full blue.
    for (int y : {206, 230, 255}) // beyond 0.8
        expectNear(at(pixels, 100, y), {0, 0, 255, 255});
}

TEST_F(GradientRendererTest, StartAtTheEndGivesPositionZeroEverywhere) {
    // Position 0 lies between the colour stops and on the first opacity.
    const auto g = describe({{0.4, 0.4}, {0.4, 0.4}}, {kRed, kBlue}, {-1, 1}, {0.25, 1}, {0, 1});
    ASSERT_TRUE(UIColorGradientView::renderGradient(*target, g));
    const auto pixels = readBack();
    // With d 0, the colour is halfway between stops -1 and 1, (0.5, 0, 0.5). Opacity 0.25 then
    // gives 0.125 × 255 ≈ 32 and alpha 64.
    const Pixel want = reference(g, 0, 0);
    expectNear(want, {32, 0, 32, 64});
    for (int y = 0; y < kSide; y += 51)
        for (int x = 0; x < kSide; x += 51)
            expectNear(at(pixels, x, y), want);
}

TEST_F(GradientRendererTest, TwoColourStopsAtOnePositionMakeAHardEdgeWithoutNaN) {
    // Every pixel exactly on the shared position: the later stop holds.
    auto g = describe({{0.5, 0.5}, {0.5, 0.5}}, {kRed, kBlue}, {0, 0}, {1, 1}, {0, 1});
    // Both colour stops sit at 0, which is also every pixel's d, so the zero-width interval gives
    // blue.
    ASSERT_TRUE(UIColorGradientView::renderGradient(*target, g));
    auto pixels = readBack();
    for (int y = 0; y < kSide; y += 37)
        for (int x = 0; x < kSide; x += 37)
            expectNear(at(pixels, x, y), {0, 0, 255, 255});

    // Across the line: red before the edge, blue after, nothing else.
    g = describe({{0.5, 0}, {0.5, 1}}, {kRed, kBlue, kWhite}, {0.5, 0.5, 1}, {1, 1}, {0, 1});
    ASSERT_TRUE(UIColorGradientView::renderGradient(*target, g));
    pixels = readBack();
    expectNear(at(pixels, 3, 127), {255, 0, 0, 255});
    expectNear(at(pixels, 3, 128), {0, 0, 255, 255});
    // The opacity is 1 across the whole line, so no row may lose alpha near the edge.
    for (int y = 0; y < kSide; ++y)
        EXPECT_EQ(at(pixels, 60, y)[3], 255) << "row " << y;
}

TEST_F(GradientRendererTest, FiveStopsDrawTheFirstFourAndSaySo) {
    std::vector<std::string> lines;
    // The sink collects log lines into the local vector.
    const auto previous =
        sys::setLogSink([&](sys::LogLevel, std::string_view line) { lines.emplace_back(line); });
    const auto g = describe({{0, 0.5}, {1, 0.5}}, {kRed, kGreen, kBlue, kWhite, kRed},
                            {0, 0.25, 0.5, 0.75, 1}, {1, 1}, {0, 1});
    const bool drew = UIColorGradientView::renderGradient(*target, g);
    // The old sink is restored before any ASSERT can return early and leave the sink writing into
    // a vector that no longer exists.
    sys::setLogSink(previous);
    ASSERT_TRUE(drew);
    const auto pixels = readBack();
    // Beyond the fourth stop the fourth colour holds; the fifth is unseen.
    expectNear(at(pixels, 250, 10), {255, 255, 255, 255});
    // Pixel 230 has d ≈ 0.9, beyond the fourth stop at 0.75, so the fourth colour, white, holds.
    expectNear(at(pixels, 230, 10), {255, 255, 255, 255});
    expectModel(pixels, describe({{0, 0.5}, {1, 0.5}}, {kRed, kGreen, kBlue, kWhite},
                                 {0, 0.25, 0.5, 0.75}, {1, 1}, {0, 1}));
    ASSERT_EQ(lines.size(), 1u);
    // Exactly one log line names the five colour stops.
    EXPECT_NE(lines[0].find("5 colour stops"), std::string::npos) << lines[0];
}

TEST_F(GradientRendererTest, NothingIsDrawnWithoutStopsOrWithShortValueLists) {
    const auto fill = [&] {
        tool->makeCurrent();
        // A green fill first, so a refused draw leaves green visible.
        target->activeForRenderWithBackgroundRed(0, 1, 0, 1);
    };
    // The refused descriptions are: no colours; fewer colours than positions; fewer opacities than
    // opacity positions; no opacity stops; no end points.
    const GradientDescription refused[] = {
        describe({{0, 0}, {0, 1}}, {}, {}, {1}, {0}),
        describe({{0, 0}, {0, 1}}, {kRed}, {0, 1}, {1}, {0}),
        describe({{0, 0}, {0, 1}}, {kRed, kBlue}, {0, 1}, {1}, {0, 1}),
        describe({{0, 0}, {0, 1}}, {kRed}, {0}, {}, {}),
        {std::nullopt, {kRed}, {0}, {1}, {0}},
    };
    // A silent sink hides the messages that the refusals log.
    const auto previous = sys::setLogSink([](sys::LogLevel, std::string_view) {});
    for (const auto& g : refused) {
        fill();
        EXPECT_FALSE(UIColorGradientView::renderGradient(*target, g));
        const auto pixels = readBack();
        EXPECT_EQ(at(pixels, 5, 5), (Pixel{0, 255, 0, 255}));
    }
    sys::setLogSink(previous);
}

// The bar -----------------------------------------------------------------------

class GradientBarTest : public ColourControlTest {
protected:
    // The bar is added to the root and laid out, so its gradient framebuffer exists when the test
    // starts.
    std::shared_ptr<UIColorGradientView> makeBar(const gfx::Rect& frame) {
        auto bar = UIColorGradientView::create(frame);
        root->addSubview(bar);
        root->layoutIfNeeded();
        return bar;
    }
    static gfx::ImagePtr frameOf(UIColorGradientView& bar) {
        auto image = ui::renderToImage(bar, 1);
        EXPECT_TRUE(image.ok());
        // Null when rendering fails, so callers can ASSERT on it.
        return image ? *image : nullptr;
    }
};

TEST_F(GradientBarTest, AVerticalBarRunsTopToBottomOverItsCheckerboard) {
    auto bar = makeBar({20, 20, 45, 200});
    ASSERT_TRUE(bar->vertical());
    ASSERT_TRUE(bar->hasPrograms());
    ASSERT_NE(bar->gradientFramebuffer(), nullptr);
    // The gradient framebuffer matches the bar's size in pixels, 45 × 200.
    EXPECT_EQ(bar->gradientFramebuffer()->pixelWidth(), 45);
    EXPECT_EQ(bar->gradientFramebuffer()->pixelHeight(), 200);

    GradientDescription stops{std::nullopt, {kRed, kBlue}, {0, 1}, {1, 1}, {0, 1}};
    bar->updateGradientWithColors(stops);
    auto image = frameOf(*bar);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->pixelWidth(), 45);
    ASSERT_EQ(image->pixelHeight(), 200);
    for (int x : {2, 22, 42}) {
        // A vertical bar runs red at its top row to blue at its bottom row, within 2 steps.
        EXPECT_NEAR(pixelOf(*image, x, 0)[0], 254, 2);
        EXPECT_NEAR(pixelOf(*image, x, 0)[2], 1, 2);
        EXPECT_NEAR(pixelOf(*image, x, 199)[0], 1, 2);
        EXPECT_NEAR(pixelOf(*image, x, 199)[2], 254, 2);
        EXPECT_EQ(pixelOf(*image, x, 100)[3], 255);
    }

    // Fully transparent stops: the checkerboard alone, 4 cells across and
    // 20 down, grey where the cell numbers (counted from the bottom) add up
    // to an odd sum.
    stops.alphas = {0, 0};
    bar->updateGradientWithColors(stops);
    image = frameOf(*bar);
    ASSERT_NE(image, nullptr);
    // Cells are 45 / 4 = 11.25 wide and 10 tall, each sampled at its centre, with y counted up
    // from the last row. Row 0, column 1 is sampled at (16, 194); 0 + 1 is odd, so grey 191.
    const double cellWidth = 45.0 / 4, cellHeight = 10;
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 4; ++column) {
            const int x = int((column + 0.5) * cellWidth);
            const int y = 199 - int((row + 0.5) * cellHeight);
            const int grey = (row + column) % 2 ? 191 : 255;
            const auto p = pixelOf(*image, x, y);
            EXPECT_NEAR(p[0], grey, 1) << column << "," << row;
            EXPECT_EQ(p[3], 255);
        }
}

TEST_F(GradientBarTest, TheInstanceDrawingTakesViewLikeEndPoints) {
    auto bar = makeBar({0, 0, 200, 40});
    EXPECT_FALSE(bar->vertical());
    auto target = GPUImageRenderFramebuffer::framebufferWithSize({kSide, kSide});
    ASSERT_NE(target, nullptr);
    const auto read = [&](int x, int y) {
        WDShaderTool::sharedShader()->makeCurrent();
        target->activeForRender();
        uint8_t p[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    GradientDescription g{std::nullopt, {kRed, kBlue}, {0, 1}, {1, 1}, {0, 1}};
    // Horizontal defaults: left to right.
    ASSERT_TRUE(bar->updateFramebuffer(*target, g));
    EXPECT_NEAR(read(0, 100)[0], 255, 1);
    EXPECT_NEAR(read(255, 100)[2], 255, 1);
    // Given end points are flipped: y 0 (the view's top) is the last row.
    g.endPoints = GradientEndPoints{{0.5, 0}, {0.5, 1}};
    ASSERT_TRUE(bar->updateFramebuffer(*target, g));
    EXPECT_NEAR(read(100, 255)[0], 255, 1);
    EXPECT_NEAR(read(100, 0)[2], 255, 1);
}

TEST_F(GradientBarTest, ALayoutLeavesTheBoundTargetAndViewportAlone) {
    auto bar = makeBar({0, 0, 40, 120});
    bar->updateGradientWithColors({std::nullopt, {kRed, kBlue}, {0, 1}, {1, 1}, {0, 1}});
    auto frameTarget = GPUImageRenderFramebuffer::framebufferWithSize({64, 32});
    ASSERT_NE(frameTarget, nullptr);
    WDShaderTool::sharedShader()->makeCurrent();
    frameTarget->activeForRender();
    // Resizing rebuilds the gradient texture during layout.
    bar->setFrame({0, 0, 50, 130});
    root->layoutIfNeeded();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    // After the rebuild, the framebuffer that was bound and its 64 × 32 viewport are still in
    // place.
    EXPECT_EQ(GLuint(bound), frameTarget->framebuffer());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 64, 32}));
    EXPECT_EQ(bar->gradientFramebuffer()->pixelHeight(), 130);
    // The test unbinds its own target to leave GL state as it found it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(GradientBarTest, KeepsWhatItShowsAndRebuildsItsTextureAtEveryLayout) {
    auto bar = makeBar({0, 0, 40, 120});
    const GradientDescription stops{std::nullopt, {kRed, kBlue}, {0, 1}, {1, 1}, {0, 1}};
    bar->updateGradientWithColors(stops);
    ASSERT_TRUE(bar->description().has_value());
    EXPECT_EQ(bar->description()->colors, stops.colors);

    // No colours: nothing changes.
    bar->updateGradientWithColors({std::nullopt, {}, {}, {0.5}, {0}});
    EXPECT_EQ(bar->description()->alphas, stops.alphas);

    // A new size: a new texture, the old one freed at once, the kept
    // gradient drawn into the new one.
    const GLuint old = bar->gradientFramebuffer()->texture();
    bar->setFrame({0, 0, 40, 60});
    root->layoutIfNeeded();
    ASSERT_NE(bar->gradientFramebuffer(), nullptr);
    EXPECT_EQ(bar->gradientFramebuffer()->pixelHeight(), 60);
    WDShaderTool::sharedShader()->makeCurrent();
    const GLuint now = bar->gradientFramebuffer()->texture();
    // The new texture may reuse the old name only if the old texture has been deleted.
    EXPECT_TRUE(now == old || !glIsTexture(old)) << "a name is given again only once freed";
    auto image = frameOf(*bar);
    ASSERT_NE(image, nullptr);
    // The kept gradient is redrawn into the 60-high texture: red at the top row, blue at row 59.
    EXPECT_NEAR(pixelOf(*image, 20, 0)[0], 254, 2);
    EXPECT_NEAR(pixelOf(*image, 20, 59)[2], 254, 2);
}

} // namespace
} // namespace colourtest
