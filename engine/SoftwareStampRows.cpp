/*
 * Fills runs of stamp pixels in four steps: it turns a texture coordinate plane into packed taps
 * for one mip level, filters one or two levels in 8-bit fixed point at those taps, converts the
 * filtered byte times the stamp's alpha into a source alpha byte, and blends a black source of
 * that alpha into RGBA bytes. A tap holds a texel pair's index in its low 16 bits and the right
 * texel's weight, 0 to 256, in its high 16. Each public entry chooses between a scalar path and an
 * AVX2 path at call time through wideAvailable(). A rectangle first filters every texture row it
 * reads along its columns, into per-thread scratch.
 */
#include "engine/SoftwareStampRows.h"

#include "engine/WideLanes.h"

#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Clears the low 13 of a float's 23 mantissa bits, keeping ten; on a positive value this truncates
// towards zero.
constexpr uint32_t kTexelMask = ~uint32_t((1u << 13) - 1);

// The byte k as the float k / 255 with its mantissa cut to ten bits; 255 gives exactly 1.
// sourceLanes applies the same product and mask to eight bytes at once.
inline float texelOf(int k) {
    float f = float(k) * float(1.0 / 255.0);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    bits &= kTexelMask;
    std::memcpy(&f, &bits, sizeof bits);
    return f;
}

// The filtered texel of a level at a column tap, between two texture rows.
inline int filteredAt(const uint8_t* rowA, const uint8_t* rowB, uint32_t tap, int rowWeight) {
    // The pair is filtered within each texture row first, then the two results are filtered by the
    // row weight; index + 1 is read even when the weight is 0.
    const int index = int(tap & 0xffff), weight = int(tap >> 16);
    return lerp8(lerp8(rowA[index], rowA[index + 1], weight),
                 lerp8(rowB[index], rowB[index + 1], weight), rowWeight);
}

// Uses the texture rows, column taps and row weight that the row already holds for the level.
inline int filtered(const StampRow& row, int level, int i) {
    return filteredAt(row.rowA[level], row.rowB[level], row.columns[level][i],
                      row.rowWeight[level]);
}

inline uint32_t packedTap(int fixed, int size) {
    const int whole = fixed >> 8, weight = fixed & 255;
    if (whole >= 0 && whole + 1 <= size - 1) return uint32_t(whole) | uint32_t(weight) << 16;
    if (whole < 0 || size == 1) return 0;
    return uint32_t(size - 2) | 256u << 16;
}

// Pixel first + i gets the coordinate a0 + step × pixel from one fused multiply-add. That
// coordinate is scaled to 1/256 texels, rounded to even and moved back half a texel before it is
// packed.
void tapsScalar(float a0, float step, int first, int count, int size, uint32_t* taps) {
    const float scale = float(size * 256);
    for (int i = 0; i < count; ++i) {
        const float coordinate = std::fma(step, float(first + i), a0);
        taps[i] = packedTap(roundEven(coordinate * scale) - 128, size);
    }
}

// One row of a rectangle: its texture rows and their weights per level.
struct RectRow {
    // For each of up to two levels, a is the texture row at the row tap's index, b is the row
    // after it, and weight is how far the filter goes towards b; entries past rect.levels stay
    // null.
    const uint8_t* a[2] = {nullptr, nullptr};
    const uint8_t* b[2] = {nullptr, nullptr};
    int weight[2] = {0, 0};

    RectRow(const StampRect& rect, int y) {
        for (int l = 0; l < rect.levels; ++l) {
            const uint32_t tap = rect.rowTaps[l][y];
            // rect.width[l] is used here as the byte step between texture rows of level l.
            a[l] = rect.texels[l] + size_t(tap & 0xffff) * size_t(rect.width[l]);
            b[l] = a[l] + rect.width[l];
            weight[l] = int(tap >> 16);
        }
    }
};

// Each pixel filters level 0 and, when there are two levels, blends in level 1 by
// rect.levelWeight. Unlike drawScalar, which looks the source byte up in row.sources, this
// converts it per pixel. rect.stride is the byte step between canvas rows.
void drawRectScalar(const StampRect& rect) {
    uint8_t* line = rect.pixels;
    for (int y = 0; y < rect.rows; ++y, line += rect.stride) {
        const RectRow row(rect, y);
        uint8_t* pixel = line;
        for (int i = 0; i < rect.count; ++i, pixel += 4) {
            int k = filteredAt(row.a[0], row.b[0], rect.columns[0][i], row.weight[0]);
            if (rect.levels == 2)
                k = lerp8(k, filteredAt(row.a[1], row.b[1], rect.columns[1][i], row.weight[1]),
                          rect.levelWeight);
            blendStampPixel(pixel, stampUnorm8(rect.alpha * texelOf(k)));
        }
    }
}

// Starts at column from, so that drawWide can pass it the columns after its last whole eight. The
// source byte of each filtered texel is read from the 256-entry row.sources.
void drawScalar(const StampRow& row, int from) {
    uint8_t* pixel = row.pixels + size_t(from) * 4;
    for (int i = from; i < row.count; ++i, pixel += 4) {
        int k = filtered(row, 0, i);
        if (row.levels == 2) k = lerp8(k, filtered(row, 1, i), row.levelWeight);
        blendStampPixel(pixel, row.sources[k]);
    }
}

#if defined(__x86_64__)

// Functions marked WIDE are compiled for AVX2 whatever the build targets; they are reached only
// through entries that wideAvailable() has allowed.
#define WIDE __attribute__((target("avx2")))

// (left, right) bytes of each lane's pair blended by the lane's weight.
WIDE inline __m256i lerpPairs(__m256i words, __m256i weights) {
    // Of each lane's four gathered bytes, byte 0 is the left texel and byte 1 the right. They are
    // packed as two 16-bit words against the factors 256 − w and w, so one multiply-add gives left
    // × (256 − w) + right × w; adding 128 and shifting by 8 then rounds. Left 10, right 20, w 128:
    // (1280 + 2560 + 128) >> 8 = 15.
    const __m256i bytes = _mm256_set1_epi32(0xff);
    const __m256i left = _mm256_and_si256(words, bytes);
    const __m256i right = _mm256_and_si256(_mm256_srli_epi32(words, 8), bytes);
    const __m256i pairs = _mm256_or_si256(left, _mm256_slli_epi32(right, 16));
    const __m256i factors = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), weights),
                                            _mm256_slli_epi32(weights, 16));
    const __m256i sum = _mm256_madd_epi16(pairs, factors);
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(128)), 8);
}

// a towards b by a weight the same in every lane, given as its factors.
WIDE inline __m256i lerpLanes(__m256i a, __m256i b, __m256i factors) {
    // Both inputs must stay below 32768 in each lane, as filtered bytes do, so that each fits one
    // signed 16-bit word of the pair.
    const __m256i pairs = _mm256_or_si256(a, _mm256_slli_epi32(b, 16));
    const __m256i sum = _mm256_madd_epi16(pairs, factors);
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(128)), 8);
}

WIDE inline __m256i factorsOf(int weight) {
    // A weight from 0 to 256 becomes the word pair (256 − weight, weight); 256 still fits a signed
    // 16-bit word.
    return _mm256_set1_epi32((256 - weight) | (weight << 16));
}

// The filtered texels at eight column taps between two texture rows.
WIDE inline __m256i filteredAtLanes(__m256i taps, const uint8_t* rowA, const uint8_t* rowB,
                                    __m256i rowFactors) {
    const __m256i index = _mm256_and_si256(taps, _mm256_set1_epi32(0xffff));
    const __m256i weight = _mm256_srli_epi32(taps, 16);
    // Four bytes from each pair's index: the pair and padding after it.
    const __m256i a = _mm256_i32gather_epi32(reinterpret_cast<const int*>(rowA), index, 1);
    const __m256i b = _mm256_i32gather_epi32(reinterpret_cast<const int*>(rowB), index, 1);
    // Filters along the columns within each row, then between the rows by the row weight, in the
    // same order as filteredAt.
    return lerpLanes(lerpPairs(a, weight), lerpPairs(b, weight), rowFactors);
}

WIDE inline __m256i filteredLanes(const StampRow& row, int level, int i) {
    // Loads eight consecutive taps starting at column i; the caller keeps i + 8 within row.count.
    const __m256i taps =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.columns[level] + i));
    return filteredAtLanes(taps, row.rowA[level], row.rowB[level], factorsOf(row.rowWeight[level]));
}

// x × y / 255 per lane as the renderer rounds it.
WIDE inline __m256i multiplyLanes(__m256i x, __m256i y) {
    // Both under 256: the product fits the low 16 bits of each lane.
    const __m256i t = _mm256_mullo_epi16(x, y);
    // Adds t >> 8 and 128 before the final shift: 255 × 255 = 65025 gives (65025 + 254 + 128) >> 8
    // = 255, and 0 stays 0.
    return _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), _mm256_set1_epi32(128)), 8);
}

// The source alpha byte of eight filtered texels, as the program computes
// and converts it.
WIDE inline __m256i sourceLanes(__m256i k, __m256 alpha) {
    __m256 texel = _mm256_mul_ps(_mm256_cvtepi32_ps(k), _mm256_set1_ps(float(1.0 / 255.0)));
    // The same k / 255 product and ten-bit mantissa cut as texelOf.
    texel = _mm256_and_ps(texel, _mm256_castsi256_ps(_mm256_set1_epi32(int(kTexelMask))));
    __m256 x = _mm256_mul_ps(alpha, texel);
    x = _mm256_min_ps(_mm256_max_ps(x, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    // Adding 32768 to a value in [0, 255/256] leaves float steps of 1/256, so rounding to nearest,
    // ties to even, puts round(x × 255) in the low eight mantissa bits, which the mask then takes.
    // x = 1 gives 255; x = 0.5 gives 127.5, which rounds to 128.
    x = _mm256_add_ps(_mm256_mul_ps(x, _mm256_set1_ps(255.0f / 256.0f)), _mm256_set1_ps(32768.0f));
    return _mm256_and_si256(_mm256_castps_si256(x), _mm256_set1_epi32(0xff));
}

// Eight RGBA pixels under black sources of the given alphas.
WIDE inline __m256i blendLanes(__m256i pixels, __m256i source) {
    const __m256i bytes = _mm256_set1_epi32(0xff);
    const __m256i keep = _mm256_sub_epi32(bytes, source);
    // Pixels are little-endian RGBA words, so alpha is the top byte. With keep = 255 − source, the
    // new alpha is source + old alpha × keep / 255, and each colour channel becomes its old value
    // × keep / 255 because the source colour is black.
    const __m256i oldAlpha = _mm256_srli_epi32(pixels, 24);
    __m256i result = _mm256_slli_epi32(_mm256_add_epi32(source, multiplyLanes(oldAlpha, keep)), 24);
    const __m256i colour = _mm256_and_si256(pixels, _mm256_set1_epi32(0x00ffffff));
    // When every colour byte of the eight pixels is zero, every colour product is zero, so the
    // loop is skipped and those bytes stay zero.
    if (!_mm256_testz_si256(colour, colour)) {
        for (int shift = 0; shift < 24; shift += 8) {
            const __m256i channel = _mm256_and_si256(_mm256_srli_epi32(pixels, shift), bytes);
            result = _mm256_or_si256(
                result, _mm256_sll_epi32(multiplyLanes(channel, keep), _mm_cvtsi32_si128(shift)));
        }
    }
    return result;
}

// Whole eights of columns take the vector path, and drawScalar finishes the rest from i. Here
// sourceLanes computes the source byte from row.alpha instead of reading it from row.sources.
WIDE void drawWide(const StampRow& row) {
    const __m256i second = factorsOf(row.levelWeight);
    const __m256 alpha = _mm256_set1_ps(row.alpha);
    int i = 0;
    for (; i + 8 <= row.count; i += 8) {
        __m256i k = filteredLanes(row, 0, i);
        if (row.levels == 2) k = lerpLanes(k, filteredLanes(row, 1, i), second);
        auto* at = reinterpret_cast<__m256i*>(row.pixels + size_t(i) * 4);
        _mm256_storeu_si256(at, blendLanes(_mm256_loadu_si256(at), sourceLanes(k, alpha)));
    }
    drawScalar(row, i);
}

// The lanes of the last eight columns of `count` that hold columns.
WIDE inline __m256i tailMask(int count) {
    // Compares count mod 8 with each lane's index: count 13 gives 5, so lanes 0 to 4 are set; a
    // multiple of eight sets no lanes.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count - (count & ~7)),
                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// A texture row filtered at eight column taps.
WIDE inline __m256i filteredAlongLanes(const uint8_t* texels, __m256i taps) {
    // Four bytes from each pair's index: the pair and padding after it.
    const __m256i index = _mm256_and_si256(taps, _mm256_set1_epi32(0xffff));
    const __m256i pairs = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), index, 1);
    return lerpPairs(pairs, _mm256_srli_epi32(taps, 16));
}

// Eight column taps whose texel pairs lie within sixteen bytes, as a byte
// shuffle of those bytes that lays each pair out for a multiply-add by its
// weights.
struct ShuffledTaps {
    // For each 32-bit lane, shuffle picks the left texel byte, a zero, the right texel byte and a
    // zero (0x80 in a shuffle control zeroes the byte). factors holds the lane's (256 − w, w)
    // words, and from is the texel where the sixteen loaded bytes start.
    uint32_t shuffle[8], factors[8];
    int from = 0;
};

// The shuffles of a level's column taps, eight at a time; false when some
// eight reach wider than sixteen bytes.
WIDE bool shuffledTaps(const StampRect& rect, int level, ShuffledTaps* out) {
    for (int i = 0; i < rect.count; i += 8) {
        // A short last eight repeats its last tap.
        uint32_t taps[8];
        for (int l = 0; l < 8; ++l)
            taps[l] = rect.columns[level][std::min(i + l, rect.count - 1)];
        // The right texel of the eight's highest pair lies at high + 1 − low from the start; this
        // must be at most 15 for it to fall inside the sixteen bytes.
        uint32_t low = 0xffff, high = 0;
        for (const uint32_t tap : taps) {
            low = std::min(low, tap & 0xffff);
            high = std::max(high, tap & 0xffff);
        }
        if (high + 1 - low > 15) return false;
        ShuffledTaps& t = out[i / 8];
        for (int l = 0; l < 8; ++l) {
            const uint32_t at = (taps[l] & 0xffff) - low, weight = taps[l] >> 16;
            // Left texel in the low word, right texel in the high word.
            t.shuffle[l] = at | 0x80u << 8 | (at + 1) << 16 | 0x80u << 24;
            t.factors[l] = (256 - weight) | weight << 16;
        }
        t.from = int(low);
    }
    return true;
}

// Texture rows [first, last] of a level filtered along the rectangle's
// column taps, `stride` values (a whole number of eights) a row.
WIDE void filterAlongColumns(const StampRect& rect, int level, int first, int last, uint32_t* out,
                             size_t stride) {
    // Per-thread scratch with one entry per eight columns, reused between calls.
    thread_local std::vector<ShuffledTaps> shuffled;
    shuffled.resize(size_t(rect.count + 7) / 8);
    if (shuffledTaps(rect, level, shuffled.data())) {
        const __m256i half = _mm256_set1_epi32(128);
        for (int r = first; r <= last; ++r, out += stride) {
            const uint8_t* texels = rect.texels[level] + size_t(r) * size_t(rect.width[level]);
            uint32_t* to = out;
            for (const ShuffledTaps& t : shuffled) {
                // The sixteen bytes are loaded once per eight and copied to both 128-bit halves,
                // because the byte shuffle works within each half.
                const __m256i bytes = _mm256_broadcastsi128_si256(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + t.from)));
                const __m256i shuffle =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.shuffle));
                const __m256i factors =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.factors));
                const __m256i sum = _mm256_madd_epi16(_mm256_shuffle_epi8(bytes, shuffle), factors);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                                    _mm256_srli_epi32(_mm256_add_epi32(sum, half), 8));
                to += 8;
            }
        }
        return;
    }
    // Gather path for when some eight spans too wide. The last partial eight loads its taps
    // masked, so its unused lanes get tap 0 and read texel 0. All eight results are still stored,
    // which is why each output row holds stride values.
    const auto* columns = reinterpret_cast<const int*>(rect.columns[level]);
    const int full = rect.count & ~7;
    const __m256i tail = tailMask(rect.count);
    for (int r = first; r <= last; ++r, out += stride) {
        const uint8_t* texels = rect.texels[level] + size_t(r) * size_t(rect.width[level]);
        for (int i = 0; i < full; i += 8)
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(out + i),
                filteredAlongLanes(
                    texels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i))));
        if (full < rect.count)
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(out + full),
                filteredAlongLanes(texels, _mm256_maskload_epi32(columns + full, tail)));
    }
}

// Eight pixels' filtered texels of a level, from two of its filtered rows.
WIDE inline __m256i betweenRows(const uint32_t* top, size_t stride, __m256i factors) {
    // top + stride is the next texture row's filtered values in the scratch, so this is the
    // filter's step between rows.
    return lerpLanes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top)),
                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + stride)), factors);
}

WIDE void drawRectWide(const StampRect& rect) {
    // Each level's texture rows that the rows read, filtered along the
    // columns once; each pixel then blends two of them.
    const size_t stride = size_t(rect.count + 7) & ~size_t(7);
    int first[2] = {0, 0}, last[2] = {0, 0};
    size_t offset[2] = {0, 0}, total = 0;
    // A level's rows run from its lowest row tap index to its highest plus one, because each tap
    // also reads the row after it. Each level's block starts at offset in the shared scratch.
    // Indices 4 to 6 with 13 columns give rows 4 to 7, which is 4 × 16 values.
    for (int l = 0; l < rect.levels; ++l) {
        uint32_t low = 0xffff, high = 0;
        for (int y = 0; y < rect.rows; ++y) {
            const uint32_t index = rect.rowTaps[l][y] & 0xffff;
            low = std::min(low, index);
            high = std::max(high, index);
        }
        first[l] = int(low);
        last[l] = int(high) + 1;
        offset[l] = total;
        total += size_t(last[l] - first[l] + 1) * stride;
    }
    // Per-thread scratch that only ever grows.
    thread_local std::vector<uint32_t> alongColumns;
    if (alongColumns.size() < total) alongColumns.resize(total);
    for (int l = 0; l < rect.levels; ++l)
        filterAlongColumns(rect, l, first[l], last[l], alongColumns.data() + offset[l], stride);

    const __m256i second = factorsOf(rect.levelWeight);
    const __m256 alpha = _mm256_set1_ps(rect.alpha);
    const int full = rect.count & ~7;
    const __m256i tail = tailMask(rect.count);
    uint8_t* line = rect.pixels;
    for (int y = 0; y < rect.rows; ++y, line += rect.stride) {
        const uint32_t* a[2] = {nullptr, nullptr};
        __m256i factors[2];
        for (int l = 0; l < rect.levels; ++l) {
            const uint32_t tap = rect.rowTaps[l][y];
            // Points at the filtered row for the tap's index, counted from the level's first
            // filtered row.
            a[l] = alongColumns.data() + offset[l] + size_t(int(tap & 0xffff) - first[l]) * stride;
            factors[l] = factorsOf(int(tap >> 16));
        }
        for (int i = 0; i < rect.count; i += 8) {
            __m256i k = betweenRows(a[0] + i, stride, factors[0]);
            if (rect.levels == 2)
                k = lerpLanes(k, betweenRows(a[1] + i, stride, factors[1]), second);
            const __m256i source = sourceLanes(k, alpha);
            auto* at = reinterpret_cast<int*>(line + size_t(i) * 4);
            // Whole eights load and store all lanes. The last partial eight masks both, so canvas
            // pixels past count are neither read nor written; the filtered values past count come
            // from the rounded-up rows and are dropped.
            if (i < full) {
                auto* whole = reinterpret_cast<__m256i*>(at);
                _mm256_storeu_si256(whole, blendLanes(_mm256_loadu_si256(whole), source));
            } else {
                _mm256_maskstore_epi32(at, tail,
                                       blendLanes(_mm256_maskload_epi32(at, tail), source));
            }
        }
    }
}

// Eight taps at a time, each lane computed as tapsScalar computes one.
__attribute__((target("avx2,fma"))) void tapsWide(float a0, float step, int first, int count,
                                                  int size, uint32_t* taps) {
    const __m256 scale = _mm256_set1_ps(float(size * 256));
    // Adding and then subtracting 1.5 × 2^23 rounds to a whole number, ties to even under the
    // default rounding mode, for magnitudes below 2^22; the truncating conversion that follows is
    // then exact.
    const __m256 magic = _mm256_set1_ps(12582912.0f);
    const __m256 start = _mm256_set1_ps(a0), along = _mm256_set1_ps(step);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Beyond the last pair: wholly its right texel (nothing for a level one
    // texel long).
    const __m256i beyond = _mm256_set1_epi32(size == 1 ? 0 : (size - 2) | 256 << 16);
    const __m256i lastPair = _mm256_set1_epi32(size - 2);
    for (int i = 0; i < count; i += 8) {
        const __m256i pixel = _mm256_add_epi32(_mm256_set1_epi32(first + i), lanes);
        // One fused multiply-add per lane, like std::fma in tapsScalar.
        const __m256 coordinate = _mm256_fmadd_ps(along, _mm256_cvtepi32_ps(pixel), start);
        const __m256 rounded =
            _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(coordinate, scale), magic), magic);
        const __m256i fixed =
            _mm256_sub_epi32(_mm256_cvttps_epi32(rounded), _mm256_set1_epi32(128));
        // inside means 0 ≤ whole ≤ size − 2, and before means whole < 0.
        const __m256i whole = _mm256_srai_epi32(fixed, 8);
        const __m256i inside = _mm256_andnot_si256(
            _mm256_cmpgt_epi32(whole, lastPair), _mm256_cmpgt_epi32(whole, _mm256_set1_epi32(-1)));
        const __m256i before = _mm256_cmpgt_epi32(_mm256_setzero_si256(), whole);
        const __m256i pair = _mm256_or_si256(
            whole, _mm256_slli_epi32(_mm256_and_si256(fixed, _mm256_set1_epi32(255)), 16));
        // Outside the level, the tap is 0 before it and beyond after it; the blend takes the pair
        // where inside holds. For size 1, lastPair is −1, so no lane is inside and beyond is 0,
        // which gives tap 0 everywhere, as packedTap does.
        const __m256i edge = _mm256_andnot_si256(before, beyond);
        const __m256i tap = _mm256_blendv_epi8(edge, pair, inside);
        // The last partial eight stores only its count mod 8 lanes, so nothing is written past
        // count.
        if (i + 8 <= count)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(taps + i), tap);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(taps + i), tailMask(count), tap);
    }
}

// Cleared by setWideStampRowsForTesting to force the scalar paths; read by every dispatch through
// wideAvailable().
bool wideAllowed = true;

bool wideAvailable() { return processorHasWideLanes() && wideAllowed; }

#endif

} // namespace

float stampTexel(int k) { return texelOf(k); }

// Draws from column 0 on either path; on other than x86-64 the scalar path is the only one.
void drawStampRow(const StampRow& row) {
#if defined(__x86_64__)
    if (wideAvailable()) {
        drawWide(row);
        return;
    }
#endif
    drawScalar(row, 0);
}

// Off x86-64 there is no switch, and the call does nothing.
void setWideStampRowsForTesting(bool enabled) {
#if defined(__x86_64__)
    wideAllowed = enabled;
#else
    (void)enabled;
#endif
}

// Picks the rectangle path in the same way as drawStampRow.
void drawStampRect(const StampRect& rect) {
#if defined(__x86_64__)
    if (wideAvailable()) {
        drawRectWide(rect);
        return;
    }
#endif
    drawRectScalar(rect);
}

// Writes count taps, for pixels first to first + count − 1, on a level size texels long.
void stampTaps(float a0, float step, int first, int count, int size, uint32_t* taps) {
#if defined(__x86_64__)
    if (wideAvailable()) {
        tapsWide(a0, step, first, count, size, taps);
        return;
    }
#endif
    tapsScalar(a0, step, first, count, size, taps);
}
