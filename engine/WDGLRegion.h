#pragma once

// The canvas view's on-screen render target: the framebuffer of its GL view
// (a colour texture of the view's pixel size with an 8-bit stencil, kept
// between frames), resized with the view and presented at the end of each
// redraw. The view owns the GL objects and the region; the region names
// the objects and holds the view weakly, so the two never keep each other.

#include "platform/sys/Object.h"
#include "platform/ui/DrawList.h"

#include <GLES3/gl3.h>

#include <memory>
#include <optional>

namespace gles {
class Context;
}
namespace ui {
class GLView;
}

class WDGLRegionDelegate {
public:
    virtual ~WDGLRegionDelegate() = default;
};

class WDGLRegion : public sys::Object {
public:
    static std::shared_ptr<WDGLRegion>
    regionWithContext(const std::shared_ptr<gles::Context>& context,
                      const std::shared_ptr<ui::GLView>& layer);
    WDGLRegion(const std::shared_ptr<gles::Context>& context, std::shared_ptr<ui::GLView> layer);
    ~WDGLRegion() override;

    [[nodiscard]] std::string className() const override { return "WDGLRegion"; }

    // Makes the storage for the view's current pixel size and reads the
    // size back; answers whether the framebuffer is complete.
    bool resize();
    // Binds the framebuffer and hands the frame to the compositor: all of
    // it changed, or only the pixels given (row 0 at the bottom).
    void present(const std::optional<ui::PixelBox>& changed = std::nullopt);
    // Forgets the names (the view keeps its objects); harmless twice.
    void freeGLResources();

    [[nodiscard]] GLuint renderbuffer() const { return renderbuffer_; }
    [[nodiscard]] GLuint framebuffer() const { return framebuffer_; }
    [[nodiscard]] GLuint stencilBuffer() const { return stencilBuffer_; }
    [[nodiscard]] int32_t width() const { return width_; }
    [[nodiscard]] int32_t height() const { return height_; }
    // The stencil storage's size as GL reports it.
    [[nodiscard]] std::pair<int32_t, int32_t> stencilSize() const;
    // Nothing once the view is gone.
    [[nodiscard]] std::shared_ptr<ui::GLView> layer() const { return layer_.lock(); }
    [[nodiscard]] std::shared_ptr<WDGLRegionDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<WDGLRegionDelegate>& delegate) { delegate_ = delegate; }
    [[nodiscard]] std::shared_ptr<gles::Context> context() const { return context_.lock(); }

private:
    GLuint renderbuffer_ = 0;
    GLuint framebuffer_ = 0;
    GLuint stencilBuffer_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::weak_ptr<ui::GLView> layer_;
    std::weak_ptr<WDGLRegionDelegate> delegate_;
    std::weak_ptr<gles::Context> context_;
};
