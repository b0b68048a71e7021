/*
 * Sizes and draws one drop-shadow segment: the factory stores its image, its thickness in pixels
 * and its segment number, rectWithScale places the segment against shadowedRect, and blitWithScale
 * draws it as a four-vertex strip with the texture made from the image. configureBlit has to run
 * first, because blitWithScale binds only the texture and the vertex array and draws with whatever
 * program and texture unit are current.
 */
#include "engine/WDShadowQuad.h"

#include "engine/GLQuad.h"
#include "engine/WDShader.h"

std::shared_ptr<WDShadowQuad>
WDShadowQuad::imageQuadWithImage(gfx::ImagePtr image, uint64_t dimension, int32_t segment) {
    std::shared_ptr<WDShadowQuad> quad(new WDShadowQuad());
    quad->image_ = std::move(image);
    quad->dimension_ = dimension;
    quad->segment_ = segment;
    return quad;
}

WDShadowQuad::~WDShadowQuad() { freeBuffers(); }

void WDShadowQuad::configureBlit(const GLMatrix& matrix, const WDShader& shader) {
    shader.use();
    glUniformMatrix4fv(static_cast<GLint>(shader.locationForUniform("modelViewProjectionMatrix")),
                       1, GL_FALSE, matrix.data());
    glUniform1i(static_cast<GLint>(shader.locationForUniform("texture")), 0);
    glActiveTexture(GL_TEXTURE0);
}

gfx::Rect WDShadowQuad::rectWithScale(float scale) const {
    // Thickness in document units: dimension 32 at scale 2 gives s = 16, so segment 0 is the 16 by
    // 16 square just outside the corner at (x, y).
    const double s = static_cast<float>(dimension_) / scale;
    const double x = shadowedRect_.origin.x, y = shadowedRect_.origin.y;
    const double w = shadowedRect_.size.width, h = shadowedRect_.size.height;
    // The shadowed rect starts at (0, 0), so its width and height are its
    // right and top edges.
    switch (segment_) {
    case 0:
        return {x - s, y - s, s, s};
    case 1:
        return {x, y - s, w, s};
    case 2:
        return {w, -s, s, s};
    case 3:
        return {w, 0, s, h};
    case 4:
        return {w, h, s, s};
    case 5:
        return {x, h, w, s};
    case 6:
        return {x - s, y + h, s, s};
    case 7:
        return {x - s, y, s, h};
    default:
        // Any other segment number gets an s by s square at the origin.
        return {0, 0, s, s};
    }
}

void WDShadowQuad::blitWithScale(float scale) {
    const gfx::Rect rect = rectWithScale(scale);
    // lastRect_ starts null, so the first call always builds; a zero vertexArray_ left by
    // freeBuffers also forces a rebuild.
    if (!(rect == lastRect_) || vertexArray_ == 0) {
        freeBuffers();
        makeQuadVertexArray(gfx::AffineTransform::identity(), vertexArray_, vertexBuffer_, rect);
        lastRect_ = rect;
    }
    auto quadTexture = texture();
    // With no image there is nothing to draw, but the vertex array just built is kept for the next
    // call.
    if (!quadTexture) return;
    glBindTexture(GL_TEXTURE_2D, quadTexture->textureName());
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

std::shared_ptr<WDTexture> WDShadowQuad::texture() {
    // Drawn with linear minification from level 0 alone: mipmaps would
    // never be read, and making them costs more than the upload.
    if (!texture_ && image_) texture_ = WDTexture::linearTextureWithImage(image_);
    return texture_;
}

void WDShadowQuad::freeBuffers() {
    if (vertexBuffer_ != 0) glDeleteBuffers(1, &vertexBuffer_);
    if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
    // Zeroed so that a later call or the destructor does not delete the same names again.
    vertexBuffer_ = 0;
    vertexArray_ = 0;
}

void WDShadowQuad::freeGLResources() {
    if (texture_) texture_->freeGLResources();
    freeBuffers();
}
