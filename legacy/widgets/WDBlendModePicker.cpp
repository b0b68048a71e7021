/*
 * Fills a snapping strip with lower-cased blend-mode titles, one button each, sized to its title.
 * setTitles stores the titles; buildPXButtons then measures each with the current font and hands
 * the widths, with a per-button setup, to the strip's buildButtons. create runs the strip's setUp
 * after construction.
 */
#include "legacy/widgets/WDBlendModePicker.h"

#include "base/DeviceTests.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cctype>

namespace {

// The strip and panel heights come from the picker's own constants, the same ones kHeight adds up.
const WDSnappingStrip::Style kStyle{
    .stripHeight = WDBlendModePicker::kStripHeight,
    .markerHeight = 73,
    .panelHeight = WDBlendModePicker::kPanelHeight,
    .panelWhite = 0.975f,
    .panelTopOffset = 0,
    .markerOverStrip = false,
    .backgroundWhite = 0.95f,
    .separatorLine = false,
    .singlePrecision = true,
};

std::string lowerCased(std::string text) {
    // tolower takes the byte as unsigned char, so bytes above 127 never reach it as negative
    // values; in the default C locale only ASCII letters change.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

WDBlendModePicker::WDBlendModePicker(const gfx::Rect& frame)
    : WDSnappingStrip(frame, kStyle), font_(gfx::Font::systemFont(16)) {}

std::shared_ptr<WDBlendModePicker> WDBlendModePicker::create(const gfx::Rect& frame) {
    auto picker = std::make_shared<WDBlendModePicker>(frame);
    picker->setUp();
    return picker;
}

gfx::Color WDBlendModePicker::titleColor() {
    // On 7 or later the titles are blue (0, 118, 255); otherwise they are black.
    if (isSystemVersion7OrLater()) return {0, 118.0 / 255, 1, 1};
    return {0, 0, 0, 1};
}

void WDBlendModePicker::setTitles(const std::vector<std::string>& titles) {
    titles_.clear();
    for (const auto& title : titles)
        titles_.push_back(lowerCased(title));
    buildPXButtons();
}

void WDBlendModePicker::buildPXButtons() {
    std::vector<double> widths;
    for (const auto& title : titles_)
        widths.push_back(double(float(gfx::measureText(title, font_).width) + 20.0f));
    // The setup gets index i into titles_, which matches the order of the widths.
    buildButtons(widths, [this](ui::Button& button, size_t i) {
        button.titleLabel()->setFont(font_);
        button.setTitle(titles_[i], ui::ControlStateNormal);
        button.setTitleColour(titleColor(), ui::ControlStateNormal);
    });
}
