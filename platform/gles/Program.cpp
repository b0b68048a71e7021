/*
 * Builds linked GL programs from two shader sources. link compiles each shader, creates an owned
 * program, binds each attribute to its list index, links, and detaches the shaders. Because the
 * shaders and the program are held by owning objects, every early return frees what was made. The
 * two location lookups answer nothing for names the linked program does not use.
 */
#include "platform/gles/Program.h"

#include "platform/gles/GLError.h"
#include "platform/gles/Shader.h"
#include "platform/sys/Log.h"

namespace gles {

namespace {

constexpr const char* errorDomain = "gles::Program";

enum ProgramError { notLinked = 1, noProgram };

// The reported length includes the terminating null. Resizing to the written count drops it, so a
// length of 42 usually leaves 41 characters.
std::string infoLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return {};
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetProgramInfoLog(program, length, &written, log.data());
    log.resize(static_cast<size_t>(written > 0 ? written : 0));
    return log;
}

} // namespace

sys::Expected<Program> Program::link(std::string_view vertexSource, std::string_view fragmentSource,
                                     const std::vector<std::string>& attributes,
                                     std::string_view label) {
    // Drains errors left by earlier calls, so the final check blames only this link.
    checkError(std::string(label) + ": before linking");
    auto vertex = Shader::compile(GL_VERTEX_SHADER, vertexSource, label);
    if (!vertex) return vertex.error();
    auto fragment = Shader::compile(GL_FRAGMENT_SHADER, fragmentSource, label);
    // Returning here releases the already compiled vertex shader with its object.
    if (!fragment) return fragment.error();

    const std::string what(label);
    // glCreateProgram answers 0 on failure, which tests false.
    ProgramName program(glCreateProgram());
    if (!program) {
        checkError(what + ": create program");
        sys::logf("gles: %s: cannot create the program object", what.c_str());
        return sys::Error::make(errorDomain, noProgram, what + ": no program object");
    }
    glAttachShader(program.get(), vertex->name());
    glAttachShader(program.get(), fragment->name());
    for (size_t i = 0; i < attributes.size(); ++i) {
        // Bindings take effect only at the next link, so they must come before glLinkProgram. For
        // example, {"position", "uv"} gets locations 0 and 1.
        glBindAttribLocation(program.get(), static_cast<GLuint>(i), attributes[i].c_str());
    }
    glLinkProgram(program.get());
    GLint linked = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        const std::string log = infoLog(program.get());
        sys::logf("gles: %s: program does not link:\n%s", what.c_str(), log.c_str());
        return sys::Error::make(errorDomain, notLinked, what + ": program does not link: " + log);
    }
    // The linked program keeps what it needs; the shader objects go with
    // their owners once detached.
    glDetachShader(program.get(), vertex->name());
    glDetachShader(program.get(), fragment->name());
    // A GL error raised by any step counts as failure, even after a good link status, and the
    // program object is freed.
    if (!checkError(what + ": link program")) {
        return sys::Error::make(errorDomain, notLinked, what + ": GL error while linking");
    }
    return Program(std::move(program));
}

std::optional<GLint> Program::uniformLocation(const std::string& uniform) const {
    const GLint location = glGetUniformLocation(name(), uniform.c_str());
    // GL answers −1 for a name that is unknown or not active in the linked program.
    if (location < 0) return {};
    return location;
}

std::optional<GLint> Program::attributeLocation(const std::string& attribute) const {
    const GLint location = glGetAttribLocation(name(), attribute.c_str());
    if (location < 0) return {};
    return location;
}

} // namespace gles
