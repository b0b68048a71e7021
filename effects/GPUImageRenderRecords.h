#pragma once

// The small records a graph node keeps: its waiting inputs, its connections
// to the next nodes, its per-stream settings and what the caller wants back.

#include "effects/GPUImageRenderFramebuffer.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class GPUImageRenderFilter;

// One input framebuffer at (stream, sampler position); at most one per pair.
struct GPUImageRenderInput {
    GPUImageRenderFramebufferPtr framebuffer;
    int64_t stream = 0;
    int64_t samplerIndex = 0;
};

// This node's stream feeds the next node's stream at a sampler position;
// at most one connection per (stream, toStream) pair.
struct GPUImageRenderConnection {
    int64_t stream = 0;
    int64_t toStream = 0;
    int64_t toSamplerIndex = 0;
    std::shared_ptr<GPUImageRenderFilter> filter;
};

// Type 0 (the only type): the output scale of a stream.
struct GPUImageRenderSetting {
    float scale = 1.0f;
    int64_t stream = 0;
    int64_t type = 0;
};

// What the caller asked for on a stream (bits: 1 pixels, 2 image, 4
// framebuffer) and, after a run, what it gets. The get operations hand the
// result over: the record forgets it.
class GPUImageRenderOutput {
public:
    static constexpr int32_t kPixels = 1;
    static constexpr int32_t kImage = 2;
    static constexpr int32_t kFramebuffer = 4;

    [[nodiscard]] int32_t bits() const { return bits_; }
    void setBits(int32_t bits) { bits_ = bits; }
    [[nodiscard]] int64_t stream() const { return stream_; }
    void setStream(int64_t stream) { stream_ = stream; }
    [[nodiscard]] gfx::Size size() const { return size_; }
    void setSize(gfx::Size size) { size_ = size; }

    // RGBA bytes, first row = texture row 0; empty when none were read.
    [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
    void setPixels(std::vector<uint8_t> pixels) { pixels_ = std::move(pixels); }
    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image) { image_ = std::move(image); }
    [[nodiscard]] const GPUImageRenderFramebufferPtr& framebuffer() const { return framebuffer_; }
    void setFramebuffer(GPUImageRenderFramebufferPtr framebuffer) {
        framebuffer_ = std::move(framebuffer);
    }

    std::vector<uint8_t> getPixels() { return std::exchange(pixels_, {}); }
    gfx::ImagePtr getImage() { return std::exchange(image_, nullptr); }
    GPUImageRenderFramebufferPtr getFramebuffer() { return std::exchange(framebuffer_, nullptr); }

private:
    int32_t bits_ = 0;
    int64_t stream_ = 0;
    std::vector<uint8_t> pixels_;
    gfx::ImagePtr image_;
    GPUImageRenderFramebufferPtr framebuffer_;
    gfx::Size size_{0, 0};
};

using GPUImageRenderOutputPtr = std::shared_ptr<GPUImageRenderOutput>;
