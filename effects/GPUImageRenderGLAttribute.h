#pragma once

// One slot of an effect program: a vertex attribute, a uniform or a
// sampler, with its GL location and its values. Nodes copy the slots of
// their program and may then change the values freely.

#include "effects/EffectNumbers.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class GPUImageRenderFramebuffer;

class GPUImageRenderGLAttribute {
public:
    GPUImageRenderGLAttribute() = default;
    GPUImageRenderGLAttribute(std::string name, uint32_t index)
        : index_(index), name_(std::move(name)) {}

    // The copy shares the fixed framebuffer and the per-stream lists, and
    // holds a new default list of the same numbers (absent stays absent).
    [[nodiscard]] std::shared_ptr<GPUImageRenderGLAttribute> copy() const;

    [[nodiscard]] bool isIntegerValue() const { return isIntegerValue_; }
    void setIsIntegerValue(bool value) { isIntegerValue_ = value; }
    // The GL location; a uniform the linker removed has −1 stored as its
    // unsigned pattern.
    [[nodiscard]] uint32_t index() const { return index_; }
    void setIndex(uint32_t index) { index_ = index; }
    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Per-stream lists, absent until a node sets one.
    [[nodiscard]] const std::optional<EffectStreamNumbers>& streamDatas() const {
        return streamDatas_;
    }
    [[nodiscard]] std::optional<EffectStreamNumbers>& streamDatas() { return streamDatas_; }
    void setStreamDatas(std::optional<EffectStreamNumbers> value) {
        streamDatas_ = std::move(value);
    }
    // The default list of a uniform, or the per-vertex data of an attribute.
    [[nodiscard]] const EffectNumbers& datas() const { return datas_; }
    void setDatas(EffectNumbers datas) { datas_ = std::move(datas); }
    // A fixed image for a sampler; nullptr for samplers the graph feeds.
    [[nodiscard]] const std::shared_ptr<GPUImageRenderFramebuffer>& framebuffer() const {
        return framebuffer_;
    }
    void setFramebuffer(std::shared_ptr<GPUImageRenderFramebuffer> framebuffer) {
        framebuffer_ = std::move(framebuffer);
    }

private:
    bool isIntegerValue_ = false;
    uint32_t index_ = 0;
    std::string name_;
    std::optional<EffectStreamNumbers> streamDatas_;
    EffectNumbers datas_;
    std::shared_ptr<GPUImageRenderFramebuffer> framebuffer_;
};

using GPUImageRenderGLAttributePtr = std::shared_ptr<GPUImageRenderGLAttribute>;
