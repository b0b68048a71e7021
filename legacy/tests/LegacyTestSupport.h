#pragma once

// Shared by the older interface's tests: a shown window on a test clock
// (pad or phone), pictures of views, and a resources folder of the test's
// own for pictures the tests make themselves.

#include "platform/gfx/Context.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace legacytest {

class WidgetTest : public ui::testing::WindowFixture {
protected:
    // The view drawn with its subviews, as if it were the root.
    static gfx::ImagePtr picture(ui::View& view, double scale = 1) {
        auto image = ui::renderToImage(view, scale);
        EXPECT_TRUE(image.ok());
        return image.ok() ? *image : nullptr;
    }
    static std::array<int, 4> pixel(const gfx::ImagePtr& image, int x, int y) {
        if (!image) return {-1, -1, -1, -1};
        return pixelAt(*image, x, y);
    }
    // Where a view lies on the screen.
    static gfx::Point screenCentre(const ui::View& view) {
        return view.convertRectToView(view.bounds(), nullptr).center();
    }
};

class PhoneWidgetTest : public WidgetTest {
protected:
    ui::DeviceProfile profile() const override {
        ui::DeviceProfile phone = ui::DeviceProfile::phone();
        phone.size = {320, 480};
        phone.safeAreaInsets = {};
        return phone;
    }
};

// A resources folder of the test's own: the pictures a test needs are
// written into it, and the bundle is read from it until the test ends.
class OwnResources {
public:
    OwnResources() {
        folder_ = sys::Paths::temporary() /
                  ("resources-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
        sys::Paths::setResourcesOverride(folder_);
    }
    ~OwnResources() {
        sys::Paths::setResourcesOverride(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    OwnResources(const OwnResources&) = delete;
    OwnResources& operator=(const OwnResources&) = delete;

    // A picture of one colour, as a PNG or (by the name's extension) JPEG.
    void addPicture(const std::string& file, gfx::Size size, const gfx::Color& colour) {
        auto context = gfx::Context::imageContext(size, 1);
        context->setFillColor(colour);
        context->fillRect({{0, 0}, size});
        auto image = context->makeImage();
        auto bytes = file.ends_with(".jpg") ? image->encodeJPEG(0.9) : image->encodePNG();
        ASSERT_TRUE(bytes);
        std::ofstream out(folder_ / file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    void addText(const std::string& file, const std::string& text) {
        std::ofstream out(folder_ / file, std::ios::binary);
        out << text;
    }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

} // namespace legacytest
