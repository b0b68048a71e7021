#pragma once

// The sample paintings a new library starts with ("Samples/<name>.
// pentimo_unpacked"): three 1024 × 768 paintings of two or three layers,
// each stroke painted by a brush of the catalogue through the whole stroke
// road (touches on a canvas on the headless host, the freehand tool, the
// painting's stroke call, the stroke's change record, the layer commit),
// saved by the document as a new painting, then opened again and kept only
// when every layer came back and their flattening equals the saved
// flattened image.

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corepictures {

inline constexpr int kSampleWidth = 1024;
inline constexpr int kSampleHeight = 768;

// One touch: the brush of that type, its size value, the paint colour, and
// the points it passes (painting pixels, y down from the top edge as the
// painting is seen). A single point is a tap (the fill buckets fill there).
struct SampleStroke {
    int32_t brushType = 0;
    double size = 0; // 0: the brush's own
    gfx::Color colour;
    std::vector<gfx::Point> points;
};

struct SampleArtwork {
    std::string name;
    std::vector<std::vector<SampleStroke>> layers; // bottom first
};

[[nodiscard]] std::vector<SampleArtwork> sampleArtworks();

// Paints every sample and saves it into `samples` (made afresh; what was
// there is replaced only when all of them succeeded). Answers the errors.
[[nodiscard]] std::vector<std::string> makeSamples(const std::filesystem::path& samples);

} // namespace corepictures
