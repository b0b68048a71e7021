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

// Every source the program table names, one file a source and stage.
[[nodiscard]] const std::vector<ShaderText>& allShaderTexts();
// "Shaders.json": the program table as plain JSON, each program with the
// names of its source files and its attribute and uniform lists.
[[nodiscard]] const ShaderText& programTableFile();

} // namespace resgen
