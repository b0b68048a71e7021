#pragma once

// Texture sizes that come from outside (images, sizes asked for by
// callers) are checked before any memory is taken: each side at most the
// GL maximum texture size and at most 4096, the largest canvas side.

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <optional>

inline constexpr uint32_t kMaxTextureSide = 4096;

struct TexturePixelSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size truncated to whole pixels, or nothing (with a log line naming
// the request) when a side is negative, not a number or too large. Reads
// GL's limit from the current context.
[[nodiscard]] std::optional<TexturePixelSize> checkedTextureSize(double width, double height);
[[nodiscard]] inline std::optional<TexturePixelSize> checkedTextureSize(const gfx::Size& size) {
    return checkedTextureSize(size.width, size.height);
}

// The largest side allowed: GL's maximum when a context is current, capped
// at kMaxTextureSide.
[[nodiscard]] uint32_t maxTextureSide();
