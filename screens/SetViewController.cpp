/*
 * Builds the settings screen: a grouped table of three sections whose rows are numbered as one
 * running index matching the Row enum. Titles come from the settings string table and are reloaded
 * each time the screen appears. Row controls write straight to the app settings or the device
 * orientation. The three suggestion rows open a share sheet, a mail composer or the store page,
 * and report failures in an alert kept in shownAlert.
 */
#include "screens/SetViewController.h"

#include "base/AppSettings.h"
#include "base/BundleImage.h"
#include "base/BundleInfo.h"
#include "base/DeviceData.h"
#include "document/WDPaintingManager.h"
#include "engine/WDPainting.h"
#include "platform/sys/Localized.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageComposeViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "screens/PXSuggestions.h"

#include <algorithm>

namespace {

// Order must match the Row enum, because runningIndex picks a title by position; the last three
// entries fill the third section.
constexpr const char* kTitleKeys[] = {"SET_SCREEN_ORIENTATION", "SET_TOOLS",    "SET_REMEMBERCOLOR",
                                      "SET_TELL_FRIEND",        "SET_FEEDBACK", "SET_RATE_US"};
// One header per section, in section order.
constexpr const char* kHeaderKeys[] = {"SET_DEVICE", "SET_TOOL", "SET_SUGGESTIONS"};
constexpr double kCellFontSize = 15;

std::string setting(const char* key) { return sys::localized(key, PXSuggestions::kSettingTable); }

// Orientations 3 and 4 select the orientation button's landscape image.
bool landscapeOrientation(int64_t orientation) { return orientation == 3 || orientation == 4; }

} // namespace

void SetViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    appName_ = BundleInfo::displayName();
    setPrefersStatusBarHidden(true);
    auto device = DeviceData::Instance();
    // A device orientation of 0 takes the fixed mask 10; any other value takes the device's own
    // mask.
    setSupportedInterfaceOrientations(
        device->interfaceOrientation() == 0 ? 10u : unsigned(device->interfaceOrientationMask()));
    // Titles must exist before the table is built, since the table reads them for its rows.
    dataInit();
    widgetsInit();
    naviInit();
}

void SetViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Reloads the titles each time the screen appears.
    dataInit();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void SetViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void SetViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (!mgTV_) return;
    // The inset is the larger of the safe area's top and the bottom of the shown navigation bar,
    // in this view's coordinates.
    double top = safeAreaInsets().top;
    if (auto navigation = navigationController();
        navigation && !navigation->isNavigationBarHidden()) {
        const auto& bar = navigation->navigationBar();
        top = std::max(top, bar->convertRectToView(bar->bounds(), view().get()).maxY());
    }
    // An unchanged inset returns at once, so layout passes do not reset the user's scroll
    // position.
    if (mgTV_->contentInset().top == top) return;
    const bool atTop = mgTV_->contentOffset().y <= mgTV_->minimumContentOffset().y;
    mgTV_->setContentInset({top, 0, 0, 0});
    // A table resting at its top stays at the new top: with the inset raised from 20 to 64, the
    // first row moves below the bar instead of staying under it.
    if (atTop) mgTV_->setContentOffset(mgTV_->minimumContentOffset());
}

void SetViewController::dataInit() {
    titles_.clear();
    for (const char* key : kTitleKeys)
        titles_.push_back(setting(key));
}

void SetViewController::widgetsInit() {
    mgTV_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
    // shared_from_this requires the screen to be owned by a shared_ptr before viewDidLoad runs.
    auto self = std::static_pointer_cast<SetViewController>(shared_from_this());
    mgTV_->setDataSource(self);
    mgTV_->setDelegate(self);
    mgTV_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view()->addSubview(mgTV_);
}

void SetViewController::naviInit() {
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(true);
    const std::weak_ptr<SetViewController> weak =
        std::static_pointer_cast<SetViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withSystemItem(
        ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->clickDone();
        }));
    navigationItem().setTitle(setting("SETTING_VC_TITLE"));
}

void SetViewController::clickDone() {
    // Inside a navigation controller, the whole stack is dismissed; otherwise the screen dismisses
    // itself.
    if (auto navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

// Table ----------------------------------------------------------------------------

int64_t SetViewController::runningIndex(const ui::IndexPath& indexPath) {
    // Rows in the sections above: section 2, item 1 gives 3 + 1 = 4, Feedback. Any section outside
    // 0 to 2 counts no rows above.
    static constexpr int64_t kRowsAbove[] = {0, 1, 3};
    const int64_t section = indexPath.section;
    return (section >= 0 && section < 3 ? kRowsAbove[section] : 0) + indexPath.item;
}

int64_t SetViewController::numberOfSectionsInTableView(ui::TableView& /*table*/) { return 3; }

int64_t SetViewController::tableViewNumberOfRowsInSection(ui::TableView& /*table*/,
                                                          int64_t section) {
    if (section == 0) return 1;
    if (section == 1) return 2;
    // Section 2 holds every title after the first three: 6 - 3 = 3 rows.
    return int64_t(titles_.size()) - 3;
}

std::optional<std::string> SetViewController::tableViewTitleForHeaderInSection(ui::TableView&,
                                                                               int64_t section) {
    // Any section outside 0 to 2 has no header.
    if (section < 0 || section >= 3) return std::nullopt;
    return setting(kHeaderKeys[section]);
}

std::shared_ptr<ui::TableViewCell>
SetViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell =
            std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    const int64_t index = runningIndex(indexPath);
    cell->textLabel()->setTextColour(ui::Colour::black());
    cell->textLabel()->setFont(gfx::Font::systemFont(kCellFontSize));
    // An index past the titles shows an empty title.
    cell->textLabel()->setText(index < int64_t(titles_.size()) ? titles_[size_t(index)] : "");
    // Clears any control left on a reused cell, so suggestion rows show none.
    cell->setAccessoryView(nullptr);

    const double h = table.rowHeight();
    // The controls hold the screen weakly, so cells kept by the table do not keep the screen
    // alive.
    const std::weak_ptr<SetViewController> weak =
        std::static_pointer_cast<SetViewController>(shared_from_this());
    if (index == Orientation) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({0, 0, h, h});
        button->setTag(0);
        button->setImage(bundleImageNamed("portrait_rotate"), ui::ControlStateNormal);
        button->setImage(bundleImageNamed("landscape_rotate"), ui::ControlStateSelected);
        // Shows the stored orientation each time the row is built.
        button->setSelected(landscapeOrientation(DeviceData::Instance()->interfaceOrientation()));
        button->addTarget(
            "clickSwapDimension",
            [weak](ui::Control& control, const ui::Event*) {
                if (auto self = weak.lock())
                    self->clickSwapDimension(static_cast<ui::Button&>(control));
            },
            ui::ControlEventTouchUpInside);
        cell->setAccessoryView(button);
    } else if (index == AutoHide || index == RememberColor) {
        auto toggle = std::make_shared<ui::Switch>(gfx::Rect{0, 0, 2 * h, h});
        // The tag is the row index, so switchValue can tell the two switches apart.
        toggle->setTag(index);
        auto settings = AppSettings::Instance();
        toggle->setOn(index == AutoHide ? settings->isAutoHide() : settings->isRememberColor());
        toggle->addTarget(
            "switchValue",
            [weak](ui::Control& control, const ui::Event*) {
                if (auto self = weak.lock()) self->switchValue(static_cast<ui::Switch&>(control));
            },
            ui::ControlEventValueChanged);
        cell->setAccessoryView(toggle);
    }
    return cell;
}

void SetViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                         const ui::IndexPath& indexPath) {
    // Only the suggestion rows act; the control rows do nothing when selected.
    switch (runningIndex(indexPath)) {
    case TellFriend:
        tellFriend();
        break;
    case Feedback:
        feedback();
        break;
    case Rate:
        rate();
        break;
    default:
        break;
    }
    // The highlight is removed after each tap, whether or not the row acts.
    table.deselectRowAtIndexPath(indexPath, true);
}

// Controls -------------------------------------------------------------------------

void SetViewController::clickSwapDimension(ui::Button& button) {
    button.setSelected(!button.isSelected());
    // Selected means direction 3, otherwise 1; both match landscapeOrientation, so a rebuilt row
    // shows the same state.
    const int32_t direction = button.isSelected() ? 3 : 1;
    // Without a painting being edited only the device's orientation turns.
    if (auto painting = WDPaintingManager::sharedInstance().editingPainting())
        painting->setEditingDirection(direction);
    // The device orientation is set whether or not a painting exists.
    DeviceData::Instance()->setInterfaceOrientation(direction);
}

void SetViewController::switchValue(ui::Switch& control) {
    auto settings = AppSettings::Instance();
    // A switch whose tag matches neither row changes nothing.
    if (control.tag() == AutoHide)
        settings->setIsAutoHide(control.isOn());
    else if (control.tag() == RememberColor)
        settings->setIsRememberColor(control.isOn());
}

// Suggestions ----------------------------------------------------------------------

void SetViewController::shareApp() {
    const std::string url = PXSuggestions::storeURL();
    if (url.empty()) {
        // A recommendation without a page to go to says so instead.
        shownAlert = PXSuggestions::showTips(PXSuggestions::kNoStorePageTip, {});
        return;
    }
    const std::string text =
        appName_ + " " + kShareSuffix + "\n" + sys::localized("SHARE_FRIEND_TEXT");
    auto sheet = PXSuggestions::recommendationSheet(bundleImageNamed("appicon180"), url, text);
    // When no sheet can be made, nothing is shown and shownSheet keeps its old value.
    if (!sheet) return;
    PXSuggestions::presentSheet(*this, sheet);
    shownSheet = sheet;
}

void SetViewController::feedback() {
    // The subject is the program's name followed by the localized feedback title.
    sendToMail(appName_ + setting("SET_FEEDBACK_TITLE"), PXSuggestions::feedbackBody());
}

void SetViewController::rate() {
    std::weak_ptr<SetViewController> weak =
        std::static_pointer_cast<SetViewController>(shared_from_this());
    PXSuggestions::openStorePage([weak](PXSuggestions::StorePage result) {
        auto self = weak.lock();
        // Shows a tip only if the result has one and the screen still exists when the store
        // answers.
        if (const char* tip = PXSuggestions::tipFor(result); tip && self)
            self->shownAlert = PXSuggestions::showTips(tip, {});
    });
}

void SetViewController::sendToMail(const std::string& subject, const std::string& content) {
    auto self = std::static_pointer_cast<SetViewController>(shared_from_this());
    auto composer = PXSuggestions::feedbackComposer(subject, content, self);
    // A null composer means mail cannot be sent, so an alert is shown instead.
    if (!composer) {
        shownAlert = PXSuggestions::showTips("No_Mail_Account", {});
        return;
    }
    composer->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    presentViewController(composer, true);
}

void SetViewController::sendToSMS(const std::string& /*text*/) {
    // No message composer exists on a desktop.
    if (!ui::MessageComposeViewController::canSendText())
        shownAlert = PXSuggestions::showTips("No_SMS_account", {});
}

void SetViewController::mailComposeControllerDidFinishWithResult(
    ui::MailComposeViewController& composer, ui::MailComposeResult result) {
    // The result alert is shown first, and then the composer is dismissed.
    shownAlert = PXSuggestions::showMailResult(result, {});
    composer.dismissViewControllerAnimated(true);
}

void SetViewController::messageComposeViewControllerDidFinishWithResult(int result) {
    // Only the alert reports the result; no composer is dismissed here.
    shownAlert = PXSuggestions::showMessageResult(result, {});
}
