#pragma once

// The renderer's own floor for a screen benchmark: a plain textured quad
// laid over the same pixels a measured frame drew, blended as a view's
// picture is, into a target of the frame's size, each draw timed to
// glFinish. A frame can hardly cost less than its pixels cost the renderer
// once; a ratio against this floor says how many times over the frame pays
// for them.

#include "platform/gles/Program.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Screen.h"

#include <GLES3/gl3.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace bench {

class QuadFloor {
public:
    // Needs the shared context current. The source picture is opaque-ish
    // and varied, so no renderer short cut for uniform texels applies.
    QuadFloor(int width, int height) : width_(width), height_(height) {
        auto linked = gles::Program::link(kVertex, kFragment, {"position"}, "quad floor");
        if (!linked) std::abort();
        program_ = std::move(linked.value());
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 2654435761u) >> 24) | ((i & 3) == 3 ? 0xC0 : 0);
        glGenTextures(2, textures_);
        for (int t = 0; t < 2; ++t) {
            glBindTexture(GL_TEXTURE_2D, textures_[t]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t == 0 ? pixels.data() : nullptr);
        }
        glGenFramebuffers(1, &framebuffer_);
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &buffer_);
        glFinish();
    }
    ~QuadFloor() {
        glDeleteBuffers(1, &buffer_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(2, textures_);
    }
    // A target the size of the main screen's frame in pixels, as the
    // headless host composites it.
    static int screenPixels(bool across) {
        const ui::Screen& screen = ui::Screen::main();
        const double side = across ? screen.bounds().width() : screen.bounds().height();
        return int(std::lround(std::ceil(side * screen.scale())));
    }
    QuadFloor() : QuadFloor(screenPixels(true), screenPixels(false)) {}
    QuadFloor(const QuadFloor&) = delete;
    QuadFloor& operator=(const QuadFloor&) = delete;

    // One quad over `box` (pixels, row 0 at the top, clipped to the
    // target), timed from the first call to glFinish (milliseconds); 0 for
    // an empty box. The caller's GL state is put back.
    double timeMs(ui::PixelBox box) {
        box = box.intersection({0, 0, width_, height_});
        if (box.isEmpty()) return 0;
        const Saved saved;
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures_[1],
                               0);
        glViewport(0, 0, width_, height_);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        program_.use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures_[0]);
        if (const auto unit = program_.uniformLocation("picture")) glUniform1i(*unit, 0);
        // Corners in clip space; the texture coordinates follow from them.
        const auto x = [&](int px) { return 2.0f * float(px) / float(width_) - 1; };
        const auto y = [&](int py) { return 1 - 2.0f * float(py) / float(height_); };
        const float corners[8] = {x(box.x0), y(box.y1), x(box.x1), y(box.y1),
                                  x(box.x0), y(box.y0), x(box.x1), y(box.y0)};
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }

private:
    // The bindings and switches a quad changes, put back at scope end.
    struct Saved {
        GLint framebuffer = 0, program = 0, texture = 0, activeTexture = 0, vertexArray = 0,
              arrayBuffer = 0, viewport[4] = {}, blendSrc = 0, blendDst = 0, blendSrcAlpha = 0,
              blendDstAlpha = 0;
        GLboolean blend = GL_FALSE, scissor = GL_FALSE, stencil = GL_FALSE;
        Saved() {
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
            glGetIntegerv(GL_CURRENT_PROGRAM, &program);
            glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
            glActiveTexture(GL_TEXTURE0);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
            glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
            glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
            glGetIntegerv(GL_VIEWPORT, viewport);
            glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrc);
            glGetIntegerv(GL_BLEND_DST_RGB, &blendDst);
            glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
            glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
            blend = glIsEnabled(GL_BLEND);
            scissor = glIsEnabled(GL_SCISSOR_TEST);
            stencil = glIsEnabled(GL_STENCIL_TEST);
        }
        ~Saved() {
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
            glUseProgram(GLuint(program));
            glBindTexture(GL_TEXTURE_2D, GLuint(texture));
            glActiveTexture(GLenum(activeTexture));
            glBindVertexArray(GLuint(vertexArray));
            glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            glBlendFuncSeparate(GLenum(blendSrc), GLenum(blendDst), GLenum(blendSrcAlpha),
                                GLenum(blendDstAlpha));
            (blend ? glEnable : glDisable)(GL_BLEND);
            (scissor ? glEnable : glDisable)(GL_SCISSOR_TEST);
            (stencil ? glEnable : glDisable)(GL_STENCIL_TEST);
        }
    };

    static constexpr const char* kVertex = "#version 100\n"
                                           "attribute vec2 position;\n"
                                           "varying vec2 uv;\n"
                                           "void main() {\n"
                                           "    uv = position * 0.5 + 0.5;\n"
                                           "    gl_Position = vec4(position, 0.0, 1.0);\n"
                                           "}\n";
    static constexpr const char* kFragment =
        "#version 100\n"
        "precision mediump float;\n"
        "uniform sampler2D picture;\n"
        "varying vec2 uv;\n"
        "void main() { gl_FragColor = texture2D(picture, uv); }\n";

    int width_, height_;
    gles::Program program_;
    GLuint textures_[2] = {};
    GLuint framebuffer_ = 0, vertexArray_ = 0, buffer_ = 0;
};

} // namespace bench
