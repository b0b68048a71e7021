#pragma once

// The built-in GLSL ES 1.00 sources, keyed "k" + the source name with its
// first character upper-cased + "VertexShader" or "FragmentShader". The
// stored texts write the keyword bool as "__bool"; the registry deletes
// every "__" before compiling.

#include <map>
#include <string>
#include <string_view>

enum class ShaderStage { Vertex, Fragment };

using ShaderSourceMap = std::map<std::string, std::string, std::less<>>;

// "blit" as a vertex source is "kBlitVertexShader"; "grainMerge" as a
// fragment source is "kGrainMergeFragmentShader".
[[nodiscard]] std::string shaderSourceKey(std::string_view name, ShaderStage stage);

// Every built-in source, made once.
[[nodiscard]] const ShaderSourceMap& builtInShaderSources();

// The text with every "__" deleted, as it is compiled.
[[nodiscard]] std::string compilableShaderText(std::string_view stored);
