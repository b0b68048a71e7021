#pragma once

// Lays the layers of a flattening into a target whose pixels may not be
// opaque (a flattening without a background, or over a colour that is not
// opaque).
//
// The display blend functions of multiply, screen and exclude take the
// pixels below as opaque, which they always are on the canvas (it shows the
// painting over white). Over clear pixels multiply keeps nothing of its
// paint, and screen and exclude give colours that, laid over white, are not
// what the painting shows. Such a layer is therefore laid as on the canvas
// and then, wherever the pixels below it were not opaque, laid once more
// from a copy of them: the pixel becomes the premultiplied colour that, laid
// over white, gives the layer's blend over those pixels laid over white, and
// its alpha the union of both. Where the pixels below were opaque the canvas
// blend stands untouched, so those pixels are exactly what they always were;
// normal layers are only ever laid as on the canvas.

#include "engine/GLMatrix.h"

#include <GLES3/gl3.h>

#include <cstdint>

class WDLayer;

class FlattenBlender {
public:
    // The bound target's size in pixels. Nothing is made until a layer
    // needs it.
    FlattenBlender(int width, int height);
    ~FlattenBlender();
    FlattenBlender(const FlattenBlender&) = delete;
    FlattenBlender& operator=(const FlattenBlender&) = delete;

    // Lays the layer (its basic blit) into the bound target.
    void blit(WDLayer& layer, const GLMatrix& matrix);

    // Whether a layer of the blend mode needs the pixels below it.
    [[nodiscard]] static bool needsBackdrop(int32_t blendMode);

private:
    // Copies the bound target's pixels; false when no copy can be made.
    bool copyBackdrop();

    int width_ = 0, height_ = 0;
    GLuint backdrop_ = 0;
};
