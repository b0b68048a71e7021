#pragma once

#include "platform/ui/View.h"

#include <GLES3/gl3.h>

#include <memory>

namespace ui {

// A view whose content is rendered with GL into a framebuffer texture of its
// own (with a stencil buffer), sized to its bounds times its content scale at
// every layout. renderGL() runs with that framebuffer bound and its viewport
// set whenever the view was marked with setNeedsDisplay; the compositor then
// shows the texture like any other content. Row 0 of the framebuffer is the
// bottom of the view, as GL draws.
class GLView : public View {
public:
    explicit GLView(const gfx::Rect& frame = {});
    ~GLView() override;

    [[nodiscard]] GLuint framebuffer() const;
    [[nodiscard]] GLuint texture() const;
    [[nodiscard]] int pixelWidth() const { return pixelWidth_; }
    [[nodiscard]] int pixelHeight() const { return pixelHeight_; }

    void layoutSubviews() override;
    // Binds the framebuffer (made or resized as needed) and sets the
    // viewport. Answers false when the view has no pixels or GL failed.
    bool bindFramebuffer();
    // Renders when marked; the compositor calls it with the GL context
    // current. Answers whether there is a texture to show.
    bool renderIfNeeded();
    // For content drawn into the framebuffer outside renderGL (a region that
    // presents its own frames): asks the host for a new composited frame.
    void framebufferContentsChanged() { noteVisualChange(); }

    // A view whose drawing leaves every pixel of its framebuffer opaque says
    // so, and the compositor then leaves out whatever lies under it. A
    // promise about what is drawn: a view that breaks it shows black where
    // the views under it would have shown through.
    void setContentOpaque(bool opaque) { contentOpaque_ = opaque; }
    [[nodiscard]] bool isContentOpaque() const { return contentOpaque_; }

protected:
    // Draws the view's content with GL into the bound framebuffer.
    virtual void renderGL() {}

private:
    void resizeFramebuffer();

    struct Targets;
    std::unique_ptr<Targets> targets_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool contentOpaque_ = false;
};

} // namespace ui
