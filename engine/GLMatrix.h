#pragma once

// 4 × 4 matrices as 16 floats in column-major order (the entry at column c,
// row r is 4c + r), as GL's matrix uniforms take them untransposed.

#include "platform/gfx/Geometry.h"

#include <array>

using GLMatrix = std::array<float, 16>;

// The orthographic projection of the box left..right × bottom..top ×
// near..far onto clip space. Full-canvas passes use (0, width, 0, height,
// −1, 1), so document coordinates (y up) map straight onto the target.
[[nodiscard]] GLMatrix orthoMatrix(float left, float right, float bottom, float top, float near,
                                   float far);

// first × second.
[[nodiscard]] GLMatrix multiplyMatrix(const GLMatrix& first, const GLMatrix& second);

// Columns (a, b, 0, 0), (c, d, 0, 0), (0, 0, 1, 0), (tx, ty, 0, 1).
[[nodiscard]] GLMatrix matrixFromAffineTransform(const gfx::AffineTransform& transform);
