#include "screens/ImageWithDegree.h"

#include "platform/gfx/Context.h"

#include <cmath>
#include <numbers>

namespace {

// A side of the turned box: a whole number of pixels, without the rounding
// error of the sine and cosine (90 degrees must not give 16.000000001).
double wholePixels(double side) { return std::ceil(side - 1e-6); }

} // namespace

gfx::ImagePtr imageWithDegree(const gfx::ImagePtr& image, int degrees) {
    if (!image || image->bitmap().isEmpty()) return nullptr;
    const double w = image->pixelWidth(), h = image->pixelHeight();
    const double theta = degrees * std::numbers::pi / 180;
    const double c = std::abs(std::cos(theta)), s = std::abs(std::sin(theta));
    const gfx::Size size{wholePixels(w * c + h * s), wholePixels(w * s + h * c)};
    auto context = gfx::Context::imageContext(size, 1);
    context->translate(size.width / 2, size.height / 2);
    context->rotate(theta);
    context->translate(-w / 2, -h / 2);
    context->drawImage(*image, {0, 0, w, h});
    return context->makeImage();
}
