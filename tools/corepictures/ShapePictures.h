#pragma once

// The shape chooser's twelve pictures ("shape_love" … "shape_starFill"),
// drawn from the shape overlay's own outlines: each part type's outline as
// a drag of a fixed length makes it, scaled to fill the picture's central
// three quarters, stroked in the interface's ink (hollow types) or filled
// (the "…Fill" types).

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"

#include <string>
#include <vector>

namespace corepictures {

inline constexpr int kShapeSide = 512;
inline constexpr double kShapeLine = kShapeSide / 20.0;
inline constexpr gfx::Color kShapeInk{0.18, 0.15, 0.13};
// The length of the drag the outline is taken from: the arrow's head has a
// fixed length, so this sets its size against the shaft.
inline constexpr double kShapeDragLength = 128;

struct ShapePicture {
    std::string name; // the chooser's picture name
    int partType = 0; // 1 … 12
    bool filled = false;
};

// The shape brush's list, in order: part type = position + 1.
[[nodiscard]] std::vector<ShapePicture> shapePictures();

// Where the drag starts and ends for a part type: from the centre upwards
// for the shapes placed by their centre (heart, triangle, star), from the
// lower left to the upper right for the others.
struct ShapeDrag {
    gfx::Point start;
    gfx::Point end;
};
[[nodiscard]] ShapeDrag shapeDrag(int partType);

// The overlay's outline of the part type for that drag.
[[nodiscard]] gfx::Path shapeOutline(int partType);

[[nodiscard]] gfx::ImagePtr drawShapePicture(const ShapePicture& shape);

} // namespace corepictures
