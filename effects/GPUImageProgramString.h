#pragma once

// One parsed definition of the effect program table: the program's name,
// its two GLSL sources (either may be missing) and private copies of its
// slot lists, each a list of one-member dictionaries {slot name: value}.

#include "platform/sys/Value.h"

#include <optional>
#include <string>

struct GPUImageProgramString {
    std::string name;
    std::optional<std::string> vertexShaderString;
    std::optional<std::string> fragmentShaderString;
    sys::Array attributes;
    sys::Array uniforms;
    sys::Array samplers;
};
