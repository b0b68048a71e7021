/*
 * Declares the undo record, which has no fields beyond the base's, reports kUndo as its change
 * type and sends visitors to visitUndo.
 */
#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>

// Undoes one step of the undo manager of the active tool.
class WDUndoChange : public WDSimpleDocumentChange {
public:
    // Each call makes a fresh record with no state to fill in.
    static std::shared_ptr<WDUndoChange> undoChange() { return std::make_shared<WDUndoChange>(); }

    [[nodiscard]] std::string className() const override { return "WDUndoChange"; }
    // Reads as 1 in the tests, apart from 2 for redo and 0 for generic records.
    [[nodiscard]] int64_t changeType() const override { return kUndo; }
    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;
    void accept(WDDocumentChangeVisitor& visitor) override;
};
