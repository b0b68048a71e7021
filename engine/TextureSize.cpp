/*
 * Bounds texture sizes by the smaller of GL's reported maximum and kMaxTextureSide, and refuses
 * with a log line any requested side that is negative, not finite or too large.
 */
#include "engine/TextureSize.h"

#include "platform/sys/Log.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

uint32_t maxTextureSide() {
    GLint glMaximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMaximum);
    // Zero or a negative reported value falls back to the fixed cap.
    if (glMaximum <= 0) return kMaxTextureSide;
    return std::min(kMaxTextureSide, static_cast<uint32_t>(glMaximum));
}

std::optional<TexturePixelSize> checkedTextureSize(double width, double height) {
    const uint32_t limit = maxTextureSide();
    const auto fits = [limit](double side) {
        // The side is truncated before the comparison: with limit 4096, 4096.9 passes and becomes
        // 4096, while -0.5 fails the sign test.
        return std::isfinite(side) && side >= 0 && std::trunc(side) <= limit;
    };
    if (!fits(width) || !fits(height)) {
        sys::logf("error: texture size %g x %g refused (at most %u on a side)", width, height,
                  limit);
        return std::nullopt;
    }
    return TexturePixelSize{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}
