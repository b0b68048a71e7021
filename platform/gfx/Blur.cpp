#include "platform/gfx/Blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {

namespace {

enum class Edges { Repeat, Zero };

// Convolves every channel with `kernel` along the rows, then along the
// columns, keeping the intermediate sums unrounded (doubles hold the integer
// sums of the box and tent kernels exactly). `finish` turns a final sum into
// a byte.
//
// Every sum starts at zero and adds its taps in kernel order, as a
// pixel-by-pixel convolution would, so the result is the same bit for bit;
// the work is arranged to be cheap around that:
// - both passes run tap by tap over whole rows (plain multiply-adds over
//   contiguous doubles; a tap beyond a Zero edge adds +0, which leaves a
//   non-negative sum unchanged);
// - a source row equal to the one above it shares that row's horizontal
//   sums, and an output row whose taps read the same rows as the one above
//   it is that row again. Shapes with long straight sides (shadows, masks,
//   flat areas) then cost a few rows instead of all of them.
template <typename Finish>
Bitmap convolveSeparable(const Bitmap& source, const std::vector<double>& kernel, Edges edges,
                         Finish finish) {
    const int w = source.width(), h = source.height(), channels = source.bytesPerPixel();
    const int radius = static_cast<int>(kernel.size() / 2);
    Bitmap result(w, h, source.format());
    if (source.isEmpty()) return result;

    const size_t rowLength = size_t(w) * channels;
    // One source row as doubles with `radius` pixels of edge on either side.
    std::vector<double> padded((size_t(w) + 2 * size_t(radius)) * channels);
    // The horizontal sums of each distinct run of equal source rows, and
    // which of them each source row has.
    std::vector<std::unique_ptr<double[]>> distinct;
    std::vector<int> rowSums(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = source.row(y);
        if (y > 0 && std::equal(in, in + rowLength, source.row(y - 1))) {
            rowSums[size_t(y)] = rowSums[size_t(y - 1)];
            continue;
        }
        for (int px = -radius; px < w + radius; ++px) {
            int sx = px;
            const bool outside = sx < 0 || sx >= w;
            if (outside) sx = std::clamp(sx, 0, w - 1);
            double* at = padded.data() + size_t(px + radius) * channels;
            for (int c = 0; c < channels; ++c)
                at[c] =
                    outside && edges == Edges::Zero ? 0.0 : double(in[size_t(sx) * channels + c]);
        }
        auto& sums = distinct.emplace_back(std::make_unique_for_overwrite<double[]>(rowLength));
        double* __restrict out = sums.get();
        std::fill_n(out, rowLength, 0.0);
        for (size_t k = 0; k < kernel.size(); ++k) {
            const double weight = kernel[k];
            const double* __restrict tap = padded.data() + k * channels;
            for (size_t i = 0; i < rowLength; ++i)
                out[i] += weight * tap[i];
        }
        rowSums[size_t(y)] = int(distinct.size() - 1);
    }

    std::vector<double> sums(rowLength);
    // The horizontal sums each tap of the previous output row read (−1: a
    // tap left out beyond a Zero edge).
    std::vector<int> taps(kernel.size()), previousTaps;
    for (int y = 0; y < h; ++y) {
        for (int k = -radius; k <= radius; ++k) {
            int sy = y + k;
            const bool outside = sy < 0 || sy >= h;
            sy = std::clamp(sy, 0, h - 1);
            taps[size_t(k + radius)] = outside && edges == Edges::Zero ? -1 : rowSums[size_t(sy)];
        }
        uint8_t* out = result.row(y);
        if (taps == previousTaps) {
            std::copy_n(result.row(y - 1), rowLength, out);
            continue;
        }
        double* __restrict total = sums.data();
        std::fill_n(total, rowLength, 0.0);
        for (size_t k = 0; k < kernel.size(); ++k) {
            if (taps[k] < 0) continue;
            const double weight = kernel[k];
            const double* __restrict in = distinct[size_t(taps[k])].get();
            for (size_t i = 0; i < rowLength; ++i)
                total[i] += weight * in[i];
        }
        for (size_t i = 0; i < rowLength; ++i)
            out[i] = finish(total[i]);
        previousTaps = taps;
    }
    return result;
}

// Rounds half away from zero, as std::llround does, without the library
// call: x + 0.5 can round up past the true answer only, and x < r − 0.5
// (both sides exact) tells when it did.
int64_t roundToNearest(double x) {
    if (!(x >= 0 && x < 4.0e15)) return std::llround(x);
    const auto r = static_cast<int64_t>(x + 0.5);
    return x < double(r) - 0.5 ? r - 1 : r;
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
        const int64_t total = roundToNearest(sum);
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
        return static_cast<uint8_t>(std::clamp<int64_t>(roundToNearest(sum), 0, 255));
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
