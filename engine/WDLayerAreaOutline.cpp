/*
 * Draws the area layer's outline animated over time, through the "areaBlitW" and "areaBlit"
 * shaders. Each of the three entry points has its own file-scope time reference, set on its first
 * call and shared by every layer, so each one's "time" uniform counts seconds from that first
 * call. The texel size passed to the shader is derived from screen pixels, from the canvas times a
 * metric scale, or from the canvas size alone.
 */
#include "engine/GLQuad.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "platform/sys/Clock.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Screen.h"

#include <optional>

namespace {

double now() {
    const auto clock = sys::RunLoop::main().clock();
    // Without a run-loop clock the time is 0, so the animation stays still.
    return clock ? clock->now() : 0;
}

// Seconds since the first call with this reference.
float secondsSince(std::optional<double>& reference) {
    const double current = now();
    // The first call stores the current time and returns 0. With a reference of 100.0, a later
    // call at 102.5 returns 2.5.
    if (!reference) reference = current;
    return float(current - *reference);
}

// One reference per entry point, so the animation phases of the three drawing paths are
// independent of each other.
std::optional<double> screenReference, metricReference, viewReference;

} // namespace

void WDLayer::areaBlit(const GLMatrix& projection, const gfx::AffineTransform& transform,
                       bool reverse) {
    const auto& screen = ui::Screen::main();
    const double scale = screen.scale();
    // Time is read before the owner check, so the reference is fixed by the first call even when
    // no painting is attached.
    const float time = secondsSince(screenReference);
    const auto owner = painting();
    if (!owner) return;
    auto shader = owner->getShader("areaBlitW");
    if (!shader) return;
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection);
    wdgl::setInt(*shader, "texture", 0);
    wdgl::bindTexture(0, textureName());
    wdgl::setFloat(*shader, "time", time);
    // The texel size is one screen pixel. A screen 375 points wide at scale 2 gives 1/750.
    wdgl::setVec2(*shader, "texelSize", float(1 / (screen.bounds().width() * scale)),
                  float(1 / (screen.bounds().height() * scale)));
    wdgl::setInt(*shader, "reverse", reverse);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawTransformedQuad(transform, owner->bounds());
}

void WDLayer::areaBlitWithTransformReverseMertricScale(const GLMatrix& projection,
                                                       const gfx::AffineTransform& transform,
                                                       bool reverse, float metricScale) {
    const float time = secondsSince(metricReference);
    const auto owner = painting();
    if (!owner) return;
    auto shader = owner->getShader("areaBlitW");
    if (!shader) return;
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection);
    wdgl::setInt(*shader, "texture", 0);
    wdgl::bindTexture(0, textureName());
    wdgl::setFloat(*shader, "time", time);
    // The texel size follows the canvas at the given scale. A width of 1000 at metricScale 0.5
    // gives 1/500.
    wdgl::setVec2(*shader, "texelSize", 1 / (owner->width() * metricScale),
                  1 / (owner->height() * metricScale));
    wdgl::setInt(*shader, "reverse", reverse);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const gfx::Rect canvas = owner->bounds();
    if (clipWhenTransformed_) {
        glEnable(GL_STENCIL_TEST);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        // GL_NEVER fails every fragment, so the canvas quad draws no color, but GL_INCR still
        // raises the stencil to 1 wherever the quad covers. GL_EQUAL 1 then limits the transformed
        // draw to the untransformed canvas rect.
        glStencilFunc(GL_NEVER, 0, 0);
        glStencilOp(GL_INCR, GL_INCR, GL_INCR);
        drawTransformedQuad(gfx::AffineTransform::identity(), canvas);
        glStencilFunc(GL_EQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    drawTransformedQuad(transform, canvas);
    if (clipWhenTransformed_) glDisable(GL_STENCIL_TEST);
}

void WDLayer::areaBlitConvToPaintingConvViewScale(const GLMatrix& projection,
                                                  const gfx::AffineTransform& convert,
                                                  const gfx::Rect& view, double) {
    const float time = secondsSince(viewReference);
    const auto owner = painting();
    if (!owner) return;
    auto shader = owner->getShader("areaBlit");
    if (!shader) return;
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection);
    wdgl::setMatrix(*shader, "convertMatrix", matrixFromAffineTransform(convert));
    wdgl::setFloat(*shader, "time", time);
    wdgl::setVec2(*shader, "texelSize", 1 / owner->width(), 1 / owner->height());
    wdgl::setVec4(*shader, "view", float(view.origin.x), float(view.origin.y),
                  float(view.size.width), float(view.size.height));
    // This path always draws the area unreversed.
    wdgl::setInt(*shader, "reverse", 0);
    wdgl::setInt(*shader, "texture", 0);
    wdgl::bindTexture(0, textureName());
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawCanvasQuad(*owner);
}
