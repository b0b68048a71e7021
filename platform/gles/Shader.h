#pragma once

#include "platform/gles/UniqueName.h"
#include "platform/sys/Error.h"

#include <GLES3/gl3.h>

#include <string_view>

namespace gles {

// An owned, compiled GL shader object.
class Shader {
public:
    Shader() = default;

    // Compiles one GLSL ES source text (GL_VERTEX_SHADER or
    // GL_FRAGMENT_SHADER). A failure is logged with the label and the
    // driver's info log, and answered as an error holding that log; nothing
    // is left behind.
    static sys::Expected<Shader> compile(GLenum type, std::string_view source,
                                         std::string_view label);

    [[nodiscard]] GLuint name() const { return name_.get(); }
    [[nodiscard]] bool isValid() const { return static_cast<bool>(name_); }

private:
    explicit Shader(ShaderName name) : name_(std::move(name)) {}

    ShaderName name_;
};

} // namespace gles
