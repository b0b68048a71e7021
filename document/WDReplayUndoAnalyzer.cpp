/*
 * Ordinary entries overwrite or append at index_. An undo steps index_ back and marks the change
 * it takes off, and a redo steps forward while entries remain above index_. Those entries above
 * index_ stay available for redo until an ordinary entry overwrites them.
 */
#include "document/WDReplayUndoAnalyzer.h"

void WDReplayUndoAnalyzer::visitOther(const sys::Data& entry) {
    if (size_t(index_) < stack_.size())
        stack_[size_t(index_)] = entry;
    else
        stack_.push_back(entry);
    ++index_;
}

void WDReplayUndoAnalyzer::visitUndo(const sys::Data& entry) {
    undone_.insert(entry);
    if (index_ > 0) {
        --index_;
        undone_.insert(stack_[size_t(index_)]);
    }
}

void WDReplayUndoAnalyzer::visitRedo(const sys::Data& entry) {
    undone_.insert(entry);
    if (size_t(index_) < stack_.size()) ++index_;
}

void WDReplayUndoAnalyzer::visitClearUndoStack(const sys::Data& entry) { undone_.insert(entry); }

std::vector<sys::Data> WDReplayUndoAnalyzer::changesWithoutUndos() const {
    return {stack_.begin(), stack_.begin() + index_};
}
