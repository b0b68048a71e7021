#include "platform/gfx/AreaReducer.h"

#include <algorithm>
#include <cmath>

namespace gfx {

PixelSize fittedPixelSize(PixelSize size, PixelSize bounds) {
    if (size.width <= bounds.width && size.height <= bounds.height) return size;
    const double scale =
        std::min(double(bounds.width) / size.width, double(bounds.height) / size.height);
    return {std::max(1, int(std::lround(size.width * scale))),
            std::max(1, int(std::lround(size.height * scale)))};
}

std::vector<AreaReducer::Share> AreaReducer::sharesAlong(int source, int target) {
    std::vector<Share> shares(size_t(std::max(source, 0)));
    const double ratio = double(target) / double(source);
    for (int i = 0; i < source; ++i) {
        // The pixel spans [start, end) in target pixels, less than one wide.
        const double start = i * ratio, end = (i + 1) * ratio;
        Share& share = shares[size_t(i)];
        share.first = std::min(int(std::floor(start)), target - 1);
        const double boundary = share.first + 1;
        if (end <= boundary + 1e-9 || share.first + 1 >= target) {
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

void AreaReducer::addRow(const uint8_t* rgba, bool straight) {
    if (sourceRow_ >= source_.height || out_.isEmpty()) return;
    std::fill(reducedRow_.begin(), reducedRow_.end(), 0.0f);
    for (int x = 0; x < source_.width; ++x) {
        const uint8_t* p = rgba + 4 * size_t(x);
        const unsigned a = p[3];
        if (a == 0) continue; // adds nothing, and most of a sticker is clear
        float value[4] = {float(p[0]), float(p[1]), float(p[2]), float(a)};
        if (straight && a != 255)
            for (int c = 0; c < 3; ++c)
                value[c] = value[c] * float(a) / 255.0f;
        const Share& share = columns_[size_t(x)];
        float* first = reducedRow_.data() + 4 * size_t(share.first);
        for (int c = 0; c < 4; ++c)
            first[c] += value[c] * share.inFirst;
        if (share.inNext > 0)
            for (int c = 0; c < 4; ++c)
                first[4 + c] += value[c] * share.inNext;
    }
    const Share& share = rows_[size_t(sourceRow_)];
    for (size_t i = 0; i < reducedRow_.size(); ++i) {
        current_[i] += reducedRow_[i] * share.inFirst;
        next_[i] += reducedRow_[i] * share.inNext;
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
        const auto alpha = uint8_t(std::clamp(std::lround(value[3]), 0L, 255L));
        for (int c = 0; c < 3; ++c)
            row[4 * x + c] = uint8_t(std::clamp(std::lround(value[c]), 0L, long(alpha)));
        row[4 * x + 3] = alpha;
    }
    current_.swap(next_);
    std::fill(next_.begin(), next_.end(), 0.0f);
    ++targetRow_;
}

Bitmap AreaReducer::finish() {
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
    if (fitted == size) return bitmap;
    return reduceByArea(bitmap, fitted);
}

} // namespace gfx
