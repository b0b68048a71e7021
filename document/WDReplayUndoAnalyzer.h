#pragma once

// Works out from the journal entries alone which changes survive the
// journal's undos and redos: a stack of changes and the number of them in
// effect. Entries are compared by their bytes.

#include "platform/sys/Value.h"

#include <cstdint>
#include <set>
#include <vector>

class WDReplayUndoAnalyzer {
public:
    void visitOther(const sys::Data& entry);
    void visitUndo(const sys::Data& entry);
    void visitRedo(const sys::Data& entry);
    void visitClearUndoStack(const sys::Data& entry);

    // The changes in effect at the end, in order.
    [[nodiscard]] std::vector<sys::Data> changesWithoutUndos() const;
    // Every entry that takes part in an undo or redo, the undo, redo and
    // clear entries included.
    [[nodiscard]] const std::set<sys::Data>& undone() const { return undone_; }
    [[nodiscard]] int32_t position() const { return index_; }

private:
    int32_t index_ = 0;
    std::vector<sys::Data> stack_;
    std::set<sys::Data> undone_;
};
