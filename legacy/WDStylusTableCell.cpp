/*
 * Fills a subtitle row from one stylus's data and draws the battery gauge into an image at screen
 * scale. Each call with non-null data sets the text, detail, accessory and image, so a reused cell
 * keeps nothing from its previous stylus.
 */
#include "legacy/WDStylusTableCell.h"

#include "base/ImageAdditions.h"
#include "canvas/WDStylusManager.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/sys/Localized.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

WDStylusTableCell::WDStylusTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void WDStylusTableCell::setStylusData(std::shared_ptr<WDStylusData> data) {
    stylusData_ = std::move(data);
    // Null data leaves the row's views as they were.
    if (!stylusData_) return;
    textLabel()->setText(stylusData_->productName());
    if (auto detail = detailTextLabel()) {
        // Type 0 always reads Simulated Pressure; other types show their connection state.
        if (stylusData_->type() == 0)
            detail->setText(sys::localized("Simulated Pressure"));
        else
            detail->setText(
                sys::localized(stylusData_->connected() ? "Connected" : "Disconnected"));
    }
    const auto level = stylusData_->batteryLevel();
    const auto gauge = level ? batteryImageWithPercentage(*level) : nullptr;
    // With no battery level, or no gauge drawn, the accessory is cleared rather than left over
    // from the cell's previous stylus.
    setAccessoryView(gauge ? std::make_shared<ui::ImageView>(gauge) : nullptr);
    const bool current = stylusData_->type() == WDStylusManager::sharedStylusManager().mode();
    imageView()->setImage(
        relevantImageNamed(current ? "stylus_selected.png" : "stylus_unselected.png"));
    setNeedsLayout();
}

gfx::ImagePtr WDStylusTableCell::batteryImageWithPercentage(double charge) {
    // Checked before clamping, because a NaN would pass through std::min unchanged.
    if (!std::isfinite(charge) || charge < 0) return nullptr;
    charge = std::min(charge, 1.0);
    const gfx::Color darkGrey = gfx::Color::grey(1.0 / 3);
    auto context = gfx::Context::imageContext(kGaugeSize, ui::Screen::main().scale());
    gfx::Path body;
    body.addRoundedRect({1, 4, 13, 23}, 1);
    context->setFillColor(gfx::Color::grey(1, 0.6));
    context->fillPath(body);

    // The fill grows up from the bottom of the 21-point interior: a charge of 0.5 fills
    // floor(10.5) = 10 points, from y 16 to 26. At 0.1 or below it is red.
    const double height = std::floor(kGaugeInnerHeight * charge);
    context->setFillColor(charge > 0.1 ? gfx::Color{0, 0.6, 0.2, 1} : gfx::Color{0.8, 0, 0, 1});
    context->fillRect({2, 5 + kGaugeInnerHeight - height, 11, height});

    gfx::Path outline;
    // Half-point offsets centre the 1-point stroke so that it covers whole points around the body.
    outline.addRoundedRect({0.5, 3.5, 14, 24}, 1);
    context->setStrokeColor(darkGrey);
    context->setLineWidth(1);
    context->strokePath(outline);

    gfx::Path terminal;
    terminal.addRoundedRect({4.5, 1.5, 6, 2}, 1);
    context->setFillColor(darkGrey);
    context->fillPath(terminal);
    return context->makeImage();
}
