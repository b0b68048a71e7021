/*
 * Draws images and masks into a layer's texture. renderImage draws an image through a transform
 * into the painting's active paint texture, then merges that texture into the layer with undo
 * bits. clearTextureWithMask erases the layer where a mask has alpha, or, when reversed, where it
 * does not. drawImage draws an image rotated about its rectangle's centre, with a uniform
 * per-vertex alpha, after registering undo for the touched area. Each image's temporary texture is
 * freed after its draw.
 */
#include "base/ImageAdditions.h"
#include "engine/GLQuad.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "engine/WDTexture.h"

namespace {

// Orthographic projection from whole canvas pixels, 0..pixelWidth by 0..pixelHeight, to clip
// space.
GLMatrix wholePixelProjection(const WDPainting& painting) {
    return orthoMatrix(0, float(painting.pixelWidth()), 0, float(painting.pixelHeight()), -1, 1);
}

} // namespace

void WDLayer::renderImage(const gfx::ImagePtr& image, const gfx::AffineTransform& transform) {
    const auto owner = painting();
    if (!owner || !image) return;
    owner->makeContextCurrent();
    // Whether the image has alpha decides which blit shader samples it.
    const bool alpha = hasAlpha(*image);
    auto texture = WDTexture::textureWithImage(image);
    if (!texture) return;
    auto shader = owner->getShader(alpha ? "unPremultipliedBlit" : "nonPremultipliedBlit");
    if (!shader) return;
    const GLuint name = texture->textureName();
    const gfx::Rect imageRect{0, 0, double(texture->getWidth()), double(texture->getHeight())};
    // The transform places the image's pixel-sized quad in canvas pixels under the whole-pixel
    // projection.
    owner->modifyActivePaintTextureWithBlock(
        [&] {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", wholePixelProjection(*owner));
            wdgl::setInt(*shader, "texture", 0);
            wdgl::setFloat(*shader, "opacity", 1);
            wdgl::bindTexture(0, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            drawTransformedQuad(transform, imageRect);
        },
        true);
    // The image texture is used for this one draw only, so its GL resources are freed straight
    // away.
    texture->freeGLResources();
    const gfx::Rect bounds =
        owner->applyAreaForTexture(owner->activePaintTexture(), owner->bounds());
    // Merges the active paint texture into this layer, over the area that applyAreaForTexture
    // answers, with undo bits.
    mergeTexture(owner->activePaintTexture(), gfx::AffineTransform::identity(), 0, bounds, true);
}

void WDLayer::clearTextureWithMask(GLuint mask, const gfx::AffineTransform& maskTransform,
                                   const gfx::Rect& maskBounds, bool reverse, bool undo) {
    const auto owner = painting();
    if (!owner) return;
    const gfx::Rect canvas = owner->bounds();
    // A null or zero mask bounds means the mask covers the whole canvas.
    const gfx::Rect maskRect = maskBounds.isNull() || maskBounds.isZero() ? canvas : maskBounds;
    // The mask's footprint on the canvas, rounded outward and clipped. When it misses the canvas,
    // nothing is erased.
    const gfx::Rect moved = maskTransform.apply(maskRect).integral().intersection(canvas);
    if (moved.isNull() || moved.isEmpty()) return;
    // Reversed clearing erases outside the mask too, so both the edit area and the drawn quad
    // cover the whole canvas.
    const gfx::Rect edit = reverse ? canvas : moved.integral();
    const gfx::Rect quad = reverse ? canvas : maskRect;
    const auto inverse = maskTransform.inverted();
    // A transform that cannot be inverted, such as a scale of 0, gives no inverse, and nothing is
    // drawn.
    if (!inverse) return;
    auto shader = owner->getShader("blit");
    if (!shader) return;
    // Texture coordinates: the quad's corners taken back through the
    // transform, over the canvas size.
    QuadVertices vertices = transformedQuadVertices(gfx::AffineTransform::identity(), quad);
    // Each corner holds four floats: x, y, u, v. For example, under the identity transform a
    // corner at x 50 on a canvas 100 wide gets u 0.5.
    for (int corner = 0; corner < 4; ++corner) {
        const gfx::Point p =
            inverse->apply(gfx::Point{vertices[corner * 4], vertices[corner * 4 + 1]});
        vertices[corner * 4 + 2] = float(p.x / canvas.size.width);
        vertices[corner * 4 + 3] = float(p.y / canvas.size.height);
    }
    modifyWithBlockNewTextureUndoBitsBounds(
        [&, shader](GLuint) {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", owner->projection());
            wdgl::setInt(*shader, "texture", 0);
            wdgl::setFloat(*shader, "opacity", 1);
            wdgl::bindTexture(0, mask);
            // Destination × (1 − mask alpha) erases where the mask is opaque, so alpha 0.25 keeps
            // 75%. Reversed, destination × mask alpha keeps only the masked part. The next line
            // restores the usual premultiplied blend.
            glBlendFunc(GL_ZERO, reverse ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA);
            drawQuadVertices(vertices);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        },
        false, undo, edit);
}

void WDLayer::drawImage(const gfx::ImagePtr& image, const gfx::Rect& rect, double angle,
                        float alpha, bool undoable) {
    const auto owner = painting();
    if (!owner || !image) return;
    owner->makeContextCurrent();
    auto texture = WDTexture::textureWithImage(image);
    auto shader = owner->getShader("drawImage");
    if (!texture || !shader) return;
    const gfx::Point centre = rect.center();
    // A rotation about the rectangle's centre: move the centre to the origin, rotate, then move it
    // back.
    const auto turn = gfx::AffineTransform::translation(centre.x, centre.y)
                          .rotated(angle)
                          .translated(-centre.x, -centre.y);
    // The rotated rectangle's bounds, rounded outward and clipped to the canvas. An image wholly
    // off the canvas draws nothing.
    const gfx::Rect edit = turn.apply(rect).integral().intersection(owner->bounds()).integral();
    if (edit.isNull() || edit.isEmpty()) return;
    // Undo is taken here for the edit area; the block below passes false in the position where
    // clearTextureWithMask passes its undo flag.
    if (undoable) registerUndoInRect(edit);
    const gfx::Point corners[4] = {{rect.minX(), rect.minY()},
                                   {rect.maxX(), rect.minY()},
                                   {rect.minX(), rect.maxY()},
                                   {rect.maxX(), rect.maxY()}};
    // The corners are in triangle-strip order: (minX, minY), (maxX, minY), (minX, maxY), (maxX,
    // maxY), with matching texture coordinates.
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Four vertices of five floats each: x, y, u, v and alpha.
    GLfloat vertices[20];
    for (int i = 0; i < 4; ++i) {
        const gfx::Point p = turn.apply(corners[i]);
        vertices[i * 5] = float(p.x);
        vertices[i * 5 + 1] = float(p.y);
        vertices[i * 5 + 2] = uv[i][0];
        vertices[i * 5 + 3] = uv[i][1];
        vertices[i * 5 + 4] = alpha;
    }
    const GLuint name = texture->textureName();
    modifyWithBlockNewTextureUndoBitsBounds(
        [&, shader](GLuint) {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", owner->projection());
            wdgl::setInt(*shader, "texture", 0);
            wdgl::bindTexture(0, name);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // With no vertex array and no buffer bound, the attribute pointers below read straight
            // from the local vertices array. Attribute 0 is the position, 1 the texture coordinate
            // and 2 the alpha, and all three are disabled again after the draw.
            glBindVertexArray(0);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            const GLsizei stride = 5 * sizeof(GLfloat);
            for (GLuint a = 0; a < 3; ++a)
                glEnableVertexAttribArray(a);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, vertices);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, vertices + 2);
            glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, vertices + 4);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            for (GLuint a = 0; a < 3; ++a)
                glDisableVertexAttribArray(a);
        },
        false, false, edit);
    texture->freeGLResources();
}
