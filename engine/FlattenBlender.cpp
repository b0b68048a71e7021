#include "engine/FlattenBlender.h"

#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "engine/shaders/GLSLChunks.h"
#include "engine/shaders/ShaderSources.h"
#include "platform/sys/Log.h"

#include <memory>
#include <string>

namespace {

// The layer's blit colour (as the "blit" program hands it to the blend)
// laid over the pixels below, both taken over white; the result is given
// back as the premultiplied colour that gives it again over white. Pixels
// below that are opaque, and pixels the layer does not cover, are left as
// the canvas blend made them.
constexpr const char* kFragmentDeclarations = R"(
precision highp float;
varying vec2 varTexcoord;
uniform sampler2D texture;
uniform sampler2D backdrop;
uniform float opacity;
uniform vec2 backdropSize;
uniform int blendMode;
)";

constexpr const char* kFragmentMain = R"(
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

int modeNumber(int32_t blendMode) {
    switch (blendMode) {
    case kWDBlendModeMultiply:
        return 1;
    case kWDBlendModeScreen:
        return 2;
    case kWDBlendModeExclude:
        return 3;
    default:
        return 0;
    }
}

// Built once on the shared context; nullptr (logged once) when it does not
// build, and layers are then laid as on the canvas.
const std::shared_ptr<WDShader>& program() {
    static const std::shared_ptr<WDShader> built = [] {
        const auto& sources = builtInShaderSources();
        const auto vertex = sources.find(shaderSourceKey("blit", ShaderStage::Vertex));
        std::shared_ptr<WDShader> shader;
        if (vertex != sources.end())
            shader = WDShader::createWithVertex(compilableShaderText(vertex->second),
                                                std::string(kFragmentDeclarations) +
                                                    glsl::kDisplayFinish + kFragmentMain);
        if (!shader) sys::log("The flattening blend over clear pixels did not build");
        return shader;
    }();
    return built;
}

} // namespace

FlattenBlender::FlattenBlender(int width, int height) : width_(width), height_(height) {}

FlattenBlender::~FlattenBlender() {
    if (backdrop_ != 0) glDeleteTextures(1, &backdrop_);
}

bool FlattenBlender::needsBackdrop(int32_t blendMode) { return modeNumber(blendMode) != 0; }

bool FlattenBlender::copyBackdrop() {
    if (backdrop_ == 0) {
        GLint largest = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        if (width_ <= 0 || height_ <= 0 || width_ > largest || height_ > largest) return false;
        glGenTextures(1, &backdrop_);
        wdgl::bindTexture(0, backdrop_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    wdgl::bindTexture(0, backdrop_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width_, height_);
    wdgl::bindTexture(0, 0);
    return true;
}

void FlattenBlender::blit(WDLayer& layer, const GLMatrix& matrix) {
    const auto owner = layer.painting();
    const auto& shader = program();
    if (!owner || !shader || !needsBackdrop(layer.blendMode())) {
        layer.basicBlit(matrix);
        return;
    }
    // The pixels below, before the layer changes them.
    const bool copied = copyBackdrop();
    layer.basicBlit(matrix);
    if (!copied) return;
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", matrix);
    wdgl::setInt(*shader, "texture", 0);
    wdgl::setInt(*shader, "backdrop", 1);
    wdgl::setFloat(*shader, "opacity", layer.opacity());
    wdgl::setVec2(*shader, "backdropSize", GLfloat(width_), GLfloat(height_));
    wdgl::setInt(*shader, "blendMode", modeNumber(layer.blendMode()));
    wdgl::bindTexture(0, layer.textureName());
    wdgl::bindTexture(1, backdrop_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindVertexArray(owner->quadVAO());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    wdgl::bindTexture(1, 0);
}
