#pragma once

// A self-contained drawer of an area's moving outline from an earlier design
// of selection areas: diagonal black and white stripes, 15 texels apart,
// drifting with time, on the opaque pixels that border transparent ones.
// Nothing in the program makes one; it draws into whatever framebuffer is
// bound.

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>

class WDShader;
namespace sys {
class DisplayLink;
}

class WDLayerArea {
public:
    WDLayerArea();
    ~WDLayerArea();

    [[nodiscard]] const std::shared_ptr<WDShader>& shader() const { return shader_; }
    // One full-viewport quad of the outline at time t (seconds).
    void updateAreaWithTime(float t);
    // Four frames a second on the main run loop.
    void startTimer();
    void invalidateTimer();
    [[nodiscard]] bool hasTimer() const { return displayTimer_ != nullptr; }
    [[nodiscard]] const gfx::Rect& rect() const { return rect_; }
    void setRect(const gfx::Rect& rect) { rect_ = rect; }
    // The texture whose alpha is outlined (none by default).
    void setTexture(uint32_t texture) { texture_ = texture; }

    static const char* const kVertexSource;
    static const char* const kFragmentSource;

private:
    std::shared_ptr<WDShader> shader_;
    uint32_t texture_ = 0;
    int32_t position_ = -1, inputTextureCoordinate_ = -1, inputImageTexture_ = -1, stepSize_ = -1,
            time_ = -1;
    std::shared_ptr<sys::DisplayLink> displayTimer_;
    gfx::Rect rect_;
};
