#pragma once

// Puts back the framebuffer that was bound when it was made: whoever draws
// next on the shared context (the window's frame) must not land in the
// canvas's storage, which its region binds when it is resized or drawn.

#include <GLES3/gl3.h>

class FramebufferBindingGuard {
public:
    FramebufferBindingGuard() { glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound_); }
    ~FramebufferBindingGuard() { glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound_)); }
    FramebufferBindingGuard(const FramebufferBindingGuard&) = delete;
    FramebufferBindingGuard& operator=(const FramebufferBindingGuard&) = delete;

private:
    GLint bound_ = 0;
};
