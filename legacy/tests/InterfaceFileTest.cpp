/*
 * Tests the interface-file loader against three fixture builders: a panel laid out 300 points
 * wide, a phone variant of it at 320, and a cell. Each fixture registers the builders in SetUp and
 * unregisters them by name in TearDown, so every test starts with the same three names. The tests
 * cover four cases: loading a controller's view with its outlets and its tap action, taking a cell
 * out of its outlet, the errors logged for unknown names and for an owner that is not a
 * FixturePanel, and the phone's choice of the "~iphone" variant.
 */
#include "legacy/tests/LegacyTestSupport.h"

#include "legacy/InterfaceFile.h"
#include "legacy/widgets/WDHueIndicator.h"
#include "legacy/widgets/WDHueShifter.h"
#include "platform/sys/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

namespace {

using legacytest::PhoneWidgetTest;
using legacytest::WidgetTest;

// The owner of a small panel file and its cell file.
class FixturePanel : public ui::ViewController {
public:
    std::shared_ptr<WDHueShifter> shifter;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::TableViewCell> cellOutlet;
    int accepted = 0;
    void accept() { ++accepted; }
};

// What the builders of the fixture files do: fixed frames, custom views
// through their interface-file constructors, outlets, actions.
void registerFixtureFiles() {
    // Lays out the panel at the given width. The shifter and title span the width less 20 points
    // on each side, so at 300 the shifter is 260 wide, as the first test expects.
    auto build = [](FixturePanel& owner, double width) -> ui::ViewPtr {
        auto root = InterfaceFile::decode<ui::View>({0, 0, width, 180});
        owner.shifter = InterfaceFile::decode<WDHueShifter>({20, 20, width - 40, 40});
        root->addSubview(owner.shifter);
        owner.title = InterfaceFile::decode<ui::Label>({20, 80, width - 40, 30});
        root->addSubview(owner.title);
        auto accept = ui::Button::buttonWithType(ui::ButtonType::Custom);
        accept->setFrame({20, 130, 100, 30});
        // The button's action holds the owner only weakly, so the button doesn't keep the panel
        // alive. Once the panel is gone, lock() yields null and a tap does nothing.
        std::weak_ptr<ui::ViewController> weak = owner.weak_from_this();
        accept->addTarget(
            "accept",
            [weak](ui::Control&, const ui::Event*) {
                // The cast holds because the weak pointer was taken from a FixturePanel.
                if (auto panel = std::static_pointer_cast<FixturePanel>(weak.lock()))
                    panel->accept();
            },
            ui::ControlEventTouchUpInside);
        root->addSubview(accept);
        return root;
    };
    // The name with "~iphone" is the variant a phone resolves to. It differs only in width (320),
    // which the phone test reads back through preferredContentSize.
    InterfaceFile::registerBuilder<FixturePanel>(
        "FixturePanel", [build](FixturePanel& owner) { return build(owner, 300); });
    InterfaceFile::registerBuilder<FixturePanel>(
        "FixturePanel~iphone", [build](FixturePanel& owner) { return build(owner, 320); });
    // The cell builder stores its cell in the owner's outlet and also returns it; loadCell is then
    // expected to take it back out of that outlet.
    InterfaceFile::registerBuilder<FixturePanel>("FixtureCell", [](FixturePanel& owner) {
        owner.cellOutlet =
            std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "FixtureCell");
        return owner.cellOutlet;
    });
}

class InterfaceFileTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        registerFixtureFiles();
    }
    // Removes every name SetUp registered, so no builder outlives the test that registered it.
    void TearDown() override {
        for (const char* name : {"FixturePanel", "FixturePanel~iphone", "FixtureCell"})
            InterfaceFile::unregisterBuilder(name);
        WidgetTest::TearDown();
    }
};

TEST_F(InterfaceFileTest, AControllersFileBecomesItsViewWithOutletsAndActions) {
    auto panel = std::make_shared<FixturePanel>();
    EXPECT_EQ(InterfaceFile::resolvedName("FixturePanel"), "FixturePanel");
    // Loading through loadControllerView also makes the root the controller's view and gives it a
    // preferred content size from the root's frame, 300 by 180.
    ui::ViewPtr root = InterfaceFile::loadControllerView("FixturePanel", *panel);
    ASSERT_TRUE(root);
    EXPECT_EQ(panel->view(), root);
    // The root's size is the popover size.
    EXPECT_EQ(panel->preferredContentSize(), (gfx::Size{300, 180}));
    ASSERT_TRUE(panel->shifter);
    EXPECT_EQ(panel->shifter->frame(), (gfx::Rect{20, 20, 260, 40}));
    // Made as a file makes it: its pointer is there.
    ASSERT_TRUE(panel->shifter->indicator());
    EXPECT_EQ(panel->shifter->indicator()->superview(), panel->shifter);
    ASSERT_TRUE(panel->title);

    window->addSubview(root);
    // (70, 145) is the centre of the accept button's frame {20, 130, 100, 30}: 20 + 50 across and
    // 130 + 15 down.
    tapAt({70, 145});
    EXPECT_EQ(panel->accepted, 1);
}

TEST_F(InterfaceFileTest, ACellFileFillsTheOutletWhichIsTakenAndEmptied) {
    auto panel = std::make_shared<FixturePanel>();
    auto cell = InterfaceFile::loadCell("FixtureCell", *panel, &FixturePanel::cellOutlet);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "FixtureCell");
    // After the load the outlet is empty again, so a second load builds a new cell instead of
    // handing back the first.
    EXPECT_EQ(panel->cellOutlet, nullptr);
    auto second = InterfaceFile::loadCell("FixtureCell", *panel, &FixturePanel::cellOutlet);
    EXPECT_NE(second, cell);
}

TEST_F(InterfaceFileTest, UnknownNamesAndOtherOwnersAreLoggedErrors) {
    std::vector<std::string> logged;
    // Captures logged lines by swapping the log sink. The previous sink is restored before any
    // assertion, so a failing ASSERT can't leave the capture in place.
    auto previous =
        sys::setLogSink([&](sys::LogLevel, std::string_view line) { logged.emplace_back(line); });
    auto panel = std::make_shared<FixturePanel>();
    EXPECT_EQ(InterfaceFile::load("NoSuchFile", *panel), nullptr);
    ui::ViewController stranger;
    // A plain ViewController is not the class the FixturePanel builder was registered for, so the
    // load returns null and logs the "another owner" line.
    EXPECT_EQ(InterfaceFile::load("FixturePanel", stranger), nullptr);
    EXPECT_EQ(InterfaceFile::loadControllerView("NoSuchFile", *panel), nullptr);
    sys::setLogSink(previous);
    // Three failed loads give three lines; only the first two are checked for content.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged[0].find("NoSuchFile"), std::string::npos);
    EXPECT_NE(logged[1].find("another owner"), std::string::npos);
    // The failed loadControllerView leaves the panel with no view loaded.
    EXPECT_FALSE(panel->isViewLoaded());
}

class PhoneInterfaceFileTest : public PhoneWidgetTest {
protected:
    void SetUp() override {
        PhoneWidgetTest::SetUp();
        registerFixtureFiles();
    }
    void TearDown() override {
        for (const char* name : {"FixturePanel", "FixturePanel~iphone", "FixtureCell"})
            InterfaceFile::unregisterBuilder(name);
        PhoneWidgetTest::TearDown();
    }
};

TEST_F(PhoneInterfaceFileTest, APhoneLoadsThePhoneVariantWhereThereIsOne) {
    // On the phone profile, a name that has a "~iphone" builder resolves to that builder, and a
    // name without one resolves to itself.
    EXPECT_EQ(InterfaceFile::resolvedName("FixturePanel"), "FixturePanel~iphone");
    EXPECT_EQ(InterfaceFile::resolvedName("FixtureCell"), "FixtureCell");
    auto panel = std::make_shared<FixturePanel>();
    InterfaceFile::loadControllerView("FixturePanel", *panel);
    EXPECT_EQ(panel->preferredContentSize(), (gfx::Size{320, 180}));
}

} // namespace
