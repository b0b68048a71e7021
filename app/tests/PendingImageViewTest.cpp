// The flight's picture view: it shows what an image view given the finished
// picture shows, however late the reading ends.

#include "app/PXPendingImageView.h"

#include "platform/gfx/Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// A picture whose every pixel differs, so any shift or scaling shows.
gfx::ImagePtr pattern(int width, int height) {
    gfx::Bitmap bitmap(width, height, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            // The alpha runs from 128 to 255, and each colour byte is taken modulo that alpha, so
            // no colour byte exceeds its pixel's alpha. For example, at x = 3, y = 2 the alpha is
            // 133 and the pixel is (21, 10, 1, 133).
            const uint8_t alpha = uint8_t(128 + (x + y) % 128);
            p[0] = uint8_t(x * 7 % alpha);
            p[1] = uint8_t(y * 5 % alpha);
            p[2] = uint8_t((x ^ y) % alpha);
            p[3] = alpha;
        }
    return gfx::Image::create(std::move(bitmap));
}

gfx::ImagePtr drawn(ui::ImageView& view) {
    // Both views are drawn through this same helper, so the bitmap comparison sees only what each
    // view draws.
    auto context = gfx::Context::imageContext(view.bounds().size, 2);
    view.drawRect(*context, view.bounds());
    return context->makeImage();
}

TEST(PendingImageViewTest, ShowsWhatAnImageViewShowsOnceTheReadingEnds) {
    const gfx::ImagePtr picture = pattern(64, 48);
    for (const auto mode : {ui::ContentMode::ScaleAspectFit, ui::ContentMode::ScaleAspectFill,
                            ui::ContentMode::ScaleToFill}) {
        const gfx::Rect frame{10, 20, 90, 40};
        ui::ImageView plain(frame);
        plain.setImage(picture);
        plain.setContentMode(mode);

        // The reading ends on another thread, before or after drawing starts.
        std::promise<gfx::ImagePtr> reading;
        PXPendingImageView pending(frame, reading.get_future().share());
        pending.setContentMode(mode);
        // set_value runs at the same time as the drawing below, so it may land before drawRect
        // starts or during it; the drawing must match the plain view either way.
        std::thread reader([&] { reading.set_value(picture); });
        const gfx::ImagePtr shown = drawn(pending);
        // The thread is joined before picture() is read, so by then the reading has ended.
        reader.join();

        ASSERT_TRUE(shown);
        EXPECT_TRUE(drawn(plain)->bitmap() == shown->bitmap()) << int(mode);
        EXPECT_EQ(pending.picture(), picture);
        EXPECT_EQ(pending.image(), nullptr) << "the view's own image stays unset";
    }
}

TEST(PendingImageViewTest, NoPictureOrNoReadingDrawsNothing) {
    std::promise<gfx::ImagePtr> none;
    // A reading that ends, but with no picture.
    none.set_value(nullptr);
    PXPendingImageView missing({0, 0, 30, 20}, none.get_future().share());
    // A default shared_future has no shared state: a reading that never began.
    PXPendingImageView unread({0, 0, 30, 20}, {});
    ui::ImageView empty({0, 0, 30, 20});
    for (PXPendingImageView* view : {&missing, &unread}) {
        EXPECT_TRUE(drawn(empty)->bitmap() == drawn(*view)->bitmap());
        EXPECT_EQ(view->picture(), nullptr);
    }
}

} // namespace
