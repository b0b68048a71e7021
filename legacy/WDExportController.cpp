/*
 * Lets the person pick an export format and hands it to the painting browser. The choice is stored
 * in user defaults as an index into kFormats. Each format's button carries that index as its tag,
 * so select can save the tag directly and viewDidLoad marks the stored one. The Email item is
 * enabled only for formats whose table row allows mail. Email and Send to Dropbox pass the stored
 * format's name to the browser through a weak reference.
 */
#include "legacy/WDExportController.h"

#include "base/DeviceTests.h"
#include "base/ImageAdditions.h"
#include "legacy/InterfaceFile.h"
#include "legacy/WDBrowserController.h"
#include "platform/sys/Localized.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <mutex>

namespace {

// The user-defaults key under which the chosen index is stored.
constexpr const char* kPreferredFormat = "WDPreferredExportFormat";

// name is the string handed to the browser, image is the button icon, and mail says whether Email
// is enabled.
struct Format {
    const char* name;
    const char* image;
    bool mail;
};
// The row order fixes each button's tag and the stored index: 0 Daubery through 3 PNG.
constexpr Format kFormats[WDExportController::kFormatCount] = {
    {"Daubery", "export_daubery_icon.png", false},
    {"Photoshop", "export_photoshop_icon.png", false},
    {"JPEG", "export_jpeg_icon.png", true},
    {"PNG", "export_png_icon.png", true},
};

void registerExportFile() {
    // Registers the builder only once, however many controllers load. The Export file's root is a
    // 500 by 300 matrix.
    static std::once_flag once;
    std::call_once(once, [] {
        InterfaceFile::registerBuilder<WDExportController>("Export", [](WDExportController&) {
            return std::make_shared<WDMatrix>(gfx::Rect{0, 0, 500, 300});
        });
    });
}

} // namespace

// The title is set in the constructor.
WDExportController::WDExportController() { setTitle(sys::localized("Export")); }

int WDExportController::preferredFormatIndex() {
    const int index = sys::UserDefaults::standard().integerForKey(kPreferredFormat);
    // Out-of-range stored values fall back to the first row: a stored 7 reads as 0, "Daubery".
    return index >= 0 && index < kFormatCount ? index : 0;
}

std::string WDExportController::formatNameAt(int index) {
    // Clamps the index the same way, so any index gives a name.
    return kFormats[index >= 0 && index < kFormatCount ? index : 0].name;
}

std::string WDExportController::stringForPreferredFormat() {
    return formatNameAt(preferredFormatIndex());
}

std::shared_ptr<WDMatrix> WDExportController::matrix() {
    // The loaded root view is the grid. If it is not a WDMatrix this returns null, and the callers
    // skip their grid work.
    return std::dynamic_pointer_cast<WDMatrix>(view());
}

std::shared_ptr<WDImageButton> WDExportController::imageButtonWithImage(const std::string& image,
                                                                        int tag) {
    auto button = WDImageButton::imageButtonWithImage(relevantImageNamed(image));
    std::weak_ptr<WDExportController> weak =
        std::static_pointer_cast<WDExportController>(shared_from_this());
    // The target holds the controller weakly, so a tap after it is gone does nothing.
    button->addTarget(
        "select",
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto self = weak.lock()) self->select(static_cast<WDImageButton&>(sender));
        },
        ui::ControlEventTouchUpInside);
    // The tag is the button's row in kFormats, which select stores.
    button->setTag(tag);
    return button;
}

void WDExportController::loadView() {
    // Registers the builder before the file is loaded.
    registerExportFile();
    InterfaceFile::loadControllerView("Export", *this);
}

void WDExportController::viewDidLoad() {
    std::weak_ptr<WDExportController> weak =
        std::static_pointer_cast<WDExportController>(shared_from_this());
    // Phones and systems before version 7 get a light grey background.
    if (!isSystemVersion7OrLater() || isPhoneIdiom())
        view()->setBackgroundColour(ui::Colour::grey(0.95));
    // Only phones get a Cancel button.
    if (isPhoneIdiom())
        navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
            ui::BarButtonSystemItem::Cancel, [weak](ui::BarButtonItem&) {
                if (auto self = weak.lock()) self->cancel();
            }));
    auto grid = matrix();
    if (grid) {
        grid->setRows(2);
        grid->setColumns(2);
        std::vector<ui::ViewPtr> cells;
        const int stored = preferredFormatIndex();
        for (int i = 0; i < kFormatCount; ++i) {
            auto button = imageButtonWithImage(kFormats[i].image, i);
            // Only the stored format starts marked.
            button->setMarked(i == stored);
            cells.push_back(button);
        }
        grid->setCellViews(std::move(cells));
    }
    email_ = ui::BarButtonItem::withTitle(sys::localized("Email"), ui::BarButtonItemStyle::Bordered,
                                          [weak](ui::BarButtonItem&) {
                                              if (auto self = weak.lock()) self->email();
                                          });
    dropbox_ =
        ui::BarButtonItem::withTitle(sys::localized("Send to Dropbox"),
                                     ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
                                         if (auto self = weak.lock()) self->sendToDropbox();
                                     });
    // Enables Email for the stored format once both items exist.
    enableToolbarItems();
    setPreferredContentSize(view()->frame().size);
}

void WDExportController::viewWillAppear(bool) {
    // Shows the tool bar without animation and refreshes its items.
    if (auto nav = navigationController()) {
        nav->setToolbarHidden(false, false);
        nav->updateToolbar();
    }
    // Reuses the rotation handler with zero duration to lay out the grid for the current
    // orientation.
    willRotateToInterfaceOrientation(interfaceOrientation(), 0);
}

void WDExportController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                          double) {
    auto grid = matrix();
    if (!grid) return;
    const bool landscape = orientation == ui::InterfaceOrientation::LandscapeLeft ||
                           orientation == ui::InterfaceOrientation::LandscapeRight;
    // Landscape puts the four buttons in one row; any other orientation uses a 2 by 2 grid.
    grid->setColumns(landscape ? 4 : 2);
    grid->setRows(landscape ? 1 : 2);
}

std::vector<ui::BarButtonItem::Ptr> WDExportController::toolbarItems() const {
    // Returns no items until viewDidLoad has made both buttons.
    if (!email_ || !dropbox_) return {};
    return {email_, ui::BarButtonItem::flexibleSpace(), dropbox_};
}

void WDExportController::select(WDImageButton& button) {
    // Unmarks every button in the grid before marking the tapped one, so exactly one stays marked.
    if (auto grid = matrix())
        for (const ui::ViewPtr& cell : grid->cellViews())
            if (auto other = std::dynamic_pointer_cast<WDImageButton>(cell))
                other->setMarked(false);
    button.setMarked(true);
    // Example: tapping PNG stores 3 and enables Email; tapping Photoshop stores 1 and disables it.
    sys::UserDefaults::standard().setInteger(int(button.tag()), kPreferredFormat);
    enableToolbarItems();
}

void WDExportController::enableToolbarItems() {
    if (email_) email_->setEnabled(kFormats[preferredFormatIndex()].mail);
    // Dropbox is enabled for every format.
    if (dropbox_) dropbox_->setEnabled(true);
}

void WDExportController::email() {
    // If the browser is gone, nothing is sent.
    if (auto browser = browser_.lock()) browser->emailPaintings(stringForPreferredFormat());
}

void WDExportController::sendToDropbox() {
    if (auto browser = browser_.lock()) browser->sendToDropbox(stringForPreferredFormat());
}

// Cancel dismisses the panel with animation.
void WDExportController::cancel() { dismissViewControllerAnimated(true); }
