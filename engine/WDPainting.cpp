/*
 * Creates, sets up and tears down a painting. create() and createPreview() check the size first.
 * initialise() then sets the timestamps, undo manager, projection, brush and colour sets,
 * identifier and scratch state while notifications are suppressed, and registers for undo
 * notifications only after that. A preview painting also gets one layer, which is attached to it
 * and made active. The destructor makes the GL context current when one exists, then frees the
 * scratch GL objects and the GL resources of the layers, areas, mask and wet layers.
 */
#include "engine/WDPainting.h"

#include "base/Identifiers.h"
#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "engine/SoftwareStamps.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "platform/sys/Log.h"

#include <chrono>
#include <cmath>

namespace {

double secondsSince1970() {
    using namespace std::chrono;
    // Fractional seconds since the Unix epoch; the create-time log truncates this to a long.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool isValidSide(double side) {
    // Accepts whole sides from 1 to 4096: 512 passes, while 512.5, 0, 5000, NaN and infinities
    // fail.
    return std::isfinite(side) && side >= 1 && side <= 4096 && side == std::floor(side);
}

} // namespace

WDPainting::WDPainting() = default;

std::shared_ptr<WDPainting> WDPainting::create(const gfx::Size& size) {
    if (!isValidSide(size.width) || !isValidSide(size.height)) {
        sys::logf("Painting size refused: %g x %g", size.width, size.height);
        return nullptr;
    }
    auto painting = std::make_shared<WDPainting>();
    painting->initialise(size, false);
    return painting;
}

std::shared_ptr<WDPainting> WDPainting::createPreview(const gfx::Size& size) {
    // Unlike create(), a refused preview size is not logged.
    if (!isValidSide(size.width) || !isValidSide(size.height)) return nullptr;
    auto painting = std::make_shared<WDPainting>();
    painting->initialise(size, true);
    return painting;
}

void WDPainting::initialise(const gfx::Size& size, bool preview) {
    isForPreview_ = preview;
    sys::logDebug(preview ? "init preview painting..." : "init painting...");
    // Raises the suppression count for all of set-up, so isSuppressingNotifications() is true
    // while the preview layer is inserted and activated.
    beginSuppressingNotifications();
    createdTime_ = secondsSince1970();
    lastModifiedTime_ = createdTime_;
    if (!preview) sys::logDebugf("create time: %ld", long(createdTime_));
    undoManager_ = std::make_shared<sys::UndoManager>();
    // Also builds the orthographic projection that matches the canvas size.
    setDimensions(size);
    brushes_ = std::make_shared<sys::CountedSet>();
    colors_ = std::make_shared<sys::CountedSet>();
    strokeCount_ = 0;
    uuid_ = shortUUIDString();
    createScratchState();
    if (preview) {
        auto layer = WDLayer::layer();
        // self() relies on shared_from_this, so initialise() must run only after make_shared owns
        // the painting.
        layer->setPainting(self());
        insertLayer(layer, 0);
        activateLayerAtIndex(0);
    }
    endSuppressingNotifications();
    registerForUndoNotifications();
}

WDPainting::~WDPainting() {
    undoObservations_.clear();
    if (undoManager_) undoManager_->removeAllActions();
    if (context_) makeContextCurrent();
    // Stamps still held for the live texture would otherwise reach
    // whichever texture is given its name next.
    SoftwareStamps::shared().forget(activePaintTexture_);
    for (GLuint texture : {activePaintTexture_, maskPaintTexture_, oilStrokingTexture_,
                           flattenedTexture_, shapeTexture_, editScratchTexture_, flattenTexture_})
        wdgl::deleteTexture(texture);
    // The quad objects are deleted only when they were created, that is, when their names are
    // nonzero.
    if (quadVBO_ != 0) glDeleteBuffers(1, &quadVBO_);
    if (quadVAO_ != 0) glDeleteVertexArrays(1, &quadVAO_);
    wdgl::deleteFramebuffer(reusableFramebuffer_);
    for (const auto& layer : layers_)
        layer->freeGLResources();
    for (const auto& area : areas_)
        area->freeGLResources();
    if (maskLayer_) maskLayer_->freeGLResources();
    if (wetLayer_) wetLayer_->freeGLResources();
    freeShapeTex();
    sys::logDebug("-[WDPainting dealloc]");
}

void WDPainting::setDimensions(const gfx::Size& size) {
    dimensions_ = size;
    // Maps canvas pixels to clip space; for example, a 1024×768 canvas spans x 0..1024 and y
    // 0..768.
    projection_ = orthoMatrix(0, float(size.width), 0, float(size.height), -1, 1);
}

std::shared_ptr<WDColor> WDPainting::bgColor() const {
    return bgColor_ ? bgColor_ : WDColor::whiteColor();
}

void WDPainting::beginSuppressingNotifications() { ++suppressNotifications_; }

void WDPainting::endSuppressingNotifications() {
    // Checked before the decrement: ending at count 0 logs -1 and leaves -1, which
    // isSuppressingNotifications() treats as not suppressing.
    const bool unbalanced = suppressNotifications_ <= 0;
    --suppressNotifications_;
    if (unbalanced)
        sys::logf("Unbalanced notification suppression: %d", int(suppressNotifications_));
}

void WDPainting::post(std::string_view name, sys::Dictionary userInfo) {
    // Because the painting is the notification's object, it must already be owned by a shared_ptr.
    sys::NotificationCenter::defaultCenter().post(name, self(), std::move(userInfo));
}
