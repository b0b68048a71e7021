#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <string_view>

namespace gles {

// Drains the GL error flags of the current context and logs each one with
// the label ("upload texture"), so that a failure can be traced to the call
// that raised it. Never aborts. Answers true when no error was pending.
bool checkError(std::string_view label);

// The symbolic name of a GL error code ("GL_INVALID_ENUM"), or its hex form.
[[nodiscard]] std::string errorName(GLenum error);

} // namespace gles
