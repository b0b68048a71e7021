#pragma once

// The brush editor's strip of stamp images, with the white panel over the
// strip and a separator line along the bottom.

#include "legacy/widgets/WDSnappingStrip.h"
#include "platform/gfx/Image.h"

#include <vector>

class WDStampPicker : public WDSnappingStrip {
public:
    // The white panel at the top, its notch below it, and the strip along
    // the bottom: a picker of this height shows its strip whole below the
    // notch, and the panel can carry a view of its own.
    static constexpr double kPanelHeight = 100;
    static constexpr double kStripHeight = 80;
    static constexpr double kHeight = kPanelHeight + kNotchDepth + 5 + kStripHeight;

    static std::shared_ptr<WDStampPicker> create(const gfx::Rect& frame);

    [[nodiscard]] const std::vector<gfx::ImagePtr>& images() const { return images_; }
    // Builds one button per image and selects the first.
    void setImages(std::vector<gfx::ImagePtr> images);
    // Replaces the normal-state image of one button.
    void setImageForIndex(gfx::ImagePtr image, uint64_t index);

    explicit WDStampPicker(const gfx::Rect& frame);

private:
    std::vector<gfx::ImagePtr> images_;
};
