/*
 * Declares the area deletion record: a factory from the area, storage of its UUID, and the four
 * animation overrides that fade the area and then delete it.
 */
#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>
#include <string>

class WDLayer;

// Fades the area out (0.03 of opacity a step), then deletes it undoably.
class WDDeleteArea : public WDSimpleDocumentChange {
public:
    // A null area leaves the UUID empty.
    static std::shared_ptr<WDDeleteArea> deleteArea(const std::shared_ptr<WDLayer>& area);

    [[nodiscard]] std::string className() const override { return "WDDeleteArea"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    [[nodiscard]] int32_t animationSteps(WDPainting& painting) override;
    void beginAnimation(WDPainting& painting) override;
    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;

    [[nodiscard]] const std::string& layerUUID() const { return layerUUID_; }
    void setLayerUUID(std::string uuid) { layerUUID_ = std::move(uuid); }

private:
    // The area's opacity when the fade began. It scales each step and is put back before the
    // deletion.
    float startOpacity_ = 0;
    std::string layerUUID_;
};
