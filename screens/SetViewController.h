#pragma once

// The settings screen: a grouped table with the screen-orientation toggle,
// the two switches (hide the tools while drawing, remember the colour per
// brush) and three suggestions (tell a friend, feedback mail, rate). The
// screen keeps no settings of its own: the switches read the stored values
// whenever a row is built and write every change at once.

#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class PXCanvasViewController;
namespace ui {
class AlertView;
class Button;
class SavePanel;
class Switch;
} // namespace ui

class SetViewController : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::MailComposeViewControllerDelegate {
public:
    static constexpr const char* kCellIdentifier = "settingCell";
    // The word after the program's name in the recommendation text.
    static constexpr const char* kShareSuffix = "App";
    // Running row indices.
    enum Row { Orientation = 0, AutoHide, RememberColor, TellFriend, Feedback, Rate };

    [[nodiscard]] std::shared_ptr<PXCanvasViewController> controller() const {
        return controller_.lock();
    }
    void setController(std::weak_ptr<PXCanvasViewController> controller) {
        controller_ = std::move(controller);
    }
    [[nodiscard]] const std::shared_ptr<ui::TableView>& mgTV() const { return mgTV_; }
    [[nodiscard]] const std::vector<std::string>& titles() const { return titles_; }
    [[nodiscard]] const std::string& appName() const { return appName_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The table's rows start below the translucent bar.
    void viewWillLayoutSubviews() override;
    void dataInit();
    void widgetsInit();
    void naviInit();
    void clickDone();

    // The row index of an index path: its row plus the rows above it.
    [[nodiscard]] static int64_t runningIndex(const ui::IndexPath& indexPath);
    int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    int64_t tableViewNumberOfRowsInSection(ui::TableView& table, int64_t section) override;
    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& table,
                                                                int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                          const ui::IndexPath& indexPath) override;

    void clickSwapDimension(ui::Button& button);
    void switchValue(ui::Switch& control);
    void tellFriend() { shareApp(); }
    void shareApp();
    void feedback();
    void rate();
    void sendToMail(const std::string& subject, const std::string& content);
    void sendToSMS(const std::string& text);
    void mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& composer,
                                                  ui::MailComposeResult result) override;
    // Message results: 1 sent, 2 failed, anything else nothing.
    void messageComposeViewControllerDidFinishWithResult(int result);

    // What the last suggestion showed (tests).
    std::weak_ptr<ui::SavePanel> shownSheet;
    std::weak_ptr<ui::AlertView> shownAlert;

private:
    std::weak_ptr<PXCanvasViewController> controller_;
    std::shared_ptr<ui::TableView> mgTV_;
    std::vector<std::string> titles_;
    std::string appName_;
};
