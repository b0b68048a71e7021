// The vertex sources. Attribute locations follow declaration order, so the
// declarations below are in binding order: position first, texture
// coordinate second, a third attribute last.

#include "engine/shaders/ShaderSourceFamilies.h"

namespace shader_sources {

void addVertexSources(ShaderSourceMap& sources) {
    // Passes the texture coordinate straight through to varTexcoord.
    addSource(sources, "kBlitVertexShader", R"(
attribute vec4 inPosition;
attribute vec2 inTexcoord;
uniform mat4 modelViewProjectionMatrix;
varying vec2 varTexcoord;

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
    varTexcoord = inTexcoord;
}
)");

    // The third attribute, alpha, is the stamp's intensity; it reaches the stamp fragment sources
    // as varIntensity.
    addSource(sources, "kBrushVertexShader", R"(
attribute vec4 inPosition;
attribute vec2 inTexcoord;
attribute float alpha;
uniform mat4 modelViewProjectionMatrix;
varying vec2 varTexcoord;
varying float varIntensity;

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
    varTexcoord = inTexcoord;
    varIntensity = alpha;
}
)");

    // varTexcoord0 carries the untransformed vertex position. kCrayonFragmentShader divides it by
    // size to sample its colour texture in position units rather than per stamp.
    addSource(sources, "kCrayonVertexShader", R"(
attribute vec4 inPosition;
attribute vec2 inTexcoord;
attribute float alpha;
uniform mat4 modelViewProjectionMatrix;
varying vec2 varTexcoord;
varying vec2 varTexcoord0;
varying float varIntensity;

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
    varTexcoord = inTexcoord;
    varTexcoord0 = inPosition.xy;
    varIntensity = alpha;
}
)");

    // varPosition maps the clip position from -1..1 to 0..1, taken before any divide by w. For
    // example, with w = 1, clip x = 0 gives 0.5. kDissolveMaskBrushFragmentShader samples its mask
    // at this screen position.
    addSource(sources, "kXbrushVertexShader", R"(
attribute vec4 inPosition;
attribute vec2 inTexcoord;
attribute float alpha;
uniform mat4 modelViewProjectionMatrix;
varying vec2 varTexcoord;
varying vec2 varPosition;
varying float varIntensity;

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
    varTexcoord = inTexcoord;
    varPosition = (gl_Position.xy + 1.0) / 2.0;
    varIntensity = alpha;
}
)");

    // The stamp centre goes through the same matrix, and its clip position is mapped from -1..1 to
    // 0..1. varLayerTexcoord therefore points at the layer texel under the centre rather than
    // under each corner.
    addSource(sources, "kScrapBrushVertexShader", R"(
attribute vec4 inPosition;
attribute vec2 inTexcoord;
attribute vec2 inCenterPosition;
attribute float alpha;
uniform mat4 modelViewProjectionMatrix;
varying vec2 varTexcoord;
varying vec2 varLayerTexcoord;
varying float varIntensity;

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
    varTexcoord = inTexcoord;
    varLayerTexcoord = (modelViewProjectionMatrix * vec4(inCenterPosition, 0.0, 1.0)).xy * 0.5 + 0.5;
    varIntensity = alpha;
}
)");

    // Here the texture coordinate and alpha factors are four-component attributes, and both pass
    // through unchanged.
    addSource(sources, "kOilPaintVertexShader", R"(
attribute vec4 inPosition;
attribute vec4 inTexcoord;
attribute vec4 alphaFactors;
uniform mat4 modelViewProjectionMatrix;
varying vec4 varTexcoord;
varying vec4 varAlphaFactors;

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
    varTexcoord = inTexcoord;
    varAlphaFactors = alphaFactors;
}
)");

    // The input's z and w are set to 1 before the matrix. canvasTexcoord maps the resulting clip
    // xy from -1..1 to 0..1, so clip (-1, 1) gives (0, 1). smudgePosition goes through the same
    // matrix and mapping to give the smudge buffer coordinate.
    addSource(sources, "kOilBrushVertexShader", R"(
attribute vec4 inPosition;
attribute vec2 inTexcoord;
attribute vec2 smudgePosition;
uniform mat4 modelViewProjectionMatrix;
varying vec2 canvasTexcoord;
varying vec2 smudgeTexcoord;
varying vec2 tipTexcoord;

void main() {
    gl_Position = modelViewProjectionMatrix * vec4(inPosition.xy, 1.0, 1.0);
    canvasTexcoord = gl_Position.xy / 2.0 + 0.5;
    smudgeTexcoord = (modelViewProjectionMatrix * vec4(smudgePosition, 1.0, 1.0)).xy / 2.0 + 0.5;
    tipTexcoord = inTexcoord;
}
)");

    // Both attributes are vec2, so inTexPosition binds first and inSmudgePosition second.
    // inSmudgePosition is already in clip space. With copyToSmudge the quad is drawn at the smudge
    // position; otherwise it is drawn at the transformed canvas position. In both cases the two
    // varyings are the canvas and smudge clip positions mapped to 0..1, so each pass reads one
    // buffer while writing the other.
    addSource(sources, "kSmudgeWithMaskVertexShader", R"(
attribute vec2 inTexPosition;
attribute vec2 inSmudgePosition;
uniform mat4 modelViewProjectionMatrix;
uniform __bool copyToSmudge;
varying vec2 varSrcTexcoord;
varying vec2 varSmudgeTexcoord;

void main() {
    vec4 texPosition = modelViewProjectionMatrix * vec4(inTexPosition, 0.0, 1.0);
    if (copyToSmudge) {
        gl_Position = vec4(inSmudgePosition, 0.0, 1.0);
    } else {
        gl_Position = texPosition;
    }
    varSrcTexcoord = texPosition.xy * 0.5 + 0.5;
    varSmudgeTexcoord = inSmudgePosition * 0.5 + 0.5;
}
)");

    // The positions are already in clip space, and no matrix uniform is declared.
    addSource(sources, "kCopyFBOVertexShader", R"(
attribute vec2 inPosition;
attribute vec2 inTexcoord;
varying vec2 varTexcoord;

void main() {
    gl_Position = vec4(inPosition, 0.0, 1.0);
    varTexcoord = inTexcoord;
}
)");

    // The colour is a uniform, so every vertex of one draw gets the same colour.
    addSource(sources, "kSimpleVertexShader", R"(
attribute vec4 inPosition;
uniform mat4 modelViewProjectionMatrix;
uniform vec4 color;
varying vec4 colorVarying;

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
    colorVarying = color;
}
)");

    // Position only; kFillRectFragmentShader takes its colour from a uniform.
    addSource(sources, "kFillRectVertexShader", R"(
attribute vec4 inPosition;
uniform mat4 modelViewProjectionMatrix;

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
}
)");

    // Here color is an attribute, second in binding order, so each vertex brings its own colour.
    addSource(sources, "kDrawVertexShader", R"(
attribute vec4 inPosition;
attribute vec4 color;
uniform mat4 modelViewProjectionMatrix;
varying vec4 vcolor;

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
    vcolor = color;
}
)");

    // varTexcoord is the raw vertex position, so kGridFragmentShader measures cells in the same
    // units as the geometry, before the matrix is applied.
    addSource(sources, "kGridVertexShader", R"(
attribute vec4 inPosition;
uniform mat4 modelViewProjectionMatrix;
varying vec2 varTexcoord;

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
    varTexcoord = inPosition.xy;
}
)");

    // There is no matrix: position is taken as clip space, and textureCoordinate maps it from
    // -1..1 to 0..1. For example, (-1, -1) gives (0, 0). The gradient endpoints and the gradient's
    // projection d are measured in this space.
    addSource(sources, "kGradientColorVertexShader", R"(
attribute vec4 position;
varying vec2 textureCoordinate;

void main() {
    gl_Position = position;
    textureCoordinate = (position.xy + 1.0) / 2.0;
}
)");

    // Only the xy of the four-component inputTextureCoordinate reaches the fragment stage.
    addSource(sources, "kTextureRenderVertexShader", R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
varying vec2 textureCoordinate;

void main() {
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
}
)");

    // The centre texel and its eight neighbours, for the selection outline.
    addSource(sources, "kBlitConv8VertexShader", R"(
attribute vec4 inPosition;
attribute vec2 inTexcoord;
uniform mat4 modelViewProjectionMatrix;
uniform vec2 texelSize;
varying vec2 varTexcoord;
varying vec2 varLeft;
varying vec2 varLeftTop;
varying vec2 varTop;
varying vec2 varRightTop;
varying vec2 varRight;
varying vec2 varRightBottom;
varying vec2 varBottom;
varying vec2 varLeftBottom;

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
    varTexcoord = inTexcoord;
    varLeft = inTexcoord + vec2(-texelSize.x, 0.0);
    varLeftTop = inTexcoord + vec2(-texelSize.x, -texelSize.y);
    varTop = inTexcoord + vec2(0.0, -texelSize.y);
    varRightTop = inTexcoord + vec2(texelSize.x, -texelSize.y);
    varRight = inTexcoord + vec2(texelSize.x, 0.0);
    varRightBottom = inTexcoord + vec2(texelSize.x, texelSize.y);
    varBottom = inTexcoord + vec2(0.0, texelSize.y);
    varLeftBottom = inTexcoord + vec2(-texelSize.x, texelSize.y);
}
)");

    // The same nine coordinates, taken from a view position through a matrix.
    addSource(sources, "kBlitConvVertexShader", R"(
attribute vec4 inPosition;
uniform mat4 modelViewProjectionMatrix;
uniform mat4 convertMatrix;
uniform vec4 view;
varying vec2 varTexcoord;
varying vec2 varLeft;
varying vec2 varLeftTop;
varying vec2 varTop;
varying vec2 varRightTop;
varying vec2 varRight;
varying vec2 varRightBottom;
varying vec2 varBottom;
varying vec2 varLeftBottom;

vec2 convert(vec2 q) {
    return (convertMatrix * vec4(q, 0.0, 1.0)).xy / view.zw;
}

void main() {
    gl_Position = modelViewProjectionMatrix * inPosition;
    vec2 p = (gl_Position.xy * 0.5 + 0.5) * view.xy;
    varTexcoord = convert(p);
    varLeft = convert(p + vec2(-1.0, 0.0));
    varLeftTop = convert(p + vec2(-1.0, -1.0));
    varTop = convert(p + vec2(0.0, -1.0));
    varRightTop = convert(p + vec2(1.0, -1.0));
    varRight = convert(p + vec2(1.0, 0.0));
    varRightBottom = convert(p + vec2(1.0, 1.0));
    varBottom = convert(p + vec2(0.0, 1.0));
    varLeftBottom = convert(p + vec2(-1.0, 1.0));
}
)");
}

} // namespace shader_sources
