#pragma once

// One layer of a painting: a canvas-sized RGBA texture (straight alpha, row
// 0 at document y = 0) with the properties the layer panel shows. The same
// class serves as a user layer, a selection area and the painting's wet and
// mask scratch layers. Every pixel change passes through one primitive
// (modifyWithBlock), which saves undo data in temporary-file fragments.
// Main thread only, with the painting's GL context.

#include "document/WDCoding.h"
#include "engine/GLMatrix.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WDPainting;
class WDPaintingFragment;
class WDHueSaturation;
class WDColorBalance;
class WDColor;
class WDShader;
class GPUImageRenderFramebuffer;

namespace sys {
class UndoManager;
}

// Four ASCII characters packed big-endian.
inline constexpr int32_t kWDBlendModeNormal = 0x6e6f726d;   // 'norm'
inline constexpr int32_t kWDBlendModeMultiply = 0x6d756c74; // 'mult'
inline constexpr int32_t kWDBlendModeScreen = 0x7363726e;   // 'scrn'
inline constexpr int32_t kWDBlendModeExclude = 0x6578636c;  // 'excl'

[[nodiscard]] const std::vector<int32_t>& blendModeCodes();
[[nodiscard]] const std::vector<std::string>& blendModeDisplayNames();
[[nodiscard]] std::optional<std::string> blendModeDisplayName(int32_t code);
// A stored value: one of the four codes unchanged, an older index 0..6
// through its table, anything else 'norm'.
[[nodiscard]] int32_t validBlendMode(int64_t stored);

class WDLayer : public sys::Object, public WDCoding {
public:
    // Runs with the target bound and the viewport on the whole canvas. The
    // argument is a texture holding the layer's pixels as they were before
    // the pass: a scratch copy of the edit rectangle for a pass into the
    // layer's own texture, the layer's old texture for a new-texture pass.
    using DrawBlock = std::function<void(GLuint oldPixels)>;

    static std::shared_ptr<WDLayer> layer();
    static std::shared_ptr<WDLayer> area();
    static std::shared_ptr<WDLayer> createWithUUID(std::string uuid);
    WDLayer();
    explicit WDLayer(std::string uuid);
    ~WDLayer() override;

    [[nodiscard]] std::string className() const override { return "WDLayer"; }
    [[nodiscard]] std::string description() const override;
    // A new layer (new uuid) with the properties and pixels of this one.
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;
    [[nodiscard]] std::shared_ptr<WDLayer> copyLayer() const;

    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    // Raises "Error in JSON data" for a uuid that cannot name a file.
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;

    // Properties with undo and notifications.
    void setVisible(bool visible);
    void setLocked(bool locked);
    void setAlphaLocked(bool alphaLocked);
    void setBlendMode(int32_t blendMode);
    void setOpacity(float opacity);
    // setOpacity without undo; also drops the thumbnail.
    void changedOpacity(float opacity);
    void setTransform(const gfx::AffineTransform& transform);
    void toggleVisibility() { setVisible(!visible_); }
    void toggleLocked() { setLocked(!locked_); }
    void toggleAlphaLocked() { setAlphaLocked(!alphaLocked_); }

    [[nodiscard]] bool editable() const { return !locked_ && visible_; }
    [[nodiscard]] bool isSuppressingNotifications() const;

    [[nodiscard]] std::shared_ptr<WDPainting> painting() const { return painting_.lock(); }
    void setPainting(const std::shared_ptr<WDPainting>& painting) { painting_ = painting; }
    [[nodiscard]] const std::string& uuid() const { return uuid_; }
    [[nodiscard]] const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    [[nodiscard]] bool visible() const { return visible_; }
    [[nodiscard]] bool locked() const { return locked_; }
    [[nodiscard]] bool alphaLocked() const { return alphaLocked_; }
    [[nodiscard]] float opacity() const { return opacity_; }
    [[nodiscard]] int32_t blendMode() const { return blendMode_; }
    [[nodiscard]] const std::shared_ptr<WDHueSaturation>& hueSaturation() const {
        return hueSaturation_;
    }
    [[nodiscard]] const std::shared_ptr<WDColorBalance>& colorBalance() const {
        return colorBalance_;
    }
    [[nodiscard]] GLuint hueChromaLuma() const { return hueChromaLuma_; }
    [[nodiscard]] int32_t isSaved() const { return isSaved_; }
    void setIsSaved(int32_t isSaved) { isSaved_ = isSaved; }
    [[nodiscard]] const gfx::AffineTransform& transform() const { return transform_; }
    [[nodiscard]] bool clipWhenTransformed() const { return clipWhenTransformed_; }
    void setClipWhenTransformed(bool clip) { clipWhenTransformed_ = clip; }
    void setDirtyRect(const gfx::Rect& rect) { dirtyRect_ = rect; }
    [[nodiscard]] int32_t areaMode() const { return areaMode_; }
    void setAreaMode(int32_t mode) { areaMode_ = mode; }
    [[nodiscard]] bool dirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }
    [[nodiscard]] bool isArea() const { return area_; }
    void setArea(bool area) { area_ = area; }
    [[nodiscard]] bool areaIsReversed() const { return areaIsReversed_; }
    void setAreaIsReversed(bool reversed) { areaIsReversed_ = reversed; }
    [[nodiscard]] const std::vector<std::shared_ptr<WDPaintingFragment>>& fragments() const {
        return fragments_;
    }
    void setFragments(std::vector<std::shared_ptr<WDPaintingFragment>> fragments) {
        fragments_ = std::move(fragments);
    }
    [[nodiscard]] std::shared_ptr<WDLayer> groupMergeLayer() const {
        return groupMergeLayer_.lock();
    }
    void setGroupMergeLayer(const std::shared_ptr<WDLayer>& layer) { groupMergeLayer_ = layer; }
    [[nodiscard]] const std::vector<std::shared_ptr<WDLayer>>& groupLayerList() const {
        return groupLayerList_;
    }
    void setGroupLayerList(std::vector<std::shared_ptr<WDLayer>> list) {
        groupLayerList_ = std::move(list);
    }
    [[nodiscard]] bool updateClear() const { return updateClear_; }
    void setUpdateClear(bool value) { updateClear_ = value; }
    [[nodiscard]] bool isClear() const { return isClear_; }
    void setIsClear(bool value) { isClear_ = value; }
    [[nodiscard]] bool isWet() const { return isWet_; }
    void setIsWet(bool value) { isWet_ = value; }
    [[nodiscard]] const gfx::Rect& wetRect() const { return wetRect_; }
    void setWetRect(const gfx::Rect& rect) { wetRect_ = rect; }
    void setColorBitsData(std::shared_ptr<const sys::Data> data) {
        colorBitsData_ = std::move(data);
    }
    [[nodiscard]] const std::shared_ptr<GPUImageRenderFramebuffer>& stateFramebuffer() const {
        return stateFramebuffer_;
    }
    void setStateFramebuffer(std::shared_ptr<GPUImageRenderFramebuffer> framebuffer) {
        stateFramebuffer_ = std::move(framebuffer);
    }
    [[nodiscard]] const std::optional<std::string>& dataFilePath() const { return dataFilePath_; }
    void setDataFilePath(std::optional<std::string> path) { dataFilePath_ = std::move(path); }
    [[nodiscard]] const std::shared_ptr<WDPaintingFragment>& fragment() const { return fragment_; }
    [[nodiscard]] const std::shared_ptr<const sys::Data>& loadedImageData() const {
        return loadedImageData_;
    }
    // Set when the stored pixels could not be read: names the file. The
    // document refuses to save over the folder while any layer has one.
    [[nodiscard]] const std::optional<std::string>& decodingError() const { return decodingError_; }
    // Drops loaded pixels that are not exactly canvas-sized, noting the
    // decoding error; the painting calls it once it owns the layer.
    void checkStoredPixels();
    void updateGroup() {}
    void updateList() {}

    // GL resources.
    // The texture, made on first use from the side file, the parked
    // fragment or the loaded bytes, else transparent. 0 without a painting.
    GLuint textureName();
    [[nodiscard]] bool hasTexture() const { return textureName_ != 0; }
    void activeGLResources() { (void)textureName(); }
    void freeGLResources();
    // Parks the pixels in a fragment and frees the texture. Keeps the
    // texture when its pixels cannot be read back.
    void freezen();
    void configureBlendMode() const;

    // Pixel edits.
    void modifyWithBlockNewTextureUndoBitsBounds(const DrawBlock& block, bool newTexture,
                                                 bool undoBits, const gfx::Rect& bounds);
    void modifyWithBlock(const DrawBlock& block, bool newTexture, bool undoBits);
    // As the primitive, but a new texture starts from the loaded bytes, and
    // after the block the rectangle is drawn once more as a quad whose
    // texture coordinates are its own place in the canvas.
    void modify(const DrawBlock& block, bool newTexture, bool undoBits, const gfx::Rect& bounds);
    void registerUndoInRect(const gfx::Rect& rect) { registerMaskUndoInRect(rect); }
    void registerMaskUndoInRect(const gfx::Rect& rect);
    void drawFragment(const std::shared_ptr<WDPaintingFragment>& fragment);
    void drawWetFragment(const std::shared_ptr<WDPaintingFragment>& wetFragment,
                         const std::shared_ptr<WDPaintingFragment>& maskFragment);
    // Folds dried wet paint into this layer as one undo step (the texture
    // is not read), and the fold's edge and grain treatment.
    void commitWetLayer(GLuint texture, const gfx::Rect& rect,
                        const std::shared_ptr<const WDColor>& color);
    void edgeTex(GLuint input, GLuint output);
    void invalidateThumbnail();
    void notifyThumbnailChanged();
    // The undo manager this layer's edits register with.
    [[nodiscard]] sys::UndoManager* undoManager() const;

    // Read-back and thumbnails.
    // Integer origin and size (truncated); parts outside the canvas read
    // transparent. nullptr when the layer has no painting or the rectangle
    // is empty.
    [[nodiscard]] std::shared_ptr<sys::Data> imageDataInRect(const gfx::Rect& rect);
    [[nodiscard]] std::shared_ptr<const sys::Data> imageData();
    [[nodiscard]] std::shared_ptr<const sys::Data> bytes();
    // The pixels premultiplied, as an image of the canvas size.
    [[nodiscard]] gfx::ImagePtr image();
    // Refuses (logs, answers false) bytes that do not cover the canvas.
    bool setImageData(std::shared_ptr<const sys::Data> data);
    bool setImageDataAtRect(const sys::Data& data, const gfx::Rect& rect);
    [[nodiscard]] static double maxThumbnailDimension();
    [[nodiscard]] double thumbnailImageHeight() const;
    [[nodiscard]] gfx::Size thumbnailPointSize() const;
    // The longer side the maximum thumbnail dimension, the other in the
    // canvas's proportion, rounded down (points).
    [[nodiscard]] static gfx::Size thumbnailPointSizeFor(const gfx::Size& dimensions);
    [[nodiscard]] gfx::ImagePtr thumbnail();
    [[nodiscard]] const gfx::ImagePtr& cachedThumbnail() const { return thumbnail_; }
    [[nodiscard]] std::shared_ptr<const sys::Data> colorBitsData();
    void newColorBits();
    void clearColorBits() { colorBitsData_.reset(); }
    [[nodiscard]] gfx::Rect dirtyRect();
    void toggleDirtyRect();
    // The layer as shown (opacity and blend mode over transparent) cut into
    // the blocks the region scan finds, each a fragment written into the
    // folder "<painting path>/<uuid>_" as "<index>.data".
    std::vector<std::shared_ptr<WDPaintingFragment>> flattenToFragments();

    // Display blits (the caller binds the target framebuffer).
    void blit(const GLMatrix& projection);
    void basicBlit(const GLMatrix& projection);
    void blitWithTransform(const GLMatrix& projection, const gfx::AffineTransform& transform);
    void blitWithTexture(const GLMatrix& projection, GLuint texture);
    void blitWithColorMask(const GLMatrix& projection, GLuint mask);
    void blitWithMaskColor(const GLMatrix& projection, GLuint mask,
                           const std::shared_ptr<const WDColor>& color);
    void blitWithEraseMask(const GLMatrix& projection, GLuint mask);
    void smudgeBlitWithMask(const GLMatrix& projection, GLuint mask);
    void colorMaskBlit(const GLMatrix& projection, const std::shared_ptr<const WDColor>& color);
    void colorBlit(const GLMatrix& projection, const std::shared_ptr<const WDColor>& color);
    void colorWetMaskBlit(const GLMatrix& projection, const std::shared_ptr<const WDColor>& color);
    void blitOilPaint(const GLMatrix& projection, GLuint activeTexture, GLuint oilTexture,
                      const std::shared_ptr<const WDColor>& color);
    // One quad per fragment of fragments(), each parked after its draw.
    void fblit(const GLMatrix& projection);
    void enableLinearInterpolation(bool linear);

    // Whole-layer operations.
    void clear();
    void clearTexture();
    void clearLayerWithoutUndo();
    void fill(const std::shared_ptr<const WDColor>& color);
    void fillRectWithColor(const gfx::Rect& rect, const std::shared_ptr<const WDColor>& color);
    void applyShader(const std::string& programName, bool undoBits);
    void desaturate();
    void invertLayer();
    void flipHorizontally();
    void flipVertically();
    void transformUndoBits(const gfx::AffineTransform& transform, bool undoBits);
    void mergeTexture(GLuint texture, const gfx::AffineTransform& transform, int32_t blendMode,
                      const gfx::Rect& bounds, bool undoBits);
    void merge(const std::shared_ptr<WDLayer>& layer) { mergeUndoable(layer, true); }
    void mergeUndoable(const std::shared_ptr<WDLayer>& layer, bool undoable);
    void duplicateFromLayer(const std::shared_ptr<WDLayer>& layer, bool copyThumbnail);
    void copyToTextureWithMask(GLuint target, GLuint mask);
    // Draws the image under the transform into the layer through the
    // active selection, with undo.
    void renderImage(const gfx::ImagePtr& image, const gfx::AffineTransform& transform);
    // Keeps (1 − mask alpha), or with reverse the mask alpha, of each pixel.
    void clearTextureWithMask(GLuint mask, const gfx::AffineTransform& maskTransform,
                              const gfx::Rect& maskBounds, bool reverse, bool undo);
    // The image turned by the angle (radians) about the rectangle's centre,
    // laid over the layer scaled by the alpha.
    void drawImage(const gfx::ImagePtr& image, const gfx::Rect& rect, double angle, float alpha,
                   bool undoable);

    // Filters previewed on the layer.
    // The framebuffer of the layer's own texture, not owned.
    [[nodiscard]] std::shared_ptr<GPUImageRenderFramebuffer> layerFramebuffer();
    // The unchanging input of the running filter; starts one when none runs.
    std::shared_ptr<GPUImageRenderFramebuffer> stateFramebufferForFilter();
    void filterUpdate();
    void filterCancel();
    void filterDone();
    [[nodiscard]] bool isFiltering() const { return stateFramebuffer_ && fragment_; }

    // Colour adjustments.
    void setHueSaturation(std::shared_ptr<WDHueSaturation> value);
    void setColorBalance(std::shared_ptr<WDColorBalance> value);
    void commitColorAdjustments();
    void tossColorAdjustments();

    // Selection areas.
    void commitStrokeToArea(const gfx::Rect& rect, const std::shared_ptr<const WDColor>& color,
                            int32_t mode, bool undoable);
    void commitAreaWithTexture(GLuint mask, const gfx::Rect& rect,
                               const std::shared_ptr<const WDColor>& color, int32_t mode,
                               bool undoable);
    // The animated outline of the area on the canvas; the forms keep their
    // own reference times, taken at their first call in the process.
    void areaBlit(const GLMatrix& projection, const gfx::AffineTransform& transform, bool reverse);
    void areaBlitWithTransformReverseMertricScale(const GLMatrix& projection,
                                                  const gfx::AffineTransform& transform,
                                                  bool reverse, float metricScale);
    void areaBlitConvToPaintingConvViewScale(const GLMatrix& projection,
                                             const gfx::AffineTransform& convert,
                                             const gfx::Rect& view, double scale);
    // Committing strokes (engine/WDLayerCommit.cpp): the painting's live
    // texture composited into this layer by the program its medium calls
    // for, the old pixels of the rectangle saved for undo first. The
    // colour takes the chosen brush's opacity unless another is given (a
    // replayed stroke brings its own brush).
    void commitStrokeColorEraseUndoable(const gfx::Rect& rect, const WDColor& color, bool erase,
                                        bool undoable,
                                        std::optional<float> brushAlpha = std::nullopt);
    // A texture brush: the live texture carries its own colours.
    void commitStroke(const gfx::Rect& rect, bool erase, bool undoable);
    void commitStrokeWithTexture(GLuint texture, const gfx::Rect& bounds, const WDColor& color,
                                 bool erase, bool undoable);
    void commitMaskTexture(GLuint texture, const gfx::Rect& bounds, const WDColor& color,
                           bool erase, bool undoable);
    // The painting's shape texture, in the given colour or with its own
    // colours (textured); the painting frees the shape texture afterwards.
    void commitShapeStroke(const gfx::Rect& rect, const WDColor& color, bool erase, bool undoable,
                           bool textured);
    // The painting's colour-fill texture; the live paint is cleared after,
    // the fill texture dropped and the fill's cached pixels renewed.
    void commitFillColorStroke(const gfx::Rect& rect, const WDColor& color, bool erase,
                               bool undoable);
    void smudgeCommitWithMask(GLuint mask, const gfx::Rect& bounds, bool undoable);
    void clearWithMask(GLuint mask, const gfx::Rect& rect, bool undoable);

    [[nodiscard]] gfx::ImagePtr areaThumbnail();
    [[nodiscard]] gfx::Rect dirtyRectRVS();
    [[nodiscard]] gfx::Rect dirtyRectAfterTransform();
    [[nodiscard]] gfx::Rect dirtyRectAfterTransformCombineWithRect(const gfx::Rect& rect);
    [[nodiscard]] gfx::Rect dirtyRectFromRect(const gfx::Rect& rect) const;
    gfx::Rect useAsMaskToClearLayer(const std::shared_ptr<WDLayer>& target, bool undoable);
    void copyAsMaskToTexture(GLuint texture);
    void compositeTextureWithMask(GLuint source, GLuint mask, const gfx::Rect& rect, bool undoable);

private:
    void editPixels(const DrawBlock& block, bool newTexture, bool undoBits, const gfx::Rect& bounds,
                    bool fromLoadedBytes);
    friend class WDPaintingFragment;
    [[nodiscard]] std::shared_ptr<WDLayer> self() {
        return std::static_pointer_cast<WDLayer>(shared_from_this());
    }
    [[nodiscard]] std::shared_ptr<const WDLayer> self() const {
        return std::static_pointer_cast<const WDLayer>(shared_from_this());
    }
    void post(std::string_view name, sys::Dictionary userInfo) const;
    void postWithRect(std::string_view name, const gfx::Rect& rect);
    // Registers an undo step of this layer on its undo manager.
    void registerSelfUndo(std::function<void(WDLayer&)> action);
    [[nodiscard]] std::shared_ptr<const sys::Data> pendingBytes() const;
    [[nodiscard]] std::shared_ptr<const sys::Data> readSideFile() const;
    // The pixels of the rectangle; `poolable` lets a large read borrow a
    // buffer of the read-back pool, which takes it back afterwards.
    [[nodiscard]] std::shared_ptr<sys::Data> readPixels(const gfx::Rect& rect, bool poolable);
    // Copies the texture's pixels over the rectangle as a pixel edit does
    // (undo, unsaved, notification); false, changing nothing, unless the
    // rectangle is whole pixels inside the canvas and the copy can be made.
    bool replaceRectWithTexture(GLuint source, const gfx::Rect& rect, bool undoable);
    [[nodiscard]] size_t canvasByteCount() const;
    // toggleDirtyRect() over pixels already read.
    void toggleDirtyRectFrom(const sys::Data& pixels);
    [[nodiscard]] gfx::ImagePtr renderThumbnail(const std::string& program, bool areaColours);
    void drawCanvasQuad(WDPainting& painting) const;
    void blitWithProgram(const GLMatrix& projection, const std::string& program, GLuint texture,
                         const std::function<void(const WDShader&)>& uniforms);

    bool visible_ = true;
    bool locked_ = false;
    bool alphaLocked_ = false;
    float opacity_ = 1;
    gfx::ImagePtr thumbnail_;
    std::shared_ptr<const sys::Data> loadedImageData_;
    std::shared_ptr<WDPaintingFragment> fragment_;
    bool clipWhenTransformed_ = false;
    bool dirty_ = false;
    bool area_ = false;
    bool areaIsReversed_ = false;
    bool updateClear_ = true;
    bool isClear_ = true;
    bool isWet_ = false;
    GLuint hueChromaLuma_ = 0;
    GLuint textureName_ = 0;
    int32_t blendMode_ = kWDBlendModeNormal;
    int32_t isSaved_ = 0;
    int32_t areaMode_ = 0;
    std::weak_ptr<WDPainting> painting_;
    std::shared_ptr<WDHueSaturation> hueSaturation_;
    std::shared_ptr<WDColorBalance> colorBalance_;
    std::string uuid_;
    std::optional<std::string> name_;
    std::vector<std::shared_ptr<WDPaintingFragment>> fragments_;
    std::weak_ptr<WDLayer> groupMergeLayer_;
    std::vector<std::shared_ptr<WDLayer>> groupLayerList_;
    std::shared_ptr<const sys::Data> colorBitsData_;
    std::shared_ptr<GPUImageRenderFramebuffer> stateFramebuffer_;
    std::optional<std::string> dataFilePath_;
    gfx::Rect dirtyRect_;
    gfx::Rect wetRect_;
    gfx::AffineTransform transform_;
    std::optional<std::string> decodingError_;
};
