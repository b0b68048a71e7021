#pragma once

// The families of built-in sources, each filled in by its own file.

#include "engine/shaders/ShaderSources.h"

namespace shader_sources {

void addVertexSources(ShaderSourceMap& sources);
void addBlitSources(ShaderSourceMap& sources);
void addCompositeSources(ShaderSourceMap& sources);
void addAdjustmentSources(ShaderSourceMap& sources);
void addUtilitySources(ShaderSourceMap& sources);
void addStampSources(ShaderSourceMap& sources);
void addWetSources(ShaderSourceMap& sources);
void addSmudgeSources(ShaderSourceMap& sources);
void addOilSources(ShaderSourceMap& sources);

// Stores one source; a key given twice is a programming error in the tables.
void addSource(ShaderSourceMap& sources, std::string key, std::string text);

} // namespace shader_sources
