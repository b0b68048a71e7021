/*
 * Compiles a single GLSL ES shader into an owned ShaderName. Failures are logged and returned as
 * sys::Error values, with the driver's info log included when compilation fails. On every early
 * return the ShaderName goes out of scope and deletes any shader object that was created.
 */
#include "platform/gles/Shader.h"

#include "platform/gles/GLError.h"
#include "platform/sys/Log.h"

#include <string>

namespace gles {

namespace {

constexpr const char* errorDomain = "gles::Shader";

enum ShaderError { notCompiled = 1, noShader };

// GL_INFO_LOG_LENGTH counts the terminating NUL. A length of zero or less means there is no log,
// and the result is empty.
std::string infoLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return {};
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetShaderInfoLog(shader, length, &written, log.data());
    // Trimming to the written count drops the trailing NUL and any unused tail, so the log
    // concatenates cleanly into messages.
    log.resize(static_cast<size_t>(written > 0 ? written : 0));
    return log;
}

const char* typeName(GLenum type) {
    return type == GL_VERTEX_SHADER ? "vertex" : type == GL_FRAGMENT_SHADER ? "fragment" : "other";
}

} // namespace

sys::Expected<Shader> Shader::compile(GLenum type, std::string_view source,
                                      std::string_view label) {
    const std::string what = std::string(label) + ": " + typeName(type) + " shader";
    ShaderName shader(glCreateShader(type));
    // checkError is called here to report and drain whatever error glCreateShader left, so it is
    // not picked up by a later check.
    if (!shader) {
        checkError(what);
        sys::logf("gles: %s: cannot create the shader object", what.c_str());
        return sys::Error::make(errorDomain, noShader, what + ": no shader object");
    }
    // An empty view may carry no pointer at all; GL wants one.
    const GLchar* text = source.empty() ? "" : source.data();
    // The explicit length lets GL read a view that is not NUL-terminated.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader.get(), 1, &text, &length);
    glCompileShader(shader.get());
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &compiled);
    // Returning here destroys `shader`, which deletes the failed shader object.
    if (compiled != GL_TRUE) {
        const std::string log = infoLog(shader.get());
        sys::logf("gles: %s does not compile:\n%s", what.c_str(), log.c_str());
        return sys::Error::make(errorDomain, notCompiled, what + " does not compile: " + log);
    }
    return Shader(std::move(shader));
}

} // namespace gles
