/*
 * Declares the journal record for copying one area onto another, kept as a source and a
 * destination layer UUID. The factory builds it from layers, the coder overrides persist the two
 * strings, and the painting overrides split the work: the animated apply only validates, while
 * endAnimation performs the copy.
 */
#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>
#include <string>

class WDLayer;

// The destination area takes the source's pixels and properties.
class WDDuplicateArea : public WDSimpleDocumentChange {
public:
    // Either layer may be null; its UUID then stays empty.
    static std::shared_ptr<WDDuplicateArea>
    duplicateArea(const std::shared_ptr<WDLayer>& source,
                  const std::shared_ptr<WDLayer>& destination);

    [[nodiscard]] std::string className() const override { return "WDDuplicateArea"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;

    [[nodiscard]] const std::string& sourceLayerUUID() const { return sourceLayerUUID_; }
    void setSourceLayerUUID(std::string uuid) { sourceLayerUUID_ = std::move(uuid); }
    [[nodiscard]] const std::string& destinationLayerUUID() const { return destinationLayerUUID_; }
    void setDestinationLayerUUID(std::string uuid) { destinationLayerUUID_ = std::move(uuid); }

private:
    // Set from WDLayer::uuid and looked up again by changes::target at replay time.
    std::string destinationLayerUUID_;
    std::string sourceLayerUUID_;
};
