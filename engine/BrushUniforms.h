#pragma once

// Uniform values of the brush programs that do not depend on which painting
// draws: the generic set-up of generators that name their own program, and
// the dip brush's mixed colour.

#include "engine/GLMatrix.h"
#include "engine/WDShader.h"
#include "platform/sys/Value.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

using StrokeRGBA = std::array<float, 4>;

// What a program's uniforms fall back on when the generator stores nothing.
struct ShaderBrushState {
    StrokeRGBA paintColor{0, 0, 0, 1};
    GLMatrix projection{};
    float layerOpacity = 1;
    bool layerAlphaLocked = false;
    int32_t layerBlendMode = 0;
};

// The image names stored under each sampler's name, in the program's
// sampler order; a sampler without a stored name is left out.
[[nodiscard]] std::vector<std::string> samplerImageNames(const WDShader& shader,
                                                         const sys::Dictionary& shaderValues);

// Sets every non-sampler uniform of the current program from the stored
// values ("color" and "modelViewProjectionMatrix" always from the state;
// "opacity", "alphaLocked" and "blendMode" from the layer when nothing is
// stored). A stored value too small for its uniform's type is logged and
// skipped.
void setShaderBrushUniforms(const WDShader& shader, const sys::Dictionary& shaderValues,
                            const ShaderBrushState& state);

// The dip brush's colour: the oil colour O weighs f = (O.a / 2) / (O.a / 2 +
// M.a) against the paint colour M, channel by channel; the alpha is scaled
// by the brush's alpha value. Without an oil colour, M.
[[nodiscard]] StrokeRGBA dipColor(const StrokeRGBA& paint, const std::optional<StrokeRGBA>& oil,
                                  float brushAlpha);
