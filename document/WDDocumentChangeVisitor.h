#pragma once

class WDDocumentChange;
class WDAddPath;
class WDUndoChange;
class WDRedoChange;
class WDClearUndoStack;

// Double dispatch over change records. Every operation does nothing by
// default, so a visitor overrides only the kinds it cares about.
class WDDocumentChangeVisitor {
public:
    virtual ~WDDocumentChangeVisitor() = default;

    virtual void visitGeneric(WDDocumentChange&) {}
    virtual void visitAddPath(WDAddPath&) {}
    virtual void visitUndo(WDUndoChange&) {}
    virtual void visitRedo(WDRedoChange&) {}
    virtual void visitClearUndoStack(WDClearUndoStack&) {}
};
