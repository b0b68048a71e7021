/*
 * Exercises an undo manager that collects registered inverse actions into groups on an undo stack
 * and moves them to a redo stack as they run. The fixture wires one manager to a run loop driven
 * by a test clock and to a notification center. A registration made with no group open opens an
 * event group, which is closed when the loop's turn ends, so tests call runOnce to finish a step.
 * setValue stands for a model edit: each call registers its own inverse, so running an undo
 * registers the matching redo. recordNotifications turns the manager's group and undo/redo
 * notifications into labelled strings so tests can check their order.
 */
#include "platform/sys/UndoManager.h"
#include "platform/sys/Exception.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/TestClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sys {
namespace {

class UndoManagerTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the clock, loop and center exist before undo
    // takes references to them, and undo is destroyed before any of them.
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    RunLoop loop{clock};
    NotificationCenter center;
    UndoManager undo{center, loop};
    std::vector<std::string> events;
    // The observations are kept for the fixture's lifetime; events collects one label per
    // notification in the order they arrive.
    std::vector<NotificationCenter::Observation> tokens;
    // These are used only for their distinct addresses, as targets that removeAllActionsWithTarget
    // can tell apart.
    int targetA = 0, targetB = 0;

    // A model value whose setter registers its own inverse, as edits do.
    int value = 0;
    // The inverse captures the old value and is registered before the change. Undoing 0→5
    // therefore calls setValue(0), which in turn registers setValue(5) as the redo.
    void setValue(int v) {
        const int old = value;
        undo.registerUndo(this, [this, old] { setValue(old); });
        value = v;
    }

    void recordNotifications() {
        const std::pair<std::string_view, const char*> names[] = {
            {NSUndoManagerDidOpenUndoGroupNotification, "open"},
            {NSUndoManagerWillCloseUndoGroupNotification, "close"},
            {NSUndoManagerWillUndoChangeNotification, "will undo"},
            {NSUndoManagerDidUndoChangeNotification, "did undo"},
            {NSUndoManagerWillRedoChangeNotification, "will redo"},
            {NSUndoManagerDidRedoChangeNotification, "did redo"},
        };
        for (const auto& [name, label] : names) {
            tokens.push_back(
                center.observe(name, &undo, [this, label = label](const Notification&) {
                    std::string event = label;
                    if (undo.isUndoing()) event += " (undoing)";
                    if (undo.isRedoing()) event += " (redoing)";
                    events.push_back(event);
                }));
        }
    }
};

TEST_F(UndoManagerTest, RegistrationsOfOneTurnAreUndoneAsOneStep) {
    std::vector<std::string> undone;
    // Both registrations run inside one posted task, which is one turn of the loop, so they land
    // in a single event group.
    loop.post([&] {
        undo.registerUndo(&targetA, [&] { undone.push_back("first"); });
        undo.registerUndo(&targetA, [&] { undone.push_back("second"); });
    });
    loop.runOnce();
    EXPECT_EQ(undo.groupingLevel(), 0u);
    loop.post([&] { undo.registerUndo(&targetB, [&] { undone.push_back("next turn"); }); });
    loop.runOnce();
    EXPECT_EQ(undo.undoCount(), 2u);

    // Undo pops the newest group first, and inside a group the actions run newest first, hence
    // "second" before "first".
    undo.undo();
    EXPECT_EQ(undone, std::vector<std::string>{"next turn"});
    undo.undo();
    EXPECT_EQ(undone, (std::vector<std::string>{"next turn", "second", "first"}));
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, OpenEventGroupCanBeUndoneAndIsClosedFirst) {
    recordNotifications();
    // Called outside any posted task, the registration opens an event group that stays open. The
    // level is 1 and no step is finished, yet canUndo already counts the open group.
    setValue(5);
    EXPECT_EQ(undo.groupingLevel(), 1u);
    EXPECT_EQ(undo.undoCount(), 0u);
    EXPECT_TRUE(undo.canUndo());

    // Undo first closes the open group (open, close). Undoing it then opens and closes a group for
    // the inverse registrations, which become the redo.
    undo.undo();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(undo.groupingLevel(), 0u);
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close", "will undo", "open (undoing)",
                                                "close (undoing)", "did undo"}));
    events.clear();

    undo.redo();
    EXPECT_EQ(value, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"will redo", "open (redoing)", "close (redoing)",
                                                "did redo"}));
    // The redo's own registrations form an event group that only the turn closes, giving one undo
    // step.
    loop.runOnce();
    EXPECT_EQ(undo.undoCount(), 1u);
}

TEST_F(UndoManagerTest, UndoAndRedoMoveRegistrationsBetweenTheStacks) {
    setValue(1);
    loop.runOnce();
    setValue(2);
    loop.runOnce();

    // Each row is one call: the operation to run, then the model value and stack sizes expected
    // after the turn. For example, after setValue(1) and setValue(2), the first undo leaves value
    // 1 with one step on each stack.
    struct Step {
        void (UndoManager::*operation)();
        int value;
        std::size_t undos, redos;
    };
    const Step steps[] = {
        {&UndoManager::undo, 1, 1, 1}, {&UndoManager::undo, 0, 0, 2},
        {&UndoManager::undo, 0, 0, 2}, // nothing left to undo
        {&UndoManager::redo, 1, 1, 1}, {&UndoManager::redo, 2, 2, 0},
        {&UndoManager::redo, 2, 2, 0}, // nothing left to redo
        {&UndoManager::undo, 1, 1, 1},
    };
    for (const auto& step : steps) {
        (undo.*step.operation)();
        loop.runOnce();
        EXPECT_EQ(value, step.value);
        EXPECT_EQ(undo.undoCount(), step.undos);
        EXPECT_EQ(undo.redoCount(), step.redos);
    }
}

TEST_F(UndoManagerTest, OrdinaryRegistrationClearsRedo) {
    setValue(1);
    loop.runOnce();
    undo.undo();
    ASSERT_TRUE(undo.canRedo());

    // A registration that is not part of undoing or redoing empties the redo stack at once, before
    // the turn ends.
    setValue(7);
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.redoCount(), 0u);
}

TEST_F(UndoManagerTest, RegistrationWhileDisabledNeitherRecordsNorClearsRedo) {
    setValue(1);
    loop.runOnce();
    undo.undo();
    // Disabling nests: two disables need two enables, so after the first enable, registration is
    // still off.
    undo.disableUndoRegistration();
    undo.disableUndoRegistration();
    setValue(3);
    undo.enableUndoRegistration();
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    setValue(4);
    undo.enableUndoRegistration();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    undo.enableUndoRegistration(); // unbalanced: ignored
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    // Registrations made while disabled open no event group and leave the redo step from the
    // earlier undo in place.
    EXPECT_EQ(undo.groupingLevel(), 0u);
    EXPECT_TRUE(undo.canRedo());
}

TEST_F(UndoManagerTest, RemoveAllActionsWithTargetEmptiesBothStacks) {
    std::vector<std::string> ran;
    auto act = [&](std::string what) { return [&ran, what] { ran.push_back(what); }; };
    // Undo stack: [A], [A, B]; then undoing [B-only] puts it on the redo stack.
    undo.registerUndo(&targetA, act("A1"));
    loop.runOnce();
    undo.registerUndo(&targetA, act("A2"));
    undo.registerUndo(&targetB, act("B2"));
    loop.runOnce();
    // When undone, this action registers its own redo. Undoing this third step therefore puts a
    // group holding only a B action on the redo stack.
    undo.registerUndo(&targetB, [&] {
        ran.push_back("B3");
        undo.registerUndo(&targetB, act("B3 redo"));
    });
    loop.runOnce();
    undo.undo();
    ASSERT_EQ(undo.undoCount(), 2u);
    ASSERT_EQ(undo.redoCount(), 1u);
    // An open event group loses B's actions too.
    undo.registerUndo(&targetB, act("B open"));
    undo.registerUndo(&targetA, act("A open"));
    ran.clear();

    // B2 leaves the second group, the B-only redo group empties and goes, and the open group keeps
    // only "A open". The loop below then runs just A's actions, newest first.
    undo.removeAllActionsWithTarget(&targetB);
    EXPECT_EQ(undo.redoCount(), 0u);
    while (undo.canUndo())
        undo.undo();
    EXPECT_EQ(ran, (std::vector<std::string>{"A open", "A2", "A1"}));
}

TEST_F(UndoManagerTest, ActionNamesAreReadableInsideWillUndoAndWillRedo) {
    std::string seenUndo, seenRedo;
    // The observers read the names in the will-notifications, before the step moves, so each sees
    // the name of the step about to run.
    auto willUndo = center.observe(NSUndoManagerWillUndoChangeNotification, &undo,
                                   [&](const Notification&) { seenUndo = undo.undoActionName(); });
    auto willRedo = center.observe(NSUndoManagerWillRedoChangeNotification, &undo,
                                   [&](const Notification&) { seenRedo = undo.redoActionName(); });
    setValue(1);
    // While the event group is still open, the name goes to that group.
    undo.setActionName("Clear Layer");
    EXPECT_EQ(undo.undoActionName(), "Clear Layer");
    loop.runOnce();
    setValue(2);
    loop.runOnce();
    undo.setActionName("Blend Mode: Multiply"); // no open group: names the last one
    EXPECT_EQ(undo.undoActionName(), "Blend Mode: Multiply");

    undo.undo();
    EXPECT_EQ(seenUndo, "Blend Mode: Multiply");
    EXPECT_EQ(undo.undoActionName(), "Clear Layer");
    // A name travels with its group: the undone step keeps its name on the redo stack.
    EXPECT_EQ(undo.redoActionName(), "Blend Mode: Multiply");
    undo.undo();
    EXPECT_EQ(seenUndo, "Clear Layer");
    undo.redo();
    EXPECT_EQ(seenRedo, "Clear Layer");
    EXPECT_EQ(undo.undoActionName(), "Clear Layer");
    EXPECT_EQ(undo.redoActionName(), "Blend Mode: Multiply");
}

TEST_F(UndoManagerTest, NestedGroupsFormOneStepAndNotifyEachLevel) {
    recordNotifications();
    // Explicit groups nest and only the outermost end closes a step. The three edits therefore
    // become one undo step that restores 0.
    undo.beginUndoGrouping();
    setValue(1);
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 2u);
    setValue(2);
    undo.endUndoGrouping();
    loop.runOnce(); // explicit groups are not closed by the turn
    EXPECT_EQ(undo.groupingLevel(), 1u);
    setValue(3);
    undo.endUndoGrouping();
    undo.endUndoGrouping(); // nothing open: ignored
    // Each begin and each end posts, inner ones included; the ignored extra end posts nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"open", "open", "close", "close"}));
    EXPECT_EQ(undo.undoCount(), 1u);

    undo.undo();
    EXPECT_EQ(value, 0);
    undo.redo();
    EXPECT_EQ(value, 3);
}

TEST_F(UndoManagerTest, ExplicitGroupInsideAnEventGroupJoinsIt) {
    setValue(1);
    // This explicit group begins while the event group from setValue(1) is open, so it nests
    // inside it. Its end returns to the event group, which the turn then closes as one step.
    undo.beginUndoGrouping();
    setValue(2);
    undo.endUndoGrouping();
    loop.runOnce();
    EXPECT_EQ(undo.undoCount(), 1u);
    undo.undo();
    EXPECT_EQ(value, 0);
}

TEST_F(UndoManagerTest, UndoWithAnExplicitGroupOpenDoesNothing) {
    setValue(1);
    loop.runOnce();
    undo.beginUndoGrouping();
    setValue(2);
    // While an explicit group is open, canUndo is false and undo leaves value 2 untouched.
    EXPECT_FALSE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(value, 2);
    undo.endUndoGrouping();
    EXPECT_TRUE(undo.canUndo());
}

TEST_F(UndoManagerTest, WithoutGroupingByEventARegistrationNeedsAGroup) {
    // With grouping by event off, nothing opens a group automatically.
    undo.setGroupsByEvent(false);
    EXPECT_FALSE(undo.groupsByEvent());
    // The registration throws before setValue assigns, so value stays 0 and no group is left open.
    EXPECT_THROW(setValue(1), Exception);
    EXPECT_EQ(undo.groupingLevel(), 0u);
    undo.beginUndoGrouping();
    setValue(2);
    // The turn does not close an explicit group, so the level stays 1 until endUndoGrouping.
    loop.runOnce();
    EXPECT_EQ(undo.groupingLevel(), 1u);
    undo.endUndoGrouping();
    undo.undo();
    EXPECT_EQ(value, 0);
}

TEST_F(UndoManagerTest, RemoveAllActionsForgetsStacksAndTheOpenGroup) {
    recordNotifications();
    setValue(1);
    loop.runOnce();
    undo.undo();
    setValue(2);
    events.clear();
    // Clearing drops the open event group without posting its close, so no event is recorded and
    // the level returns to 0.
    undo.removeAllActions();
    loop.runOnce();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(undo.groupingLevel(), 0u);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    // A registration after the clear opens a new event group as usual.
    setValue(3); // a fresh event group opens
    EXPECT_EQ(undo.groupingLevel(), 1u);
}

TEST_F(UndoManagerTest, EmptyGroupsAreDropped) {
    // A group closed with no actions is not pushed as a step.
    undo.beginUndoGrouping();
    undo.endUndoGrouping();
    EXPECT_FALSE(undo.canUndo());
    setValue(1);
    // The open group loses its only action, so when the turn closes it, it is empty and dropped.
    undo.removeAllActionsWithTarget(this);
    loop.runOnce();
    EXPECT_EQ(undo.undoCount(), 0u);
}

TEST_F(UndoManagerTest, ActionThatThrowsLeavesTheManagerUsable) {
    undo.registerUndo(&targetA, [] { throw std::runtime_error("broken action"); });
    loop.runOnce();
    // The exception reaches the caller. The checks after it show that the undoing flag and the
    // group opened for the undo were both reset.
    EXPECT_THROW(undo.undo(), std::runtime_error);
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_EQ(undo.groupingLevel(), 0u);
    setValue(4);
    loop.runOnce();
    undo.undo();
    EXPECT_EQ(value, 0);
}

TEST(UndoManagerLifetimeTest, DestroyedManagerLeavesTheLoopAlone) {
    RunLoop loop(std::make_shared<TestClock>());
    NotificationCenter center;
    {
        // The registration opens an event group that the loop is due to close; running the loop
        // after the manager is gone must not reach it.
        UndoManager undo(center, loop);
        undo.registerUndo(nullptr, [] {});
    }
    loop.runOnce();
    SUCCEED();
}

} // namespace
} // namespace sys
