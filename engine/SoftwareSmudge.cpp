/*
 * Offers a CPU path for smudge stamps when the GL renderer is a software one. compute reads the
 * whole smudge buffer and the stamps' reach of the canvas into memory, runs the raster over those
 * copies and keeps the results; upload then writes them back to the same two textures.
 * compareWithRenderer, only while the state is Unknown, compares the textures' current bytes with
 * those last results and settles the state to Ready or Unavailable.
 */
#include "engine/SoftwareSmudge.h"

#include "engine/SoftwareStamps.h"
#include "engine/WDLayerGL.h"
#include "engine/WDTexture.h"
#include "platform/sys/Log.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

// Reads `rect` (x, y, width, height) of a texture into `bytes`.
bool readInto(GLuint framebuffer, GLuint texture, int width, int height,
              const std::array<int, 4>& rect, std::vector<uint8_t>& bytes) {
    // Four bytes per pixel: a 16 by 8 region needs 512.
    bytes.resize(size_t(rect[2]) * size_t(rect[3]) * 4);
    return wdgl::readTextureInto(framebuffer, texture, width, height,
                                 {rect[0], rect[1], rect[2], rect[3]}, bytes.data(), false);
}

void writeFrom(GLuint texture, const std::array<int, 4>& rect, const std::vector<uint8_t>& bytes) {
    // Saves and restores the active unit and unit 0's binding so the caller's GL state is left as
    // it was.
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect[0], rect[1], rect[2], rect[3], GL_RGBA, GL_UNSIGNED_BYTE,
                    bytes.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glActiveTexture(GLenum(active));
}

// Whether the bytes hold more than one RGBA value: a piece over one flat
// colour would pass the comparison whatever the arithmetic.
bool varied(const std::vector<uint8_t>& bytes) {
    // Compares every later pixel with the first; a read shorter than two pixels counts as flat.
    for (size_t i = 4; i + 3 < bytes.size(); i += 4)
        if (!std::equal(bytes.begin(), bytes.begin() + 4, bytes.begin() + long(i))) return true;
    return false;
}

} // namespace

SoftwareSmudge& SoftwareSmudge::shared() {
    static SoftwareSmudge smudge;
    return smudge;
}

bool SoftwareSmudge::available() {
    // The renderer string is queried once, which needs a current GL context, and only a name
    // containing llvmpipe counts.
    if (!enabled_ || state_ == State::Unavailable) return false;
    if (!softwareKnown_) {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        software_ =
            renderer && std::string_view(renderer).find("llvmpipe") != std::string_view::npos;
        softwareKnown_ = true;
    }
    return software_;
}

const StampMipLevels* SoftwareSmudge::maskLevels(const std::shared_ptr<WDTexture>& mask) {
    if (!mask) return nullptr;
    // The weak pointer spots the same mask again without keeping it alive; a new mask resets the
    // raster built from the old levels.
    if (maskOwner_.lock() == mask) return &mask_;
    auto levels = SoftwareStamps::shared().readLevels(mask);
    if (!levels || levels->levels.empty()) return nullptr;
    mask_ = std::move(*levels);
    maskOwner_ = mask;
    raster_.reset();
    return &mask_;
}

bool SoftwareSmudge::compute(const SmudgeTargets& targets, const std::vector<SmudgeStamp>& stamps) {
    if (stamps.empty() || !targets.buffer || targets.side <= 0 || targets.width <= 0 ||
        targets.height <= 0)
        return false;
    // A buffer with a power-of-two side is made mipmapped, and its levels
    // (never brought up to date) are what a shrinking mix back reads: GL
    // keeps such buffers.
    if ((targets.side & (targets.side - 1)) == 0) return false;
    const StampMipLevels* mask = maskLevels(targets.backMask);
    if (!mask) return false;
    const std::array<int, 3> size = {targets.side, targets.width, targets.height};
    // Any change of side, width or height builds a new raster.
    if (!raster_ || rasterFor_ != size) {
        raster_ = std::make_unique<SoftwareSmudgeRaster>(targets.side, targets.width,
                                                         targets.height, *mask);
        rasterFor_ = size;
    }
    if (!raster_->usable()) return false;
    // The union of every stamp's reach.
    int left = targets.width, bottom = targets.height, right = -1, top = -1;
    // Reaches (10, 20, 5, 5) and (12, 18, 6, 4) give left 10, bottom 18, right 17, top 24, so
    // region (10, 18, 8, 7).
    for (const SmudgeStamp& stamp : stamps) {
        const auto reach = raster_->reach(stamp.square);
        left = std::min(left, reach[0]);
        bottom = std::min(bottom, reach[1]);
        right = std::max(right, reach[0] + reach[2] - 1);
        top = std::max(top, reach[1] + reach[3] - 1);
    }
    region_ = {left, bottom, right - left + 1, top - bottom + 1};
    // The whole buffer is read but only the region of the canvas.
    if (!readInto(targets.framebuffer, targets.buffer->textureName(), targets.side, targets.side,
                  {0, 0, targets.side, targets.side}, bufferRead_) ||
        !readInto(targets.framebuffer, targets.canvas, targets.width, targets.height, region_,
                  canvasRead_))
        return false;
    // Until the comparison is made, a piece over one flat colour (which
    // cannot make it) is left to GL alone.
    if (state_ == State::Unknown && !varied(canvasRead_)) return false;
    // canvas_ and buffer_ change only past every refusal above, so they hold the last piece
    // actually computed.
    canvas_ = canvasRead_;
    buffer_ = bufferRead_;
    const StampPixels pixels{canvas_.data(), region_[0], region_[1], region_[2], region_[3]};
    raster_->run(pixels, buffer_, stamps);
    return true;
}

// Assumes a successful compute with the same targets, as region_ and the byte counts come from it.
void SoftwareSmudge::upload(const SmudgeTargets& targets) {
    writeFrom(targets.canvas, region_, canvas_);
    writeFrom(targets.buffer->textureName(), {0, 0, targets.side, targets.side}, buffer_);
    ++piecesDrawn_;
}

SoftwareSmudge::Difference SoftwareSmudge::differenceOf(const std::vector<uint8_t>& a,
                                                        const std::vector<uint8_t>& b) {
    return addDifference(a, b, Difference{});
}

SoftwareSmudge::Difference SoftwareSmudge::addDifference(const std::vector<uint8_t>& a,
                                                         const std::vector<uint8_t>& b,
                                                         Difference sum) {
    // Example: {10, 20} against {10, 25} adds largest 5, one differing byte and 2 to total;
    // unequal sizes compare only the shared prefix.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int step = std::abs(int(a[i]) - int(b[i]));
        sum.largest = std::max(sum.largest, step);
        sum.bytes += step != 0;
    }
    sum.total += n;
    if (a.size() != b.size()) sum.largest = 255;
    return sum;
}

void SoftwareSmudge::compareWithRenderer(const SmudgeTargets& targets) {
    // A failed read below leaves the state Unknown for a later call.
    if (state_ != State::Unknown) return;
    std::vector<uint8_t> canvas, buffer;
    if (!readInto(targets.framebuffer, targets.buffer->textureName(), targets.side, targets.side,
                  {0, 0, targets.side, targets.side}, buffer) ||
        !readInto(targets.framebuffer, targets.canvas, targets.width, targets.height, region_,
                  canvas))
        return;
    const Difference d = addDifference(buffer, buffer_, differenceOf(canvas, canvas_));
    state_ = d.agrees() ? State::Ready : State::Unavailable;
    if (!d.agrees())
        sys::logf("Smudges stay on GL: the processor's passes differ (%zu of %zu bytes, up to %d)",
                  d.bytes, d.total, d.largest);
}
