#pragma once

// One row of the stylus list: the stylus's name, its state, a mark when it
// is the current kind and, when the pen reports one, a battery gauge.

#include "canvas/WDStylusData.h"
#include "platform/gfx/Image.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class WDStylusTableCell : public ui::TableViewCell {
public:
    static constexpr gfx::Size kGaugeSize{20, 28};
    // The inner height a full charge fills.
    static constexpr double kGaugeInnerHeight = 21;

    WDStylusTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    [[nodiscard]] const std::shared_ptr<WDStylusData>& stylusData() const { return stylusData_; }
    void setStylusData(std::shared_ptr<WDStylusData> data);

    // The gauge for a charge of 0..1 (more draws as 1); none for a negative
    // or non-finite charge.
    [[nodiscard]] static gfx::ImagePtr batteryImageWithPercentage(double charge);

private:
    std::shared_ptr<WDStylusData> stylusData_;
};
