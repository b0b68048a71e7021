#pragma once

// The three built-in texts of the effect graph: the program table, the
// project table (both in the ";" form that normalisedTableText() reads) and
// the 51 GLSL ES 1.00 sources the program table names, keyed as
// shaderSourceKey() spells them. Fragment sources write some built-in names
// with a "__" prefix ("__mod", "__bool"); compilableShaderText() deletes it.
//
// Every fragment stage computes at high precision, also those a tablet
// would run at medium precision: Mesa's software renderer computes medium
// precision in emulated 16-bit floats, which is about ten times slower and
// moves texture coordinates by a good part of a texel on large images.

#include "engine/shaders/ShaderSources.h"

#include <string_view>

[[nodiscard]] std::string_view effectProgramTableText();
[[nodiscard]] std::string_view effectProjectTableText();
[[nodiscard]] const ShaderSourceMap& effectShaderSources();

namespace effect_sources {

// Each family file adds its sources; a key given twice is a programming
// error (shader_sources::addSource throws).
void addVertexSources(ShaderSourceMap& sources);
void addColourSources(ShaderSourceMap& sources);
void addBlurSources(ShaderSourceMap& sources);
void addNeighbourSources(ShaderSourceMap& sources);
void addMorphologySources(ShaderSourceMap& sources);
void addPatternSources(ShaderSourceMap& sources);

} // namespace effect_sources
