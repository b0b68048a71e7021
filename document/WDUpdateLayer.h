#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>
#include <string>

class WDLayer;

// Copies a layer's stored properties (without pixels) onto the painting's
// layer of the same UUID. Each property that differs goes through the live
// layer's own setter, so a live edit is one undo step and posts the layer's
// notifications; a replay registers no undo.
class WDUpdateLayer : public WDSimpleDocumentChange {
public:
    static std::shared_ptr<WDUpdateLayer> updateLayer(std::shared_ptr<WDLayer> layer);

    [[nodiscard]] std::string className() const override { return "WDUpdateLayer"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;

    [[nodiscard]] const std::shared_ptr<WDLayer>& layer() const { return layer_; }
    void setLayer(std::shared_ptr<WDLayer> layer) { layer_ = std::move(layer); }

private:
    [[nodiscard]] std::shared_ptr<WDLayer> target(const WDPainting& painting) const;

    std::shared_ptr<WDLayer> layer_;
    bool undoable_ = true;
};
