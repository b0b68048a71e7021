/*
 * A change record that reports kRedo instead of the base's ordinary type. redoChange makes a fresh
 * one that holds no state of its own, and it replaces the base's apply, end-of-animation and visit
 * steps with its own.
 */
#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>

// Redoes one step of the undo manager of the active tool.
class WDRedoChange : public WDSimpleDocumentChange {
public:
    static std::shared_ptr<WDRedoChange> redoChange() { return std::make_shared<WDRedoChange>(); }

    [[nodiscard]] std::string className() const override { return "WDRedoChange"; }
    [[nodiscard]] int64_t changeType() const override { return kRedo; }
    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;
    void accept(WDDocumentChangeVisitor& visitor) override;
};
