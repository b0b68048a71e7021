#include "platform/gfx/Blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace gfx {

namespace {

enum class Edges { Repeat, Zero };

// Convolves every channel with `kernel` along the rows, then along the
// columns, keeping the intermediate sums unrounded (doubles hold the integer
// sums of the box and tent kernels exactly). `finish` turns a final sum into
// a byte.
template <typename Finish>
Bitmap convolveSeparable(const Bitmap& source, const std::vector<double>& kernel, Edges edges,
                         Finish finish) {
    const int w = source.width(), h = source.height(), channels = source.bytesPerPixel();
    const int radius = static_cast<int>(kernel.size() / 2);
    Bitmap result(w, h, source.format());
    if (source.isEmpty()) return result;

    const size_t rowLength = size_t(w) * channels;
    std::vector<double> rows(rowLength * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = source.row(y);
        double* out = rows.data() + rowLength * y;
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int sx = x + k;
                    if (sx < 0 || sx >= w) {
                        if (edges == Edges::Zero) continue;
                        sx = std::clamp(sx, 0, w - 1);
                    }
                    sum += kernel[size_t(k + radius)] * in[size_t(sx) * channels + c];
                }
                out[size_t(x) * channels + c] = sum;
            }
        }
    }

    std::vector<double> sums(rowLength);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int k = -radius; k <= radius; ++k) {
            int sy = y + k;
            if (sy < 0 || sy >= h) {
                if (edges == Edges::Zero) continue;
                sy = std::clamp(sy, 0, h - 1);
            }
            const double weight = kernel[size_t(k + radius)];
            const double* in = rows.data() + rowLength * sy;
            for (size_t i = 0; i < rowLength; ++i)
                sums[i] += weight * in[i];
        }
        uint8_t* out = result.row(y);
        for (size_t i = 0; i < rowLength; ++i)
            out[i] = finish(sums[i]);
    }
    return result;
}

Bitmap tightCopy(const Bitmap& source) {
    Bitmap result(source.width(), source.height(), source.format());
    const size_t rowBytes = size_t(source.width()) * source.bytesPerPixel();
    for (int y = 0; y < source.height(); ++y)
        std::copy_n(source.row(y), rowBytes, result.row(y));
    return result;
}

// Rounds an exact integer sum divided by `divisor` to nearest.
auto integerDivision(int64_t divisor) {
    return [divisor](double sum) {
        const int64_t total = std::llround(sum);
        return static_cast<uint8_t>(std::min<int64_t>(255, (total + divisor / 2) / divisor));
    };
}

} // namespace

Bitmap boxBlur(const Bitmap& source, int radius) {
    if (radius <= 0) return tightCopy(source);
    const int64_t width = 2 * int64_t(radius) + 1;
    const std::vector<double> kernel(size_t(width), 1.0);
    return convolveSeparable(source, kernel, Edges::Repeat, integerDivision(width * width));
}

Bitmap gaussianBlur(const Bitmap& source, double radius) {
    if (!(radius > 0)) return tightCopy(source);
    const int reach = std::max(1, static_cast<int>(std::ceil(3 * radius)));
    std::vector<double> kernel(size_t(2 * reach + 1));
    double total = 0;
    for (int k = -reach; k <= reach; ++k) {
        const double weight = std::exp(-(double(k) * k) / (2 * radius * radius));
        kernel[size_t(k + reach)] = weight;
        total += weight;
    }
    for (double& weight : kernel)
        weight /= total;
    return convolveSeparable(source, kernel, Edges::Repeat, [](double sum) {
        return static_cast<uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
    });
}

Bitmap tentConvolve(const Bitmap& source, int radius) {
    if (radius <= 0) return tightCopy(source);
    std::vector<double> kernel(size_t(2 * radius + 1));
    for (int k = -radius; k <= radius; ++k)
        kernel[size_t(k + radius)] = radius + 1 - std::abs(k);
    const int64_t side = int64_t(radius) + 1;
    return convolveSeparable(source, kernel, Edges::Zero,
                             integerDivision(side * side * side * side));
}

} // namespace gfx
