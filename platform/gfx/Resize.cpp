#include "platform/gfx/Resize.h"

#include "platform/sys/ConcurrentLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace gfx {

namespace {

constexpr double kLobes = 3.0;
// From a million source pixels up, the rows are resized in bands at once.
constexpr size_t kBandedPixels = size_t{1} << 20;
constexpr int kMaxBands = 8;

double lanczos(double x) {
    x = std::abs(x);
    if (x < 1e-9) return 1.0;
    if (x >= kLobes) return 0.0;
    const double px = std::numbers::pi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// The input samples and weights that make one output sample.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// Output sample o covers input interval [o, o + 1) / scale. When reducing,
// the kernel is stretched by the reduction factor so that it averages over
// the whole footprint. Samples beyond the edge are the edge sample.
std::vector<Taps> tapsFor(int inSize, int outSize) {
    const double scale = double(outSize) / inSize;
    const double stretch = std::max(1.0, 1.0 / scale);
    const double support = kLobes * stretch;
    std::vector<Taps> all(static_cast<size_t>(outSize));
    for (int o = 0; o < outSize; ++o) {
        const double center = (o + 0.5) / scale;
        const int left = static_cast<int>(std::floor(center - support));
        const int right = static_cast<int>(std::ceil(center + support));
        const int first = std::clamp(left, 0, inSize - 1);
        const int last = std::clamp(right, 0, inSize - 1);
        std::vector<double> weights(size_t(last - first + 1), 0.0);
        double total = 0;
        for (int i = left; i <= right; ++i) {
            const double weight = lanczos((i + 0.5 - center) / stretch);
            weights[size_t(std::clamp(i, 0, inSize - 1) - first)] += weight;
            total += weight;
        }
        Taps& taps = all[size_t(o)];
        taps.first = first;
        taps.weights.reserve(weights.size());
        for (double weight : weights)
            taps.weights.push_back(float(weight / total));
    }
    return all;
}

// One row of four-channel pixels along its length, the channels of a pixel
// summed side by side: each channel's sum is taken in the same order as one
// channel at a time, so the result is the same to the bit. The row comes
// as floats, converted once: a reduction reads each pixel for several
// outputs, and converting bytes was most of the work.
void resizeRow4(const float* in, float* out, const std::vector<Taps>& columns) {
    using Floats = float __attribute__((vector_size(16)));
    for (const Taps& taps : columns) {
        Floats sums = {0, 0, 0, 0};
        const float* sample = in + size_t(taps.first) * 4;
        for (float weight : taps.weights) {
            Floats pixel;
            std::memcpy(&pixel, sample, sizeof pixel);
            sums += weight * pixel;
            sample += 4;
        }
        std::memcpy(out, &sums, sizeof sums);
        out += 4;
    }
}

uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Output rows [firstRow, lastRow) of `result`, along the rows first, into
// floats, then down the columns. Only the source rows that the current
// output row reads are kept across (a ring of them, since each output row
// starts at or below the one before), so that a large picture needs no
// float copy of its whole height.
void resizeRows(const Bitmap& source, Bitmap& result, const std::vector<Taps>& columns,
                const std::vector<Taps>& rows, size_t window, int firstRow, int lastRow) {
    const int width = result.width();
    const int channels = source.bytesPerPixel();
    const size_t rowLength = size_t(width) * channels;
    std::vector<float> across(rowLength * window);
    const auto acrossRow = [&](int y) { return across.data() + rowLength * (size_t(y) % window); };
    int nextRow = 0; // the first source row not yet taken across
    std::vector<float> sourceRow(channels == 4 ? size_t(source.width()) * 4 : 0);
    const auto takeAcross = [&](int y) {
        const uint8_t* in = source.row(y);
        float* out = acrossRow(y);
        if (channels == 4) {
            for (size_t i = 0; i < sourceRow.size(); ++i)
                sourceRow[i] = float(in[i]);
            resizeRow4(sourceRow.data(), out, columns);
            return;
        }
        for (int x = 0; x < width; ++x) {
            const Taps& taps = columns[size_t(x)];
            for (int c = 0; c < channels; ++c) {
                float sum = 0;
                const uint8_t* sample = in + size_t(taps.first) * channels + c;
                for (float weight : taps.weights) {
                    sum += weight * *sample;
                    sample += channels;
                }
                out[size_t(x) * channels + c] = sum;
            }
        }
    };

    std::vector<float> sums(rowLength);
    for (int y = firstRow; y < lastRow; ++y) {
        const Taps& taps = rows[size_t(y)];
        const int end = taps.first + int(taps.weights.size());
        for (nextRow = std::max(nextRow, taps.first); nextRow < end; ++nextRow)
            takeAcross(nextRow);
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (size_t k = 0; k < taps.weights.size(); ++k) {
            const float weight = taps.weights[k];
            const float* in = acrossRow(taps.first + int(k));
            for (size_t i = 0; i < rowLength; ++i)
                sums[i] += weight * in[i];
        }
        uint8_t* out = result.row(y);
        for (size_t i = 0; i < rowLength; ++i)
            out[i] = toByte(sums[i]);
        // The filter's negative lobes can push a colour above its alpha,
        // which premultiplied data cannot hold.
        if (source.format() == PixelFormat::RGBA8)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    out[4 * x + c] = std::min(out[4 * x + c], out[4 * x + 3]);
    }
}

} // namespace

Bitmap resizeBitmapInBands(const Bitmap& source, int width, int height, int bands) {
    if (width < 1 || height < 1) return Bitmap(0, 0, source.format());
    if (source.isEmpty()) return Bitmap(width, height, source.format());
    // Every output row is written below.
    Bitmap result = Bitmap::forOverwrite(width, height, source.format());

    const std::vector<Taps> columns = tapsFor(source.width(), width);
    const std::vector<Taps> rows = tapsFor(source.height(), height);
    size_t window = 1;
    for (const Taps& taps : rows)
        window = std::max(window, taps.weights.size());

    // Every output row is computed the same way whichever band it falls in,
    // so the result is the same to the bit for any number of bands.
    const int bandCount = std::clamp(bands, 1, height);
    const int rowsPerBand = (height + bandCount - 1) / bandCount;
    const auto band = [&](size_t b) {
        const int first = int(b) * rowsPerBand;
        if (first < height)
            resizeRows(source, result, columns, rows, window, first,
                       std::min(height, first + rowsPerBand));
    };
    if (bandCount == 1)
        band(0);
    else
        sys::concurrentLoop(size_t(bandCount), band);
    return result;
}

Bitmap resizeBitmap(const Bitmap& source, int width, int height) {
    // A canvas-sized picture (a save's thumbnail) is resized on several threads.
    const size_t work = size_t(source.width()) * size_t(source.height());
    const int bands = work < kBandedPixels ? 1 : std::min(kMaxBands, std::max(1, height / 16));
    return resizeBitmapInBands(source, width, height, bands);
}

} // namespace gfx
