#pragma once

// The canvas model of one document: a fixed pixel size, the ordered layers,
// the selection areas, one undo manager, the stroke statistics and the GL
// scratch objects every stroke, layer and the canvas draw with. Main thread
// only, with the shared GL context (every entry point makes it current).
// Made through create(); its layers hold it weakly.

#include "document/WDCoding.h"
#include "engine/GLMatrix.h"
#include "geometry/WDPenPathOwner.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/sys/CountedSet.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Object.h"
#include "platform/sys/UndoManager.h"
#include "platform/sys/Value.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

class WDLayer;
class WDBrush;
class WDBrushTextures;
class WDPath;
class WDCompoundPath;
class WDRandom;
class PXOilSegment;
struct Quad;
class WDColor;
class WDShader;
class WDTexture;
class GPUImageRenderFramebuffer;
class WDPath;
class WDRandom;
namespace gles {
class Context;
}

class WDPainting : public sys::Object, public WDCoding, public WDPenPathOwner {
public:
    // The list's not-found index.
    static constexpr uint64_t kNotFound = uint64_t(std::numeric_limits<int64_t>::max());
    static constexpr size_t kMaxLayers = 10;
    static constexpr size_t kMaxAreas = 10;
    static constexpr int kMaxSide = 4096;
    // What decoding a picture kept with a painting (its thumbnail, its
    // flattened image) may hand out: never more than the largest painting.
    static constexpr gfx::DecodeLimits kStoredImageLimits{kMaxSide, uint64_t(kMaxSide) * kMaxSide};

    // A new empty painting; nullptr (logged) for a size that is not finite
    // whole sides of 1..4096 pixels.
    static std::shared_ptr<WDPainting> create(const gfx::Size& size);
    // A brush-preview painting with one active layer.
    static std::shared_ptr<WDPainting> createPreview(const gfx::Size& size);
    // The plain painting the decoder and copying fill.
    WDPainting();
    ~WDPainting() override;

    [[nodiscard]] std::string className() const override { return "WDPainting"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    // Raises "Error in JSON data" for dimensions that are not finite whole
    // sides of 1..4096, before any texture exists.
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;

    // Size and derived values.
    void setDimensions(const gfx::Size& size);
    [[nodiscard]] const gfx::Size& dimensions() const { return dimensions_; }
    [[nodiscard]] float width() const { return float(dimensions_.width); }
    [[nodiscard]] float height() const { return float(dimensions_.height); }
    [[nodiscard]] int pixelWidth() const { return int(dimensions_.width); }
    [[nodiscard]] int pixelHeight() const { return int(dimensions_.height); }
    [[nodiscard]] gfx::Rect bounds() const { return {{0, 0}, dimensions_}; }
    [[nodiscard]] gfx::Point center() const {
        return {dimensions_.width / 2, dimensions_.height / 2};
    }
    [[nodiscard]] float aspectRatio() const {
        return float(dimensions_.width / dimensions_.height);
    }
    [[nodiscard]] const GLMatrix& projection() const { return projection_; }

    // Identity and plain state.
    [[nodiscard]] const std::string& uuid() const { return uuid_; }
    // A duplicate in the library takes a new identifier.
    void setUuid(std::string uuid) { uuid_ = std::move(uuid); }
    [[nodiscard]] double createdTime() const { return createdTime_; }
    [[nodiscard]] double lastModifiedTime() const { return lastModifiedTime_; }
    void setLastModifiedTime(double time) { lastModifiedTime_ = time; }
    [[nodiscard]] uint64_t strokeCount() const { return strokeCount_; }
    void setStrokeCount(uint64_t count) { strokeCount_ = count; }
    [[nodiscard]] int32_t changeCount() const { return changeCount_; }
    void setChangeCount(int32_t count) { changeCount_ = count; }
    [[nodiscard]] int32_t editingDirection() const { return editingDirection_; }
    void setEditingDirection(int32_t direction) { editingDirection_ = direction; }
    [[nodiscard]] bool isForPreview() const { return isForPreview_; }
    [[nodiscard]] bool touchingTransform() const { return touchingTransform_; }
    void setTouchingTransform(bool value) { touchingTransform_ = value; }
    [[nodiscard]] int64_t transformLayerIndex() const { return transformLayerIndex_; }
    void setTransformLayerIndex(int64_t index) { transformLayerIndex_ = index; }
    [[nodiscard]] const std::optional<std::string>& path() const { return path_; }
    void setPath(std::optional<std::string> path) { path_ = std::move(path); }
    [[nodiscard]] std::shared_ptr<WDColor> bgColor() const;
    void setBgColor(std::shared_ptr<WDColor> color) { bgColor_ = std::move(color); }
    [[nodiscard]] const std::shared_ptr<sys::CountedSet>& brushes() const { return brushes_; }
    [[nodiscard]] sys::Array& undoneBrushes() { return undoneBrushes_; }
    [[nodiscard]] const std::shared_ptr<sys::CountedSet>& colors() const { return colors_; }
    [[nodiscard]] sys::Dictionary& imageData() { return imageData_; }
    [[nodiscard]] const std::shared_ptr<WDBrush>& currentBrush() const { return currentBrush_; }
    void setCurrentBrush(std::shared_ptr<WDBrush> brush) { currentBrush_ = std::move(brush); }
    [[nodiscard]] bool isWet() const { return isWet_; }
    void setIsWet(bool wet) { isWet_ = wet; }
    [[nodiscard]] bool isStamp() const { return isStamp_; }
    void setIsStamp(bool stamp) { isStamp_ = stamp; }
    // Whether the last stroke call laid stamps in their final colours: the
    // dip brush and the bristle smear (chosen by the active brush) colour
    // each stamp with what they carry, and such a stroke goes into the layer
    // as painted. A replayed stroke of either while another brush is chosen
    // is laid plainly and takes its own colour.
    [[nodiscard]] bool strokeLaidItsColours() const { return strokeLaidItsColours_; }
    [[nodiscard]] bool flattenMode() const { return flattenMode_; }
    // On: renders the visible layers once into the flattened texture (again
    // only after a change); a one-layer painting never enters the mode.
    void setFlattenMode(bool mode);
    [[nodiscard]] bool flattenedIsDirty() const { return flattenedIsDirty_; }
    void setFlattenedIsDirty(bool dirty) { flattenedIsDirty_ = dirty; }
    [[nodiscard]] GLuint flattenedTexture() const { return flattenedTexture_; }
    void setFlattenedTexture(GLuint texture) { flattenedTexture_ = texture; }
    void setOilStrokingTexture(GLuint texture) { oilStrokingTexture_ = texture; }
    void setShapeTexture(GLuint texture) { shapeTexture_ = texture; }
    [[nodiscard]] GLuint quadVBO() const { return quadVBO_; }
    [[nodiscard]] const std::map<std::string, std::shared_ptr<WDShader>>& shaders() const {
        return shaders_;
    }

    // Notification suppression.
    void beginSuppressingNotifications();
    void endSuppressingNotifications();
    void preventOneSuppressingNotifications() { suppressNotifications_ = -1; }
    void clearSuppressingNotifications() { suppressNotifications_ = 0; }
    [[nodiscard]] bool isSuppressingNotifications() const override {
        return suppressNotifications_ > 0;
    }
    [[nodiscard]] int64_t suppressionCount() const { return suppressNotifications_; }
    // Posts to the default centre with this painting as object.
    void post(std::string_view name, sys::Dictionary userInfo = {});

    // Layers.
    [[nodiscard]] const std::vector<std::shared_ptr<WDLayer>>& layers() const { return layers_; }
    [[nodiscard]] std::shared_ptr<WDLayer> activeLayer() const { return activeLayer_.lock(); }
    [[nodiscard]] const std::shared_ptr<WDLayer>& storeActiveLayer() const {
        return storeActiveLayer_;
    }
    [[nodiscard]] uint64_t indexOfActiveLayer() const;
    [[nodiscard]] uint64_t indexOfLayer(const std::shared_ptr<WDLayer>& layer) const;
    [[nodiscard]] std::shared_ptr<WDLayer> layerWithUUID(const std::string& uuid) const;
    [[nodiscard]] std::shared_ptr<WDLayer> userLayerWithUUID(const std::string& uuid) const;
    [[nodiscard]] bool isContainLayer(const std::shared_ptr<WDLayer>& layer) const;
    [[nodiscard]] bool isActiveLayerCanDraw() const;
    [[nodiscard]] bool canAddLayer() const { return layers_.size() < kMaxLayers; }
    [[nodiscard]] bool canDeleteLayer() const;
    [[nodiscard]] bool canMergeDown() const;
    void setActiveLayer(std::shared_ptr<WDLayer> layer);
    // Out-of-range indexes are refused (logged).
    void activateLayerAtIndex(uint64_t index);
    void setActiveLayerAtIndex(int64_t index);
    void insertLayer(std::shared_ptr<WDLayer> layer, uint64_t index);
    void removeLayer(std::shared_ptr<WDLayer> layer);
    void addLayer(std::shared_ptr<WDLayer> layer);
    void moveLayer(std::shared_ptr<WDLayer> layer, uint64_t index);
    void mergeDown();
    void mergeLayer(std::shared_ptr<WDLayer> layer, std::shared_ptr<WDLayer> target);
    void duplicateActiveLayer();
    void deleteActiveLayer();

    // Selection areas.
    [[nodiscard]] const std::vector<std::shared_ptr<WDLayer>>& areas() const { return areas_; }
    void setAreas(std::vector<std::shared_ptr<WDLayer>> areas) { areas_ = std::move(areas); }
    [[nodiscard]] const std::shared_ptr<WDLayer>& activeArea() const { return activeArea_; }
    [[nodiscard]] bool isContainArea(const std::shared_ptr<WDLayer>& area) const;
    [[nodiscard]] std::shared_ptr<WDLayer> areaWithUUID(const std::string& uuid) const;
    [[nodiscard]] int32_t indexOfActiveArea() const;
    void setActiveArea(std::shared_ptr<WDLayer> area);
    void activateAreaAtIndex(int32_t index);
    void setActiveAreaAtIndex(int64_t index);
    void addArea(std::shared_ptr<WDLayer> area);
    void insertArea(std::shared_ptr<WDLayer> area, uint64_t index);
    void removeArea(std::shared_ptr<WDLayer> area);
    void moveArea(std::shared_ptr<WDLayer> area, uint64_t index);
    [[nodiscard]] bool areaCanMergeDown() const;
    void areaMergeDown();
    void mergeArea(std::shared_ptr<WDLayer> area, std::shared_ptr<WDLayer> target);
    void duplicateActiveArea();
    void deleteActiveArea();
    [[nodiscard]] bool canAddArea() const { return areas_.size() < kMaxAreas; }
    [[nodiscard]] bool canDeleteArea() const;

    // --- Pen paths (engine/WDPaintingPenPaths.cpp) ---
    [[nodiscard]] const std::vector<std::shared_ptr<WDCompoundPath>>& penPaths() const {
        return penPaths_;
    }
    [[nodiscard]] const std::shared_ptr<WDCompoundPath>& activePenPath() const {
        return activePenPath_;
    }
    // −1 for none or an empty list; the not-found index when not in it.
    [[nodiscard]] int64_t indexOfPenPath(const std::shared_ptr<WDCompoundPath>& path) const;
    [[nodiscard]] int64_t indexOfActivePenPath() const;
    void setActivePenPath(const std::shared_ptr<WDCompoundPath>& path) override;
    void activatePenPathAtIndex(int32_t index);
    // Appends; registers the removal only when undoable.
    void addPenPath(std::shared_ptr<WDCompoundPath> path, bool undoable = true);
    // Always registers the removal.
    void insertPenPath(std::shared_ptr<WDCompoundPath> path, uint64_t index);
    // Freezes the path and registers its return only when undoable.
    void removePenPath(std::shared_ptr<WDCompoundPath> path, bool undoable = true);
    void movePenPath(std::shared_ptr<WDCompoundPath> path, uint64_t index);
    [[nodiscard]] bool penPathCanMergeDown() const;
    void penPathMergeDown();
    void mergePenPath(std::shared_ptr<WDCompoundPath> path, std::shared_ptr<WDCompoundPath> target);
    void duplicateActivePenPath();
    void deleteActivePenPath();
    void addPenSubPath(std::shared_ptr<WDPath> path);
    [[nodiscard]] sys::UndoManager* penUndoManager() override { return undoManager_.get(); }
    void postPenPathNotification(std::string_view name, sys::Dictionary userInfo) override;
    void recordAnyChange() override;

    // Undo.
    [[nodiscard]] sys::UndoManager* undoManager() const { return undoManager_.get(); }
    [[nodiscard]] sys::UndoManager* penUndoManager() const { return undoManager_.get(); }
    [[nodiscard]] sys::UndoManager* areaUndoManager() const { return undoManager_.get(); }
    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] bool canRedo() const;
    void undo();
    void redo();
    void registerForUndoNotifications();
    void clearSelectionStack();
    [[nodiscard]] sys::Dictionary selectionState() const;
    [[nodiscard]] const std::vector<sys::Dictionary>& undoSelectionStack() const {
        return undoSelectionStack_;
    }
    [[nodiscard]] const std::vector<sys::Dictionary>& redoSelectionStack() const {
        return redoSelectionStack_;
    }
    [[nodiscard]] int64_t undoNesting() const { return undoNesting_; }

    // GL set-up.
    [[nodiscard]] std::shared_ptr<gles::Context> context();
    void makeContextCurrent();
    [[nodiscard]] std::shared_ptr<WDShader> getShader(const std::string& name);
    // A canvas-sized RGBA8 texture of the bytes (width × height × 4), or
    // zero-filled without. 0 when the bytes are short or GL cannot make it.
    GLuint generateTexture(const uint8_t* bytes);
    GLuint generateTexture(const sys::Data* bytes);
    [[nodiscard]] static bool supportsDeepColor() { return false; }
    void preloadPaintTexture() { (void)activePaintTexture(); }
    // A new wrapper, not owning them, of the reusable framebuffer and the
    // active paint texture at the canvas size.
    [[nodiscard]] std::shared_ptr<GPUImageRenderFramebuffer> activePaintFramebuffer();
    // The live stroke texture, holding every stamp laid so far (stamps the
    // processor drew and still held are given to GL first).
    GLuint activePaintTexture();
    GLuint maskPaintTexture();
    GLuint oilStrokingTexture();
    // A new alpha texture of the chosen shape's image (the previous one is
    // freed first); 0 while no shape image is chosen.
    GLuint shapeTexture();
    void freeShapeTex();
    [[nodiscard]] const std::shared_ptr<WDTexture>& shapeTex() const { return shapeTex_; }
    GLuint reusableFramebuffer();
    GLuint quadVAO();
    // A canvas-sized texture that pixel edits copy the old pixels of their
    // rectangle into, so that no pass samples its own target.
    GLuint editScratchTexture();
    const std::shared_ptr<WDLayer>& maskLayer();
    void setMaskLayer(std::shared_ptr<WDLayer> layer) { maskLayer_ = std::move(layer); }
    const std::shared_ptr<WDLayer>& wetLayer();
    void setWetLayer(std::shared_ptr<WDLayer> layer) { wetLayer_ = std::move(layer); }
    [[nodiscard]] bool hasScratchObjects() const;
    // The one-time set-up a first stroke with `brush` would do, done ahead
    // of it a piece at a time (between frames, after the painting opens or a
    // brush is chosen): does the first piece still missing at or after
    // `step` and answers the step to go on from, or nothing when all is
    // done. A stroke that starts first does what is missing itself.
    std::optional<int> warmUpStroke(const std::shared_ptr<WDBrush>& brush, int step = 0);
    // Whether a stroke with `brush` would start without one-time set-up.
    [[nodiscard]] bool isStrokeWarm(const std::shared_ptr<WDBrush>& brush);
    [[nodiscard]] bool hasOilStrokingTexture() const { return oilStrokingTexture_ != 0; }
    [[nodiscard]] bool hasQuad() const { return quadVAO_ != 0; }
    // Refuses (logged) bytes that do not cover the rectangle and rectangles
    // outside the canvas; a zero rectangle is the whole canvas.
    bool setActiveTextureData(const sys::Data* bytes, const gfx::Rect& rect, bool clear);
    // Runs the block with the active paint texture as target (cleared first
    // when asked), the viewport on the canvas.
    void modifyActivePaintTextureWithBlock(const std::function<void()>& block, bool clear);
    void updateBlitGroup() {}
    // Wet paint: drying it into the stored layer (with a change record, or
    // without and a completion 0.7 s later), clearing the wet scratch and
    // the selection states that name the wet layer.
    void commitWetToDry();
    void commitWetWithCompleted(const std::function<void()>& completed);
    void clearWetTexture(bool clear);
    void clearWetUndoInfo();
    // Saving while paint is wet (engine/WDPaintingWetSave.cpp): whether the
    // layer holds wet paint that has not dried into it yet, and its pixels
    // with that paint laid over as the canvas shows it. The wet state stays.
    [[nodiscard]] bool holdsWetPaintFor(const WDLayer& layer) const;
    [[nodiscard]] std::shared_ptr<const sys::Data> pixelsWithWetPaint(WDLayer& layer);
    void setStoreActiveLayer(std::shared_ptr<WDLayer> layer) {
        storeActiveLayer_ = std::move(layer);
    }
    // Scratch clearing: the mask and active paint textures; all scratch and
    // every layer (the brush preview's fresh start); the smudge buffer.
    void clearPaintingActive();
    void clearPainting();
    void clearTmpBuffers();
    void prepareFillAtRect(const gfx::Rect& rect);
    gfx::Rect applyAreaForTexture(GLuint texture, const gfx::Rect& bounds);

    // --- Fill masks and the selection cut (engine/WDPaintingFill.cpp,
    // engine/WDPaintingAreaCut.cpp) ---

    // A fill mask: width × height pixels in document rows, 255 where the
    // fill reaches and 0 elsewhere (4 bytes a pixel, or 1 for the alpha-only
    // fill), with the bounding rectangle of the filled pixels. The buffer is
    // the completion's; none with the zero rectangle when nothing was filled.
    using FillMaskCompletion = std::function<void(std::unique_ptr<uint8_t[]>, const gfx::Rect&)>;
    // The layer pixels the layer fill samples: kept across fills, dropped by
    // the canvas when the brush or fill type changes and renewed after a fill
    // commits. The canvas fills read the canvas afresh instead.
    [[nodiscard]] const std::shared_ptr<const sys::Data>& fillData() const { return fillData_; }
    void setFillData(std::shared_ptr<const sys::Data> data) { fillData_ = std::move(data); }
    void prepareFillColor();
    // The fill preview: made by the fill tool from its mask, shown by the
    // live display for the fill buckets, consumed by the layer's fill commit.
    // Releasing it deletes a GL texture: the context must be current.
    [[nodiscard]] const std::shared_ptr<WDTexture>& colorFillTexture() const {
        return colorFillTexture_;
    }
    void setColorFillTexture(std::shared_ptr<WDTexture> texture) {
        colorFillTexture_ = std::move(texture);
    }
    // The completions run before these return. The canvas fills grow over
    // the canvas as it shows (every visible layer, wet paint included), the
    // layer fill over the user layer's own pixels.
    void fillMaskOfCanvasAtPoint(const gfx::Point& point, float strength, bool eraser,
                                 const FillMaskCompletion& complete);
    void fillMaskOfLayerAtPoint(const gfx::Point& point, float strength, bool eraser,
                                const FillMaskCompletion& complete);
    void fillMaskOfCanvasAtPoint(const gfx::Point& point, const FillMaskCompletion& complete);
    void fullFillMaskOfActiveLayer(const FillMaskCompletion& complete);
    // Draws the area tool's outline shape for the drag's four corners (start,
    // next corner, current point, remaining corner) into the cleared active
    // paint texture; answers the shape's rectangle (the zero rectangle for
    // fewer than four points). Leaves the reusable framebuffer bound.
    gfx::Rect strokeAreaWithQuad(std::span<const gfx::Point> quad);

    // Smudge: a buffer of smudgeSize() square carries the colour picked up
    // along a stroke and mixes it back into the active paint texture.
    [[nodiscard]] uint32_t smudgeSize();
    void setSmudgeSize(uint32_t size) { smudgeSize_ = size; }
    const std::shared_ptr<WDTexture>& smudgeMergeTexture();
    void setSmudgeMergeTexture(std::shared_ptr<WDTexture> texture) {
        smudgeMergeTexture_ = std::move(texture);
    }
    const std::shared_ptr<WDTexture>& smudgeReadMaskTexture();
    const std::shared_ptr<WDTexture>& smudgeBackMaskTexture();
    const std::shared_ptr<WDTexture>& smudgeReadTexture();
    void setSmudgeReadMaskTexture(std::shared_ptr<WDTexture> texture) {
        smudgeReadMaskTexture_ = std::move(texture);
    }
    void setSmudgeBackMaskTexture(std::shared_ptr<WDTexture> texture) {
        smudgeBackMaskTexture_ = std::move(texture);
    }
    void setSmudgeReadTexture(std::shared_ptr<WDTexture> texture) {
        smudgeReadTexture_ = std::move(texture);
    }
    GLuint smudgeReusableFramebuffer();
    [[nodiscard]] bool isSmudging() const { return isSmudging_; }
    void setIsSmudging(bool smudging) { isSmudging_ = smudging; }
    [[nodiscard]] float smudgeAmount() const { return smudgeAmount_; }
    void setSmudgeAmount(float amount) { smudgeAmount_ = amount; }
    void clearSmudgeMergeTexture();
    void deleteSmudgeTexture();
    gfx::Rect strokeSmudgeByReadMerge(const std::shared_ptr<WDPath>& path, WDRandom& randomizer);
    void copySmudge(GLuint source, const std::shared_ptr<WDTexture>& buffer,
                    const std::shared_ptr<WDPath>& path, double size);
    void smudgeBack(GLuint target, const std::shared_ptr<WDTexture>& buffer, double size);
    // Masked forms of the copy and the mix back, with the rectangle turned
    // by the angle (radians) about its centre; a mask of 0 is none.
    void copySmudgeToTextureWithMask(GLuint source, const std::shared_ptr<WDTexture>& destination,
                                     GLuint mask, const gfx::Rect& rect, double angle);
    void smudgeBackNextWithMask(GLuint target, const std::shared_ptr<WDTexture>& next, GLuint mask,
                                const gfx::Rect& rect, double angle);
    // A running mean along one axis over the texture, weighted by the read
    // mask; false (logged) when its framebuffer is incomplete.
    bool blurSmudge(const std::shared_ptr<WDTexture>& texture, GLuint mask, double blurRadius,
                    bool vertical);
    // Coloured test bars into the active layer.
    void prepareSmudgeFillAtRect(const gfx::Rect& rect);
    // Makes the active paint texture a copy of the active layer for a smudge
    // brush (the stored layer when the wet layer is active).
    void configureSmudgeScreen(const std::shared_ptr<WDBrush>& brush);
    // A pixel-for-pixel copy; an incomplete framebuffer skips it.
    void copyTexture(GLuint source, GLuint target, uint32_t width, uint32_t height);

    // The oil and clay exemplar tables (constant data), installed for a
    // brush type, and the point at a fraction of the arc length of one side
    // (0 left, 1 spine, 2 right) of records from..to.
    void installOilTables(int32_t brushType);
    // The oil or clay program, its exemplar images and tables, and the
    // paint colour as (L*, a*, b*, alpha).
    void configureOilBrush(const std::shared_ptr<WDBrush>& brush);
    // Picks up the layer colour under a dip-brush stamp into the oil colour
    // and configures the brush with the paint colour mixed with it.
    void oilConfigureColorBrush(const WDColor& sample);
    // The oil smudge's program over the layer, the live stroke and the
    // carried paint (the flag is not used); the copy of the oil stroking
    // texture, which sets no current brush.
    void configureSmudgeOilBrush(const std::shared_ptr<WDBrush>& brush, bool mask, int32_t mode,
                                 const WDColor& opacities);
    void configureOilCopyBrush(const std::shared_ptr<WDBrush>& brush);
    // Oil and clay strokes: collect a piece and draw what is due; cut the
    // collected stroke; draw one stretch; the exemplars' table positions.
    gfx::Rect oilStroke(const std::shared_ptr<WDPath>& path, WDRandom& randomizer);
    gfx::Rect oilMove(const std::shared_ptr<WDPath>& path);
    gfx::Rect oilSegment(const std::shared_ptr<WDPath>& piece, int64_t keycount, int64_t smoothfrom,
                         int64_t smoothto, bool transi, bool incorner, bool outcorner, bool active,
                         bool update);
    void updateStroke();
    // The oil smudge: every key stamp drags paint from the previous stamp's
    // place to its own, into the mask paint and the active paint textures.
    gfx::Rect smudgeOilPaint(const std::shared_ptr<WDPath>& path, WDRandom& randomizer, bool clear);
    // A pen stroke whose ends rise toward the weight-limited size.
    gfx::Rect penPaint(const std::shared_ptr<WDPath>& path, WDRandom& randomizer, bool clear);
    void activeOilWithPath(const std::shared_ptr<WDPath>& path, bool active);
    [[nodiscard]] int64_t inStrokeStartLineIndex() const { return inStrokeStartLineIndex_; }
    [[nodiscard]] int64_t outStrokeStartLineIndex() const { return outStrokeStartLineIndex_; }
    [[nodiscard]] int64_t inStrokePointCount() const { return inStrokePointCount_; }
    [[nodiscard]] int64_t outStrokePointCount() const { return outStrokePointCount_; }
    [[nodiscard]] const float* pxOilStrokeDatas() const { return pxOilStrokeDatas_; }
    [[nodiscard]] const int32_t* pxStrokePointNums() const { return pxStrokePointNums_; }
    [[nodiscard]] int64_t pxStrokeLineNum() const { return pxStrokeLineNum_; }
    [[nodiscard]] int64_t oilEndCrop() const { return oilEndCrop_; }
    [[nodiscard]] const std::optional<std::vector<int64_t>>& oilEndStrokeIDs() const {
        return oilEndStrokeIDs_;
    }
    [[nodiscard]] gfx::Point getStrokePoint(int side, int64_t from, int64_t to,
                                            double percent) const;

    // Images.
    [[nodiscard]] std::optional<sys::Data>
    imageDataWithSize(const gfx::Size& size, const std::shared_ptr<const WDColor>& background);
    [[nodiscard]] gfx::ImagePtr imageWithSize(const gfx::Size& size,
                                              const std::shared_ptr<const WDColor>& background);
    // imageWithSize() drawn now and read back when the answer is called, so
    // that the renderer draws while the caller does other work. Nothing else
    // may flatten the painting in between; an empty function when refused.
    [[nodiscard]] std::function<gfx::ImagePtr()>
    imageWithSizeLater(const gfx::Size& size, const std::shared_ptr<const WDColor>& background);
    [[nodiscard]] std::optional<sys::Data>
    canvasPixelsWithSize(const gfx::Size& size, const std::shared_ptr<const WDColor>& background);
    [[nodiscard]] gfx::ImagePtr
    imageForCurrentStateWithBackgroundColor(const std::shared_ptr<const WDColor>& background);
    [[nodiscard]] std::optional<sys::Data>
    imageDataForCurrentStateWithBackgroundColor(const std::shared_ptr<const WDColor>& background);
    [[nodiscard]] std::optional<sys::Data> imageDataForCurrentStateWithReplaceActiveLayer(
        const std::shared_ptr<WDLayer>& replacement,
        const std::shared_ptr<const WDColor>& background);
    [[nodiscard]] gfx::ImagePtr
    imageForCurrentStateWithReplaceActiveLayer(const std::shared_ptr<WDLayer>& replacement,
                                               const std::shared_ptr<const WDColor>& background);
    [[nodiscard]] gfx::ImagePtr
    imageForCurrentStateReplaceLayer(const std::shared_ptr<WDLayer>& replacement) {
        return imageForCurrentStateWithReplaceActiveLayer(replacement, nullptr);
    }
    // Straight RGBA bytes (canvas rows, row 0 on top) as a premultiplied
    // image; nullptr for short bytes or a refused size.
    [[nodiscard]] static gfx::ImagePtr imageForData(const sys::Data& bytes, const gfx::Size& size);
    // The same, premultiplying the bytes in place and keeping them as the image's.
    [[nodiscard]] static gfx::ImagePtr imageForData(sys::Data&& bytes, const gfx::Size& size);
    [[nodiscard]] gfx::ImagePtr image();
    [[nodiscard]] gfx::ImagePtr
    imageWithBackgroundColor(const std::shared_ptr<const WDColor>& background);
    [[nodiscard]] gfx::ImagePtr imageForCurrentState();
    [[nodiscard]] std::optional<sys::Data> PNGRepresentation();
    [[nodiscard]] std::optional<sys::Data> JPEGRepresentation();
    [[nodiscard]] std::optional<sys::Data> PNGRepresentationForCurrentState();
    [[nodiscard]] std::optional<sys::Data> JPEGRepresentationForCurrentState();
    [[nodiscard]] gfx::Size thumbnailSize() const;
    [[nodiscard]] gfx::ImagePtr thumbnailImage();
    void copyTextureToTextureWithMask(GLuint source, GLuint target, GLuint mask);
    void copyTextureToTextureWithTransform(GLuint source, GLuint target,
                                           const gfx::AffineTransform& transform);
    void copyToTextureWithMask(GLuint target, GLuint mask);

    // --- Strokes: laying pieces into the live textures, brush program set-up
    // (engine/WDPaintingStroke.cpp, engine/WDPaintingBrushSetup.cpp) ---

    // Lays one piece of a stroke into the live texture of its medium (cleared
    // first when clear is set), posts "WDStrokeAddedNotification" (or, for
    // the outline tools, "WDShapeStrokeAddedNotification") and returns the
    // changed rectangle.
    gfx::Rect paintStroke(const std::shared_ptr<WDPath>& path, WDRandom& randomizer, bool clear);
    // Each path with the active state's brush and colour; only the first
    // may clear.
    gfx::Rect paintStrokes(const std::vector<std::shared_ptr<WDPath>>& paths, WDRandom& randomizer,
                           bool clear);
    gfx::Rect drawTexture(GLuint texture, const Quad& quad, float alpha, bool clear);
    gfx::Rect drawImage(const gfx::ImagePtr& image, const Quad& quad, float alpha, bool clear);
    void recordStroke(const std::shared_ptr<WDPath>& path);
    void forgetStroke(const std::shared_ptr<WDPath>& path);
    [[nodiscard]] static gfx::Rect unionRectIgnoringZero(const gfx::Rect& a, const gfx::Rect& b);
    [[nodiscard]] const std::shared_ptr<WDPath>& activePath() const { return activePath_; }
    void setActivePath(std::shared_ptr<WDPath> path) { activePath_ = std::move(path); }
    [[nodiscard]] const std::shared_ptr<PXOilSegment>& oilSegment() const { return oilSegment_; }
    void setOilSegment(std::shared_ptr<PXOilSegment> segment) { oilSegment_ = std::move(segment); }

    std::shared_ptr<WDTexture> brushTexture(const std::shared_ptr<WDBrush>& brush);
    const std::vector<std::shared_ptr<WDTexture>>&
    brushTextures(const std::shared_ptr<WDBrush>& brush);
    [[nodiscard]] std::shared_ptr<WDBrush> lastBrush() const;
    void configureBrush(const std::shared_ptr<WDBrush>& brush);
    void selectBrush(const std::shared_ptr<WDBrush>& brush) { configureBrush(brush); }
    void reloadBrush();
    void configureColorBrush(const std::shared_ptr<WDBrush>& brush);
    void configureColorWetBrush(const std::shared_ptr<WDBrush>& brush);
    void configureColorNoiseBrush(const std::shared_ptr<WDBrush>& brush);
    void configureGrainPencilBrush(const std::shared_ptr<WDBrush>& brush);
    void configurePatternBrush(const std::shared_ptr<WDBrush>& brush);
    void configureCrayon(const std::shared_ptr<WDBrush>& brush);
    void configureScrapBrush(const std::shared_ptr<WDBrush>& brush);
    void configureBrushStamp(const std::shared_ptr<WDBrush>& brush);
    void configureShaderBrush(const std::shared_ptr<WDBrush>& brush);
    void configureBrushWithColor(const std::shared_ptr<WDBrush>& brush, const WDColor& color);
    void configureSmearBrushWithColor(const std::shared_ptr<WDBrush>& brush, const WDColor& color);
    void configureShapeBrushWithColor(const std::shared_ptr<WDBrush>& brush, const WDColor& color);
    void configureDissolveBrushWithColor(const std::shared_ptr<WDBrush>& brush,
                                         const WDColor& color);
    void clearWetWithBrush(const std::shared_ptr<WDBrush>& brush);

    // --- Live display (engine/WDPaintingDisplay.cpp): the layer stack with
    // the live stroke over the layer it will land in, drawn into the caller's
    // framebuffer through its matrix ---
    void blit(const GLMatrix& matrix);
    void blitz(const GLMatrix& matrix) { blit(matrix); }
    void blitWithPlacementLayer(const GLMatrix& matrix, const std::shared_ptr<WDLayer>& layer);
    void blitFlattenedTexture(const GLMatrix& matrix);
    void blitWithLayerWithColorArea(const GLMatrix& matrix, const std::shared_ptr<WDLayer>& layer,
                                    const std::shared_ptr<const WDColor>& color, bool area);
    std::shared_ptr<WDLayer> tmpBlitLayerForList(const std::vector<std::shared_ptr<WDLayer>>& list);
    // An 8 × 8 opaque white texture, and the mask a smudge is shown through:
    // the visible active area's texture, else the white one.
    const std::shared_ptr<WDTexture>& whiteMaskTexture();
    GLuint stateMaskTextureName();
    [[nodiscard]] gfx::Rect stateMaskBounds();

private:
    friend class WDLayer;
    [[nodiscard]] std::shared_ptr<WDPainting> self() {
        return std::static_pointer_cast<WDPainting>(shared_from_this());
    }
    void initialise(const gfx::Size& size, bool preview);
    void createScratchState();
    // The scratch texture's name, given its cleared storage first if it has
    // none yet; 0 when the canvas size is refused.
    GLuint storedScratchTexture(GLuint& name, bool& stored);
    // The live texture's name without giving GL the stamps the processor
    // holds for it: for the stroke call's own plain stamps only, which keep
    // drawing onto what is held.
    GLuint liveTextureKeepingHeldStamps() {
        return storedScratchTexture(activePaintTexture_, activePaintStored_);
    }
    void registerUndo(std::function<void(WDPainting&)> action);
    void undoGroupOpened();
    void undoGroupClosed();
    void didUndo();
    void didRedo();
    void restoreSelection(const sys::Dictionary& state, bool logMissing);
    [[nodiscard]] sys::UndoManager* managerForActiveTool() const;
    void parkArea(const std::shared_ptr<WDLayer>& area);
    void foldWetInto(const std::shared_ptr<WDLayer>& target);
    [[nodiscard]] uint64_t indexOfArea(const std::shared_ptr<WDLayer>& area) const;
    // Draws the visible layers, the wet layer after the stored active layer
    // when asked and wet; the replacement takes the stored active layer's
    // place when given and not wet. `clearableTarget` (the bound target's
    // width and height) says its pixels may not be opaque: layers of the
    // other blend modes are then laid so that the result, over white, is
    // what the painting shows over white.
    void drawLayers(const GLMatrix& matrix, bool withWet,
                    const std::shared_ptr<WDLayer>& replacement,
                    std::optional<std::pair<int, int>> clearableTarget);
    std::optional<sys::Data> flatten(const gfx::Size& size,
                                     const std::shared_ptr<const WDColor>& background, bool withWet,
                                     const std::shared_ptr<WDLayer>& replacement);
    // Binds the reusable framebuffer with the flatten texture attached; false
    // (and nothing bound) when it is not complete.
    bool attachFlattenTexture();
    void detachFlattenTexture();
    // flatten() drawn now; the answer reads the pixels (empty when refused).
    std::function<std::optional<sys::Data>()>
    flattenLater(const gfx::Size& size, const std::shared_ptr<const WDColor>& background,
                 bool withWet, const std::shared_ptr<WDLayer>& replacement);

    gfx::Size dimensions_;
    std::vector<std::shared_ptr<WDLayer>> layers_;
    std::shared_ptr<sys::UndoManager> undoManager_;
    int64_t suppressNotifications_ = 0;
    GLMatrix projection_{};
    int64_t undoNesting_ = 0;
    std::vector<std::shared_ptr<WDLayer>> areas_;
    bool flattenMode_ = false;
    bool flattenedIsDirty_ = false;
    bool isForPreview_ = false;
    bool touchingTransform_ = false;
    bool isWet_ = false;
    bool isStamp_ = false;
    bool strokeLaidItsColours_ = false;
    GLuint quadVAO_ = 0, quadVBO_ = 0;
    GLuint activePaintTexture_ = 0, flattenedTexture_ = 0, reusableFramebuffer_ = 0;
    int32_t changeCount_ = 0;
    GLuint maskPaintTexture_ = 0, oilStrokingTexture_ = 0, editScratchTexture_ = 0;
    bool activePaintStored_ = false, maskPaintStored_ = false, editScratchStored_ = false;
    int32_t editingDirection_ = 0;
    GLuint shapeTexture_ = 0;
    // Where canvas-sized flattening draws: made once, since a canvas-sized
    // target costs more to make than the drawing itself.
    GLuint flattenTexture_ = 0;
    std::weak_ptr<WDLayer> activeLayer_;
    std::shared_ptr<WDLayer> activeArea_;
    std::vector<std::shared_ptr<WDCompoundPath>> penPaths_;
    std::shared_ptr<WDCompoundPath> activePenPath_;
    std::shared_ptr<gles::Context> context_;
    std::shared_ptr<sys::CountedSet> brushes_;
    sys::Array undoneBrushes_;
    std::shared_ptr<sys::CountedSet> colors_;
    sys::Dictionary imageData_;
    uint64_t strokeCount_ = 0;
    std::string uuid_;
    std::vector<sys::Dictionary> undoSelectionStack_, redoSelectionStack_;
    std::map<std::string, std::shared_ptr<WDShader>> shaders_;
    std::optional<std::string> path_;
    double createdTime_ = 0, lastModifiedTime_ = 0;
    std::shared_ptr<WDColor> bgColor_;
    int64_t transformLayerIndex_ = 0;
    std::shared_ptr<WDBrush> currentBrush_;
    // The stamp texture when the last set-up was the plain stamp program
    // (the "brush" program over one stamp texture), else none.
    std::shared_ptr<WDTexture> plainStampTexture_;
    std::shared_ptr<WDLayer> maskLayer_, wetLayer_;
    std::shared_ptr<WDLayer> storeActiveLayer_;
    std::shared_ptr<const sys::Data> fillData_;
    std::shared_ptr<WDTexture> colorFillTexture_;
    std::shared_ptr<WDTexture> shapeTex_;
    // Stroke state (engine/WDPaintingStroke.cpp).
    std::shared_ptr<WDPath> activePath_;
    std::shared_ptr<PXOilSegment> oilSegment_;
    std::shared_ptr<WDBrushTextures> brushTextures_;
    std::shared_ptr<WDTexture> whiteMaskTexture_;
    WDBrushTextures& brushTextureCache();
    // Attaches the texture to the reusable framebuffer; when complete sets
    // the canvas viewport and clears when asked.
    bool attachTexture(GLuint texture, bool clear);
    void leaveWetMode();
    // paint() of a standard piece after its set-up, by the processor where
    // that draws the set-up's plain stamps as GL would.
    gfx::Rect paintPlainStamps(WDPath& path, WDRandom& randomizer, bool clear);
    // The stamp texture the processor would draw `brush`'s plain stamps
    // from, when its textures are made already; else nothing.
    std::shared_ptr<WDTexture> warmStampTexture(const std::shared_ptr<WDBrush>& brush);
    std::vector<sys::NotificationCenter::Observation> undoObservations_;
    uint32_t smudgeSize_ = 0;
    std::shared_ptr<WDTexture> smudgeMergeTexture_, smudgeReadMaskTexture_, smudgeBackMaskTexture_,
        smudgeReadTexture_;
    bool isSmudging_ = false;
    float smudgeAmount_ = 0;
    GLuint smudgeReusableFramebuffer_ = 0;
    std::shared_ptr<void> smudgeFramebufferOwner_;
    // Draws a smudge pass's quad (x, y at the corners, texture 0..1 over
    // them) from a vertex array and buffer kept for it.
    void drawSmudgePassQuad(const std::array<gfx::Point, 4>& corners);
    GLuint smudgeQuadArray_ = 0, smudgeQuadBuffer_ = 0;
    std::shared_ptr<void> smudgeQuadOwner_;
    const float* pxOilStrokeDatas_ = nullptr;
    int64_t inStrokeStartLineIndex_ = 0, outStrokeStartLineIndex_ = 0;
    int64_t inStrokePointCount_ = 0, outStrokePointCount_ = 0;
    const int32_t* pxStrokePointNums_ = nullptr;
    int64_t pxStrokeLineNum_ = 0;
    int64_t oilEndCrop_ = 0;
    std::optional<std::vector<int64_t>> oilEndStrokeIDs_;
};
