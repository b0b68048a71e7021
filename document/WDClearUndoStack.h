#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>

// Empties the painting's undo history and its selection stacks, only while
// undo registration is enabled.
class WDClearUndoStack : public WDSimpleDocumentChange {
public:
    static std::shared_ptr<WDClearUndoStack> clearUndoStack() {
        return std::make_shared<WDClearUndoStack>();
    }

    [[nodiscard]] std::string className() const override { return "WDClearUndoStack"; }
    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;
    void accept(WDDocumentChangeVisitor& visitor) override;
};
