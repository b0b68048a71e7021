#pragma once

// A framebuffer over a texture of the canvas size, as the effect graph
// renders into and reads from; owning (a copy of a layer's pixels, the
// input of a running filter) or wrapping a texture it does not own. A
// narrow stand-in for the effect graph's framebuffer type, which takes its
// place when the effect graph lands.

#include "platform/gfx/Geometry.h"

#include <GLES3/gl3.h>

#include <memory>

class WDLayerFilterFramebuffer {
public:
    // Wraps without owning.
    static std::shared_ptr<WDLayerFilterFramebuffer> framebuffer(GLuint framebuffer, GLuint texture,
                                                                 const gfx::Size& size);
    // A new owned texture holding a copy of the source's pixels.
    static std::shared_ptr<WDLayerFilterFramebuffer>
    copyFramebuffer(const WDLayerFilterFramebuffer& source);
    ~WDLayerFilterFramebuffer();
    WDLayerFilterFramebuffer(const WDLayerFilterFramebuffer&) = delete;
    WDLayerFilterFramebuffer& operator=(const WDLayerFilterFramebuffer&) = delete;

    [[nodiscard]] GLuint framebufferName() const { return framebuffer_; }
    [[nodiscard]] GLuint texture() const { return texture_; }
    [[nodiscard]] const gfx::Size& size() const { return size_; }
    [[nodiscard]] bool ownsTexture() const { return owned_; }

private:
    WDLayerFilterFramebuffer() = default;
    GLuint framebuffer_ = 0;
    GLuint texture_ = 0;
    gfx::Size size_;
    bool owned_ = false;
};
