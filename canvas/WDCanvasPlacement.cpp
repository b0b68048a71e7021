// The modal placements and transforms: a photo, the scissor slice, a layer,
// the pen path or the selection area is moved in the full transform overlay
// and committed or dropped.

#include "canvas/WDCanvas.h"

#include "canvas/WDCanvasHost.h"
#include "canvas/WDFullTransformerOverlay.h"
#include "document/WDModifyLayer.h"
#include "document/WDTransformLayer.h"
#include "engine/TextureSize.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingChanges.h"
#include "engine/WDTexture.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPathTransformer.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/ui/NavigationBar.h"

#include <algorithm>

namespace {

// The three localized strings shown for one placement mode.
struct ModeTexts {
    const char* prompt;
    const char* title;
    const char* scalingTitle;
};

// Row i serves the Mode whose value is i, so mode must lie in 0 to 5, and the rows must follow the
// order of the Mode values.
ModeTexts textsOf(int mode) {
    static const ModeTexts kTexts[] = {
        {"Drag and pinch to position photo.", "Place Photo", "Scale Photo"},
        {"Drag and pinch to position photo.", "Place Photo", "Scale Texture"},
        {"Drag and pinch to position photo.", "Place Layer", "Scale Layer"},
        {"Drag and pinch to position layer.", "Transform Layer", "Scale Layer"},
        {"Drag and pinch to position path.", "Transform Path", "Scale Path"},
        {"Drag and pinch to position selection.", "Transform Selection", "Scale Selection"},
    };
    return kTexts[mode];
}

gfx::Point centreOf(const gfx::Rect& r) { return {r.midX(), r.midY()}; }

// A photo wider or taller than a texture may be (GL's limit, and never more
// than the largest canvas side) is scaled down to fit, so that whatever
// road it came by (a picker, a drop, the clipboard) it can be drawn.
gfx::ImagePtr fitToTextureLimit(const gfx::ImagePtr& image) {
    // Keeps the aspect ratio by scaling both sides by the limit over the longer side, never below
    // 1 pixel. For example, with a limit of 4096, an 8192x2000 image becomes 4096x1000.
    const int limit = int(maxTextureSide());
    const int w = image->pixelWidth(), h = image->pixelHeight();
    if (w <= limit && h <= limit) return image;
    const double k = double(limit) / std::max(w, h);
    return image->resized(std::max(1, int(w * k)), std::max(1, int(h * k)));
}

} // namespace

// Fits a picture of this size inside the painting and centres it along the spare axis. For
// example, a 200x200 picture in a 1000x500 painting scales by 2.5 to 500x500 and moves right by
// 250. Returns identity without a painting or for a size that is not positive.
gfx::AffineTransform WDCanvas::aspectTransformForSize(gfx::Size size) const {
    if (!painting_ || size.width <= 0 || size.height <= 0) return gfx::AffineTransform::identity();
    const float w = float(size.width), h = float(size.height);
    const float W = painting_->width(), H = painting_->height();
    const float g = w / h;
    float s = 0;
    gfx::Point offset;
    if (W / H >= g) {
        s = H / h;
        offset = {float((W - g * H) * 0.5f), 0};
    } else {
        s = W / w;
        offset = {0, float((H - W / g) * 0.5f)};
    }
    return gfx::AffineTransform::scale(s, s).concat(
        gfx::AffineTransform::translation(offset.x, offset.y));
}

// Hides the host's interface and creates an overlay filling the superview, or the canvas frame
// when there is none. The new overlay replaces fullTransformOverlay_, wires the Cancel and Accept
// buttons and the per-mode change handler through weak references, resets the photo and layer
// transforms to identity, and fades in. An older overlay still fading out keeps its own removal
// closure.
std::shared_ptr<WDFullTransformerOverlay> WDCanvas::showTransformOverlay(Mode mode) {
    if (auto controller = controller_.lock()) {
        // Noted once per placement: an overlay still fading out has
        // already hidden them.
        if (!fullTransformOverlay_) slidersShownBeforePlacement_ = controller->isShowSlider();
        controller->hideInterface();
    }
    const auto parent = superview();
    const gfx::Rect frame = parent ? parent->bounds() : this->frame();
    const auto self = std::static_pointer_cast<WDCanvas>(shared_from_this());
    std::shared_ptr<WDFullTransformerOverlay> overlay;
    if (mode == Mode::Slice) {
        overlay = WDScissorTransformOverlay::create(frame);
        // Its tool bar looks at the painting's selection when first laid out.
        overlay->setCanvas(self);
    } else {
        overlay = WDFullTransformerOverlay::create(frame);
    }
    fullTransformOverlay_ = overlay;
    overlay->setUserInteractionEnabled(true);
    if (parent) parent->addSubview(overlay);
    const ModeTexts texts = textsOf(int(mode));
    overlay->setPrompt(sys::localized(texts.prompt));
    overlay->setTitle(sys::localized(texts.title));
    overlay->setScalingTitle(sys::localized(texts.scalingTitle));
    overlay->setAlpha(0);
    overlay->setShowToolbar(true);
    overlay->setCanvas(self);
    const std::weak_ptr<WDCanvas> weak = self;
    // Wraps a member action in a closure that does nothing once the canvas is gone.
    const auto call = [weak](void (WDCanvas::*action)()) {
        return [weak, action] {
            if (auto canvas = weak.lock()) (canvas.get()->*action)();
        };
    };
    using Change = void (WDCanvas::*)(const WDFullTransformerOverlay*);
    Change change = nullptr;
    switch (mode) {
    case Mode::Photo:
    case Mode::Texture:
        overlay->setCancelBlock(call(&WDCanvas::cancelPhotoPlacement));
        overlay->setAcceptBlock(call(&WDCanvas::placePhoto));
        change = &WDCanvas::photoTransformChanged;
        break;
    case Mode::Slice:
        overlay->setCancelBlock(call(&WDCanvas::cancelScissorCutSlicePlacement));
        overlay->setAcceptBlock(call(&WDCanvas::placeScissorCutSlice));
        change = &WDCanvas::layerPlacementTransformChanged;
        break;
    case Mode::Layer:
        overlay->setCancelBlock(call(&WDCanvas::cancelLayerTransformation));
        overlay->setAcceptBlock(call(&WDCanvas::transformActiveLayer));
        change = &WDCanvas::layerTransformChanged;
        break;
    case Mode::PenPath:
        overlay->setCancelBlock(call(&WDCanvas::cancelPathTransformation));
        overlay->setAcceptBlock(call(&WDCanvas::transformActivePenPath));
        change = &WDCanvas::pathTransformChanged;
        break;
    case Mode::Area:
        overlay->setCancelBlock(call(&WDCanvas::cancelAreaTransformation));
        overlay->setAcceptBlock(call(&WDCanvas::transformActiveArea));
        change = &WDCanvas::areaTransformChanged;
        break;
    }
    overlay->addTarget(
        "transformChanged",
        [weak, change](ui::Control& sender, const ui::Event*) {
            if (auto canvas = weak.lock())
                (canvas.get()->*change)(dynamic_cast<WDFullTransformerOverlay*>(&sender));
        },
        ui::ControlEventValueChanged);
    photoTransform_ = rawPhotoTransform_ = gfx::AffineTransform::identity();
    layerTransform_ = rawLayerTransform_ = gfx::AffineTransform::identity();
    ui::View::animate(ui::NavigationBar::kHideShowDuration, 0, ui::AnimationCurve::EaseInOut,
                      [overlay] { overlay->setAlpha(1); });
    return overlay;
}

// Needs fullTransformOverlay_ to be set, so it is called only after showTransformOverlay. The
// pivot is given in both document and view coordinates.
void WDCanvas::setPivot(gfx::Point documentPivot) {
    fullTransformOverlay_->setDocumentPivot(documentPivot);
    fullTransformOverlay_->setViewPivot(convertPointFromDocument(documentPivot));
    fullTransformOverlay_->setEnableAdjustPivot(true);
}

// On a phone there is no fade: with deferOnPhone the teardown waits for the next turn of the main
// queue, otherwise it runs at once. Elsewhere it runs after the fade. Only when this overlay is
// still the current one are the pointer and the sliders' note consumed.
void WDCanvas::removeTransformOverlay(bool deferOnPhone) {
    const auto overlay = fullTransformOverlay_;
    if (!overlay) return;
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    const auto finish = [weak, overlay] {
        overlay->removeFromSuperview();
        auto canvas = weak.lock();
        if (!canvas) return;
        if (canvas->fullTransformOverlay_ == overlay) {
            canvas->fullTransformOverlay_.reset();
            canvas->showInterfaceAfterPlacement();
        } else if (auto controller = canvas->controller()) {
            // A placement begun while this one faded out has the sliders'
            // note.
            controller->showInterface();
        }
    };
    const auto controller = controller_.lock();
    if (controller && controller->runningOnPhone()) {
        if (deferOnPhone)
            sys::Queue::main().async(finish);
        else
            finish();
        return;
    }
    ui::View::animate(
        ui::NavigationBar::kHideShowDuration, 0, ui::AnimationCurve::EaseInOut,
        [overlay] { overlay->setAlpha(0); }, [finish](bool) { finish(); });
}

// Consumes the note, so a second call never reopens the sliders. They reopen only if the interface
// is actually visible after showInterface.
void WDCanvas::showInterfaceAfterPlacement() {
    const bool slidersShown = slidersShownBeforePlacement_;
    slidersShownBeforePlacement_ = false;
    const auto controller = controller_.lock();
    if (!controller) return;
    controller->showInterface();
    if (slidersShown && !controller->interfaceHidden()) controller->setIsShowSlider(true);
}

// --- Photo and texture ---------------------------------------------------------

bool WDCanvas::beginPhotoPlacement(const gfx::ImagePtr& image) {
    // Rejects a missing painting or an empty image before anything is shown. The painting's
    // context is made current before the texture is made.
    if (!painting_ || !image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return false;
    painting_->makeContextCurrent();
    // Made before anything shows: a picture that cannot be drawn starts no
    // placement, whose Accept would clear the layer and draw nothing.
    auto photo = fitToTextureLimit(image);
    auto texture = photo ? WDTexture::textureWithImage(photo) : nullptr;
    if (!texture) {
        sys::logf("Cannot place a %d x %d picture: it does not become a texture",
                  image->pixelWidth(), image->pixelHeight());
        return false;
    }
    // The overlay must exist before setPivot and configViewTransform are called.
    showTransformOverlay(Mode::Photo);
    photo_ = std::move(photo);
    photoSize_ = photo_->size();
    photoTexture_ = std::move(texture);
    // The starting transform fits the photo's pixel size inside the painting. Passing it to the
    // overlay makes the handles start at the same place.
    photoTransform_ = rawPhotoTransform_ =
        aspectTransformForSize({double(photo_->pixelWidth()), double(photo_->pixelHeight())});
    setPivot(painting_->center());
    fullTransformOverlay_->configViewTransform(photoTransform_);
    photoPlacementMode_ = true;
    drawView();
    return true;
}

// No photo is kept and no pivot is set. The size is the painting's, and the transforms stay at the
// identity set by showTransformOverlay.
void WDCanvas::beginTexturePlacement(const std::shared_ptr<WDTexture>& texture) {
    if (!painting_ || !texture) return;
    showTransformOverlay(Mode::Texture);
    photoTexture_ = texture;
    photoSize_ = painting_->dimensions();
    photoPlacementMode_ = true;
    drawView();
}

void WDCanvas::photoTransformChanged(const WDFullTransformerOverlay* sender) {
    photoTransform_ = rawPhotoTransform_ =
        sender ? sender->viewTransform() : gfx::AffineTransform{0, 0, 0, 0, 0, 0};
    drawView();
}

// Draws only into the layer at backgroundLayerIndex_, and only when that index is in range. The
// layer change is recorded before rendering. Both outcomes end through cancelPhotoPlacement, which
// tears the placement down.
void WDCanvas::placePhoto() {
    const auto& layers = painting_ ? painting_->layers() : std::vector<std::shared_ptr<WDLayer>>{};
    // A texture placement has no photo to draw: nothing is recorded.
    if (photo_ && photoTexture_ && backgroundLayerIndex_ >= 0 &&
        uint64_t(backgroundLayerIndex_) < layers.size()) {
        const auto layer = layers[size_t(backgroundLayerIndex_)];
        WDPaintingChanges::record(*painting_, WDModifyLayer::modifyLayer(layer, 1));
        layer->renderImage(photo_, photoTransform_);
        WDPaintingChanges::shared().anyChange(*painting_);
    }
    cancelPhotoPlacement();
}

// Removal is deferred on a phone. The painting's context is made current before the photo texture
// is released.
void WDCanvas::cancelPhotoPlacement() {
    removeTransformOverlay(true);
    photo_.reset();
    if (painting_) painting_->makeContextCurrent();
    photoTexture_.reset();
    photoPlacementMode_ = false;
    drawView();
}

// --- Layer ---------------------------------------------------------------------------

namespace {

// Returns null for a negative index or one past the last layer.
std::shared_ptr<WDLayer> transformLayerOf(WDPainting& painting) {
    const int64_t index = painting.transformLayerIndex();
    if (index < 0 || uint64_t(index) >= painting.layers().size()) return nullptr;
    return painting.layers()[size_t(index)];
}

} // namespace

// The layer is marked dirty before its dirty rect is read as its content bounds. A zero rect puts
// the pivot at the painting's centre.
void WDCanvas::beginLayerTransformation() {
    const auto layer = painting_ ? transformLayerOf(*painting_) : nullptr;
    if (!layer) return;
    showTransformOverlay(Mode::Layer);
    layer->setDirty(true);
    const gfx::Rect content = layer->dirtyRect();
    setPivot(content.isZero() ? painting_->center() : centreOf(content));
}

// Each overlay change is shown live by setting the transform layer's own transform.
void WDCanvas::layerTransformChanged(const WDFullTransformerOverlay* sender) {
    layerTransform_ = rawLayerTransform_ =
        sender ? sender->viewTransform() : gfx::AffineTransform{0, 0, 0, 0, 0, 0};
    if (const auto layer = painting_ ? transformLayerOf(*painting_) : nullptr)
        layer->setTransform(layerTransform_);
}

void WDCanvas::transformActiveLayer() {
    const auto layer = painting_ ? transformLayerOf(*painting_) : nullptr;
    // An unchanged transform records nothing. Recording comes before cancelLayerTransformation,
    // which puts the layer's live transform back to identity either way.
    if (layer && !layerTransform_.isIdentity())
        WDPaintingChanges::record(*painting_,
                                  WDTransformLayer::transformLayer(layer, layerTransform_));
    cancelLayerTransformation();
}

void WDCanvas::cancelLayerTransformation() {
    removeTransformOverlay(false);
    layerTransform_ = rawLayerTransform_ = gfx::AffineTransform::identity();
    if (const auto layer = painting_ ? transformLayerOf(*painting_) : nullptr) {
        layer->enableLinearInterpolation(false);
        layer->setTransform(gfx::AffineTransform::identity());
    }
}

// --- Pen path ----------------------------------------------------------------------

void WDCanvas::beginPenPathTransformation() {
    const auto path = painting_ ? painting_->activePenPath() : nullptr;
    if (!path || !path->hasNodes()) return;
    showTransformOverlay(Mode::PenPath);
    penPathTransformer_ = WDPathTransformer::transformerForPath(path);
    setPivot(centreOf(path->selectedControlBounds()));
}

void WDCanvas::pathTransformChanged(const WDFullTransformerOverlay* sender) {
    if (!penPathTransformer_) return;
    penPathTransformer_->transformOnlySelected(
        sender ? sender->viewTransform() : gfx::AffineTransform{0, 0, 0, 0, 0, 0}, true);
    invalidatePenCanvas();
}

// The transformer is reset after done, so the following cancel finds none and does not undo the
// result.
void WDCanvas::transformActivePenPath() {
    if (penPathTransformer_) {
        penPathTransformer_->done();
        penPathTransformer_.reset();
        if (painting_) WDPaintingChanges::shared().anyChange(*painting_);
    }
    cancelPathTransformation();
}

void WDCanvas::cancelPathTransformation() {
    removeTransformOverlay(false);
    if (penPathTransformer_) {
        penPathTransformer_->cancel();
        penPathTransformer_.reset();
        invalidatePenCanvas();
    }
}

// --- Selection area ------------------------------------------------------------------

void WDCanvas::beginAreaTransformation() {
    const auto area = painting_ ? painting_->activeArea() : nullptr;
    if (!area) return;
    showTransformOverlay(Mode::Area);
    areaEnableState_ = areaEnable_;
    dirtyRect_ = visibleRect();
    suspendAreaUpdating();
    setPivot(centreOf(area->dirtyRect()));
}

void WDCanvas::areaTransformChanged(const WDFullTransformerOverlay* sender) {
    const auto area = painting_ ? painting_->activeArea() : nullptr;
    if (!area) return;
    area->setTransform(sender ? sender->viewTransform() : gfx::AffineTransform{0, 0, 0, 0, 0, 0});
    updateIfNeeded();
}

// Bakes the current transform into the area's undo bits before resetting the live transform. The
// cancel that follows then restores areaEnable_ and removes the overlay.
void WDCanvas::transformActiveArea() {
    if (const auto area = painting_ ? painting_->activeArea() : nullptr) {
        area->transformUndoBits(area->transform(), true);
        area->setTransform(gfx::AffineTransform::identity());
        updateIfNeeded();
        WDPaintingChanges::shared().anyChange(*painting_);
    }
    cancelAreaTransformation();
}

void WDCanvas::cancelAreaTransformation() {
    removeTransformOverlay(false);
    areaEnable_ = areaEnableState_;
    // Like the other modes, a cancelled move leaves the area where it was.
    if (const auto area = painting_ ? painting_->activeArea() : nullptr) {
        area->setTransform(gfx::AffineTransform::identity());
        dirtyRect_ = visibleRect();
        updateIfNeeded();
    }
}
