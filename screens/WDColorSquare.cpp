/*
 * Hosts a saturation and brightness square for one hue, drawn by a GL shader. create() takes a
 * context from the installed ContextSource or from the shared shader tool, then stacks a
 * SquareSurface, an inset view and a colour indicator. Touches set saturation from x and
 * brightness from y within trackRect() and move the indicator; getColor() builds the result.
 * setColor() loads all three components and, on a hue change, schedules drawView() for the end of
 * the run loop turn. drawView() makes the context current, guards the shared GL bindings and has
 * the surface call render(), which draws one quad with the colorPicker shader.
 */
#include "screens/WDColorSquare.h"

#include "base/ViewAdditions.h"
#include "base/WDColor.h"
#include "engine/GLMatrix.h"
#include "engine/GLQuad.h"
#include "engine/WDShader.h"
#include "engine/WDShaderTool.h"
#include "platform/gles/Context.h"
#include "platform/gles/GLError.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/GLView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "screens/WDColorIndicator.h"
#include "screens/WDInsetView.h"

#include <algorithm>

namespace {

// The key for a square's single pending redraw.
constexpr const char* kDrawKey = "drawView";

WDColorSquare::ContextSource& contextSource() {
    // Empty until setContextSource() installs a source; squareContext() then falls back to the
    // shared shader tool's context.
    static WDColorSquare::ContextSource source;
    return source;
}

std::shared_ptr<gles::Context> squareContext() {
    if (const auto& source = contextSource()) return source();
    return WDShaderTool::sharedShader()->context();
}

// The GL content of the square: drawn by the square whenever the compositor
// finds it marked, and at once when the square redraws.
class SquareSurface : public ui::GLView {
public:
    SquareSurface(const gfx::Rect& frame, std::function<void()> render)
        : ui::GLView(frame), render_(std::move(render)) {
        setOpaque(false);
        setUserInteractionEnabled(false);
        setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    }
    // Draws now, outside a frame; false when there is nothing to draw into.
    bool drawNow() {
        // Lays out first so that a pending size change is applied before the framebuffer is bound.
        layoutIfNeeded();
        if (!bindFramebuffer()) return false;
        markDisplayed();
        render_();
        framebufferContentsChanged();
        return true;
    }

protected:
    void renderGL() override { render_(); }

private:
    std::function<void()> render_;
};

// Puts back the framebuffer, viewport and vertex array that the shared
// context had: the window's frame draws next on it.
class GLBindingsGuard {
public:
    GLBindingsGuard() {
        // Read at construction and restored in the destructor, so every return path of drawView()
        // puts them back.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
    }
    ~GLBindingsGuard() {
        // The vertex array is reset to 0 rather than to its earlier value.
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    }
    GLBindingsGuard(const GLBindingsGuard&) = delete;
    GLBindingsGuard& operator=(const GLBindingsGuard&) = delete;

private:
    GLint framebuffer_ = 0;
    GLint viewport_[4] = {0, 0, 0, 0};
};

} // namespace

void WDColorSquare::setContextSource(ContextSource source) { contextSource() = std::move(source); }

WDColorSquare::WDColorSquare(const gfx::Rect& frame, std::shared_ptr<gles::Context> context)
    : ui::Control(frame), context_(std::move(context)) {
    setOpaque(false);
    setMultipleTouchEnabled(true);
    setContentMode(ui::ContentMode::Center);
    setExclusiveTouch(true);
}

WDColorSquare::~WDColorSquare() {
    // Pending redraws are cancelled first so that none runs for a destroyed square.
    sys::RunLoop::main().cancelPerforms(this);
    if (!quadVAO_ && !quadVBO_) return;
    // The vertex array and buffer are deleted only if one exists and the context can be made
    // current.
    if (!context_ || !context_->makeCurrent()) return;
    glDeleteVertexArrays(1, &quadVAO_);
    glDeleteBuffers(1, &quadVBO_);
}

std::shared_ptr<WDColorSquare> WDColorSquare::create(const gfx::Rect& frame) {
    auto context = squareContext();
    // Returns nullptr when no context is available or it cannot be made current, so callers must
    // check.
    if (!context || !context->makeCurrent()) return nullptr;
    auto square = std::make_shared<WDColorSquare>(frame, std::move(context));
    const std::weak_ptr<WDColorSquare> weak = square;
    // The render callback holds the square weakly, so the surface does not keep its owner alive.
    square->surface_ = std::make_shared<SquareSurface>(square->bounds(), [weak] {
        if (auto self = weak.lock()) self->render();
    });
    square->addSubview(square->surface_);
    // Subviews stack in this order: the GL surface at the back, the inset view over it, the
    // indicator on top.
    square->insetView_ = std::make_shared<WDInsetView>(square->bounds());
    square->insetView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                            ui::AutoresizingFlexibleHeight);
    square->addSubview(square->insetView_);
    square->indicator_ = WDColorIndicator::create({0, 0, kIndicatorSide, kIndicatorSide});
    setSharpCenter(*square->indicator_, square->bounds().center());
    square->indicator_->setOpaque(false);
    square->addSubview(square->indicator_);
    // A tap ends here rather than reaching whatever lies beneath.
    square->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {}));
    return square;
}

// Values ------------------------------------------------------------------------------

gfx::Rect WDColorSquare::trackRect() const { return bounds().insetBy(kTrackInset, kTrackInset); }

gfx::Point WDColorSquare::indicatorPosition() const {
    const gfx::Rect t = trackRect();
    // Brightness runs upward: 1 at the top edge and 0 at the bottom. For example, a track 100
    // points wide starting at x 10 puts saturation 0.5 at x 60.
    return {t.minX() + saturation_ * t.width(), t.minY() + t.height() - brightness_ * t.height()};
}

void WDColorSquare::placeIndicator() {
    if (indicator_) setSharpCenter(*indicator_, indicatorPosition());
}

std::shared_ptr<WDColor> WDColorSquare::getColor() const {
    return WDColor::colorWithHue(hue_, saturation_, brightness_, 1);
}

void WDColorSquare::setColor(std::shared_ptr<WDColor> color) {
    if (!color) return;
    // Hues are compared as the square keeps them, in single precision.
    const float oldHue = color_ ? float(color_->hue()) : 0.0f;
    const float newHue = float(color->hue());
    color_ = std::move(color);
    // Touches later overwrite saturation and brightness only, so hue_ lasts through a drag.
    hue_ = float(color_->hue());
    saturation_ = float(color_->saturation());
    brightness_ = float(color_->brightness());
    if (indicator_) indicator_->setColor(color_);
    placeIndicator();
    // Only a hue change redraws the square; saturation and brightness just move the indicator.
    if (newHue != oldHue) redrawAtEndOfTurn();
}

void WDColorSquare::setHue(float hue) {
    // Keeps the present saturation and brightness, so only the square's hue changes.
    setColor(WDColor::colorWithHue(hue, saturation_, brightness_, 1));
}

void WDColorSquare::redrawAtEndOfTurn() {
    auto& loop = sys::RunLoop::main();
    // Cancelling first keeps a single pending draw however many hue changes come in one turn; the
    // zero delay runs it after the current turn.
    loop.cancelPerform(this, kDrawKey);
    const std::weak_ptr<WDColorSquare> weak =
        std::static_pointer_cast<WDColorSquare>(shared_from_this());
    loop.performAfterDelay(this, kDrawKey, 0, [weak] {
        if (auto self = weak.lock()) self->drawView();
    });
}

// Tracking ----------------------------------------------------------------------------

void WDColorSquare::takeValueFrom(const ui::Touch& touch) {
    const gfx::Point p = touch.locationInView(this);
    const gfx::Rect t = trackRect();
    // Touches outside the track clamp to its edges, so both values stay within 0 to 1.
    const float x = std::clamp(float(p.x), float(t.minX()), float(t.maxX()));
    const float y = std::clamp(float(p.y), float(t.minY()), float(t.maxY()));
    saturation_ = (x - float(t.minX())) / float(t.width());
    // For example, on a track starting at y 10 and 200 points high, a touch at y 60 gives 1 - 50 /
    // 200 = 0.75. color_ and the indicator's colour are not changed here.
    brightness_ = 1 - (y - float(t.minY())) / float(t.height());
}

bool WDColorSquare::beginTrackingWithTouch(const ui::Touch& touch, const ui::Event*) {
    takeValueFrom(touch);
    // The touch-down animates the indicator to its new spot; later moves place it at once.
    ui::View::animate(kIndicatorDuration, 0, ui::AnimationCurve::EaseInOut,
                      [this] { placeIndicator(); });
    return true;
}

bool WDColorSquare::continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    takeValueFrom(touch);
    placeIndicator();
    return ui::Control::continueTrackingWithTouch(touch, event);
}

// Drawing -----------------------------------------------------------------------------

void WDColorSquare::layoutSubviews() {
    ui::Control::layoutSubviews();
    // Redraws after every layout so that the surface is filled at its new size.
    drawView();
}

void WDColorSquare::drawView() {
    // Nothing is drawn before create() has added the surface, or when the context cannot be made
    // current.
    if (!surface_ || !context_ || !context_->makeCurrent()) return;
    // Declared before drawing so that the window's bindings come back when drawView() returns.
    const GLBindingsGuard bindings;
    static_cast<SquareSurface&>(*surface_).drawNow();
}

void WDColorSquare::render() {
    const int width = surface_->pixelWidth(), height = surface_->pixelHeight();
    // Tests the shared context may have on are switched off; blending is turned back on at the
    // end.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    // Compiled once, at the first render, and kept.
    if (!colorShader_) {
        std::string vertex, fragment;
        WDShaderTool::sharedShader()->getShaderStrings("colorPicker", vertex, fragment);
        colorShader_ = WDShader::createWithVertexShaderStr(
            vertex, fragment, {"inPosition", "inTexcoord"}, {"modelViewProjectionMatrix", "hue"});
    }
    // If compiling failed, the surface stays cleared to transparent and the next render tries
    // again.
    if (!colorShader_) return;
    colorShader_->use();
    const GLMatrix projection = orthoMatrix(0, float(width), 0, float(height), -1, 1);
    glUniformMatrix4fv(GLint(colorShader_->locationForUniform("modelViewProjectionMatrix")), 1,
                       GL_FALSE, projection.data());
    glUniform1f(GLint(colorShader_->locationForUniform("hue")),
                color_ ? float(color_->hue()) : 0.0f);

    // The quad keeps the size the square had when it was first drawn.
    if (!quadVAO_)
        makeQuadVertexArray(gfx::AffineTransform::identity(), quadVAO_, quadVBO_,
                            {{0, 0}, bounds().size});
    glBindVertexArray(quadVAO_);
    // Four vertices drawn as a triangle strip make the quad.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glEnable(GL_BLEND);
    ++drawCount_;
    // Any GL error raised while drawing is reported under this label.
    gles::checkError("WDColorSquare::drawView");
}
