/*
 * Builds the map of built-in GLSL sources once, with each family file storing its sources through
 * addSource. It also turns a source name and stage into that map's key, and prepares a stored text
 * for compiling.
 */
#include "engine/shaders/ShaderSources.h"

#include "engine/shaders/ShaderSourceFamilies.h"

#include <cctype>
#include <stdexcept>

std::string shaderSourceKey(std::string_view name, ShaderStage stage) {
    std::string key = "k";
    key += name;
    // Only the first letter of the name is raised: "oilPaint" becomes "kOilPaint", and an empty
    // name leaves just "k".
    if (key.size() > 1)
        key[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[1])));
    key += stage == ShaderStage::Vertex ? "VertexShader" : "FragmentShader";
    return key;
}

const ShaderSourceMap& builtInShaderSources() {
    static const ShaderSourceMap sources = [] {
        ShaderSourceMap map;
        shader_sources::addVertexSources(map);
        shader_sources::addBlitSources(map);
        shader_sources::addCompositeSources(map);
        shader_sources::addAdjustmentSources(map);
        shader_sources::addUtilitySources(map);
        shader_sources::addStampSources(map);
        shader_sources::addWetSources(map);
        shader_sources::addSmudgeSources(map);
        shader_sources::addOilSources(map);
        return map;
    }();
    return sources;
}

std::string compilableShaderText(std::string_view stored) {
    std::string text;
    text.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // Each "__" pair is dropped whole, so "a__b" gives "ab" while "a___b" gives "a_b".
        if (stored[i] == '_' && i + 1 < stored.size() && stored[i + 1] == '_') {
            ++i;
            continue;
        }
        text += stored[i];
    }
    return text;
}

namespace shader_sources {

void addSource(ShaderSourceMap& sources, std::string key, std::string text) {
    if (!sources.emplace(std::move(key), std::move(text)).second)
        throw std::logic_error("built-in shader source stored twice");
}

} // namespace shader_sources
