#pragma once

// An image view whose picture is still being read elsewhere: the view is
// placed and animated at once, and takes the picture from the reading only
// when it is first drawn, waiting for it then if it must. What it shows is
// what an image view given the finished picture shows.

#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"

#include <future>

class PXPendingImageView : public ui::ImageView {
public:
    PXPendingImageView(const gfx::Rect& frame, std::shared_future<gfx::ImagePtr> picture);

    // The picture, waited for when its reading has not finished; none when
    // the reading found none.
    [[nodiscard]] const gfx::ImagePtr& picture();

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_future<gfx::ImagePtr> pending_;
    gfx::ImagePtr picture_;
};
