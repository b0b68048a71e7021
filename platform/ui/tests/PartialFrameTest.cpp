// Frames drawn over the last one redraw only what a GL view's picture
// changed, to the very bytes a whole frame gives; anything else is drawn
// whole.

#include "platform/gfx/Context.h"
#include "platform/gles/Context.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/GLView.h"
#include "platform/ui/View.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace ui {
namespace {

// An opaque picture of coloured stripes, which single pixels can be
// painted over afterwards, as a canvas paints a stroke.
class StripedGLView : public GLView {
public:
    explicit StripedGLView(const gfx::Rect& frame) : GLView(frame) { setContentOpaque(true); }

    // Paints a box given in the view's points (row 0 at the top) and tells
    // the pixels it changed.
    void paint(const gfx::Rect& points, const Colour& colour) {
        const double s = contentScaleFactor();
        const int x0 = int(std::floor(points.minX() * s)), x1 = int(std::ceil(points.maxX() * s));
        const int top = int(std::floor(points.minY() * s)),
                  bottom = int(std::ceil(points.maxY() * s));
        ASSERT_TRUE(bindFramebuffer());
        const PixelBox box{x0, pixelHeight() - bottom, x1, pixelHeight() - top};
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        glClearColor(GLfloat(colour.red), GLfloat(colour.green), GLfloat(colour.blue), 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        framebufferContentsChanged(box);
    }

protected:
    void renderGL() override {
        glEnable(GL_SCISSOR_TEST);
        for (int x = 0; x < pixelWidth(); x += 3) {
            glScissor(x, 0, 3, pixelHeight());
            glClearColor(GLfloat(x % 7) / 7, GLfloat(x % 11) / 11, GLfloat(x % 5) / 5, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        for (int y = 0; y < pixelHeight(); y += 5) {
            glScissor(0, y, pixelWidth(), 2);
            glClearColor(0.9f, GLfloat(y % 13) / 13, 0.1f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }
};

// A clear picture but for one spot, as a label is around its text.
class LabelView : public View {
public:
    LabelView(const gfx::Rect& frame, const Colour& colour) : View(frame), colour(colour) {}
    void drawRect(gfx::Context& context, const gfx::Rect&) override {
        context.setFillColor(colour);
        context.fillRect({2, 2, bounds().width() - 4, bounds().height() - 4});
    }
    Colour colour;
};

std::shared_ptr<View> filled(const gfx::Rect& frame, const Colour& colour) {
    auto view = View::create(frame);
    view->setBackgroundColour(colour);
    return view;
}

// A painting screen in small: a GL view under two see-through bars with
// labels (the lower one clipping with rounded corners a label that sticks
// out of it) and a tile with a shadow.
struct Screenful {
    std::shared_ptr<View> root;
    std::shared_ptr<StripedGLView> gl;
    std::shared_ptr<View> topBar, bottomBar, tile;
    std::shared_ptr<LabelView> label;

    Screenful() {
        root = filled({0, 0, 160, 120}, {1, 1, 1, 1});
        gl = std::make_shared<StripedGLView>(gfx::Rect{0, 0, 160, 120});
        root->addSubview(gl);
        topBar = filled({0, 0, 160, 24}, {0.2, 0.2, 0.2, 0.6});
        label = std::make_shared<LabelView>(gfx::Rect{10, 4, 60, 16}, Colour{0, 0, 0.5, 1});
        topBar->addSubview(label);
        root->addSubview(topBar);
        bottomBar = filled({0, 96, 160, 24}, {0.9, 0.9, 0.9, 0.5});
        bottomBar->setCornerRadius(6);
        bottomBar->setClipsToBounds(true);
        bottomBar->addSubview(
            std::make_shared<LabelView>(gfx::Rect{130, -6, 40, 20}, Colour{0.6, 0, 0, 1}));
        root->addSubview(bottomBar);
        tile = filled({100, 40, 30, 30}, {0.1, 0.5, 0.2, 1});
        tile->setShadowOpacity(0.5);
        tile->setShadowRadius(4);
        tile->setShadowOffset({0, 2});
        root->addSubview(tile);
    }
};

// A framebuffer with a stencil, read back whole.
class Target {
public:
    Target(int width, int height) : width_(width), height_(height) {
        glGenRenderbuffers(2, names_);
        glBindRenderbuffer(GL_RENDERBUFFER, names_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, names_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, names_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  names_[1]);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    ~Target() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(2, names_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    void bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }
    [[nodiscard]] std::vector<uint8_t> pixels() const {
        std::vector<uint8_t> bytes(size_t(width_) * size_t(height_) * 4);
        bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    int width_, height_;
    GLuint names_[2] = {0, 0};
    GLuint framebuffer_ = 0;
};

class PartialFrameTest : public testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        auto context = gles::Context::shared();
        ASSERT_TRUE(context.ok());
        ASSERT_TRUE((*context)->makeCurrent());
        for (auto* compositor : {&compositor, &reference}) {
            auto made = Compositor::create();
            ASSERT_TRUE(made.ok());
            *compositor = std::move(made.value());
        }
    }

    // Draws into `target` with the compositor under test, over its last
    // frame when `promise` holds; answers what the frame took.
    CompositorStats draw(View& root, const Target& target, double scale, bool promise,
                         const std::optional<Colour>& clear = Colour::black()) {
        target.bind();
        compositor->render(root, target.width(), target.height(), scale, clear, promise);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return compositor->lastFrameStats();
    }

    // Whether `target` holds, to the bit, the whole frame another
    // compositor draws of the same tree.
    void expectSameAsWholeFrame(View& root, const Target& target, double scale,
                                const std::optional<Colour>& clear = Colour::black()) {
        Target whole(target.width(), target.height());
        whole.bind();
        reference->render(root, whole.width(), whole.height(), scale, clear);
        const std::vector<uint8_t> expected = whole.pixels();
        const std::vector<uint8_t> actual = target.pixels();
        ASSERT_EQ(actual.size(), expected.size());
        int differing = 0;
        for (size_t i = 0; i < actual.size(); i += 4)
            if (std::memcmp(&actual[i], &expected[i], 4) != 0 && differing++ < 5)
                ADD_FAILURE() << "pixel " << (i / 4) % size_t(target.width()) << ","
                              << target.height() - 1 - int(i / 4 / size_t(target.width()))
                              << " differs from the whole frame's";
        EXPECT_EQ(differing, 0);
    }

    std::unique_ptr<Compositor> compositor;
    std::unique_ptr<Compositor> reference;
};

int pixelsFor(double points, double scale) { return int(std::lround(std::ceil(points * scale))); }

TEST_F(PartialFrameTest, FramesOverTheLastRedrawOnlyTheChangedPicturesToTheBit) {
    struct Placement {
        const char* name;
        std::function<void(StripedGLView&)> place;
        bool texelAligned; // copied from its framebuffer where it shows
    };
    const Placement placements[] = {
        {"upright", [](StripedGLView&) {}, true},
        {"half a pixel off",
         [](StripedGLView& gl) {
             gl.setFrame({0.5, 0, 160, 120});
         },
         false},
        {"at fewer pixels than the frame's", [](StripedGLView& gl) { gl.setContentScaleFactor(1); },
         false},
        {"turned", [](StripedGLView& gl) { gl.setTransform(gfx::AffineTransform::rotation(0.05)); },
         false},
    };
    // Boxes painted one after another, in points, row 0 at the top.
    const gfx::Rect strokes[] = {
        {60, 50, 6, 5},     // in the open
        {30, 8, 6, 6},      // under the upper bar and its label
        {80, 92, 8, 8},     // across the lower bar's edge
        {118, 66, 6, 6},    // at the tile's edge, in its shadow
        {0, 0, 5, 5},       // at the picture's corner
        {150, 110, 10, 10}, // under the lower bar's rounded corner
    };
    for (const double scale : {1.0, 2.0, 1.5}) {
        for (const Placement& placement : placements) {
            SCOPED_TRACE(std::string(placement.name) + " at scale " + std::to_string(scale));
            Screenful screen;
            screen.gl->setContentScaleFactor(scale);
            placement.place(*screen.gl);
            Target target(pixelsFor(160, scale), pixelsFor(120, scale));
            const PixelBox whole{0, 0, target.width(), target.height()};
            EXPECT_FALSE(draw(*screen.root, target, scale, true).partial) << "a first frame";
            EXPECT_EQ(compositor->lastFrameStats().redrawn, whole);
            int shade = 0;
            for (const gfx::Rect& stroke : strokes) {
                SCOPED_TRACE(stroke.minX());
                screen.gl->paint(stroke, {0.1 * (shade % 10), 1 - 0.1 * (shade % 10), 0.5, 1});
                ++shade;
                const CompositorStats stats = draw(*screen.root, target, scale, true);
                // Off whole pixels the box grows by what filtering reads.
                EXPECT_TRUE(stats.partial);
                EXPECT_LT(stats.redrawn.area(), whole.area() / 20);
                EXPECT_TRUE(whole.contains(stats.redrawn));
                if (placement.texelAligned) {
                    EXPECT_EQ(stats.copied, stats.drawn > 0 ? 1 : 0);
                }
                expectSameAsWholeFrame(*screen.root, target, scale);
            }
            // Two strokes between frames: both are drawn again.
            screen.gl->paint(strokes[0].offsetBy(20, 0), {1, 0, 0, 1});
            screen.gl->paint(strokes[1].offsetBy(20, 0), {0, 0, 1, 1});
            draw(*screen.root, target, scale, true);
            expectSameAsWholeFrame(*screen.root, target, scale);
        }
    }
}

TEST_F(PartialFrameTest, APictureOnWholePixelsRedrawsExactlyItsChangedPixels) {
    Screenful screen;
    screen.gl->setContentScaleFactor(1);
    Target target(160, 120);
    draw(*screen.root, target, 1, true);
    screen.gl->paint({60, 50, 6, 5}, {1, 0, 0, 1});
    const CompositorStats stats = draw(*screen.root, target, 1, true);
    EXPECT_TRUE(stats.partial);
    EXPECT_EQ(stats.redrawn, (PixelBox{60, 50, 66, 55}));
    EXPECT_EQ(stats.copied, 1);
    // Nothing changed: nothing drawn.
    const CompositorStats idle = draw(*screen.root, target, 1, true);
    EXPECT_TRUE(idle.partial);
    EXPECT_TRUE(idle.redrawn.isEmpty());
    EXPECT_EQ(idle.drawn, 0);
    expectSameAsWholeFrame(*screen.root, target, 1);
    // Scaled up, a changed texel reaches the pixels filtering reads it in.
    Screenful scaled;
    scaled.gl->setContentScaleFactor(1);
    scaled.gl->setTransform(gfx::AffineTransform::scale(1.5, 1.5));
    draw(*scaled.root, target, 1, true);
    scaled.gl->paint({60, 50, 6, 5}, {1, 0, 0, 1});
    const CompositorStats grown = draw(*scaled.root, target, 1, true);
    EXPECT_TRUE(grown.partial);
    EXPECT_GT(grown.redrawn.area(), 9.0 * 7.5);
    EXPECT_LT(grown.redrawn.area(), 14.0 * 12);
    expectSameAsWholeFrame(*scaled.root, target, 1);
}

TEST_F(PartialFrameTest, AnythingElseThatChangedGivesAWholeFrame) {
    struct Frame {
        View* root = nullptr;
        double scale = 1;
        int width = 160;
        std::optional<Colour> clear = Colour::black();
        bool promise = true;
    };
    struct Case {
        const char* name;
        std::function<void(Screenful&, Frame&)> change;
    };
    std::shared_ptr<View> otherRoot;
    const Case cases[] = {
        {"a bar's label drew anew",
         [](Screenful& s, Frame&) {
             s.label->colour = {0.7, 0.7, 0, 1};
             s.label->setNeedsDisplay();
         }},
        {"a bar moved",
         [](Screenful& s, Frame&) {
             s.topBar->setFrame({0, 1, 160, 24});
         }},
        {"a bar faded", [](Screenful& s, Frame&) { s.bottomBar->setAlpha(0.8); }},
        {"a bar's colour",
         [](Screenful& s, Frame&) {
             s.topBar->setBackgroundColour(Colour{0.2, 0.2, 0.3, 0.6});
         }},
        {"the tile's shadow", [](Screenful& s, Frame&) { s.tile->setShadowRadius(5); }},
        {"the GL view moved",
         [](Screenful& s, Frame&) {
             s.gl->setFrame({1, 0, 160, 120});
         }},
        {"the GL view drew whole", [](Screenful& s, Frame&) { s.gl->setNeedsDisplay(); }},
        {"a view added",
         [](Screenful& s, Frame&) {
             s.root->addSubview(filled({5, 50, 4, 4}, {0, 0, 0, 1}));
         }},
        {"another target size", [](Screenful&, Frame& f) { f.width = 150; }},
        {"another scale", [](Screenful&, Frame& f) { f.scale = 0.9; }},
        {"another clear colour", [](Screenful&, Frame& f) { f.clear = Colour::clear(); }},
        {"no promise", [](Screenful&, Frame& f) { f.promise = false; }},
        {"another root",
         [&otherRoot](Screenful& s, Frame& f) {
             otherRoot = filled({0, 0, 160, 120}, {1, 1, 1, 1});
             s.gl->removeFromSuperview();
             otherRoot->addSubview(s.gl);
             f.root = otherRoot.get();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screenful screen;
        screen.gl->setContentScaleFactor(1);
        Target target(160, 120);
        draw(*screen.root, target, 1, true);
        Frame frame;
        frame.root = screen.root.get();
        c.change(screen, frame);
        screen.gl->paint({60, 50, 6, 5}, {1, 0, 0, 1});
        target.bind();
        compositor->render(*frame.root, frame.width, 120, frame.scale, frame.clear, frame.promise);
        const CompositorStats& stats = compositor->lastFrameStats();
        EXPECT_FALSE(stats.partial);
        EXPECT_EQ(stats.redrawn, (PixelBox{0, 0, frame.width, 120}));
        // And drawn over the whole frame, the next stroke is partial again.
        screen.gl->paint({30, 60, 4, 4}, {0, 1, 0, 1});
        target.bind();
        compositor->render(*frame.root, frame.width, 120, frame.scale, frame.clear, true);
        EXPECT_TRUE(compositor->lastFrameStats().partial);
    }
}

TEST_F(PartialFrameTest, AFrameAfterAGLErrorIsDrawnWholeOverWhatTheTargetHolds) {
    Screenful screen;
    screen.gl->setContentScaleFactor(1);
    Target target(160, 120);
    draw(*screen.root, target, 1, true);
    // Other drawing on the shared context failed and left its marks in the
    // target (as a stroke whose framebuffer went astray clears the window).
    target.bind();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(0x1234, 0);
    screen.gl->paint({60, 50, 6, 5}, {1, 0, 0, 1});
    const CompositorStats stats = draw(*screen.root, target, 1, true);
    EXPECT_FALSE(stats.partial);
    EXPECT_EQ(stats.redrawn, (PixelBox{0, 0, 160, 120}));
    expectSameAsWholeFrame(*screen.root, target, 1);
    // The next frame without an error is partial again.
    screen.gl->paint({30, 60, 4, 4}, {0, 1, 0, 1});
    EXPECT_TRUE(draw(*screen.root, target, 1, true).partial);
    expectSameAsWholeFrame(*screen.root, target, 1);
}

TEST_F(PartialFrameTest, AGLViewKnowsWhichPixelsChangedSinceAnyRecentPicture) {
    auto gl = std::make_shared<StripedGLView>(gfx::Rect{0, 0, 40, 30});
    gl->setContentScaleFactor(1);
    ASSERT_TRUE(gl->renderIfNeeded());
    const uint64_t drawn = gl->pictureGeneration();
    EXPECT_EQ(gl->changedPixelsSince(drawn), PixelBox{});
    gl->framebufferContentsChanged(PixelBox{2, 3, 5, 6});
    const uint64_t first = gl->pictureGeneration();
    EXPECT_NE(first, drawn);
    gl->framebufferContentsChanged(PixelBox{10, 1, 12, 4});
    EXPECT_EQ(gl->changedPixelsSince(drawn), (PixelBox{2, 1, 12, 6}));
    EXPECT_EQ(gl->changedPixelsSince(first), (PixelBox{10, 1, 12, 4}));
    // Boxes past the framebuffer are cut to it.
    gl->framebufferContentsChanged(PixelBox{35, 25, 90, 90});
    EXPECT_EQ(gl->changedPixelsSince(first), (PixelBox{10, 1, 40, 30}));
    // Without a box, or drawn whole, all of it changed.
    const uint64_t before = gl->pictureGeneration();
    gl->framebufferContentsChanged();
    EXPECT_EQ(gl->changedPixelsSince(before), (PixelBox{0, 0, 40, 30}));
    const uint64_t whole = gl->pictureGeneration();
    gl->setNeedsDisplay();
    ASSERT_TRUE(gl->renderIfNeeded());
    EXPECT_EQ(gl->changedPixelsSince(whole), (PixelBox{0, 0, 40, 30}));
    // A picture from before a resize, a long way back, or never shown is
    // not known.
    const uint64_t sized = gl->pictureGeneration();
    gl->setFrame({0, 0, 50, 30});
    gl->layoutSubviews();
    ASSERT_TRUE(gl->renderIfNeeded());
    EXPECT_EQ(gl->changedPixelsSince(sized), std::nullopt);
    const uint64_t resized = gl->pictureGeneration();
    for (int i = 0; i < 100; ++i)
        gl->framebufferContentsChanged(PixelBox{0, 0, 1, 1});
    EXPECT_EQ(gl->changedPixelsSince(resized), std::nullopt);
    EXPECT_EQ(gl->changedPixelsSince(0), std::nullopt);
}

} // namespace
} // namespace ui
