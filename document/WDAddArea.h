#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>
#include <string>

class WDLayer;

// Inserts a selection area at the smaller of its index and the area count
// and activates it: live, the area object its caller made; decoded, a new
// empty area with the recorded UUID.
class WDAddArea : public WDSimpleDocumentChange {
public:
    static std::shared_ptr<WDAddArea> addAreaAtIndex(uint64_t index);
    static std::shared_ptr<WDAddArea> addArea(std::shared_ptr<WDLayer> area, uint64_t index);

    [[nodiscard]] std::string className() const override { return "WDAddArea"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    void beginAnimation(WDPainting& painting) override;
    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;

    [[nodiscard]] uint64_t index() const { return index_; }
    void setIndex(uint64_t index) { index_ = index; }
    [[nodiscard]] const std::string& layerUUID() const { return layerUUID_; }
    void setLayerUUID(std::string uuid) { layerUUID_ = std::move(uuid); }
    [[nodiscard]] const std::shared_ptr<WDLayer>& layer() const { return layer_; }

private:
    uint64_t index_ = 0;
    std::string layerUUID_;
    std::shared_ptr<WDLayer> layer_;
};
