#pragma once

// An opaque GL view for the hosts' frame tests, whose pixels are painted a
// box at a time as a canvas paints a stroke.

#include "platform/ui/GLView.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

namespace host::testing {

class PaintedGLView : public ui::GLView {
public:
    explicit PaintedGLView(const gfx::Rect& frame) : ui::GLView(frame) { setContentOpaque(true); }
    // Paints a box of the framebuffer (row 0 at the bottom) and says so.
    void paint(const ui::PixelBox& box, float green) {
        ASSERT_TRUE(bindFramebuffer());
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        glClearColor(0.2f, green, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        framebufferContentsChanged(box);
    }

protected:
    void renderGL() override {
        glClearColor(0.9f, 0.9f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

} // namespace host::testing
