#include "document/WDPaintingFragment.h"
#include "effects/GPUImageRenderFramebuffer.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingChanges.h"
#include "engine/WDPaintingNotifications.h"

namespace {

// An owned framebuffer holding a copy of the source's pixels.
std::shared_ptr<GPUImageRenderFramebuffer>
copyFramebuffer(const GPUImageRenderFramebuffer& source) {
    auto copy = GPUImageRenderFramebuffer::framebufferWithSize(source.size());
    if (!copy) return nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, source.framebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source.texture(),
                           0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glBindTexture(GL_TEXTURE_2D, copy->texture());
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, source.pixelWidth(),
                            source.pixelHeight());
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return copy;
}

} // namespace

std::shared_ptr<GPUImageRenderFramebuffer> WDLayer::layerFramebuffer() {
    const auto owner = painting();
    if (!owner) return nullptr;
    return GPUImageRenderFramebuffer::framebufferTextureSize(owner->reusableFramebuffer(),
                                                             textureName(), owner->dimensions());
}

std::shared_ptr<GPUImageRenderFramebuffer> WDLayer::stateFramebufferForFilter() {
    if (stateFramebuffer_ && fragment_) return stateFramebuffer_;
    const auto owner = painting();
    if (!owner) return nullptr;
    owner->makeContextCurrent();
    // The texture first: made later, it would take the snapshot as its pixels.
    activeGLResources();
    const auto pixels = imageData();
    if (!pixels) return nullptr;
    fragment_ = WDPaintingFragment::paintingFragmentWithData(pixels, owner->bounds());
    const auto input = layerFramebuffer();
    stateFramebuffer_ = input ? copyFramebuffer(*input) : nullptr;
    return stateFramebuffer_;
}

void WDLayer::filterUpdate() {
    const auto owner = painting();
    if (!owner) return;
    owner->post(
        WDLayerFilterUpdateNotification,
        sys::Dictionary{{"layer", sys::Value(self())}, {"rect", boxedRect(owner->bounds())}});
}

void WDLayer::filterCancel() {
    if (!isFiltering()) return;
    const auto snapshot = fragment_;
    snapshot->applyInLayer(*this);
    postWithRect(WDLayerContentsChangedNotification, snapshot->bounds());
    fragment_.reset();
    stateFramebuffer_.reset();
}

void WDLayer::filterDone() {
    if (!isFiltering()) return;
    const auto snapshot = fragment_;
    registerSelfUndo([snapshot](WDLayer& layer) { layer.drawFragment(snapshot); });
    invalidateThumbnail();
    postWithRect(WDLayerContentsChangedNotification, snapshot->bounds());
    fragment_.reset();
    stateFramebuffer_.reset();
    if (const auto owner = painting()) WDPaintingChanges::shared().anyChange(*owner);
}
