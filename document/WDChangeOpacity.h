/*
 * Declares the opacity change record: a factory from a target opacity and a layer, the four
 * animation overrides that drive the fade, and storage of the target and the layer UUID.
 */
#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>
#include <string>

class WDLayer;

// Fades a layer to an opacity, 0.03 a step, without undo of its own.
class WDChangeOpacity : public WDSimpleDocumentChange {
public:
    static std::shared_ptr<WDChangeOpacity> changeOpacity(float opacity,
                                                          const std::shared_ptr<WDLayer>& layer);

    [[nodiscard]] std::string className() const override { return "WDChangeOpacity"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    [[nodiscard]] int32_t animationSteps(WDPainting& painting) override;
    void beginAnimation(WDPainting& painting) override;
    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;

    [[nodiscard]] float opacity() const { return opacity_; }
    void setOpacity(float opacity) { opacity_ = opacity; }
    [[nodiscard]] const std::string& layerUUID() const { return layerUUID_; }
    void setLayerUUID(std::string uuid) { layerUUID_ = std::move(uuid); }

private:
    // Set by beginAnimation and read by every later step. It is not stored, so it means nothing
    // before the animation begins.
    float startOpacity_ = 0;
    // The target opacity, stored under "opacity".
    float opacity_ = 0;
    std::string layerUUID_;
};
