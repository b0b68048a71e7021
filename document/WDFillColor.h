/*
 * Declares the record for filling a layer with one colour, holding the colour and the target
 * layer's UUID. The factory builds it from a live layer, the coder overrides persist both fields,
 * and the painting overrides split validation (each step) from the actual fill (endAnimation).
 */
#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>
#include <string>

class WDLayer;
class WDColor;

class WDFillColor : public WDSimpleDocumentChange {
public:
    /* A null layer leaves the UUID empty. The colour is kept as given, and may be null. */
    static std::shared_ptr<WDFillColor> fillColor(std::shared_ptr<WDColor> color,
                                                  const std::shared_ptr<WDLayer>& layer);

    [[nodiscard]] std::string className() const override { return "WDFillColor"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    void setColor(std::shared_ptr<WDColor> value) { color_ = std::move(value); }
    [[nodiscard]] const std::string& layerUUID() const { return layerUUID_; }
    void setLayerUUID(std::string uuid) { layerUUID_ = std::move(uuid); }

private:
    /* May be null after decoding; endAnimation then does nothing. */
    std::shared_ptr<WDColor> color_;
    std::string layerUUID_;
};
