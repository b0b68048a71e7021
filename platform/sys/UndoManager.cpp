/*
 * Keeps closed undo and redo groups on two stacks and the groups still being filled on open_.
 * Registrations go to the innermost open group; if none is open they open an event group, which an
 * end-of-turn observer closes. closeGroup() folds a nested group into its parent or pushes the
 * outermost one onto a stack. step() pops a group and runs its actions in Undoing or Redoing mode,
 * so that their registrations build the inverse group on the other stack, then returns to Normal
 * mode.
 */
#include "platform/sys/UndoManager.h"

#include "platform/sys/Exception.h"
#include "platform/sys/Log.h"
#include "platform/sys/NotificationCenter.h"

#include <algorithm>

namespace sys {

UndoManager::UndoManager(NotificationCenter& center, RunLoop& loop)
    : center_(center), loop_(loop) {}

UndoManager::UndoManager() : UndoManager(NotificationCenter::defaultCenter(), RunLoop::main()) {}

UndoManager::~UndoManager() {
    if (endOfTurnObserver_) loop_.removeEndOfTurnObserver(*endOfTurnObserver_);
}

void UndoManager::registerUndo(const void* target, Action action) {
    if (!isUndoRegistrationEnabled()) return;
    if (open_.empty()) {
        if (!groupsByEvent_)
            throw Exception("UndoManager", "an undo registration needs an open group when "
                                           "grouping by event is off");
        // The observer is added once and removed in the destructor. It closes only a lone event
        // group in Normal mode, leaving explicit groups and the groups built by an undo alone.
        if (!endOfTurnObserver_)
            endOfTurnObserver_ = loop_.addEndOfTurnObserver([this] {
                if (hasOnlyEventGroup() && mode_ == Mode::Normal) closeGroup();
            });
        openGroup({});
        eventGroupOpen_ = true;
    }
    open_.back().entries.push_back({target, std::move(action)});
    // Only a change made in Normal mode clears redo; registrations made while undoing or redoing
    // keep it.
    if (mode_ == Mode::Normal) redoStack_.clear();
}

void UndoManager::beginUndoGrouping() { openGroup({}); }

void UndoManager::endUndoGrouping() {
    if (open_.empty()) {
        log("error: endUndoGrouping with no open undo group");
        return;
    }
    closeGroup();
}

void UndoManager::setActionName(std::string name) {
    // The outermost group is named because a nested group's name is dropped when its entries merge
    // into its parent.
    if (!open_.empty())
        open_.front().name = std::move(name);
    else if (!stackFor(mode_).empty())
        stackFor(mode_).back().name = std::move(name);
}

std::string UndoManager::undoActionName() const {
    // An event group still open with entries already counts as the next undo step, so its name is
    // reported.
    if (mode_ == Mode::Normal && hasOnlyEventGroup() && !open_.front().entries.empty())
        return open_.front().name;
    return undoStack_.empty() ? std::string() : undoStack_.back().name;
}

std::string UndoManager::redoActionName() const {
    return redoStack_.empty() ? std::string() : redoStack_.back().name;
}

bool UndoManager::canUndo() const {
    if (mode_ != Mode::Normal) return false;
    if (open_.empty()) return !undoStack_.empty();
    return hasOnlyEventGroup() && (!undoStack_.empty() || !open_.front().entries.empty());
}

bool UndoManager::canRedo() const {
    if (mode_ != Mode::Normal) return false;
    return (open_.empty() || hasOnlyEventGroup()) && !redoStack_.empty();
}

void UndoManager::undo() { step(Mode::Undoing); }

void UndoManager::redo() { step(Mode::Redoing); }

void UndoManager::removeAllActions() {
    undoStack_.clear();
    redoStack_.clear();
    open_.clear();
    eventGroupOpen_ = false;
}

void UndoManager::removeAllActionsWithTarget(const void* target) {
    auto ofTarget = [target](const Entry& entry) { return entry.target == target; };
    for (auto* stack : {&undoStack_, &redoStack_}) {
        for (auto& group : *stack)
            std::erase_if(group.entries, ofTarget);
        // Groups left empty are dropped from the stacks, so undoCount() can shrink; open groups
        // keep their place even when emptied.
        std::erase_if(*stack, [](const Group& group) { return group.entries.empty(); });
    }
    for (auto& group : open_)
        std::erase_if(group.entries, ofTarget);
}

void UndoManager::enableUndoRegistration() {
    if (disabled_ == 0) {
        log("error: enableUndoRegistration without a matching disableUndoRegistration");
        return;
    }
    --disabled_;
}

void UndoManager::openGroup(std::string name) {
    open_.push_back(Group{std::move(name), {}});
    post(NSUndoManagerDidOpenUndoGroupNotification);
}

void UndoManager::closeGroup() {
    post(NSUndoManagerWillCloseUndoGroupNotification);
    // An observer of the notification may have cleared everything.
    if (open_.empty()) return;
    Group group = std::move(open_.back());
    open_.pop_back();
    if (!open_.empty()) {
        auto& parent = open_.back().entries;
        parent.insert(parent.end(), std::make_move_iterator(group.entries.begin()),
                      std::make_move_iterator(group.entries.end()));
        return;
    }
    eventGroupOpen_ = false;
    // An outermost group with no entries is dropped, so an undo whose actions register nothing
    // leaves no redo step.
    if (group.entries.empty()) return;
    auto& stack = mode_ == Mode::Undoing ? redoStack_ : undoStack_;
    stack.push_back(std::move(group));
}

void UndoManager::step(Mode mode) {
    const char* what = mode == Mode::Undoing ? "undo" : "redo";
    if (mode_ != Mode::Normal) {
        logf("error: %s requested while already undoing or redoing", what);
        return;
    }
    // A lone event group is closed onto the undo stack first, so an undo takes it as its step.
    if (hasOnlyEventGroup()) closeGroup();
    if (!open_.empty()) {
        logf("error: %s requested while an undo group is open", what);
        return;
    }
    auto& from = stackFor(mode);
    if (from.empty()) return;

    const bool undoing = mode == Mode::Undoing;
    post(undoing ? NSUndoManagerWillUndoChangeNotification
                 : NSUndoManagerWillRedoChangeNotification);
    // Checked again because an observer of the Will notification may have emptied the stack.
    if (from.empty()) return;
    Group group = std::move(from.back());
    from.pop_back();

    // The inverse registrations form one group on the other stack, which
    // takes over the step's name.
    mode_ = mode;
    openGroup(group.name);
    // finish closes every group the actions left open, including the inverse group, and runs on
    // exceptions too. This way the manager never stays in Undoing or Redoing mode.
    auto finish = [this] {
        while (!open_.empty())
            closeGroup();
        mode_ = Mode::Normal;
    };
    try {
        // Entries run newest first: registrations A then B are undone as B then A.
        for (auto entry = group.entries.rbegin(); entry != group.entries.rend(); ++entry)
            entry->action();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    post(undoing ? NSUndoManagerDidUndoChangeNotification : NSUndoManagerDidRedoChangeNotification);
}

std::vector<UndoManager::Group>& UndoManager::stackFor(Mode mode) {
    return mode == Mode::Redoing ? redoStack_ : undoStack_;
}

void UndoManager::post(std::string_view name) { center_.post(name, this); }

} // namespace sys
