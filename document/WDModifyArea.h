/*
 * A document change that applies one whole-area operation to the area with a given UUID. It is
 * made by the two factories, written and read under the keys "layer" and "operation", and acts on
 * the painting only when its animation ends.
 */
#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>
#include <string>

class WDLayer;

// One of the six whole-area operations: 0 merge down, 1 clear,
// 2 desaturate, 3 invert, 4 flip horizontally, 5 flip vertically.
class WDModifyArea : public WDSimpleDocumentChange {
public:
    // Takes the area's UUID at call time; a null area gives an empty UUID.
    static std::shared_ptr<WDModifyArea> modifyArea(const std::shared_ptr<WDLayer>& area,
                                                    int32_t operation);
    static std::shared_ptr<WDModifyArea> modifyAreaUUID(std::string uuid, int32_t operation);

    [[nodiscard]] std::string className() const override { return "WDModifyArea"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    // Only checks that the target exists; the step, count and undo flag are ignored.
    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;

    [[nodiscard]] const std::string& layerUUID() const { return layerUUID_; }
    void setLayerUUID(std::string uuid) { layerUUID_ = std::move(uuid); }
    [[nodiscard]] int32_t operation() const { return operation_; }
    void setOperation(int32_t operation) { operation_ = operation; }

private:
    // Zero is merge down, so a change built without setting an operation merges.
    int32_t operation_ = 0;
    // Empty until set, which matches no target.
    std::string layerUUID_;
};
