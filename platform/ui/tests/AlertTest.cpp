/*
 * Tests AlertView and AlertController in the fixture's window, where a window-sized Control
 * beneath counts touch-downs. A listener logs clicked, will and did reports with the alert's tag,
 * the index and whether the alert is still in a view tree. The tests check button indexes with
 * cancel first, side-by-side or stacked layout by title length, that no title is cut, that the
 * alert's own window is key while shown and removed afterwards, and that a controller's handler
 * runs once, after dismissal.
 */
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/CutLabels.h"
#include "platform/ui/Label.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using Strings = std::vector<std::string>;

class AlertTest : public testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        beneath = std::make_shared<Control>(window->bounds());
        beneath->addTarget(
            "t", [this](Control&, const Event*) { ++touchedBeneath; }, ControlEventTouchDown);
        window->addSubview(beneath);
    }
    // Where a button titled so is, in screen points.
    static gfx::Point centreOf(const std::vector<std::shared_ptr<Button>>& buttons,
                               const std::string& title) {
        for (const auto& b : buttons)
            if (b->currentTitle() == title)
                return b->convertRectToView(b->bounds(), nullptr).center();
        ADD_FAILURE() << "no button " << title;
        return {};
    }
    std::shared_ptr<Control> beneath;
    int touchedBeneath = 0;
};

// will checks only the superview, while did checks the window too, so "gone" in a did report means
// the alert has left both.
class Listener : public AlertViewDelegate {
public:
    Strings log;
    void alertViewClickedButtonAtIndex(AlertView& a, int64_t i) override {
        log.push_back("clicked " + std::to_string(a.tag()) + " " + std::to_string(i));
    }
    void alertViewWillDismissWithButtonIndex(AlertView& a, int64_t i) override {
        log.push_back("will " + std::to_string(i) + (a.superview() ? " shown" : " gone"));
    }
    void alertViewDidDismissWithButtonIndex(AlertView& a, int64_t i) override {
        log.push_back("did " + std::to_string(a.tag()) + " " + std::to_string(i) +
                      (a.superview() || a.window() ? " shown" : " gone"));
    }
};

TEST_F(AlertTest, MergeConfirmationReportsItsButtonOnceTheAlertHasLeft) {
    auto listener = std::make_shared<Listener>();
    {
        // Cancel takes index 0 and Merge index 1.
        auto alert =
            AlertView::create("Confirm", "Merge two layers?", listener, "Cancel", {"Merge"});
        alert->setTag(1004);
        alert->show();
        EXPECT_EQ(alert->cancelButtonIndex(), 0);
        EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "Merge");
        EXPECT_EQ(Application::shared().keyWindow(), alert->window());
        advance(0.1);
        // Two buttons side by side: Cancel on the left.
        EXPECT_LT(centreOf(alert->buttons(), "Cancel").x, centreOf(alert->buttons(), "Merge").x);
        // The alert is held only by its window from here on.
        tapAt({20, 20});
        // The alert's window takes the tap, so nothing beneath is touched.
        EXPECT_EQ(touchedBeneath, 0);
        tapAt(centreOf(alert->buttons(), "Merge"));
    }
    // Order matters: the click, then will while still attached, then did once it is detached, with
    // tag 1004 carried throughout.
    EXPECT_EQ(listener->log, (Strings{"clicked 1004 1", "will 1 shown", "did 1004 1 gone"}));
    // The alert's window has been removed and the fixture's window is key again.
    EXPECT_EQ(Application::shared().keyWindow(), window);
    EXPECT_EQ(Application::shared().windows().size(), 1u);
    tapAt({20, 20});
    EXPECT_EQ(touchedBeneath, 1);
    // A tap after dismissal adds no late report.
    EXPECT_EQ(listener->log.size(), 3u);
}

TEST_F(AlertTest, LongButtonTitlesShrinkToReadWhole) {
    // The question asked when a painting cannot be saved at quit: two
    // buttons side by side, the second with a long title.
    auto listener = std::make_shared<Listener>();
    auto alert = AlertView::create(
        "Could Not Save Painting",
        "There was a problem saving \u201cUntitled\u201d: disk full. Quit without saving?",
        listener, "Cancel", {"Quit Without Saving"});
    alert->show();
    advance(0.1);
    layoutWindows();
    ASSERT_EQ(alert->buttons().size(), 2u);
    // Collects every cut label's text from all windows; an empty result means no label was cut.
    std::string cut;
    for (const auto& shown : Application::shared().windows())
        for (const std::string& text : cutLabelTexts(*shown)) cut += text + "; ";
    EXPECT_EQ(cut, "");
    // Index 1 is the other button, since cancel takes 0.
    const auto& quit = *alert->buttons()[1]->titleLabel();
    EXPECT_EQ(quit.text(), "Quit Without Saving");
    EXPECT_FALSE(quit.isTruncated());
    // Dismisses the alert so no extra window outlives the test.
    tapAt(centreOf(alert->buttons(), "Cancel"));
}

TEST_F(AlertTest, ButtonIndexesFollowTheTitlesWithCancelFirst) {
    auto listener = std::make_shared<Listener>();
    // Three others plus a cancel make four buttons; the loop taps each index from 0 to 3 on a
    // fresh alert.
    const Strings others = {"RATE_YES", "RATE_SUGGESTION", "RATE_TO_FRIEND"};
    for (int64_t expected = 0; expected <= 3; ++expected) {
        listener->log.clear();
        auto alert = AlertView::create("RATE_TITLE", "RATE_MSG", listener, "RATE_CANCEL", others);
        alert->setTag(101);
        alert->show();
        EXPECT_EQ(alert->numberOfButtons(), 4);
        // Index 0 is RATE_CANCEL and 1 to 3 are the others in order; tapping by title checks that
        // the did report carries the same index.
        const std::string title = alert->buttonTitleAtIndex(expected);
        // Stacked: the others in order, the cancel button last.
        EXPECT_GT(centreOf(alert->buttons(), "RATE_CANCEL").y,
                  centreOf(alert->buttons(), "RATE_TO_FRIEND").y);
        tapAt(centreOf(alert->buttons(), title));
        EXPECT_EQ(listener->log.back(), "did 101 " + std::to_string(expected) + " gone");
    }
    // Without a cancel button the others start at 0.
    auto plain = AlertView::create("", "Invalid to add layer", listener, std::nullopt, {"OK"});
    EXPECT_EQ(plain->cancelButtonIndex(), -1);
    EXPECT_EQ(plain->firstOtherButtonIndex(), 0);
}

TEST_F(AlertTest, TwoButtonsWithALongTitleStackAndShowTheirWholeTitles) {
    struct Case {
        Strings others;
        bool sideBySide;
    };
    // A short title such as "Merge" keeps the two buttons side by side, and "Quit Without Saving"
    // makes them stack.
    for (const Case& c : {Case{{"Merge"}, true}, Case{{"Quit Without Saving"}, false}}) {
        auto alert =
            AlertView::create("Could Not Save Painting", "A reason.", {}, "Cancel", c.others);
        alert->show();
        advance(0.1);
        const auto cancel = centreOf(alert->buttons(), "Cancel");
        const auto other = centreOf(alert->buttons(), c.others[0]);
        if (c.sideBySide) {
            EXPECT_EQ(cancel.y, other.y);
            EXPECT_LT(cancel.x, other.x);
        } else {
            // Stacked, the cancel button last, both as wide as the box.
            EXPECT_GT(cancel.y, other.y);
            EXPECT_EQ(cancel.x, other.x);
        }
        for (const auto& button : alert->buttons()) {
            button->layoutIfNeeded();
            const auto& label = button->titleLabel();
            // sizeThatFits({0, 0}) gives the title's natural width, which must fit the label for
            // the whole title to show.
            EXPECT_LE(label->sizeThatFits({0, 0}).width, label->bounds().width())
                << button->currentTitle().value_or("");
        }
        // Tapping cancel removes the alert's window before the next case.
        tapAt(cancel);
        EXPECT_EQ(Application::shared().windows().size(), 1u);
    }
}

TEST_F(AlertTest, ControllerRunsTheHandlerAfterItWasDismissed) {
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    // Puts the root's view above the control beneath, so only the alert's dimming can stop a tap
    // reaching it.
    window->bringSubviewToFront(root->view());
    Strings log;
    auto alert = AlertController::alertControllerWithTitle("Confirm", "Delete path?");
    for (auto [title, style] : {std::pair{"Copy", AlertActionStyle::Default},
                                std::pair{"Cancel", AlertActionStyle::Cancel},
                                std::pair{"Delete", AlertActionStyle::Destructive}}) {
        // The handler captures log by reference and root by value, and records whether root is
        // still presenting when it runs.
        alert->addAction(AlertAction::actionWithTitle(title, style, [&, root](AlertAction& a) {
            log.push_back(a.title() +
                          (root->presentedViewController() ? " while shown" : " after"));
        }));
    }
    root->presentViewController(alert, true);
    advance(0.3);
    EXPECT_EQ(alert->actions().size(), 3u);
    EXPECT_EQ(alert->actions()[2]->style(), AlertActionStyle::Destructive);
    // The root stays shown under an alert.
    EXPECT_TRUE(root->isVisible());
    // A tap outside neither reaches the control beneath nor runs any handler.
    tapAt({20, 20});
    EXPECT_EQ(touchedBeneath, 0);
    EXPECT_TRUE(log.empty());

    const gfx::Point del = centreOf(alert->box()->buttons(), "Delete");
    // A began and ended pair with touch id 1 makes a tap, but the handler waits for the dismissal.
    send(1, TouchPhase::Began, del);
    send(1, TouchPhase::Ended, del);
    EXPECT_TRUE(log.empty());
    // A second tap while it fades does nothing more.
    send(2, TouchPhase::Began, del);
    send(2, TouchPhase::Ended, del);
    advance(0.3);
    // One entry, written after root stopped presenting: the second tap ran nothing.
    EXPECT_EQ(log, (Strings{"Delete after"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
} // namespace ui
