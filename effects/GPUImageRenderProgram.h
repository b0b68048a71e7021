#pragma once

// One compiled and linked effect program with its slots: attributes in
// location order, uniforms with their table defaults, and samplers in
// texture-unit order (a sampler with a table image holds it as a fixed
// framebuffer).

#include "effects/GPUImageRenderGLAttribute.h"
#include "platform/sys/Value.h"

#include <GLES3/gl3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GPUImageRenderProgram {
public:
    using Slots = std::vector<GPUImageRenderGLAttributePtr>;

    // Compiles, binds the attribute locations (list position i is location
    // i; with no list, "position" 0 and "inputTextureCoordinate" 1), links
    // and reads the slots. With no samplers listed there is the one sampler
    // "inputImageTexture". nullptr when a stage is missing, does not
    // compile or the program does not link; nothing is left behind then.
    static std::shared_ptr<GPUImageRenderProgram>
    create(const std::string& name, const std::optional<std::string>& vertexShader,
           const std::optional<std::string>& fragmentShader, const sys::Array& attributes,
           const sys::Array& uniforms, const sys::Array& samplers);
    ~GPUImageRenderProgram();
    GPUImageRenderProgram(const GPUImageRenderProgram&) = delete;
    GPUImageRenderProgram& operator=(const GPUImageRenderProgram&) = delete;

    void use() const;
    // The location of the attribute slot of that name; 0 when there is none.
    [[nodiscard]] int locationOfAttribute(const std::string& name) const;
    // The location of the uniform slot, else the sampler slot, of that
    // name; 0 when there is none.
    [[nodiscard]] int locationOfUniform(const std::string& name) const;

    [[nodiscard]] bool containTexelSizeUniform() const { return containTexelSizeUniform_; }
    [[nodiscard]] GLuint program() const { return program_; }
    [[nodiscard]] const Slots& attributes() const { return attributes_; }
    [[nodiscard]] const Slots& uniforms() const { return uniforms_; }
    [[nodiscard]] const Slots& samplers() const { return samplers_; }
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    GPUImageRenderProgram() = default;

    bool containTexelSizeUniform_ = false;
    GLuint program_ = 0;
    Slots attributes_;
    Slots uniforms_;
    Slots samplers_;
    std::string name_;
};
