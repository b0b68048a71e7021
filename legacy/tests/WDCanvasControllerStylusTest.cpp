// The pressure stylus on the older painting screen, the stylus list and
// its battery gauge, and the background save.

#include "canvas/WDStylusManager.h"
#include "legacy/WDStylusController.h"
#include "legacy/WDStylusTableCell.h"
#include "legacy/tests/CanvasControllerFixture.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <limits>

namespace legacytest {
namespace {

// Tests stylus handling on the older painting screen. It covers the Bluetooth state showing or
// hiding a top bar item, the stylus buttons acting as undo and redo, and connect and disconnect
// messages. It also covers the battery gauge image, the accessories list, and saving on entering
// the background or on a memory warning. Stylus events reach the screen as notifications sent
// through post. The Bluetooth state lives on the shared WDStylusManager, so TearDown sets it back
// to 0 before the base teardown runs.
class CanvasControllerStylusTest : public CanvasControllerTest {
protected:
    void TearDown() override {
        WDStylusManager::sharedStylusManager().setBlueToothState(0);
        CanvasControllerTest::TearDown();
    }
    void openEditing(int records = 2) {
        startHost(padProfile());
        auto document = makePainting("Stylus", records);
        ASSERT_TRUE(document);
        openScreen(document);
        ASSERT_EQ(screen->interfaceMode(), WDCanvasController::Editing);
    }
    static void post(const char* name, sys::Dictionary info = {}) {
        sys::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
    }
    // True only when the screen has a Bluetooth item and that item is among the top bar's current
    // items, compared with ==.
    [[nodiscard]] bool topBarHasBlueTooth() const {
        const auto& item = screen->blueToothItem();
        if (!item) return false;
        for (const auto& shown : screen->existingTopBar()->items())
            if (shown == item) return true;
        return false;
    }
};

TEST_F(CanvasControllerStylusTest, BlueToothAddsItsItemOnlyWhileEditing) {
    startHost(padProfile());
    auto document = makePainting("Stylus viewing", 5);
    ASSERT_TRUE(document);
    openScreen(document);
    ASSERT_EQ(screen->interfaceMode(), WDCanvasController::Viewing);
    // In Viewing mode, turning Bluetooth on leaves the top bar unchanged.
    WDStylusManager::sharedStylusManager().setBlueToothState(1);
    EXPECT_FALSE(topBarHasBlueTooth()) << "viewing: nothing changes";
    // sliderUnlocked switches to editing. The top bar built for it includes the item, and it
    // follows later state changes after each one-second advance.
    screen->sliderUnlocked();
    host->advance(1);
    EXPECT_TRUE(topBarHasBlueTooth()) << "the next editing builds its list";
    WDStylusManager::sharedStylusManager().setBlueToothState(0);
    host->advance(1);
    EXPECT_FALSE(topBarHasBlueTooth());
    WDStylusManager::sharedStylusManager().setBlueToothState(1);
    host->advance(1);
    EXPECT_TRUE(topBarHasBlueTooth());
    // The item opens the stylus list and closes it again.
    screen->showBlueToothPanel(screen->blueToothItem()->activeView());
    EXPECT_TRUE(screen->popoverVisible());
    screen->showBlueToothPanel(screen->blueToothItem()->activeView());
    EXPECT_FALSE(screen->popoverVisible());
}

TEST_F(CanvasControllerStylusTest, ButtonsUndoAndRedoUnlessPainting) {
    openEditing();
    const auto painting = screen->painting();
    // recorded counts the history records written so far. The button checks below compare against
    // it.
    const size_t records = recorded;
    // Mid-stroke the button does nothing.
    const gfx::Rect canvas =
        screen->canvas()->convertRectToView(screen->canvas()->bounds(), nullptr);
    const gfx::Point start = canvas.center();
    // One direct touch, id 77, begins at the canvas centre in window coordinates. It moves 8
    // points right on each of five frames, so it ends 40 points to the right.
    host->touches(
        {{77, ui::TouchPhase::Began, start, host->clock().now(), ui::TouchType::Direct, 5}});
    for (int i = 1; i <= 5; ++i) {
        host->advance(1.0 / 60);
        host->touches({{77,
                        ui::TouchPhase::Moved,
                        {start.x + 8 * i, start.y},
                        host->clock().now(),
                        ui::TouchType::Direct,
                        5}});
    }
    ASSERT_TRUE(screen->canvas()->currentlyPainting());
    // The primary button pressed mid-stroke writes no record.
    post(WDStylusPrimaryButtonPressedNotification);
    EXPECT_EQ(recorded, records);
    host->touches({{77,
                    ui::TouchPhase::Ended,
                    {start.x + 40, start.y},
                    host->clock().now(),
                    ui::TouchType::Direct,
                    5}});
    host->advance(0.5);
    ASSERT_FALSE(screen->canvas()->currentlyPainting());
    const size_t afterStroke = recorded;
    EXPECT_GT(afterStroke, records);
    EXPECT_EQ(painting->undoManager()->undoActionName().empty(), false);
    post(WDStylusPrimaryButtonPressedNotification);
    // After the stroke the primary button writes one more record, an undo. The secondary button
    // then writes another, a redo.
    EXPECT_EQ(recorded, afterStroke + 1) << "an undo";
    EXPECT_TRUE(painting->undoManager()->canRedo());
    post(WDStylusSecondaryButtonPressedNotification);
    EXPECT_EQ(recorded, afterStroke + 2) << "a redo";
}

TEST_F(CanvasControllerStylusTest, ConnectionsShowOverTheCanvas) {
    openEditing();
    sys::Dictionary info;
    info.set("name", sys::Value(std::string("Pogo Connect")));
    // The device name is passed under the "name" key of the notification's info.
    post(WDStylusDidConnectNotification, info);
    ASSERT_TRUE(screen->existingActionNameView());
    EXPECT_EQ(screen->existingActionNameView()->titleLabel()->text(), "Connected");
    EXPECT_EQ(screen->existingActionNameView()->messageLabel()->text(), "Pogo Connect");
    const auto shown = screen->existingActionNameView();
    post(WDStylusDidDisconnectNotification, info);
    // The disconnect message reuses the same view and only changes its title.
    EXPECT_EQ(screen->existingActionNameView(), shown) << "one message view";
    EXPECT_EQ(shown->titleLabel()->text(), "Disconnected");
}

// Rows of one colour in the gauge's charge column, from the bottom up.
int chargeRows(const gfx::ImagePtr& gauge, bool green) {
    // Scans column 7 from row 25 up to row 5, which is 21 rows. A row counts as green when green
    // is above 120 and red below 40, and as red when red is above 170 and green below 40.
    int rows = 0;
    for (int y = 25; y >= 5; --y) {
        const uint8_t* p = gauge->bitmap().pixel(7, y);
        const bool isGreen = p[1] > 120 && p[0] < 40;
        const bool isRed = p[0] > 170 && p[1] < 40;
        if (green ? isGreen : isRed) ++rows;
    }
    return rows;
}

TEST(StylusTableCell, BatteryGaugeShowsTheCharge) {
    ui::Screen::main().setProfile(ui::DeviceProfile::pad());
    const struct {
        double charge;
        bool green;
        int rows;
    } cases[] = {
        {0.5, true, 10}, {0.1, false, 2}, {0.05, false, 1}, {1.0, true, 21}, {1.7, true, 21}};
    for (const auto& c : cases) {
        const auto gauge = WDStylusTableCell::batteryImageWithPercentage(c.charge);
        ASSERT_TRUE(gauge);
        EXPECT_EQ(gauge->size(), WDStylusTableCell::kGaugeSize);
        EXPECT_EQ(chargeRows(gauge, c.green), c.rows) << c.charge;
        // No row may show the other colour, so a gauge never mixes green and red.
        EXPECT_EQ(chargeRows(gauge, !c.green), 0) << c.charge;
    }
    // A negative charge, NaN or infinity yields no image.
    EXPECT_FALSE(WDStylusTableCell::batteryImageWithPercentage(-0.1));
    EXPECT_FALSE(
        WDStylusTableCell::batteryImageWithPercentage(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(
        WDStylusTableCell::batteryImageWithPercentage(std::numeric_limits<double>::infinity()));
}

TEST_F(CanvasControllerStylusTest, StylusListShowsBothKinds) {
    startHost(padProfile());
    auto list = std::make_shared<WDStylusController>();
    list->view()->layoutIfNeeded();
    EXPECT_EQ(list->title(), "Accessories");
    EXPECT_EQ(list->preferredContentSize().height, 119);
    auto& table = *list->stylusTable;
    ASSERT_EQ(table.numberOfSections(), 2);
    // Returns section's first cell cast to WDStylusTableCell. The cast gives null if the cell is
    // of another type.
    auto row = [&](int64_t section) {
        return std::dynamic_pointer_cast<WDStylusTableCell>(
            list->tableViewCellForRowAtIndexPath(table, {section, 0}));
    };
    auto none = row(0), pen = row(1);
    EXPECT_EQ(none->textLabel()->text(), "No Stylus");
    EXPECT_EQ(none->detailTextLabel()->text(), "Simulated Pressure");
    EXPECT_EQ(pen->textLabel()->text(), "Pogo Connect");
    EXPECT_EQ(pen->detailTextLabel()->text(), "Disconnected");
    // The accessory view is absent until a battery level is known. setStylusData with a level of
    // 0.5 adds it and changes the detail to Connected.
    EXPECT_FALSE(pen->accessoryView()) << "no battery level known";
    auto data = std::make_shared<WDStylusData>();
    data->setType(1);
    data->setProductName("Pen");
    data->setConnected(true);
    data->setBatteryLevel(0.5);
    pen->setStylusData(data);
    EXPECT_EQ(pen->detailTextLabel()->text(), "Connected");
    EXPECT_TRUE(pen->accessoryView());
    // Choosing the pen makes it the mode (on a tablet).
    list->tableViewDidSelectRowAtIndexPath(table, {1, 0});
    EXPECT_EQ(WDStylusManager::sharedStylusManager().mode(), 1);
    list->tableViewDidSelectRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(WDStylusManager::sharedStylusManager().mode(), 0);
}

TEST_F(CanvasControllerStylusTest, BackgroundSavesUnsavedEditsInOneTask) {
    openEditing();
    auto& application = host->application();
    sys::NotificationCenter::defaultCenter().post(ui::ApplicationDidEnterBackgroundNotification,
                                                  nullptr);
    // Entering the background with no unsaved edits opens no background task.
    EXPECT_EQ(application.openBackgroundTaskCount(), 0u) << "nothing to save";
    screen->clearLayer();
    ASSERT_TRUE(screen->document()->hasUnsavedChanges());
    sys::NotificationCenter::defaultCenter().post(ui::ApplicationDidEnterBackgroundNotification,
                                                  nullptr);
    // With unsaved edits, exactly one task is opened and its id is kept on the screen.
    EXPECT_EQ(application.openBackgroundTaskCount(), 1u);
    EXPECT_NE(screen->backgroundTask(), 0u);
    // Once the save ends, the task is closed, the id returns to 0, the edits count as saved and
    // the file exists.
    ASSERT_TRUE(turnMainLoopUntil([&] { return application.openBackgroundTaskCount() == 0; }, 30));
    EXPECT_EQ(screen->backgroundTask(), 0u);
    EXPECT_FALSE(screen->document()->hasUnsavedChanges());
    EXPECT_TRUE(std::filesystem::exists(screen->document()->fileURL()));
}

TEST_F(CanvasControllerStylusTest, MemoryWarningAutosaves) {
    openEditing();
    screen->clearLayer();
    ASSERT_TRUE(screen->document()->hasUnsavedChanges());
    // A memory warning saves the unsaved edits without any other call.
    screen->didReceiveMemoryWarning();
    ASSERT_TRUE(turnMainLoopUntil([&] { return !screen->document()->hasUnsavedChanges(); }, 30));
}

} // namespace
} // namespace legacytest
