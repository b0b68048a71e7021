#pragma once

#include "document/WDSimpleDocumentChange.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Value.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>

// Places an image as a layer, fading it in. The image bytes travel with the
// painting (its image dictionary, by HMAC-SHA1 hex), never in the journal.
class WDAddImage : public WDSimpleDocumentChange {
public:
    // The layer index meaning "into an existing layer" (−1, all bits set).
    static constexpr uint64_t kExistingLayer = std::numeric_limits<uint64_t>::max();

    // nullptr when the image cannot be encoded.
    static std::shared_ptr<WDAddImage> addImage(const gfx::ImagePtr& image, uint64_t index,
                                                bool mergeDown,
                                                const gfx::AffineTransform& transform);

    [[nodiscard]] std::string className() const override { return "WDAddImage"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    [[nodiscard]] int32_t animationSteps(WDPainting& painting) override;
    void beginAnimation(WDPainting& painting) override;
    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;
    void scale(float factor) override;

    [[nodiscard]] bool mergeDown() const { return mergeDown_; }
    [[nodiscard]] const std::string& imageHash() const { return imageHash_; }
    [[nodiscard]] uint64_t layerIndex() const { return layerIndex_; }
    [[nodiscard]] const std::string& layerUUID() const { return layerUUID_; }
    [[nodiscard]] const std::string& mediaType() const { return mediaType_; }
    [[nodiscard]] const gfx::AffineTransform& transform() const { return transform_; }
    [[nodiscard]] const std::optional<sys::Data>& imageData() const { return imageData_; }

private:
    bool mergeDown_ = false;
    std::optional<sys::Data> imageData_;
    std::string imageHash_;
    uint64_t layerIndex_ = 0;
    std::string layerUUID_;
    std::string mediaType_;
    gfx::AffineTransform transform_;
};
