#pragma once

#include <GLES3/gl3.h>

#include <utility>

namespace gles {

// Sole ownership of one GL object name (texture, framebuffer, shader,
// program...), deleted with Delete when the owner goes. Movable, not
// copyable. The context the name belongs to must be current when the owner
// is destroyed or reset; a name of 0 owns nothing.
template <void (*Delete)(GLuint)> class UniqueName {
public:
    UniqueName() = default;
    explicit UniqueName(GLuint name) : name_(name) {}
    ~UniqueName() { reset(); }

    UniqueName(UniqueName&& other) noexcept : name_(other.release()) {}
    UniqueName& operator=(UniqueName&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueName(const UniqueName&) = delete;
    UniqueName& operator=(const UniqueName&) = delete;

    [[nodiscard]] GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    // Gives up ownership without deleting.
    GLuint release() { return std::exchange(name_, 0); }

    void reset(GLuint name = 0) {
        const GLuint old = std::exchange(name_, name);
        if (old != 0) Delete(old);
    }

private:
    GLuint name_ = 0;
};

inline void deleteTexture(GLuint name) { glDeleteTextures(1, &name); }
inline void deleteFramebuffer(GLuint name) { glDeleteFramebuffers(1, &name); }
inline void deleteBuffer(GLuint name) { glDeleteBuffers(1, &name); }
inline void deleteShader(GLuint name) { glDeleteShader(name); }
inline void deleteProgram(GLuint name) { glDeleteProgram(name); }

using TextureName = UniqueName<deleteTexture>;
using FramebufferName = UniqueName<deleteFramebuffer>;
using BufferName = UniqueName<deleteBuffer>;
using ShaderName = UniqueName<deleteShader>;
using ProgramName = UniqueName<deleteProgram>;

} // namespace gles
