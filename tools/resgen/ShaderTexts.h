#pragma once

// GLSL source files in the resources folder for the programs that read
// their sources by name: written from the engine's own built-in sources, so
// there is one text of each.

#include <string>
#include <vector>

namespace resgen {

struct ShaderText {
    std::string name; // as the system asks for it
    std::string file; // relative to the resources folder
    std::string text;
};

[[nodiscard]] const std::vector<ShaderText>& allShaderTexts();

} // namespace resgen
