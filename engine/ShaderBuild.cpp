/*
 * Both compile functions go through compileText, which creates a fresh shader and compiles the
 * text; they differ in where the text comes from and what they log on failure. Every call here
 * needs a current GL context.
 */
#include "engine/ShaderBuild.h"

#include "platform/sys/Log.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Passing the length lets the text lack a terminating NUL, which a string_view need not have. Any
// name already in `shader` is overwritten without being deleted.
GLint compileText(GLuint& shader, GLenum type, std::string_view text) {
    shader = glCreateShader(type);
    const GLchar* source = text.data();
    const GLint length = static_cast<GLint>(text.size());
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status;
}

std::optional<std::string> readText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file yields an empty string, not nullopt.
    if (file.bad()) return std::nullopt;
    return text.str();
}

} // namespace

GLint compileShaderSource(GLuint& shader, GLenum type, std::optional<std::string_view> source) {
    if (!source) {
        sys::log("Failed to load vertex shader");
        return 0;
    }
    const GLint status = compileText(shader, type, *source);
    if (status == 0) {
        GLint logLength = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
        if (logLength > 0) {
            // The reported length includes the terminating NUL, so the buffer prints with %s.
            std::vector<GLchar> log(static_cast<size_t>(logLength));
            glGetShaderInfoLog(shader, logLength, &logLength, log.data());
            sys::logf("Shader compile log:\n%s", log.data());
            // The source is printed with an explicit length because the view need not end in NUL.
            sys::logf("shader:%.*s", static_cast<int>(source->size()), source->data());
        }
    }
    return status;
}

GLint compileShaderFile(GLuint& shader, GLenum type, const std::filesystem::path& path) {
    const auto text = readText(path);
    if (!text) {
        sys::log("Failed to load vertex shader");
        return 0;
    }
    const GLint status = compileText(shader, type, *text);
    if (status == 0) sys::logf("Failed to compile shader: %s", path.c_str());
    return status;
}

GLint linkProgram(GLuint program) {
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 0) sys::logf("Failed to link program %d", static_cast<int>(program));
    return status;
}

void deleteShaderObjects(GLuint vertexShader, GLuint fragmentShader, GLuint program) {
    if (vertexShader != 0) glDeleteShader(vertexShader);
    if (fragmentShader != 0) glDeleteShader(fragmentShader);
    if (program != 0) glDeleteProgram(program);
}
