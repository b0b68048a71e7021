#pragma once

// A selection area of an earlier design: a named, canvas-sized RGBA texture
// of a painting with a placement transform, stored like a layer. Today's
// areas are layers; nothing in the program makes one of these, but stored
// paintings may still name the class.

#include "document/WDCoding.h"
#include "engine/GLMatrix.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class WDPainting;
class WDPaintingFragment;

class WDArea : public sys::Object, public WDCoding {
public:
    static std::shared_ptr<WDArea> area();
    static std::shared_ptr<WDArea> areaWithUUID(std::string uuid);
    // A new short identifier.
    WDArea();
    explicit WDArea(std::string uuid);
    ~WDArea() override;

    [[nodiscard]] std::string className() const override { return "WDArea"; }
    // A new area (a new identifier) with the same name.
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;

    [[nodiscard]] std::shared_ptr<WDPainting> painting() const { return painting_.lock(); }
    void setPainting(const std::shared_ptr<WDPainting>& painting) { painting_ = painting; }
    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& uuid() const { return uuid_; }
    [[nodiscard]] const gfx::AffineTransform& transform() const { return transform_; }
    void setTransform(const gfx::AffineTransform& transform);
    [[nodiscard]] int32_t isSaved() const { return isSaved_; }
    void setIsSaved(int32_t saved) { isSaved_ = saved; }
    [[nodiscard]] bool isSuppressingNotifications() const;

    // Made on first use from decoded pixels (which are then dropped).
    unsigned textureName();
    [[nodiscard]] bool hasTexture() const { return textureName_ != 0; }
    [[nodiscard]] bool hasLoadedImageData() const { return loadedImageData_ != nullptr; }
    // Pixels of a rectangle waiting for the texture: applied when the
    // texture is made, or at once when it already exists.
    void setFragment(std::shared_ptr<WDPaintingFragment> fragment);
    [[nodiscard]] const std::shared_ptr<WDPaintingFragment>& fragment() const { return fragment_; }
    void freeGLResources();

    // Straight RGBA bytes of the whole painting, rows from document y = 0.
    [[nodiscard]] std::optional<sys::Data> imageData();
    // The same for a rectangle from its whole-pixel origin, its size cut to
    // whole pixels; parts outside the painting read transparent. Nothing
    // for an empty rectangle or when the pixels cannot be read.
    [[nodiscard]] std::optional<sys::Data> imageDataInRect(const gfx::Rect& rect);
    // Bytes short of the painting's size are refused (logged).
    bool setImageData(const sys::Data& bytes);
    // The area's moving outline over the canvas; only while untransformed.
    void blit(const GLMatrix& projection);

    // The longer side 360 points on a tablet, 200 otherwise, at the screen
    // scale; cached until the pixels change.
    gfx::ImagePtr thumbnail();
    void invalidateThumbnail();

private:
    void applyWaitingFragment();
    // The moving outline of the covered pixels through the projection, onto
    // a target of the given pixel size.
    bool drawOutline(const GLMatrix& projection, int targetWidth, int targetHeight);

    gfx::ImagePtr thumbnail_;
    std::shared_ptr<const sys::Data> loadedImageData_;
    std::shared_ptr<WDPaintingFragment> fragment_;
    unsigned textureName_ = 0;
    int32_t isSaved_ = 0;
    std::weak_ptr<WDPainting> painting_;
    std::string name_;
    std::string uuid_;
    gfx::AffineTransform transform_;
};
