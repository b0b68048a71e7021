#pragma once

#include "platform/gles/UniqueName.h"
#include "platform/sys/Error.h"

#include <GLES3/gl3.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gles {

// An owned, linked GL program made of one vertex and one fragment shader,
// for GLSL ES 1.00 sources ("#version 100") as well as later versions.
class Program {
public:
    Program() = default;

    // Compiles both sources, binds attribute i of the list to location i
    // before linking, and links. Any failure is logged with the label and
    // the driver's info log, answered as an error, and leaves no GL object
    // behind; it never aborts.
    static sys::Expected<Program> link(std::string_view vertexSource,
                                       std::string_view fragmentSource,
                                       const std::vector<std::string>& attributes,
                                       std::string_view label);

    void use() const { glUseProgram(name()); }

    // Locations of active uniforms and attributes; nothing for a name the
    // linked program does not use.
    [[nodiscard]] std::optional<GLint> uniformLocation(const std::string& uniform) const;
    [[nodiscard]] std::optional<GLint> attributeLocation(const std::string& attribute) const;

    [[nodiscard]] GLuint name() const { return name_.get(); }
    [[nodiscard]] bool isValid() const { return static_cast<bool>(name_); }

    // Gives up ownership of the GL name, for a caller that manages it.
    GLuint release() { return name_.release(); }

private:
    explicit Program(ProgramName name) : name_(std::move(name)) {}

    ProgramName name_;
};

} // namespace gles
