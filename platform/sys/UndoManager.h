#pragma once

#include "platform/sys/RunLoop.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

class NotificationCenter;

inline constexpr std::string_view NSUndoManagerWillUndoChangeNotification =
    "NSUndoManagerWillUndoChangeNotification";
inline constexpr std::string_view NSUndoManagerDidUndoChangeNotification =
    "NSUndoManagerDidUndoChangeNotification";
inline constexpr std::string_view NSUndoManagerWillRedoChangeNotification =
    "NSUndoManagerWillRedoChangeNotification";
inline constexpr std::string_view NSUndoManagerDidRedoChangeNotification =
    "NSUndoManagerDidRedoChangeNotification";
inline constexpr std::string_view NSUndoManagerDidOpenUndoGroupNotification =
    "NSUndoManagerDidOpenUndoGroupNotification";
inline constexpr std::string_view NSUndoManagerWillCloseUndoGroupNotification =
    "NSUndoManagerWillCloseUndoGroupNotification";

// Two stacks of undo groups. Each group is a list of actions that are run in
// reverse order of registration and is undone or redone as one step.
//
// Grouping by event (on by default): a registration made while no group is
// open opens one, which closes at the end of the run-loop turn. Explicit
// groups nest; a nested group becomes part of the group around it.
// While undoing, registrations go to the redo stack; while redoing, to the
// undo stack; any other registration clears the redo stack. Empty groups are
// dropped when they close. There is no limit on the number of levels.
//
// Notifications go through the given centre with this manager as sender.
// Opening and closing a group posts DidOpenUndoGroup and WillCloseUndoGroup,
// also for the groups that an undo or redo builds on the other stack (then
// isUndoing() or isRedoing() is true).
//
// Used on one thread: the thread of its run loop.
class UndoManager {
public:
    using Action = std::function<void()>;

    explicit UndoManager(NotificationCenter& center, RunLoop& loop = RunLoop::main());
    UndoManager();
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    // Records an action that undoes a change of target. Ignored while
    // registration is disabled. With no group open and grouping by event
    // off, throws sys::Exception.
    void registerUndo(const void* target, Action action);

    void beginUndoGrouping();
    // Closing with no group open is logged and ignored.
    void endUndoGrouping();
    [[nodiscard]] std::size_t groupingLevel() const { return open_.size(); }
    void setGroupsByEvent(bool groupsByEvent) { groupsByEvent_ = groupsByEvent; }
    [[nodiscard]] bool groupsByEvent() const { return groupsByEvent_; }

    // Names the outermost open group, or the last closed one when none is open.
    void setActionName(std::string name);
    [[nodiscard]] std::string undoActionName() const;
    [[nodiscard]] std::string redoActionName() const;

    // True also while the group opened by this turn's event holds actions.
    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] bool canRedo() const;
    // Closes this turn's event group first, then undoes the last group. With
    // an explicit group still open nothing is undone (logged): its actions
    // would be split between two steps.
    void undo();
    void redo();
    [[nodiscard]] bool isUndoing() const { return mode_ == Mode::Undoing; }
    [[nodiscard]] bool isRedoing() const { return mode_ == Mode::Redoing; }

    // Forgets both stacks and any open group, without notifications.
    void removeAllActions();
    // Removes target's actions from both stacks and the open groups.
    void removeAllActionsWithTarget(const void* target);

    // Nested: registration is enabled again by as many enables as disables.
    void disableUndoRegistration() { ++disabled_; }
    void enableUndoRegistration();
    [[nodiscard]] bool isUndoRegistrationEnabled() const { return disabled_ == 0; }

    [[nodiscard]] std::size_t undoCount() const { return undoStack_.size(); }
    [[nodiscard]] std::size_t redoCount() const { return redoStack_.size(); }

private:
    enum class Mode { Normal, Undoing, Redoing };
    struct Entry {
        const void* target;
        Action action;
    };
    struct Group {
        std::string name;
        std::vector<Entry> entries;
    };

    void openGroup(std::string name);
    void closeGroup();
    void closeEventGroup();
    void step(Mode mode);
    [[nodiscard]] std::vector<Group>& stackFor(Mode mode);
    [[nodiscard]] bool hasOnlyEventGroup() const { return eventGroupOpen_ && open_.size() == 1; }
    void post(std::string_view name);

    NotificationCenter& center_;
    RunLoop& loop_;
    std::optional<RunLoop::ObserverId> endOfTurnObserver_;
    std::vector<Group> undoStack_;
    std::vector<Group> redoStack_;
    std::vector<Group> open_;
    bool eventGroupOpen_ = false;
    bool groupsByEvent_ = true;
    int disabled_ = 0;
    Mode mode_ = Mode::Normal;
};

} // namespace sys
