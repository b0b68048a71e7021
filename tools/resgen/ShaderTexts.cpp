#include "tools/resgen/ShaderTexts.h"

#include "engine/shaders/ShaderSources.h"

#include <stdexcept>

namespace resgen {

namespace {

ShaderText fromBuiltIn(const std::string& name, ShaderStage stage) {
    const auto& sources = builtInShaderSources();
    const auto found = sources.find(shaderSourceKey(name, stage));
    if (found == sources.end()) throw std::logic_error("no built-in source for " + name);
    const char* extension = stage == ShaderStage::Vertex ? ".vsh" : ".fsh";
    return {name, name + extension, compilableShaderText(found->second)};
}

} // namespace

const std::vector<ShaderText>& allShaderTexts() {
    // The brush preview compiles the "brush" program from these files.
    static const std::vector<ShaderText> texts = {fromBuiltIn("brush", ShaderStage::Vertex),
                                                  fromBuiltIn("brush", ShaderStage::Fragment)};
    return texts;
}

} // namespace resgen
