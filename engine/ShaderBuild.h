#pragma once

// Compiling shaders, linking programs and deleting what a failed build
// leaves. Every failure answers 0 and writes a log line; nothing is raised.

#include <GLES3/gl3.h>

#include <filesystem>
#include <optional>
#include <string_view>

// Creates a shader of the type into `shader` and compiles the source. With
// no source, logs and answers 0 without creating a shader. The shader stays
// created whether or not it compiled; the caller deletes it.
GLint compileShaderSource(GLuint& shader, GLenum type, std::optional<std::string_view> source);

// The same from a file read as text; an unreadable file answers 0.
GLint compileShaderFile(GLuint& shader, GLenum type, const std::filesystem::path& path);

// Links the program and answers its link status.
GLint linkProgram(GLuint program);

// Deletes each of the three that is not 0.
void deleteShaderObjects(GLuint vertexShader, GLuint fragmentShader, GLuint program);
