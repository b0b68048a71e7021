#pragma once

// Reads PNG files with Debian's python3-pil, an independent reader: for
// each file its mode, size, smallest alpha and the RGBA of chosen pixels.

#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"
#include "platform/sys/testing/ProgramOutput.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

struct PilImage {
    std::string mode;
    int width = 0, height = 0;
    int minAlpha = 0;
    // RGBA of each asked pixel, in the order asked.
    std::vector<std::vector<int>> pixels;
};

// The pixels asked for are the same for every file: "x,y" each.
inline std::optional<std::vector<PilImage>>
readWithPil(const std::vector<std::filesystem::path>& files,
            const std::vector<std::pair<int, int>>& points) {
    static const char* kScript = R"(
import json, sys
from PIL import Image
points = [tuple(int(v) for v in p.split(',')) for p in sys.argv[1].split(';') if p]
out = []
for name in sys.argv[2:]:
    image = Image.open(name)
    image.load()
    rgba = image.convert('RGBA')
    alpha = rgba.getchannel('A').getextrema()[0]
    out.append({'mode': image.mode, 'width': image.width, 'height': image.height,
                'minAlpha': alpha, 'pixels': [list(rgba.getpixel(p)) for p in points]})
print(json.dumps(out))
)";
    const auto output = sys::Paths::temporary() / "pil-read.json";
    std::string pointText;
    for (const auto& [x, y] : points)
        pointText += std::to_string(x) + "," + std::to_string(y) + ";";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", kScript, pointText};
    for (const auto& file : files)
        args.push_back(file.string());
    auto text = sys::testing::programOutput(std::move(args), output);
    if (!text) return std::nullopt;
    std::vector<PilImage> images;
    for (const auto& entry : nlohmann::json::parse(*text)) {
        PilImage image;
        image.mode = entry["mode"];
        image.width = entry["width"];
        image.height = entry["height"];
        image.minAlpha = entry["minAlpha"];
        for (const auto& pixel : entry["pixels"])
            image.pixels.push_back(pixel.get<std::vector<int>>());
        images.push_back(std::move(image));
    }
    return images;
}

} // namespace apptest
