#pragma once

// A brush with the GL texture and framebuffer a stroke is drawn into.

#include <cstdint>
#include <memory>

class WDBrush;

struct WDStroke {
    std::shared_ptr<WDBrush> brush;
    uint32_t destTexture = 0;
    uint32_t destFramebuffer = 0;
};
