/*
 * Lists every stylus type as a section, with its styluses as rows filled by the stylus manager,
 * and makes the tapped section's type the manager's mode. The table's height follows the number of
 * types at 60 points a row. Connection and disconnection notifications, and each selection, reload
 * the whole table so every row's state and selected mark are redrawn.
 */
#include "legacy/WDStylusController.h"

#include "base/DeviceTests.h"
#include "canvas/WDStylusManager.h"
#include "legacy/WDStylusTableCell.h"
#include "platform/sys/Localized.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace {

constexpr const char* kCellIdentifier = "detailCellIdentifier";

} // namespace

WDStylusController::WDStylusController() {
    setTitle(sys::localized("Accessories"));
    setShouldAutorotate(true);
    setPrefersStatusBarHidden(true);
}

void WDStylusController::loadView() {
    // The list's own layout: the table fills the view.
    const gfx::Rect frame{0, 0, kWidth,
                          double(WDStylusManager::numberOfStylusTypes()) * kRowHeight};
    auto root = ui::View::create(frame);
    stylusTable = std::make_shared<ui::TableView>(frame, ui::TableViewStyle::Plain);
    stylusTable->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                     ui::AutoresizingFlexibleHeight);
    root->addSubview(stylusTable);
    setView(root);
}

void WDStylusController::viewDidLoad() {
    const auto self = std::static_pointer_cast<WDStylusController>(shared_from_this());
    const std::weak_ptr<WDStylusController> weak = self;
    // The content size uses the view's current width and the same height less one point.
    setPreferredContentSize(
        {view()->frame().width(), double(WDStylusManager::numberOfStylusTypes()) * kRowHeight - 1});
    stylusTable->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    stylusTable->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    stylusTable->setRowHeight(kRowHeight);
    // Only on a phone does the list get a grey background and a Done button.
    if (isPhoneIdiom()) {
        view()->setBackgroundColour(gfx::Color::grey(0.95));
        navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
            sys::localized("Done"), ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
                if (auto strong = weak.lock()) strong->done();
            }));
    }
    auto& center = sys::NotificationCenter::defaultCenter();
    // A nullptr sender takes these notifications from any object; the tokens are kept in
    // observations_.
    for (const char* name : {WDStylusDidConnectNotification, WDStylusDidDisconnectNotification})
        observations_.push_back(center.observe(name, nullptr, [weak](const sys::Notification&) {
            if (auto strong = weak.lock()) strong->reload();
        }));
}

void WDStylusController::viewWillLayoutSubviews() {
    double top = 0;
    if (auto navigation = navigationController();
        navigation && !navigation->isNavigationBarHidden())
        top = ui::NavigationBar::kHeight + safeAreaInsets().top;
    const gfx::Rect bounds = view()->bounds();
    // The height is clamped at zero: a 50-point view under a 64-point top gets a zero-height table
    // instead of a negative one.
    stylusTable->setFrame({0, top, bounds.width(), std::max(0.0, bounds.height() - top)});
}

void WDStylusController::done() { dismissViewControllerAnimated(true); }

void WDStylusController::reload() {
    if (stylusTable) stylusTable->reloadData();
}

int64_t WDStylusController::numberOfSectionsInTableView(ui::TableView&) {
    return WDStylusManager::numberOfStylusTypes();
}

int64_t WDStylusController::tableViewNumberOfRowsInSection(ui::TableView&, int64_t section) {
    return WDStylusManager::numberOfStylusesForType(int32_t(section));
}

std::shared_ptr<ui::TableViewCell>
WDStylusController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                   const ui::IndexPath& path) {
    // A reused cell of another type casts to null, and a new subtitle cell is made.
    auto cell = std::dynamic_pointer_cast<WDStylusTableCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell =
            std::make_shared<WDStylusTableCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
    cell->setStylusData(
        WDStylusManager::sharedStylusManager().dataForStylusType(int32_t(path.section), path.item));
    return cell;
}

void WDStylusController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                          const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    // Any row picks its section's type as the mode; the reload redraws the selected mark on every
    // row.
    WDStylusManager::sharedStylusManager().setMode(int32_t(path.section));
    table.reloadData();
}
