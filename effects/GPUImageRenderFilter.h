#pragma once

// A node of an effect graph: runs one registry program over its inputs and
// hands the result on along its connections. A node works in numbered
// streams (the same node may process several independent inputs with
// different uniform values); a stream renders as soon as its inputs plus
// the samplers with a fixed image equal the program's sampler count
// exactly, then each connection of that stream feeds the next node, depth
// first.
//
// Sampler i is bound to texture unit i + 1. Output size is the origin size
// of the position-0 input times the stream's first scale setting, so scales
// are relative to the image the run started from. With iteraNum n a stream
// draws 1 + n passes, each later pass reading the previous one; a caller's
// output framebuffer receives only the first. Nodes draw and clear their
// whole framebuffer with blending on (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) and
// the scissor test off, as the shared context keeps them; they change
// neither. An input that is also the pass's render target is read from a
// copy made before the target is cleared.

#include "effects/EffectNumbers.h"
#include "effects/GPUImageRenderFilterDelegate.h"
#include "effects/GPUImageRenderGLAttribute.h"
#include "effects/GPUImageRenderProgram.h"
#include "effects/GPUImageRenderRecords.h"
#include "platform/gfx/Color.h"
#include "platform/sys/Value.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GPUImageRenderFilter : public GPUImageRenderFilterDelegate,
                             public std::enable_shared_from_this<GPUImageRenderFilter> {
public:
    using Ptr = std::shared_ptr<GPUImageRenderFilter>;
    using Quad = std::array<float, 8>;
    using Slots = GPUImageRenderProgram::Slots;

    // Takes the registry's program of that name ("passthrough" when the
    // name is missing or unknown) and copies its slots.
    static Ptr create(std::string name, const std::optional<std::string>& programName);
    ~GPUImageRenderFilter() override;

    // Configuration.
    void setBackground(float red, float green, float blue, float alpha);
    // Also sets the four background components; none sets them to 0.
    void setBackgroundColor(std::optional<gfx::Color> colour);
    [[nodiscard]] const std::optional<gfx::Color>& backgroundColor() const {
        return backgroundColor_;
    }
    void setScale(double scale, int64_t stream);
    [[nodiscard]] GPUImageRenderGLAttributePtr attributeWithName(const std::string& name) const;
    [[nodiscard]] GPUImageRenderGLAttributePtr uniformWithName(const std::string& name) const;
    [[nodiscard]] GPUImageRenderGLAttributePtr samplerWithName(const std::string& name) const;
    void setAttribute(const std::string& name, EffectNumbers datas);
    // The list itself becomes the slot's default: later in-place changes of
    // it are what the node draws with.
    void setUniform(const std::string& name, EffectNumbers datas);
    void setUniformStream(const std::string& name, int64_t stream, EffectNumbers datas);
    // In-place changes of value lists (the adjustments' writes). Without
    // streams the default list is changed; with streams, each stream's own
    // list (made from the default when missing). Indexes past the end are
    // ignored.
    void setUniformValue(const std::string& name, const sys::Value& value,
                         const std::optional<std::vector<int64_t>>& components,
                         const std::optional<std::vector<int64_t>>& streams);
    void setUniformValues(const std::string& name, const EffectNumberList& values,
                          const std::optional<std::vector<int64_t>>& components,
                          const std::optional<std::vector<int64_t>>& streams);
    // Fixes the image at the path on the sampler of that name.
    void setSampler(const std::string& name, const std::string& imagePath);
    void connectToFilter(const Ptr& next, int64_t stream, int64_t toStream, int64_t toSamplerIndex);
    void setOutput(int32_t bits, int64_t stream);
    // The first output record, emptying the list; nullptr when none.
    GPUImageRenderOutputPtr getOutput();
    void setOutputFramebuffer(GPUImageRenderFramebufferPtr framebuffer) {
        outputFramebuffer_ = std::move(framebuffer);
    }
    void setHoldOutput(bool hold) { holdOutput_ = hold; }
    void setIteraNum(int64_t iteraNum) { iteraNum_ = iteraNum; }
    void filterSetIteraNum(int32_t iteraNum) override { iteraNum_ = iteraNum; }
    void setTempInputs(sys::Array inputs) { tempInputs_ = std::move(inputs); }
    void setTempConnections(sys::Array connections) { tempConnections_ = std::move(connections); }
    void setName(std::string name) { name_ = std::move(name); }

    // Running.
    void setInputFramebuffer(const GPUImageRenderFramebufferPtr& framebuffer, int64_t stream,
                             int64_t samplerIndex);
    void processInput(const GPUImageRenderFramebufferPtr& framebuffer, int64_t stream,
                      int64_t samplerIndex);
    void processInputs(const std::vector<GPUImageRenderFramebufferPtr>& framebuffers,
                       int64_t stream);
    void newFrameReadyForStream(int64_t stream, int64_t samplerIndex);
    [[nodiscard]] bool isReadyForSteam(int64_t stream) const;
    [[nodiscard]] GPUImageRenderFramebufferPtr getFramebufferForStream(int64_t stream,
                                                                       int64_t samplerIndex) const;
    [[nodiscard]] gfx::Size getOutputSizeForStream(int64_t stream) const;
    void renderToTextureForStream(int64_t stream, const Quad& vertices, const Quad& coordinates);
    void releaseInputFramebuffersForStream(int64_t stream);
    void informNextConnectionForStream(int64_t stream);
    // GL_TEXTURE0 + index for 2…9, GL_TEXTURE1 for any other index.
    [[nodiscard]] static GLenum getAvaliGLTextureForIndex(int index);

    // Accessors.
    [[nodiscard]] std::array<double, 4> background() const { return background_; }
    [[nodiscard]] bool holdOutput() const { return holdOutput_; }
    [[nodiscard]] float scale() const { return scale_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int64_t iteraNum() const { return iteraNum_; }
    [[nodiscard]] const std::shared_ptr<GPUImageRenderProgram>& program() const { return program_; }
    [[nodiscard]] const Slots& attributes() const { return attributes_; }
    [[nodiscard]] const Slots& uniforms() const { return uniforms_; }
    [[nodiscard]] const Slots& samplers() const { return samplers_; }
    [[nodiscard]] const std::vector<GPUImageRenderInput>& inputFramebuffers() const {
        return inputFramebuffers_;
    }
    [[nodiscard]] const std::vector<GPUImageRenderConnection>& connections() const {
        return connections_;
    }
    [[nodiscard]] const std::vector<GPUImageRenderSetting>& settings() const { return settings_; }
    [[nodiscard]] const std::vector<GPUImageRenderOutputPtr>& outputs() const { return outputs_; }
    [[nodiscard]] const sys::Array& tempInputs() const { return tempInputs_; }
    [[nodiscard]] const sys::Array& tempConnections() const { return tempConnections_; }
    [[nodiscard]] const GPUImageRenderFramebufferPtr& outputFramebuffer() const {
        return outputFramebuffer_;
    }
    // How many passes this node has drawn since it was made.
    [[nodiscard]] int passCount() const { return passCount_; }

    static constexpr Quad kQuadVertices{-1, -1, 1, -1, -1, 1, 1, 1};
    static constexpr Quad kQuadCoordinates{0, 0, 1, 0, 0, 1, 1, 1};

private:
    GPUImageRenderFilter() = default;
    [[nodiscard]] GPUImageRenderFramebufferPtr inputAt(int64_t stream, int64_t samplerIndex) const;
    [[nodiscard]] EffectNumbers valuesForStream(const GPUImageRenderGLAttribute& slot,
                                                int64_t stream) const;
    void setUniformSlot(const GPUImageRenderGLAttribute& slot,
                        const EffectNumberList& values) const;
    std::vector<EffectNumbers> targetLists(GPUImageRenderGLAttribute& slot,
                                           const std::optional<std::vector<int64_t>>& streams);

    std::array<double, 4> background_{0, 0, 0, 0};
    bool holdOutput_ = false;
    float scale_ = 1.0f;
    std::string name_;
    std::optional<gfx::Color> backgroundColor_;
    int64_t iteraNum_ = 0;
    std::shared_ptr<GPUImageRenderProgram> program_;
    Slots attributes_;
    Slots uniforms_;
    Slots samplers_;
    std::vector<GPUImageRenderInput> inputFramebuffers_;
    std::vector<GPUImageRenderConnection> connections_;
    std::vector<GPUImageRenderSetting> settings_;
    std::vector<GPUImageRenderOutputPtr> outputs_;
    sys::Array tempInputs_;
    sys::Array tempConnections_;
    GPUImageRenderFramebufferPtr outputFramebuffer_;
    gfx::Size outputSize_{0, 0};
    int passCount_ = 0;
};

using GPUImageRenderFilterPtr = GPUImageRenderFilter::Ptr;
