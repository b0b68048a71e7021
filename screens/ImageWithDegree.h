#pragma once

// Turning a picture by a whole number of degrees.

#include "platform/gfx/Image.h"

// A new image, at scale 1, holding the picture turned clockwise on the
// screen by `degrees` about its centre, on the bounding box of the turned
// picture (transparent where the picture does not reach). nullptr for no
// picture.
[[nodiscard]] gfx::ImagePtr imageWithDegree(const gfx::ImagePtr& image, int degrees);
