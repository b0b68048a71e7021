#pragma once

// The rounded thumbnail of an older layer row: the image over a checkerboard
// at an opacity, with a soft shadow, sized by a scaling factor.

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

class WDImageView : public ui::View {
public:
    explicit WDImageView(const gfx::Rect& frame = {});

    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    // Resizes the view to the image times the scaling factor about its centre.
    void setImage(gfx::ImagePtr image);
    [[nodiscard]] float opacity() const { return opacity_; }
    void setOpacity(float opacity);
    [[nodiscard]] float scalingFactor() const { return scalingFactor_; }
    // Takes effect at the next setImage.
    void setScalingFactor(float factor) { scalingFactor_ = factor; }
    // 5 for a view over 10 points on both sides, else 0.
    [[nodiscard]] float cornerRadius() const;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    float opacity_ = 1;
    float scalingFactor_ = 1;
    gfx::ImagePtr image_;
};
