// Fragment sources of the blits and copies.

#include "engine/shaders/GLSLChunks.h"
#include "engine/shaders/ShaderSourceFamilies.h"

#include <string>

namespace shader_sources {

// Adds the blit and copy sources. The two that append displayFinish also declare opacity next to
// it.
void addBlitSources(ShaderSourceMap& sources) {
    addSource(sources, "kBlitFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform float opacity;
)") + glsl::kDisplayFinish + R"(
void main() {
    gl_FragColor = displayFinish(texture2D(texture, varTexcoord, 0.0));
}
)");

    // Scales only alpha by opacity and passes the colour channels through unscaled.
    addSource(sources, "kNonPremultipliedBlitFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform float opacity;

void main() {
    vec4 c = texture2D(texture, varTexcoord, 0.0);
    gl_FragColor = vec4(c.rgb, c.a * opacity);
}
)");

    // Divides colour by alpha before scaling alpha. Texels with zero alpha skip the division and
    // keep their colour. Example: (0.25, 0.25, 0.25, 0.5) becomes 0.5 grey with alpha 0.5 ×
    // opacity.
    addSource(sources, "kUnPremultipliedBlitFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform float opacity;

void main() {
    vec4 c = texture2D(texture, varTexcoord, 0.0);
    if (c.a > 0.0) c.rgb = c.rgb / c.a;
    gl_FragColor = vec4(c.rgb, c.a * opacity);
}
)");

    // Two keys share this one untouched copy, so editing it changes both programs.
    const char* plainCopy = R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;

void main() {
    gl_FragColor = texture2D(texture, varTexcoord, 0.0);
}
)";
    addSource(sources, "kStraightBlitFragmentShader", plainCopy);
    addSource(sources, "kOilPaintCopyFragmentShader", plainCopy);

    // varIntensity comes from the vertex stage and scales all four channels, alpha included.
    addSource(sources, "kDrawImageFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
varying float varIntensity;
uniform sampler2D texture;

void main() {
    gl_FragColor = texture2D(texture, varTexcoord, 0.0) * varIntensity;
}
)");

    // Scales every channel by the mask's alpha: where it is 1 the texture is kept, and where it is
    // 0 the texture is cleared.
    addSource(sources, "kCopyTextureWithMaskFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D mask;

void main() {
    gl_FragColor = texture2D(texture, varTexcoord, 0.0) * texture2D(mask, varTexcoord, 0.0).a;
}
)");

    // Keeps the complement of the mask: a mask alpha of 0.25 keeps 75% of each channel.
    addSource(sources, "kClearTextureWithMaskFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
varying float varIntensity;
uniform sampler2D texture;
uniform sampler2D mask;

void main() {
    float m = texture2D(mask, varTexcoord, 0.0).a;
    gl_FragColor = texture2D(texture, varTexcoord, 0.0) * (1.0 - m);
}
)");

    // Mixes the two textures linearly by mask alpha: m 0 gives dst and m 1 gives src.
    addSource(sources, "kCompositeTextureWithMaskFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D dstTexture;
uniform sampler2D srcTexture;
uniform sampler2D mask;

void main() {
    float m = texture2D(mask, varTexcoord, 0.0).a;
    vec4 dst = texture2D(dstTexture, varTexcoord, 0.0);
    vec4 src = texture2D(srcTexture, varTexcoord, 0.0);
    gl_FragColor = dst * (1.0 - m) + src * m;
}
)");

    // Mixes the layer and active textures by mask alpha the same way. The result is finished for
    // display only when blit is set, and otherwise written as mixed.
    addSource(sources, "kSmudgeBlitWithMaskFragmentShader", std::string(R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D layerTexture;
uniform sampler2D activeTexture;
uniform sampler2D maskTexture;
uniform __bool blit;
uniform float opacity;
)") + glsl::kDisplayFinish + R"(
void main() {
    float m = texture2D(maskTexture, varTexcoord, 0.0).a;
    vec4 layer = texture2D(layerTexture, varTexcoord, 0.0);
    vec4 active = texture2D(activeTexture, varTexcoord, 0.0);
    vec4 c = layer * (1.0 - m) + active * m;
    if (blit) c = displayFinish(c);
    gl_FragColor = c;
}
)");
}

} // namespace shader_sources
