/*
 * Declares the hue and saturation change record. A static factory builds it from a settings object
 * and a layer, the accessors let a caller retarget it or swap its settings, and the overrides
 * cover storage, description and playback.
 */
#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>
#include <string>

class WDLayer;
class WDHueSaturation;

class WDChangeHueSaturation : public WDSimpleDocumentChange {
public:
    static std::shared_ptr<WDChangeHueSaturation>
    changeHueSaturation(std::shared_ptr<WDHueSaturation> hueSaturation,
                        const std::shared_ptr<WDLayer>& layer);

    [[nodiscard]] std::string className() const override { return "WDChangeHueSaturation"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;

    [[nodiscard]] const std::shared_ptr<WDHueSaturation>& hueSaturation() const {
        return hueSaturation_;
    }
    void setHueSaturation(std::shared_ptr<WDHueSaturation> value) {
        hueSaturation_ = std::move(value);
    }
    [[nodiscard]] const std::string& layerUUID() const { return layerUUID_; }
    void setLayerUUID(std::string uuid) { layerUUID_ = std::move(uuid); }

private:
    /* Shared with the caller rather than owned alone, and may be null, which endAnimation treats
       as nothing to do. */
    std::shared_ptr<WDHueSaturation> hueSaturation_;
    /* Empty when the record was made without a layer or decoded without a "layer" member. */
    std::string layerUUID_;
};
