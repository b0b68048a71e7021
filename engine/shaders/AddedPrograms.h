#pragma once

// Programs the drawing code needs beyond the stored table, which keeps its
// programs and sources as they are: written in the table's form, with
// fragment sources of their own (their vertex sources are the table's). The
// shader tool builds them right after the table's programs and the same
// way, so one that does not build is logged as theirs are, and the pass
// that needs it finds no program, as theirs does.

#include "engine/shaders/ShaderSources.h"

#include <string_view>

// The layer of a flattening laid again over the pixels below it that are not
// opaque (FlattenBlender.h).
inline constexpr const char* kFlattenOverClearProgram = "flattenOverClear";

// The added programs' table text.
[[nodiscard]] std::string_view addedProgramTableText();

// The added programs' sources: their own fragment sources and the table's
// vertex sources they use.
[[nodiscard]] const ShaderSourceMap& addedProgramSources();
