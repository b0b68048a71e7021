#pragma once

// Draws a pen path scaled into the view: the painting's size fits the view
// with its aspect kept, and each subpath is drawn as a light grey outline.

#include "platform/ui/View.h"

#include <memory>

class WDCompoundPath;

class PXCompoundPathView : public ui::View {
public:
    static constexpr ui::Colour kOutlineColour = ui::Colour::grey(2.0 / 3);

    explicit PXCompoundPathView(const gfx::Rect& frame = {});

    [[nodiscard]] const std::shared_ptr<WDCompoundPath>& compoundPath() const { return path_; }
    void setCompoundPath(std::shared_ptr<WDCompoundPath> path);
    [[nodiscard]] gfx::Size paintingSize() const { return paintingSize_; }
    // Fits the view's frame into its superview's bounds with the painting's
    // aspect; a size with a side that is not positive is only stored.
    void setPaintingSize(gfx::Size size);
    [[nodiscard]] const gfx::AffineTransform& paintingTransform() const {
        return paintingTransform_;
    }
    void setPaintingTransform(const gfx::AffineTransform& transform);
    // The painting transform scaled to the view and shifted to centre the
    // painting in it.
    [[nodiscard]] const gfx::AffineTransform& scaleTransform() const { return scaleTransform_; }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void updateScaleTransform();

    std::shared_ptr<WDCompoundPath> path_;
    gfx::Size paintingSize_;
    gfx::AffineTransform paintingTransform_;
    gfx::AffineTransform scaleTransform_;
};
