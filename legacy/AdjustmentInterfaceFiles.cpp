/*
 * Builds the two colour-adjustment panels, "HueSaturation" and "ColorBalance", in code and
 * registers them as interface files. Both share one frame: a title bar whose Cancel and Accept
 * items call the controller, over a background and three rows. Each row pairs a control with a
 * right-aligned label, and an etched line sits between the first and second rows. Each builder
 * stores every view it makes in the owner's fields, so the controller can reach them once the file
 * is decoded.
 */
#include "legacy/AdjustmentInterfaceFiles.h"

#include "base/DeviceTests.h"
#include "base/WDColor.h"
#include "legacy/InterfaceFile.h"
#include "legacy/WDColorBalanceController.h"
#include "legacy/WDHueSaturationController.h"
#include "legacy/widgets/WDEtchedLine.h"
#include "legacy/widgets/WDHueShifter.h"
#include "legacy/widgets/WDModalTitleBar.h"
#include "legacy/widgets/WDPaletteBackgroundView.h"
#include "platform/sys/Localized.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "screens/ColorValueEvents.h"
#include "screens/WDColorSlider.h"

#include <mutex>

namespace {

// Panel measures: a 44-point title bar over a body of three rows, wide
// enough for the whole title between Cancel and Accept (narrower on the
// smallest phone screens).
double panelWidth() { return isPhoneIdiom() ? 310 : 344; }
// The bar covers the top 44 points, and the background fills the remaining 214 - 44 = 170.
constexpr double kBarHeight = 44;
constexpr double kHeight = 214;
// On a tablet a control runs from x 15 to 15 + 254 = 269, and the label from 276 to 276 + 55 =
// 331, leaving 13 points at the right edge.
constexpr double kControlX = 15;
constexpr double kLabelWidth = 55;
double controlWidth() { return panelWidth() - 90; }
double labelX() { return panelWidth() - 68; }
// The rows span 60–94, 118–152 and 164–198, with the etched line at 104 between the first two and
// 16 points left below the last.
constexpr double kRowTops[3] = {60, 118, 164};
constexpr double kRowHeight = 34;

// The title bar, the body and the frame of the panel, with the bar's items
// wired to the controller's Cancel and Accept.
ui::ViewPtr panelFrame(WDColorAdjustmentController& owner, const std::string& title) {
    // The width is read once, so every frame in the panel uses the same value.
    const double width = panelWidth();
    auto root = ui::View::create({0, 0, width, kHeight});
    owner.background_ = InterfaceFile::decode<WDPaletteBackgroundView>(
        {0, kBarHeight, width, kHeight - kBarHeight});
    root->addSubview(owner.background_);
    owner.navBar_ = InterfaceFile::decode<WDModalTitleBar>({0, 0, width, kBarHeight});
    root->addSubview(owner.navBar_);
    auto item = std::make_shared<ui::NavigationItem>();
    item->setTitle(sys::localized(title));
    // shared_from_this requires the owner to be held by a shared_ptr already. The weak capture
    // keeps the bar items, which the owner stores in titleItem_, from holding their own controller
    // alive. A tap arriving after the controller is gone does nothing.
    const std::weak_ptr<WDColorAdjustmentController> weak =
        std::static_pointer_cast<WDColorAdjustmentController>(owner.shared_from_this());
    item->setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Cancel,
                                                                 [weak](ui::BarButtonItem&) {
                                                                     if (auto panel = weak.lock())
                                                                         panel->cancel();
                                                                 }));
    item->setRightBarButtonItem(ui::BarButtonItem::withTitle(
        sys::localized("Accept"), ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
            if (auto panel = weak.lock()) panel->accept();
        }));
    // The owner keeps the item, since the title bar is given only a raw pointer to it.
    owner.titleItem_ = item;
    owner.navBar_->showItem(item.get(), title, std::nullopt);
    return root;
}

// The label sits at the row's right end, level with the control, and takes the row's top from
// kRowTops, so row must be 0, 1 or 2.
std::shared_ptr<ui::Label> rowLabel(const ui::ViewPtr& root, int row) {
    auto label =
        std::make_shared<ui::Label>(gfx::Rect{labelX(), kRowTops[row], kLabelWidth, kRowHeight});
    label->setTextAlignment(gfx::TextAlignment::Right);
    label->setFont(gfx::Font::boldSystemFont(15));
    root->addSubview(label);
    return label;
}

// Decodes the control through InterfaceFile rather than constructing it directly. Its tag is the
// value the caller passes, which here always equals the row.
template <class Control>
std::shared_ptr<Control> rowControl(const ui::ViewPtr& root, int row, int64_t tag) {
    auto control =
        InterfaceFile::decode<Control>({kControlX, kRowTops[row], controlWidth(), kRowHeight});
    control->setTag(tag);
    root->addSubview(control);
    return control;
}

// Sliders are created directly but placed and tagged like any other row control.
std::shared_ptr<WDColorSlider> slider(const ui::ViewPtr& root, int row, int64_t tag) {
    auto control = WDColorSlider::create({kControlX, kRowTops[row], controlWidth(), kRowHeight});
    control->setTag(tag);
    root->addSubview(control);
    return control;
}

// The line spans the panel less the control margin on each side (344 - 30 = 314 on a tablet),
// sitting 10 points below the first row.
std::shared_ptr<WDEtchedLine> etchedLine(const ui::ViewPtr& root) {
    auto line =
        std::make_shared<WDEtchedLine>(gfx::Rect{kControlX, 104, panelWidth() - 2 * kControlX, 2});
    root->addSubview(line);
    return line;
}

} // namespace

// std::call_once makes repeated or concurrent calls register the builders exactly once.
void registerAdjustmentInterfaceFiles() {
    static std::once_flag once;
    std::call_once(once, [] {
        InterfaceFile::registerBuilder<WDHueSaturationController>(
            "HueSaturation", [](WDHueSaturationController& owner) {
                auto root = panelFrame(owner, "Hue and Saturation");
                // The hue row uses the shifter control with tag 0. The two slider rows below it
                // take tags 1 and 2.
                owner.hueShifter_ = rowControl<WDHueShifter>(root, 0, 0);
                owner.hueLabel_ = rowLabel(root, 0);
                owner.etchedLine_ = etchedLine(root);
                owner.saturationSlider_ = slider(root, 1, 1);
                owner.saturationLabel_ = rowLabel(root, 1);
                owner.brightnessSlider_ = slider(root, 2, 2);
                owner.brightnessLabel_ = rowLabel(root, 2);
                return root;
            });
        InterfaceFile::registerBuilder<WDColorBalanceController>(
            "ColorBalance", [](WDColorBalanceController& owner) {
                // Same frame and row layout as the hue panel, with red, green and blue sliders
                // tagged 0, 1 and 2.
                auto root = panelFrame(owner, "Color Balance");
                owner.redSlider_ = slider(root, 0, 0);
                owner.redLabel_ = rowLabel(root, 0);
                owner.etchedLine_ = etchedLine(root);
                owner.greenSlider_ = slider(root, 1, 1);
                owner.greenLabel_ = rowLabel(root, 1);
                owner.blueSlider_ = slider(root, 2, 2);
                owner.blueLabel_ = rowLabel(root, 2);
                return root;
            });
    });
}
