#pragma once

// The sample stroke files the brush choosers read: one PNG per catalogue
// brush in the resources folder, named after the brush's preview.

#include "brushlib/BrushSampleImages.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class WDBrush;

namespace strokesamples {

// What became of one brush's sample.
struct SampleFile {
    bool written = false;
    BrushSampleImages::Road road = BrushSampleImages::Road::None;
    // Why nothing was written, for a person.
    std::string error;
};

// Paints the brush's sample and writes it as <folder>/<preview>.png. A brush
// whose stroke leaves nothing gets no picture, and one that an earlier run
// left there is removed: a chooser never shows a stroke the brush does not
// paint.
[[nodiscard]] SampleFile writeSample(const std::shared_ptr<WDBrush>& brush,
                                     const std::filesystem::path& folder);

// Replaces the file whole, readable by everyone as the other resources are;
// false with the reason in `error`.
[[nodiscard]] bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                             std::string& error);

} // namespace strokesamples
