/*
 * Implements the undo, redo and clear-undo-stack records. In each one the animation steps only
 * report whether the action could run, and endAnimation performs it once at the end.
 */
#include "document/WDClearUndoStack.h"
#include "document/WDDocumentChangeVisitor.h"
#include "document/WDRedoChange.h"
#include "document/WDUndoChange.h"
#include "engine/WDPainting.h"

// Steps change nothing; they only say whether there is anything to undo.
bool WDUndoChange::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    return painting.canUndo();
}

void WDUndoChange::endAnimation(WDPainting& painting) {
    // Checked again, so an empty undo stack is left alone.
    if (painting.canUndo()) painting.undo();
}

void WDUndoChange::accept(WDDocumentChangeVisitor& visitor) { visitor.visitUndo(*this); }

bool WDRedoChange::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    return painting.canRedo();
}

void WDRedoChange::endAnimation(WDPainting& painting) {
    if (painting.canRedo()) painting.redo();
}

void WDRedoChange::accept(WDDocumentChangeVisitor& visitor) { visitor.visitRedo(*this); }

// Succeeds only when registration is on for this replay.
bool WDClearUndoStack::applyToPaintingAnimated(WDPainting&, int32_t, int32_t, bool undoable) {
    return undoable;
}

void WDClearUndoStack::endAnimation(WDPainting& painting) {
    auto* manager = painting.undoManager();
    // With no undo manager, or with registration disabled, both the undo stack and the selection
    // stack are kept.
    if (!manager || !manager->isUndoRegistrationEnabled()) return;
    manager->removeAllActions();
    painting.clearSelectionStack();
}

void WDClearUndoStack::accept(WDDocumentChangeVisitor& visitor) {
    visitor.visitClearUndoStack(*this);
}
