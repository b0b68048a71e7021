// The two vertex stages of the effect programs. Nodes draw a full-image quad
// with texture coordinates 0..1; "eightNeighbor" also hands the fragment
// stage the eight coordinates one texel around, where "top" is −texelHeight.

#include "effects/tables/EffectTables.h"
#include "engine/shaders/ShaderSourceFamilies.h"

namespace effect_sources {

void addVertexSources(ShaderSourceMap& sources) {
    using shader_sources::addSource;
    addSource(sources, "kPassthroughVertexShader", R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
varying vec2 textureCoordinate;

void main() {
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
}
)");

    addSource(sources, "kEightNeighborVertexShader", R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
uniform float texelWidth;
uniform float texelHeight;
varying vec2 textureCoordinate;
varying vec2 leftTextureCoordinate;
varying vec2 rightTextureCoordinate;
varying vec2 topTextureCoordinate;
varying vec2 topLeftTextureCoordinate;
varying vec2 topRightTextureCoordinate;
varying vec2 bottomTextureCoordinate;
varying vec2 bottomLeftTextureCoordinate;
varying vec2 bottomRightTextureCoordinate;

void main() {
    gl_Position = position;
    vec2 p = inputTextureCoordinate.xy;
    vec2 dx = vec2(texelWidth, 0.0);
    vec2 dy = vec2(0.0, texelHeight);
    textureCoordinate = p;
    leftTextureCoordinate = p - dx;
    rightTextureCoordinate = p + dx;
    topTextureCoordinate = p - dy;
    topLeftTextureCoordinate = p - dx - dy;
    topRightTextureCoordinate = p + dx - dy;
    bottomTextureCoordinate = p + dy;
    bottomLeftTextureCoordinate = p - dx + dy;
    bottomRightTextureCoordinate = p + dx + dy;
}
)");
}

} // namespace effect_sources
