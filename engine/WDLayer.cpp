/*
 * Implements the blend-mode tables and the layer's property setters, texture life cycle and
 * copying. Each undoable setter skips an unchanged value, registers an undo step that calls the
 * same setter with the old value, then posts through the painting. Posting does nothing when the
 * painting is gone or is suppressing notifications. Pixels reach the texture lazily: textureName()
 * takes them from a side file, a parked fragment or loaded bytes and drops those bytes once
 * uploaded. freezen() does the reverse, parking the pixels in a fragment and freeing the texture.
 */
#include "engine/WDLayer.h"

#include "base/Identifiers.h"
#include "document/DataEncodings.h"
#include "document/WDPaintingFragment.h"
#include "engine/WDColorBalance.h"
#include "engine/WDHueSaturation.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/UndoManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

// The four codes, in the same order as blendModeDisplayNames(); blendModeDisplayName pairs the two
// lists by index.
const std::vector<int32_t>& blendModeCodes() {
    static const std::vector<int32_t> codes{kWDBlendModeNormal, kWDBlendModeMultiply,
                                            kWDBlendModeScreen, kWDBlendModeExclude};
    return codes;
}

// Localized once, on the first call; the entries must stay in step with blendModeCodes().
const std::vector<std::string>& blendModeDisplayNames() {
    static const std::vector<std::string> names{
        sys::localized("Normal"), sys::localized("Multiply"), sys::localized("Screen"),
        sys::localized("Exclude")};
    return names;
}

std::optional<std::string> blendModeDisplayName(int32_t code) {
    // Built once from the two parallel lists, so a code missing from blendModeCodes() answers
    // nullopt.
    static const std::map<int32_t, std::string> names = [] {
        std::map<int32_t, std::string> table;
        for (size_t i = 0; i < blendModeCodes().size(); ++i)
            table[blendModeCodes()[i]] = blendModeDisplayNames()[i];
        return table;
    }();
    const auto found = names.find(code);
    if (found == names.end()) return std::nullopt;
    return found->second;
}

int32_t validBlendMode(int64_t stored) {
    // Only the low 32 bits of the stored value are kept, so a code stored widened to 64 bits still
    // matches one of the four codes.
    const auto code = int32_t(uint32_t(stored));
    for (const int32_t known : blendModeCodes())
        if (code == known) return code;
    static constexpr std::array<int32_t, 7> older{
        kWDBlendModeNormal,  kWDBlendModeMultiply, kWDBlendModeScreen, kWDBlendModeNormal,
        kWDBlendModeExclude, kWDBlendModeNormal,   kWDBlendModeNormal};
    // As unsigned, a negative code becomes a huge index and falls to 'norm'. For example, index 4
    // maps to 'excl' and index 3 to 'norm'.
    const auto index = uint32_t(code);
    return index < older.size() ? older[index] : kWDBlendModeNormal;
}

std::shared_ptr<WDLayer> WDLayer::layer() { return std::make_shared<WDLayer>(); }

std::shared_ptr<WDLayer> WDLayer::area() {
    auto area = std::make_shared<WDLayer>();
    area->setArea(true);
    return area;
}

std::shared_ptr<WDLayer> WDLayer::createWithUUID(std::string uuid) {
    return std::make_shared<WDLayer>(std::move(uuid));
}

WDLayer::WDLayer() : WDLayer(shortUUIDString()) {}

WDLayer::WDLayer(std::string uuid) : uuid_(std::move(uuid)) {}

WDLayer::~WDLayer() {
    // The texture belongs to the shared context, which outlives every
    // painting: free it even when the painting has gone already.
    if (textureName_ != 0 || hueChromaLuma_ != 0) sys::logDebugf("%s", "-[WDLayer dealloc]");
    wdgl::deleteTexture(textureName_);
    wdgl::deleteTexture(hueChromaLuma_);
}

std::string WDLayer::description() const { return sys::Object::description() + " " + uuid_; }

// A layer without a painting counts as suppressing, so post() sends nothing for it.
bool WDLayer::isSuppressingNotifications() const {
    const auto owner = painting();
    return !owner || owner->isSuppressingNotifications();
}

sys::UndoManager* WDLayer::undoManager() const {
    const auto owner = painting();
    if (!owner) return nullptr;
    // Selection areas keep their undo steps apart from paint edits, on the painting's area
    // manager.
    return area_ ? owner->areaUndoManager() : owner->undoManager();
}

void WDLayer::post(std::string_view name, sys::Dictionary userInfo) const {
    const auto owner = painting();
    if (!owner || owner->isSuppressingNotifications()) return;
    owner->post(name, std::move(userInfo));
}

void WDLayer::postWithRect(std::string_view name, const gfx::Rect& rect) {
    post(name, sys::Dictionary{{"layer", sys::Value(self())}, {"rect", boxedRect(rect)}});
}

void WDLayer::registerSelfUndo(std::function<void(WDLayer&)> action) {
    auto* manager = undoManager();
    // Without a painting there is no manager, and the change goes ahead without undo.
    if (!manager) return;
    // The step keeps the layer: a removed layer lives on in its undo steps.
    manager->registerUndo(this, [layer = self(), action = std::move(action)] { action(*layer); });
}

void WDLayer::setVisible(bool visible) {
    if (visible == visible_) return;
    // The step captures the old value before the change. Undoing calls setVisible again, which
    // registers the matching redo step.
    registerSelfUndo([old = visible_](WDLayer& layer) { layer.setVisible(old); });
    visible_ = visible;
    if (auto owner = painting()) {
        // Visibility changes what is composited, so the blit group is rebuilt before the
        // whole-canvas notification.
        owner->updateBlitGroup();
        postWithRect(WDLayerVisibilityChanged, owner->bounds());
    }
}

void WDLayer::setLocked(bool locked) {
    if (locked == locked_) return;
    registerSelfUndo([old = locked_](WDLayer& layer) { layer.setLocked(old); });
    locked_ = locked;
    post(WDLayerLockedStatusChanged, sys::Dictionary{{"layer", sys::Value(self())}});
}

void WDLayer::setAlphaLocked(bool alphaLocked) {
    if (alphaLocked == alphaLocked_) return;
    registerSelfUndo([old = alphaLocked_](WDLayer& layer) { layer.setAlphaLocked(old); });
    alphaLocked_ = alphaLocked;
    post(WDLayerAlphaLockedStatusChanged, sys::Dictionary{{"layer", sys::Value(self())}});
}

void WDLayer::setBlendMode(int32_t blendMode) {
    if (blendMode == blendMode_) return;
    registerSelfUndo([old = blendMode_](WDLayer& layer) { layer.setBlendMode(old); });
    blendMode_ = blendMode;
    if (auto owner = painting()) {
        owner->updateBlitGroup();
        postWithRect(WDLayerBlendModeChanged, owner->bounds());
    }
}

namespace {
float clampedOpacity(float opacity) {
    // NaN counts as fully opaque, and other values clamp into 0…1; for example, 1.5 becomes 1.
    if (std::isnan(opacity)) return 1;
    return std::clamp(opacity, 0.0f, 1.0f);
}
} // namespace

void WDLayer::setOpacity(float opacity) {
    const float clamped = clampedOpacity(opacity);
    // The comparison is made after clamping, so setting 2 on an opaque layer registers no undo
    // step and posts nothing.
    if (clamped == opacity_) return;
    registerSelfUndo([old = opacity_](WDLayer& layer) { layer.setOpacity(old); });
    opacity_ = clamped;
    if (auto owner = painting()) postWithRect(WDLayerOpacityChanged, owner->bounds());
}

// Same clamping as setOpacity but with no undo step. It drops the cached thumbnail so that the
// thumbnail is redrawn at the new opacity.
void WDLayer::changedOpacity(float opacity) {
    const float clamped = clampedOpacity(opacity);
    if (clamped == opacity_) return;
    opacity_ = clamped;
    thumbnail_.reset();
    if (auto owner = painting()) postWithRect(WDLayerOpacityChanged, owner->bounds());
}

void WDLayer::setTransform(const gfx::AffineTransform& transform) {
    if (transform == transform_) return;
    transform_ = transform;
    if (auto owner = painting()) owner->post(WDLayerTransformChangedNotification);
}

size_t WDLayer::canvasByteCount() const {
    const auto owner = painting();
    // RGBA bytes, widened before multiplying so that a large canvas cannot overflow int. The
    // answer is 0 without a painting, which readSideFile then treats as unreadable.
    return owner ? size_t(owner->pixelWidth()) * size_t(owner->pixelHeight()) * 4 : 0;
}

std::shared_ptr<const sys::Data> WDLayer::readSideFile() const {
    if (!dataFilePath_) return nullptr;
    const size_t expected = canvasByteCount();
    if (const auto text = sys::FileIO::read(*dataFilePath_)) {
        const sys::Data compressed(text->begin(), text->end());
        auto bytes = decompress(compressed, expected);
        // Only bytes that decompress to exactly the canvas size are accepted. Anything else, a
        // missing file included, is logged and answers nullptr.
        if (bytes && bytes->size() == expected && expected > 0)
            return std::make_shared<const sys::Data>(std::move(*bytes));
    }
    sys::logf("Layer pixels unreadable: %s", dataFilePath_->c_str());
    return nullptr;
}

// Order of preference: bytes already loaded, then the side file, then the parked fragment.
std::shared_ptr<const sys::Data> WDLayer::pendingBytes() const {
    if (loadedImageData_) return loadedImageData_;
    if (auto file = readSideFile()) return file;
    if (fragment_) return fragment_->data();
    return nullptr;
}

GLuint WDLayer::textureName() {
    if (textureName_ != 0) return textureName_;
    const auto owner = painting();
    if (!owner) return 0;
    // The side file is read once. On success its path is dropped; on failure the path becomes the
    // decoding error, so the document will not save over it.
    if (dataFilePath_ && !loadedImageData_) {
        loadedImageData_ = readSideFile();
        if (loadedImageData_)
            dataFilePath_.reset();
        else
            decodingError_ = *dataFilePath_;
    }
    // The fragment is unparked only when no filter state is held, since isFiltering() needs the
    // fragment to stay.
    if (fragment_ && !stateFramebuffer_) {
        if (auto parked = fragment_->data()) {
            loadedImageData_ = std::move(parked);
            fragment_.reset();
        }
    }
    if (!loadedImageData_) sys::logDebug("Tip: Generating an empty texture!");
    textureName_ = owner->generateTexture(loadedImageData_.get());
    // generateTexture answered 0 for the loaded bytes, which means they could not be used.
    if (textureName_ == 0 && loadedImageData_) {
        // Bytes of another size: note it, so that the blank texture made
        // instead is never saved over the stored pixels.
        sys::logf("Layer pixels of the wrong size: %s", uuid_.c_str());
        decodingError_ = uuid_;
    }
    // With no bytes, or bytes that were refused, a transparent texture is made, so a painting
    // always gets a nonzero name.
    if (textureName_ == 0)
        textureName_ = owner->generateTexture(static_cast<const uint8_t*>(nullptr));
    // The bytes are dropped once uploaded: the texture is now the only copy.
    loadedImageData_.reset();
    return textureName_;
}

void WDLayer::freeGLResources() {
    // The context is made current only when there is something to delete and a painting to own the
    // context.
    if (textureName_ != 0 || hueChromaLuma_ != 0)
        if (auto owner = painting()) owner->makeContextCurrent();
    wdgl::deleteTexture(textureName_);
    wdgl::deleteTexture(hueChromaLuma_);
    textureName_ = 0;
    hueChromaLuma_ = 0;
}

void WDLayer::freezen() {
    colorBitsData_.reset();
    // The pixels are already parked, so only the texture and loaded bytes are freed.
    if (fragment_) {
        freeGLResources();
        loadedImageData_.reset();
        return;
    }
    const auto owner = painting();
    if (!owner) return;
    // Read into a buffer of its own: parking is there to give memory back,
    // and a pooled buffer would stay in the pool once the fragment has
    // written its file and let go of the bytes.
    auto pixels = pendingBytes();
    // Bytes of the wrong size are not used; the texture is read back instead, with a buffer of its
    // own.
    if (!pixels || pixels->size() != canvasByteCount()) pixels = readPixels(owner->bounds(), false);
    // Without the pixels in hand the texture is the only copy: keep it.
    if (!pixels) {
        sys::log("Layer pixels could not be read back; the texture is kept.");
        return;
    }
    // The texture and the other pixel sources are let go only after the fragment holds the pixels.
    fragment_ = WDPaintingFragment::paintingFragmentWithData(pixels, owner->bounds());
    freeGLResources();
    loadedImageData_.reset();
    dataFilePath_.reset();
}

// Sets the GL blend factors for drawing this layer over the target. Normal, and any unknown code,
// uses premultiplied source-over.
void WDLayer::configureBlendMode() const {
    switch (blendMode_) {
    case kWDBlendModeMultiply:
        glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case kWDBlendModeScreen:
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        break;
    case kWDBlendModeExclude:
        // Colour becomes src·(1−dst) + dst·(1−src), while alpha composites as in normal mode.
        glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_ONE,
                            GL_ONE_MINUS_SRC_ALPHA);
        break;
    default:
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

std::shared_ptr<sys::Object> WDLayer::copy() const { return copyLayer(); }

// The copy gets a fresh uuid from layer() and no painting, texture, fragment or transform. Its
// pixels are read now by imageData() and are uploaded when its texture is first made.
std::shared_ptr<WDLayer> WDLayer::copyLayer() const {
    auto copy = WDLayer::layer();
    copy->opacity_ = opacity_;
    copy->locked_ = locked_;
    copy->alphaLocked_ = alphaLocked_;
    copy->visible_ = visible_;
    copy->area_ = area_;
    copy->dirty_ = dirty_;
    copy->dirtyRect_ = dirtyRect_;
    copy->name_ = name_;
    copy->blendMode_ = blendMode_;
    copy->isClear_ = isClear_;
    copy->loadedImageData_ = const_cast<WDLayer*>(this)->imageData();
    return copy;
}
