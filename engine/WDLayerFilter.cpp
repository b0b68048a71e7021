/*
 * Runs a layer's side of a filter session. The first request for the state framebuffer snapshots
 * the layer's pixels into a painting fragment and copies its texture into an owned framebuffer,
 * and both are kept on the layer. Later requests return the kept copy. Cancel writes the snapshot
 * back into the layer. Done registers an undo that redraws the snapshot and marks the painting
 * changed. Both post a contents-changed notification over the snapshot's bounds and drop the two
 * fields.
 */
#include "document/WDPaintingFragment.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerFilterFramebuffer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingChanges.h"
#include "engine/WDPaintingNotifications.h"

// Wraps the painting's reusable framebuffer and this layer's texture without owning them, and
// answers nullptr when the layer has no painting.
std::shared_ptr<WDLayerFilterFramebuffer> WDLayer::layerFramebuffer() {
    const auto owner = painting();
    if (!owner) return nullptr;
    return WDLayerFilterFramebuffer::framebuffer(owner->reusableFramebuffer(), textureName(),
                                                 owner->dimensions());
}

std::shared_ptr<WDLayerFilterFramebuffer> WDLayer::stateFramebufferForFilter() {
    // The cached copy is used only while both fields are set; if either is missing, a new snapshot
    // replaces both.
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
    // Filters read this copy, so the layer's own texture can be rewritten while the starting
    // pixels stay readable.
    stateFramebuffer_ = WDLayerFilterFramebuffer::copyFramebuffer(*input);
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
    // The lambda holds its own reference to the snapshot, which outlives the reset of fragment_
    // below.
    registerSelfUndo([snapshot](WDLayer& layer) { layer.drawFragment(snapshot); });
    invalidateThumbnail();
    postWithRect(WDLayerContentsChangedNotification, snapshot->bounds());
    fragment_.reset();
    // Dropping the owned copy frees its texture and framebuffer once no other holder keeps it.
    stateFramebuffer_.reset();
    if (const auto owner = painting()) WDPaintingChanges::shared().anyChange(*owner);
}
