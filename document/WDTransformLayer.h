/*
 * Declares the layer record that pairs a layer UUID with an affine transform. It is built by
 * transformLayer, coded through the WDCoder and WDDecoder pair, and replayed through the animation
 * calls.
 */
#pragma once

#include "document/WDSimpleDocumentChange.h"
#include "platform/gfx/Geometry.h"

#include <memory>
#include <string>

class WDLayer;

// Animates the layer towards a transform over 20 steps; the last step
// transforms its pixels undoably.
class WDTransformLayer : public WDSimpleDocumentChange {
public:
    static std::shared_ptr<WDTransformLayer> transformLayer(const std::shared_ptr<WDLayer>& layer,
                                                            const gfx::AffineTransform& transform);

    [[nodiscard]] std::string className() const override { return "WDTransformLayer"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    // The count does not depend on the painting, so a replay steps from 1 through 20 with of = 20.
    [[nodiscard]] int32_t animationSteps(WDPainting&) override { return 20; }
    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;
    // Moves only: the translation scales, the linear part stays.
    void scale(float factor) override;

    [[nodiscard]] const std::string& layerUUID() const { return layerUUID_; }
    void setLayerUUID(std::string uuid) { layerUUID_ = std::move(uuid); }
    [[nodiscard]] const gfx::AffineTransform& transform() const { return transform_; }
    void setTransform(const gfx::AffineTransform& transform) { transform_ = transform; }

private:
    // The layer is kept as a UUID string, not as an object, so the record holds no reference to
    // the live layer.
    std::string layerUUID_;
    // Keeps both the linear part and the translation; scale changes only the translation.
    gfx::AffineTransform transform_;
};
