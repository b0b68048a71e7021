#pragma once

// The mask of filled shapes at a painting's size: RGBA bytes of
// (c, c, c, c) for a pixel covered c, in the bitmap's row order. The
// shapes are drawn into one byte a pixel and widened once, so a large mask
// costs one pass over its RGBA bytes.

#include "platform/gfx/Context.h"
#include "platform/sys/Value.h"

#include <functional>
#include <optional>

// None for a size that is not finite, under one pixel or over the largest
// mask a side. `draw` fills in white.
std::optional<sys::Data> fillMaskWithSize(gfx::Size size,
                                          const std::function<void(gfx::Context&)>& draw);
