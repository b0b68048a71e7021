/*
 * Lays layers into a target that may not be opaque, using a lazily made backdrop texture the size
 * of the target. For a multiply, screen or exclude layer, blit first copies the target's current
 * pixels into the backdrop. It then does the layer's normal blit and draws the layer again with
 * the flatten program. That program reads the layer from unit 0 and the backdrop from unit 1.
 * Normal layers, and layers whose painting lacks the program, get only the normal blit.
 */
#include "engine/FlattenBlender.h"

#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "engine/shaders/AddedPrograms.h"

namespace {

// The blend as the program reads its "blendMode".
int modeNumber(int32_t blendMode) {
    // These numbers must match the program's blendMode values; 0 means the layer needs no
    // backdrop.
    switch (blendMode) {
    case kWDBlendModeMultiply:
        return 1;
    case kWDBlendModeScreen:
        return 2;
    case kWDBlendModeExclude:
        return 3;
    default:
        return 0;
    }
}

} // namespace

FlattenBlender::FlattenBlender(int width, int height) : width_(width), height_(height) {}

// Calls GL, so the context that made the texture must be current.
FlattenBlender::~FlattenBlender() {
    if (backdrop_ != 0) glDeleteTextures(1, &backdrop_);
}

bool FlattenBlender::needsBackdrop(int32_t blendMode) { return modeNumber(blendMode) != 0; }

bool FlattenBlender::copyBackdrop() {
    // The texture is made on first need and reused; its size is fixed at construction.
    if (backdrop_ == 0) {
        GLint largest = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        // A non-positive size or one over the GL maximum makes no texture, and the next call tries
        // again.
        if (width_ <= 0 || height_ <= 0 || width_ > largest || height_ > largest) return false;
        glGenTextures(1, &backdrop_);
        wdgl::bindTexture(0, backdrop_);
        // Nearest filtering and edge clamping make each pixel read exactly its own copied value.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Null data allocates storage only; the copy below fills it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    wdgl::bindTexture(0, backdrop_);
    // Copies the whole width × height from the bound read framebuffer's origin.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width_, height_);
    wdgl::bindTexture(0, 0);
    return true;
}

void FlattenBlender::blit(WDLayer& layer, const GLMatrix& matrix) {
    const auto owner = layer.painting();
    // Built with the table's programs: one that did not build was logged
    // then, and the layer is laid as on the canvas.
    const auto shader = owner && needsBackdrop(layer.blendMode())
                            ? owner->getShader(kFlattenOverClearProgram)
                            : nullptr;
    if (!shader) {
        layer.basicBlit(matrix);
        return;
    }
    // The pixels below, before the layer changes them.
    const bool copied = copyBackdrop();
    // The normal blit always runs, so a failed copy still leaves the layer laid as on the canvas.
    layer.basicBlit(matrix);
    if (!copied) return;
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", matrix);
    wdgl::setInt(*shader, "texture", 0);
    wdgl::setInt(*shader, "backdrop", 1);
    wdgl::setFloat(*shader, "opacity", layer.opacity());
    wdgl::setVec2(*shader, "backdropSize", GLfloat(width_), GLfloat(height_));
    wdgl::setInt(*shader, "blendMode", modeNumber(layer.blendMode()));
    wdgl::bindTexture(0, layer.textureName());
    wdgl::bindTexture(1, backdrop_);
    glEnable(GL_BLEND);
    // ONE, ZERO makes the program's output replace the pixel, so the program must produce the
    // final colour from layer and backdrop.
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindVertexArray(owner->quadVAO());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    // Unit 1 is unbound so the backdrop is not left attached for later draws.
    wdgl::bindTexture(1, 0);
}
