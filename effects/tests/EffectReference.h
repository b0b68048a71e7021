#pragma once

// A CPU reference of the effect programs, written from their formulas:
// bilinear sampling with clamped edges at the texel-centre convention of
// GL, single-precision arithmetic, and 8-bit rounding of each result.
// Results whose value hangs on a near-tie (a threshold, a nearest colour,
// a cell boundary) are marked ambiguous, since a ulp decides them.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fxref {

using RGBA = std::array<float, 4>;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<RGBA> texels; // row 0 first

    static Image fromBytes(const std::vector<uint8_t>& bytes, int width, int height);
    [[nodiscard]] std::vector<uint8_t> toBytes() const;
    [[nodiscard]] RGBA texel(int x, int y) const;
    // Linear filtering at texture coordinates (u, v), clamped to the edge.
    [[nodiscard]] RGBA sample(float u, float v) const;
};

using Uniforms = std::map<std::string, std::vector<float>>;

struct Result {
    Image image;
    std::vector<bool> ambiguous;
    // Texels with a channel within a hair of a rounding boundary: the next
    // stage of a chain may see them one step apart.
    std::vector<bool> roundingTie;
};

// The program's table defaults, with the texel sizes a node computes from
// the first input (and none for "JFAVoronoi").
[[nodiscard]] Uniforms defaultUniforms(const std::string& program, const Image& first);

// Runs one program over the inputs (sampler order) into an output of the
// first input's size. Unknown programs answer an empty result. With a
// stride, only every stride-th texel is computed (the rest are marked
// ambiguous), for large inputs.
[[nodiscard]] Result run(const std::string& program, const std::vector<Image>& inputs,
                         const Uniforms& uniforms, int stride = 1);

} // namespace fxref
