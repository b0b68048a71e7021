/*
 * Gathers every family's effect shader sources into one map, built on the first call and returned
 * to all callers.
 */
#include "effects/tables/EffectTables.h"

const ShaderSourceMap& effectShaderSources() {
    // Initialised exactly once, even when first calls race.
    static const ShaderSourceMap sources = [] {
        ShaderSourceMap map;
        effect_sources::addVertexSources(map);
        effect_sources::addColourSources(map);
        effect_sources::addBlurSources(map);
        effect_sources::addNeighbourSources(map);
        effect_sources::addMorphologySources(map);
        effect_sources::addPatternSources(map);
        return map;
    }();
    return sources;
}
