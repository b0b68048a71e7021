#pragma once

// The layer panel's strip of blend-mode titles, shown lower-cased, with the
// light panel under the strip.

#include "legacy/widgets/WDSnappingStrip.h"
#include "platform/gfx/Font.h"

#include <string>
#include <vector>

class WDBlendModePicker : public WDSnappingStrip {
public:
    // The light panel at the top, its notch below it, and the strip of
    // titles along the bottom: a picker of this height shows its titles
    // whole below the notch, and the panel can carry a view of its own.
    static constexpr double kPanelHeight = 48;
    static constexpr double kStripHeight = 41;
    static constexpr double kHeight = kPanelHeight + kNotchDepth + 5 + kStripHeight;

    static std::shared_ptr<WDBlendModePicker> create(const gfx::Rect& frame);

    [[nodiscard]] const std::vector<std::string>& titles() const { return titles_; }
    // Stored lower-cased; builds the buttons and selects the first title.
    void setTitles(const std::vector<std::string>& titles);
    [[nodiscard]] const gfx::Font& font() const { return font_; }
    // Used by the next setTitles.
    void setFont(gfx::Font font) { font_ = std::move(font); }
    [[nodiscard]] static gfx::Color titleColor();

    explicit WDBlendModePicker(const gfx::Rect& frame);

private:
    void buildPXButtons();

    std::vector<std::string> titles_;
    gfx::Font font_;
};
