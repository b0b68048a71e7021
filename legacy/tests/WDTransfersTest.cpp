/*
 * Covers the transfer widgets: the activity manager announces each added, removed or progressed
 * activity with its index and keeps the device awake while it lists anything; the activity table
 * inserts and deletes rows to follow it; the progress pie only grows and, when decorated, fades on
 * completion; and the blocking view lets chosen views through while turning every other touch into
 * one action at the lift.
 */
#include "legacy/tests/LegacyTestSupport.h"

#include "legacy/WDSleepTimer.h"
#include "legacy/widgets/WDActivity.h"
#include "legacy/widgets/WDActivityController.h"
#include "legacy/widgets/WDActivityManager.h"
#include "legacy/widgets/WDBlockingView.h"
#include "legacy/widgets/WDPathView.h"
#include "legacy/widgets/WDProgressView.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using legacytest::WidgetTest;

// Observes the manager's three notifications, with the manager as sender, and records each as a
// short name followed by its index.
class WDTransfersTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        manager = std::make_shared<WDActivityManager>();
        auto& centre = sys::NotificationCenter::defaultCenter();
        for (const char* name : {WDActivityAddedNotification, WDActivityRemovedNotification,
                                 WDActivityProgressChangedNotification})
            heard.push_back(centre.observe(name, manager.get(), [this](const auto& note) {
                // Cuts 10 characters from the front and 12 from the end of the notification name,
                // leaving the part the expectations read as Added, Removed or ProgressChanged; the
                // index is read from the user info as an unsigned number.
                notes.push_back(note.name().substr(10, note.name().size() - 22) + " " +
                                std::to_string(*note.userInfo().get("index").uint64Value()));
            }));
    }
    std::shared_ptr<WDActivityManager> manager;
    std::vector<sys::NotificationCenter::Observation> heard;
    std::vector<std::string> notes;
};

TEST_F(WDTransfersTest, TheListAnnouncesItsChangesAndKeepsTheDeviceAwakeMeanwhile) {
    auto& app = ui::Application::shared();
    auto first = WDActivity::activityWithFilePath("/tmp/Downloads/a.pentimo", WDActivity::Download);
    auto second = WDActivity::activityWithFilePath("/tmp/b.png", WDActivity::Export);
    // The title names the kind of transfer and the file's last path component in curly quotes,
    // dropping the folders.
    EXPECT_EQ(first->title(), "Downloading “a.pentimo”");
    EXPECT_EQ(second->title(), "Exporting “b.png”");

    manager->addActivity(first);
    manager->addActivity(second);
    // Adding an activity keeps the device awake for as long as the list is not empty.
    EXPECT_TRUE(app.isIdleTimerDisabled());
    manager->updateProgressForFilepath("/tmp/b.png", 0.25f);
    EXPECT_FLOAT_EQ(second->progress(), 0.25f);
    // Paths that name nothing listed change nothing.
    manager->updateProgressForFilepath("/nowhere", 0.5f);
    manager->removeActivityWithFilepath("/nowhere");
    manager->removeActivity(first);
    EXPECT_TRUE(app.isIdleTimerDisabled());
    // Each note carries the activity's index at that moment: b.png is index 1 when its progress
    // changes and a.pentimo leaves from index 0; the unknown path adds no note.
    EXPECT_EQ(notes,
              (std::vector<std::string>{"Added 0", "Added 1", "ProgressChanged 1", "Removed 0"}));
    EXPECT_EQ(manager->activityWithFilepath("/tmp/b.png"), second);
    manager->removeActivityWithFilepath("/tmp/b.png");
    // Removing the last activity releases the idle timer and leaves the shared sleep timer with no
    // owner.
    EXPECT_FALSE(app.isIdleTimerDisabled());
    EXPECT_EQ(manager->count(), 0u);
    EXPECT_EQ(WDSleepTimer::sharedInstance().ownerCount(), 0u);
}

TEST_F(WDTransfersTest, TheActivityTableFollowsTheListRowByRow) {
    auto controller = std::make_shared<WDActivityController>();
    controller->setActivityManager(manager);
    EXPECT_EQ(controller->title(), "Activity");
    window->addSubview(controller->view());
    // The controller's view holds a table sized to kTableSize, which it also offers as its
    // preferred size.
    const auto& table = controller->table();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->frame().size, WDActivityController::kTableSize);
    EXPECT_EQ(controller->preferredContentSize(), WDActivityController::kTableSize);
    table->layoutIfNeeded();

    auto download = WDActivity::activityWithFilePath("/tmp/one.pentimo", WDActivity::Download);
    auto import = WDActivity::activityWithFilePath("/tmp/two.pentimo", WDActivity::Import);
    manager->addActivity(download);
    manager->addActivity(import);
    layoutWindows();
    auto row0 = table->cellForRowAtIndexPath(ui::IndexPath::forRow(0));
    auto row1 = table->cellForRowAtIndexPath(ui::IndexPath::forRow(1));
    ASSERT_TRUE(row0 && row1);
    // Tag 1 is the row's title label and tag 2 its progress pie, 28 points square and centred 21
    // points from the cell's left.
    auto title = std::dynamic_pointer_cast<ui::Label>(row0->viewWithTag(1));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Downloading “one.pentimo”");
    auto pie = std::dynamic_pointer_cast<WDProgressView>(row0->viewWithTag(2));
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->frame().size, (gfx::Size{28, 28}));
    EXPECT_EQ(pie->center().x, 21);
    // An import shows a spinner and has no pie to report to.
    EXPECT_EQ(row1->viewWithTag(2), nullptr);
    bool spinner = false;
    for (const auto& v : row1->contentView()->subviews())
        spinner |= std::dynamic_pointer_cast<ui::ActivityIndicator>(v) != nullptr;
    EXPECT_TRUE(spinner);

    manager->updateProgressForFilepath("/tmp/one.pentimo", 0.5f);
    EXPECT_FLOAT_EQ(pie->progress(), 0.5f);
    manager->updateProgressForFilepath("/tmp/two.pentimo", 0.5f);

    // Removing the first deletes row 0; the import moves up with its cell.
    manager->removeActivity(download);
    layoutWindows();
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->cellForRowAtIndexPath(ui::IndexPath::forRow(0)), row1);
    advance(ui::TableView::kRowAnimationDuration + 0.1);
    EXPECT_EQ(row0->superview(), nullptr);
    // Leaves the list empty, which also frees the sleep timer.
    manager->removeActivity(import);
}

TEST_F(WDTransfersTest, ThePieOnlyGrowsAndAFullOneIsAWholeDisc) {
    auto pie = WDProgressView::create({0, 0, 40, 40});
    window->addSubview(pie);
    pie->layoutIfNeeded();
    ASSERT_TRUE(pie->imageView()->image());
    // The undecorated pie is opaque grey from the start.
    EXPECT_EQ(pie->pathView()->color(), ui::Colour::grey(0.5, 1));

    pie->setProgress(0.6f);
    // Progress never decreases: 0.4 after 0.6 is ignored, and so are NaN and infinity.
    pie->setProgress(0.4f);
    EXPECT_FLOAT_EQ(pie->progress(), 0.6f);
    pie->setProgress(std::numeric_limits<float>::quiet_NaN());
    pie->setProgress(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(pie->progress(), 0.6f);
    auto partial = picture(*pie);
    // Right of the centre is inside the first 60 %; the upper left quarter is not.
    EXPECT_EQ(pixel(partial, 30, 20)[0], 128);
    EXPECT_EQ(pixel(partial, 14, 12)[0], 204);

    // Values above 1 are clamped to 1, which fills all four probe points around the centre.
    pie->setProgress(1.3f);
    EXPECT_FLOAT_EQ(pie->progress(), 1.0f);
    auto full = picture(*pie);
    for (auto [x, y] : {std::pair{30, 20}, {14, 12}, {10, 20}, {20, 30}})
        EXPECT_EQ(pixel(full, x, y)[0], 128) << x << "," << y;
    // Outside the disc nothing is drawn.
    EXPECT_EQ(pixel(full, 1, 1)[3], 0);
    // Undecorated, it stays when complete.
    advance(1);
    // Undecorated, the alpha is still 1 a second after completion.
    EXPECT_EQ(pie->alpha(), 1);
}

TEST_F(WDTransfersTest, ADecoratedPieFadesWhenCompleteAndResetBringsItBackEmpty) {
    auto pie = WDProgressView::create({0, 0, 40, 40});
    // The decorated style draws its grey at half alpha and fades out once progress reaches 1.
    pie->setDecoratedStyle(true);
    window->addSubview(pie);
    EXPECT_EQ(pie->pathView()->color(), ui::Colour::grey(0.5, 0.5));
    pie->setProgress(1);
    advance(WDProgressView::kFadeDuration + 0.05);
    // The presented alpha, which follows the fade animation, is 0 once kFadeDuration has passed.
    EXPECT_EQ(pie->presentedAlpha(), 0);
    // Reset brings back full alpha, zero progress and an empty path.
    pie->resetProgress();
    EXPECT_EQ(pie->alpha(), 1);
    EXPECT_EQ(pie->progress(), 0);
    EXPECT_TRUE(pie->pathView()->path().isEmpty());
}

class WDBlockingViewTest : public WidgetTest {};

TEST_F(WDBlockingViewTest, PassThroughViewsKeepTheirTouchesAndOtherTouchesSendOneActionAtTheLift) {
    auto field = std::make_shared<ui::Control>(gfx::Rect{100, 100, 200, 40});
    int fieldTouches = 0;
    field->addTarget(
        "field", [&](ui::Control&, const ui::Event*) { ++fieldTouches; },
        ui::ControlEventTouchUpInside);
    window->addSubview(field);
    auto elsewhere = std::make_shared<ui::Control>(gfx::Rect{400, 400, 100, 100});
    int elsewhereTouches = 0;
    elsewhere->addTarget(
        "other", [&](ui::Control&, const ui::Event*) { ++elsewhereTouches; },
        ui::ControlEventTouchUpInside);
    window->addSubview(elsewhere);

    // The blocking view covers the whole window and is added above both controls, so it sees every
    // touch first.
    auto blocking = std::make_shared<WDBlockingView>(window->bounds());
    int actions = 0;
    blocking->setAction([&](WDBlockingView& sender, const ui::Event* event) {
        EXPECT_EQ(&sender, blocking.get());
        EXPECT_NE(event, nullptr);
        ++actions;
    });
    window->addSubview(blocking);

    // With no pass-through views every touch is caught.
    tapAt({200, 120});
    EXPECT_EQ(fieldTouches, 0);
    EXPECT_EQ(actions, 1);

    // Passing the field through lets its tap reach it without triggering the action.
    blocking->setPassthroughViews({field});
    tapAt({200, 120});
    EXPECT_EQ(fieldTouches, 1);
    EXPECT_EQ(actions, 1);

    // Elsewhere (also over a view that is not passed through): one action,
    // when the finger lifts.
    send(1, ui::TouchPhase::Began, {450, 450});
    advance(0.05);
    EXPECT_EQ(actions, 1);
    send(1, ui::TouchPhase::Ended, {450, 450});
    EXPECT_EQ(actions, 2);
    // The control under the touch gets nothing, because the blocking view caught that touch.
    EXPECT_EQ(elsewhereTouches, 0);
}

TEST_F(WDBlockingViewTest, TheSpotlightLeavesACircleUnshaded) {
    auto blocking = std::make_shared<WDBlockingView>(gfx::Rect{0, 0, 200, 200});
    // The spotlight centred at 100,100 with radius 30 leaves that circle out of the shadow path,
    // while the path also covers points outside the view such as x -40; the shadow radius is 25,
    // not the 30 passed in.
    blocking->setShadowCenter({100, 100}, 30);
    EXPECT_EQ(blocking->shadowOpacity(), 0.5);
    EXPECT_EQ(blocking->shadowRadius(), 25);
    ASSERT_TRUE(blocking->shadowPath());
    EXPECT_FALSE(blocking->shadowPath()->contains({100, 100}, gfx::FillRule::NonZero));
    EXPECT_TRUE(blocking->shadowPath()->contains({10, 10}, gfx::FillRule::NonZero));
    EXPECT_TRUE(blocking->shadowPath()->contains({-40, 100}, gfx::FillRule::NonZero));
}

} // namespace
