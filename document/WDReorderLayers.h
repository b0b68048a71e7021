/*
 * A layer UUID and a signed destination index, with the factory, the coding, the description and
 * the two animation steps that first check and then perform the move.
 */
#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>
#include <string>

class WDLayer;

// Moves the layer to a destination index inside its list.
class WDReorderLayers : public WDSimpleDocumentChange {
public:
    static std::shared_ptr<WDReorderLayers> moveLayer(const std::shared_ptr<WDLayer>& layer,
                                                      int32_t index);

    [[nodiscard]] std::string className() const override { return "WDReorderLayers"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;

    [[nodiscard]] const std::string& layerUUID() const { return layerUUID_; }
    void setLayerUUID(std::string uuid) { layerUUID_ = std::move(uuid); }
    [[nodiscard]] int32_t destIndex() const { return destIndex_; }
    void setDestIndex(int32_t index) { destIndex_ = index; }

private:
    // Finds the layer by UUID and answers nullptr when it is absent or destIndex_ falls outside
    // the layer count, so both animation steps share one test.
    [[nodiscard]] std::shared_ptr<WDLayer> movable(const WDPainting& painting) const;

    // Signed, so a decoder or setter can store a negative value; movable refuses it.
    int32_t destIndex_ = 0;
    std::string layerUUID_;
};
