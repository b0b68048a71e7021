#include "platform/gles/GLError.h"

#include "platform/sys/Log.h"

#include <cstdio>

namespace gles {

namespace {
// GL keeps at most one flag per error kind; a few more reads than there are
// kinds covers any implementation without looping forever on a broken one.
constexpr int maxErrorReads = 16;
} // namespace

std::string errorName(GLenum error) {
    switch (error) {
    case GL_NO_ERROR:
        return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        break;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", error);
    return text;
}

bool checkError(std::string_view label) {
    bool clean = true;
    for (int i = 0; i < maxErrorReads; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        clean = false;
        sys::logf("GL error %s at %.*s", errorName(error).c_str(), static_cast<int>(label.size()),
                  label.data());
    }
    return clean;
}

} // namespace gles
