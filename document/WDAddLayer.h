#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>
#include <string>

// Adds a new empty layer with the record's UUID, at the smaller of its index
// and the layer count, and activates it.
class WDAddLayer : public WDSimpleDocumentChange {
public:
    static std::shared_ptr<WDAddLayer> addLayerAtIndex(uint64_t index);

    [[nodiscard]] std::string className() const override { return "WDAddLayer"; }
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

private:
    uint64_t index_ = 0;
    std::string layerUUID_;
};
