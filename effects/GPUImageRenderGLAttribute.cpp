/*
 * Copies a slot, so a node's writes to its default list leave the program's list alone, while the
 * fixed image and stream lists stay shared.
 */
#include "effects/GPUImageRenderGLAttribute.h"

std::shared_ptr<GPUImageRenderGLAttribute> GPUImageRenderGLAttribute::copy() const {
    auto slot = std::make_shared<GPUImageRenderGLAttribute>(name_, index_);
    slot->isIntegerValue_ = isIntegerValue_;
    slot->framebuffer_ = framebuffer_;
    if (datas_) slot->datas_ = std::make_shared<EffectNumberList>(*datas_);
    slot->streamDatas_ = streamDatas_;
    return slot;
}
