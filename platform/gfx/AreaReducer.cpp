/*
 * Downscales RGBA8 by area averaging. sharesAlong splits each source column and row between at
 * most two target pixels. addRow spreads a source row over a reduced row and then over the current
 * and next target rows, and emitRow writes the current target row once it is complete. Rows must
 * arrive top first; finish writes any rows still pending and hands over the bitmap.
 */
#include "platform/gfx/AreaReducer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx {

PixelSize fittedPixelSize(PixelSize size, PixelSize bounds) {
    // For example, 1000 × 500 fitted into 200 × 200 scales by min(0.2, 0.4) to 200 × 100.
    if (size.width <= bounds.width && size.height <= bounds.height) return size;
    const double scale =
        std::min(double(bounds.width) / size.width, double(bounds.height) / size.height);
    return {std::max(1, int(std::lround(size.width * scale))),
            std::max(1, int(std::lround(size.height * scale)))};
}

std::vector<AreaReducer::Share> AreaReducer::sharesAlong(int source, int target) {
    std::vector<Share> shares(size_t(std::max(source, 0)));
    // Each source pixel spans ratio target pixels, so the shares reaching any target pixel total 1
    // and the sums are already averages.
    const double ratio = double(target) / double(source);
    for (int i = 0; i < source; ++i) {
        // The pixel spans [start, end) in target pixels, less than one wide.
        const double start = i * ratio, end = (i + 1) * ratio;
        Share& share = shares[size_t(i)];
        // The clamp keeps first in range when rounding lifts start to target; the last target
        // pixel never spills into a pixel past the end.
        share.first = std::min(int(std::floor(start)), target - 1);
        const double boundary = share.first + 1;
        if (end <= boundary + 1e-9 || share.first + 1 >= target) {
            // Three source pixels onto two give (first 0: 0.667), (first 0: 0.333, next 0.333) and
            // (first 1: 0.667).
            share.inFirst = float(std::min(end, boundary) - start);
        } else {
            share.inFirst = float(boundary - start);
            share.inNext = float(end - boundary);
        }
    }
    return shares;
}

AreaReducer::AreaReducer(PixelSize source, PixelSize target)
    : source_(source), columns_(sharesAlong(source.width, target.width)),
      rows_(sharesAlong(source.height, target.height)),
      reducedRow_(size_t(std::max(target.width, 0)) * 4), current_(reducedRow_.size()),
      next_(reducedRow_.size()), out_(target.width, target.height, PixelFormat::RGBA8) {}

namespace {

// The four channels of a pixel, worked on at once: each lane computes just
// what the same steps on one float would.
using Lanes = float __attribute__((vector_size(16)));
using Bytes = uint8_t __attribute__((vector_size(4)));

Lanes loadLanes(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void storeLanes(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// Half away from zero, as std::lround, for the non-negative sums here (a
// negative one ends clamped to zero either way).
long roundedSum(float v) { return long(double(v) + 0.5); }

} // namespace

void AreaReducer::addRow(const uint8_t* rgba, bool straight) {
    // Rows past the source height, and every row when the target is empty, are ignored.
    if (sourceRow_ >= source_.height || out_.isEmpty()) return;
    std::fill(reducedRow_.begin(), reducedRow_.end(), 0.0f);
    float* reduced = reducedRow_.data();
    for (int x = 0; x < source_.width; ++x) {
        const uint8_t* p = rgba + 4 * size_t(x);
        const unsigned a = p[3];
        if (a == 0) continue; // adds nothing, and most of a sticker is clear
        Bytes bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        Lanes value = __builtin_convertvector(bytes, Lanes);
        // Straight colour is premultiplied here (the alpha lane is multiplied by 1), so colours
        // average weighted by their coverage.
        if (straight && a != 255) {
            const float fa = float(a);
            value = value * Lanes{fa, fa, fa, 1.0f} / Lanes{255.0f, 255.0f, 255.0f, 1.0f};
        }
        const Share& share = columns_[size_t(x)];
        float* first = reduced + 4 * size_t(share.first);
        storeLanes(first, loadLanes(first) + value * share.inFirst);
        if (share.inNext > 0) storeLanes(first + 4, loadLanes(first + 4) + value * share.inNext);
    }
    // The reduced row goes into the current target row weighted by inFirst and into the next one
    // by inNext, the part past the boundary.
    const Share& share = rows_[size_t(sourceRow_)];
    float* current = current_.data();
    float* next = next_.data();
    for (size_t i = 0; i < reducedRow_.size(); i += 4) {
        const Lanes row = loadLanes(reduced + i);
        storeLanes(current + i, loadLanes(current + i) + row * share.inFirst);
        // Adding nothing to the next row leaves it as it is.
        if (share.inNext > 0) storeLanes(next + i, loadLanes(next + i) + row * share.inNext);
    }
    ++sourceRow_;
    // The target row is whole once the next source row starts a later one.
    const bool lastRow = sourceRow_ == source_.height;
    if (lastRow || rows_[size_t(sourceRow_)].first != share.first) emitRow();
}

void AreaReducer::emitRow() {
    if (targetRow_ >= out_.height()) return;
    uint8_t* row = out_.row(targetRow_);
    for (int x = 0; x < out_.width(); ++x) {
        const float* value = current_.data() + 4 * size_t(x);
        // Colour is clamped to alpha so that each pixel stays valid premultiplied colour despite
        // rounding.
        const auto alpha = uint8_t(std::clamp(roundedSum(value[3]), 0L, 255L));
        for (int c = 0; c < 3; ++c)
            row[4 * x + c] = uint8_t(std::clamp(roundedSum(value[c]), 0L, long(alpha)));
        row[4 * x + 3] = alpha;
    }
    // The next row's partial sums become the current row, and a zeroed buffer takes their place.
    current_.swap(next_);
    std::fill(next_.begin(), next_.end(), 0.0f);
    ++targetRow_;
}

Bitmap AreaReducer::finish() {
    // Writes any target rows not yet emitted from the sums gathered so far.
    while (targetRow_ < out_.height())
        emitRow();
    return std::move(out_);
}

Bitmap reduceByArea(const Bitmap& source, PixelSize target) {
    if (source.format() != PixelFormat::RGBA8) return {};
    AreaReducer reducer({source.width(), source.height()}, target);
    for (int y = 0; y < source.height(); ++y)
        reducer.addRow(source.row(y), false);
    return reducer.finish();
}

Bitmap reducedToFit(Bitmap bitmap, PixelSize fit) {
    const PixelSize size{bitmap.width(), bitmap.height()};
    const PixelSize fitted = fittedPixelSize(size, fit);
    // A bitmap that already fits is returned as it is, whatever its format.
    if (fitted == size) return bitmap;
    return reduceByArea(bitmap, fitted);
}

} // namespace gfx
