// The selection's hold on live paint: the cut of freshly painted pixels to
// the active area, and the area tool's outline shapes drawn into the
// live-stroke texture.

#include "engine/WDPainting.h"

#include "brush/WDActiveState.h"
#include "engine/AreaShape.h"
#include "engine/GLQuad.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDShader.h"
#include "platform/sys/Log.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

gfx::Rect quadBounds(const std::array<gfx::Point, 4>& corners) {
    gfx::Rect bounds = gfx::Rect::fromPoints(corners[0], corners[1]);
    bounds = bounds.unionWith(gfx::Rect::fromPoints(corners[2], corners[3]));
    return bounds.integral();
}

} // namespace

gfx::Rect WDPainting::applyAreaForTexture(GLuint texture, const gfx::Rect& bounds) {
    const auto& area = activeArea_;
    if (!area || !area->visible()) return bounds.integral();
    const gfx::Rect rect = area->dirtyRectAfterTransformCombineWithRect(bounds);

    makeContextCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        status != GL_FRAMEBUFFER_COMPLETE) {
        sys::logf("Incomplete framebuffer status=0x%x", status);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return rect;
    }
    const int width = pixelWidth(), height = pixelHeight();
    glViewport(0, 0, width, height);
    if (auto shader = getShader("blit")) {
        shader->use();
        wdgl::setMatrix(*shader, "modelViewProjectionMatrix",
                        orthoMatrix(0, float(width), 0, float(height), -1, 1));
        wdgl::setInt(*shader, "texture", 0);
        wdgl::setFloat(*shader, "opacity", 1);
        wdgl::bindTexture(0, area->textureName());
        // Each pixel drawn over keeps the share of it the area selects.
        // Over whole pixels: a pixel that the bounds only partly cover still
        // holds coverage, and the area's texels then fall one to one on the
        // pixels they select instead of stretched over fractional bounds.
        const gfx::Rect pixels = bounds.integral();
        glBlendFunc(GL_ZERO, area->areaIsReversed() ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA);
        drawQuadWithTexRect(area->dirtyRectFromRect(pixels), pixels, dimensions_);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rect;
}

gfx::Rect WDPainting::strokeAreaWithQuad(std::span<const gfx::Point> quad) {
    // The area tool always passes four corners; anything shorter is refused
    // rather than read past.
    if (quad.size() < 4) return {};
    makeContextCurrent();
    const std::array<gfx::Point, 4> corners{quad[0], quad[1], quad[2], quad[3]};
    const auto shape =
        AreaShape::forPenType(WDActiveState::sharedInstance().areaPenType(), corners);

    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           activePaintTexture(), 0);
    if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        status != GL_FRAMEBUFFER_COMPLETE) {
        sys::logf("Incomplete framebuffer status = 0x%x", status);
        return quadBounds(corners);
    }
    glViewport(0, 0, pixelWidth(), pixelHeight());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_ONE, GL_ZERO);
    if (shape.vertices.empty()) return shape.rect;

    auto shader = getShader(shape.inscribedEllipse ? "fillEllipseInRect" : "simple");
    if (!shader) return shape.rect;
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection_);
    if (!shape.inscribedEllipse) wdgl::setVec4(*shader, "color", 1, 1, 1, 1);

    // Attributes set here must not land in whatever vertex array is bound.
    glBindVertexArray(0);
    std::vector<float> positions;
    for (const auto& vertex : shape.vertices) {
        positions.push_back(float(vertex.x));
        positions.push_back(float(vertex.y));
    }
    static constexpr std::array<float, 8> kEllipseCorners{-1, -1, 1, -1, -1, 1, 1, 1};
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)), positions.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    if (shape.inscribedEllipse) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(kEllipseCorners), kEllipseCorners.data(),
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    glDrawArrays(shape.primitive, 0, GLsizei(shape.vertices.size()));
    if (shape.inscribedEllipse) glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glBindVertexArray(0);
    glUseProgram(0);
    return shape.rect;
}
