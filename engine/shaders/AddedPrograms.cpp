#include "engine/shaders/AddedPrograms.h"

#include "engine/shaders/GLSLChunks.h"
#include "engine/shaders/ShaderSourceFamilies.h"

#include <string>

namespace {

constexpr std::string_view kAddedProgramTable = R"JSON(
{
    "flattenOverClear": {"vertex": "blit"; "fragment": "flattenOverClear";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "backdrop"; "opacity"; "backdropSize"; "blendMode"]};
}
)JSON";

// The layer's blit colour (as the "blit" program hands it to the blend)
// laid over the pixels below, both taken over white; the result is given
// back as the premultiplied colour that gives it again over white. Pixels
// below that are opaque, and pixels the layer does not cover, are left as
// the canvas blend made them.
constexpr const char* kFlattenOverClearDeclarations = R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D backdrop;
uniform float opacity;
uniform vec2 backdropSize;
uniform int blendMode;
)";

constexpr const char* kFlattenOverClearMain = R"(
void main() {
    vec4 below = texture2D(backdrop, gl_FragCoord.xy / backdropSize);
    vec4 s = displayFinish(texture2D(texture, varTexcoord, 0.0));
    if (below.a >= 1.0 || s.a <= 0.0) discard;
    vec3 w = below.rgb + (1.0 - below.a);
    vec3 blended;
    if (blendMode == 1) {
        blended = w * (s.rgb + (1.0 - s.a));
    } else if (blendMode == 2) {
        blended = s.rgb + w * (1.0 - s.rgb);
    } else {
        blended = s.rgb * (1.0 - w) + w * (1.0 - s.rgb);
    }
    float a = s.a + below.a * (1.0 - s.a);
    gl_FragColor = vec4(clamp(blended - (1.0 - a), 0.0, a), a);
}
)";

} // namespace

std::string_view addedProgramTableText() { return kAddedProgramTable; }

const ShaderSourceMap& addedProgramSources() {
    static const ShaderSourceMap sources = [] {
        ShaderSourceMap map;
        const std::string blit = shaderSourceKey("blit", ShaderStage::Vertex);
        shader_sources::addSource(map, blit, builtInShaderSources().at(blit));
        shader_sources::addSource(map, shaderSourceKey("flattenOverClear", ShaderStage::Fragment),
                                  std::string(kFlattenOverClearDeclarations) +
                                      glsl::kDisplayFinish + kFlattenOverClearMain);
        return map;
    }();
    return sources;
}
