/*
 * Sets the uniforms of a brush program from stored shader values, with fall-backs from the brush
 * state. Each uniform's type gives its component count, and samplers and unknown types are
 * skipped. A stored value's bytes are decoded into floats or ints and passed to the matching
 * glUniform call. samplerImageNames reads the image names stored for each sampler. dipColor mixes
 * an oil colour into the paint colour by their alphas.
 */
#include "engine/BrushUniforms.h"

#include "engine/ShaderValue.h"
#include "platform/sys/Log.h"

#include <cstring>

namespace {

using Type = WDShaderProperty::TypeCode;

// Floats (or 32-bit integers) a uniform of the type takes; 0 for samplers
// and anything unknown.
std::size_t componentCount(int32_t type) {
    // Every component is 4 bytes. Bool vectors are sized like int vectors, and matrices count all
    // their entries (2×2, 3×3, 4×4).
    switch (type) {
    case Type::kFloat:
    case Type::kBool:
    case Type::kInt:
        return 1;
    case Type::kVec2:
    case Type::kIVec2:
    case Type::kBVec2:
        return 2;
    case Type::kVec3:
    case Type::kIVec3:
    case Type::kBVec3:
        return 3;
    case Type::kVec4:
    case Type::kIVec4:
    case Type::kBVec4:
    case Type::kMat2:
        return 4;
    case Type::kMat3:
        return 9;
    case Type::kMat4:
        return 16;
    default:
        return 0;
    }
}

// Precondition: bytes holds at least componentCount(type) × 4 bytes. The same bytes are copied
// into both a float view and an int view, and the int copy is capped at 4 components because no
// int type has more. An unknown type copies nothing and sets nothing.
void setFromBytes(int32_t type, GLint location, const uint8_t* bytes) {
    float f[16];
    GLint i[4];
    const std::size_t n = componentCount(type);
    std::memcpy(f, bytes, n * 4);
    std::memcpy(i, bytes, std::min<std::size_t>(n, 4) * 4);
    switch (type) {
    case Type::kFloat:
        glUniform1f(location, f[0]);
        break;
    case Type::kBool:
    case Type::kInt:
        glUniform1i(location, i[0]);
        break;
    case Type::kVec2:
        glUniform2f(location, f[0], f[1]);
        break;
    case Type::kVec3:
        glUniform3f(location, f[0], f[1], f[2]);
        break;
    case Type::kVec4:
        glUniform4f(location, f[0], f[1], f[2], f[3]);
        break;
    case Type::kIVec2:
    case Type::kBVec2:
        glUniform2i(location, i[0], i[1]);
        break;
    case Type::kIVec3:
    case Type::kBVec3:
        glUniform3i(location, i[0], i[1], i[2]);
        break;
    case Type::kIVec4:
    case Type::kBVec4:
        glUniform4i(location, i[0], i[1], i[2], i[3]);
        break;
    case Type::kMat2:
        glUniformMatrix2fv(location, 1, GL_FALSE, f);
        break;
    case Type::kMat3:
        glUniformMatrix3fv(location, 1, GL_FALSE, f);
        break;
    case Type::kMat4:
        glUniformMatrix4fv(location, 1, GL_FALSE, f);
        break;
    default:
        break;
    }
}

} // namespace

std::vector<std::string> samplerImageNames(const WDShader& shader,
                                           const sys::Dictionary& shaderValues) {
    std::vector<std::string> names;
    for (const auto& sampler : shader.samplers()) {
        // A missing value or a non-string value skips the sampler, so later names move up and
        // indices no longer match sampler positions.
        const sys::Value* value = shaderValues.find(sampler->name());
        if (auto name = value ? value->stringValue() : std::nullopt)
            names.push_back(*name);
        else
            sys::logf("No image stored for the sampler \"%s\"", sampler->name().c_str());
    }
    return names;
}

void setShaderBrushUniforms(const WDShader& shader, const sys::Dictionary& shaderValues,
                            const ShaderBrushState& state) {
    for (const auto& uniform : shader.uniforms()) {
        const auto location = GLint(uniform->index());
        const int32_t type = uniform->type();
        const std::string& name = uniform->name();
        if (componentCount(type) == 0) continue;
        // The state overrides only when both name and type match; a "color" of another type is
        // read from the stored values.
        if (type == Type::kVec4 && name == "color") {
            glUniform4f(location, state.paintColor[0], state.paintColor[1], state.paintColor[2],
                        state.paintColor[3]);
            continue;
        }
        if (type == Type::kMat4 && name == "modelViewProjectionMatrix") {
            glUniformMatrix4fv(location, 1, GL_FALSE, state.projection.data());
            continue;
        }
        // A stored value wins over the layer fall-backs below, even for "opacity", "alphaLocked"
        // and "blendMode".
        const sys::Value* stored = shaderValues.find(name);
        if (stored) {
            const auto bytes = shaderValue(*stored);
            // A value shaderValue cannot read leaves the uniform unset, with no fall-back.
            if (!bytes) continue;
            // For example, a vec3 needs 12 bytes, so an 8-byte value is logged and the uniform
            // left as it was.
            if (bytes->size() < componentCount(type) * 4) {
                sys::logf("Shader value \"%s\" is too small for its uniform", name.c_str());
                continue;
            }
            setFromBytes(type, location, bytes->data());
            continue;
        }
        // These fall-backs apply only when nothing is stored; any other unstored uniform keeps the
        // value the program already had.
        if (type == Type::kFloat && name == "opacity")
            glUniform1f(location, state.layerOpacity);
        else if (type == Type::kBool && name == "alphaLocked")
            glUniform1i(location, state.layerAlphaLocked ? 1 : 0);
        else if (type == Type::kInt && name == "blendMode")
            glUniform1i(location, state.layerBlendMode);
    }
}

StrokeRGBA dipColor(const StrokeRGBA& paint, const std::optional<StrokeRGBA>& oil,
                    float brushAlpha) {
    if (!oil) return paint;
    const StrokeRGBA& O = *oil;
    const StrokeRGBA& M = paint;
    float f = 0;
    // Computed in double. With both alphas 1: f = 0.5 / 1.5 = 1/3, so each channel is ⅓ O + ⅔ M
    // and the alpha is brushAlpha. With both alphas 0, f stays 0 and M's channels are kept.
    if (O[3] + M[3] != 0) f = float((double(O[3]) * 0.5) / (double(O[3]) * 0.5 + double(M[3])));
    StrokeRGBA c;
    for (int i = 0; i < 3; ++i)
        c[size_t(i)] = f * O[size_t(i)] + (1 - f) * M[size_t(i)];
    c[3] = brushAlpha * (O[3] * f + M[3] * (1 - f));
    return c;
}
