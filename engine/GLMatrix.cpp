/*
 * Builds, multiplies and converts column-major 4 × 4 matrices for GL uniforms.
 */
#include "engine/GLMatrix.h"

// For (0, w, 0, h, −1, 1): m0 = 2/w, m12 = −1, so x = 0 maps to −1 and x = w to 1; likewise for y,
// while m10 = −1 and m14 = 0.
GLMatrix orthoMatrix(float left, float right, float bottom, float top, float near, float far) {
    GLMatrix m{};
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -2.0f / (far - near);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(far + near) / (far - near);
    m[15] = 1.0f;
    return m;
}

GLMatrix multiplyMatrix(const GLMatrix& first, const GLMatrix& second) {
    GLMatrix out{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += first[4 * k + r] * second[4 * c + k];
            out[4 * c + r] = sum;
        }
    }
    return out;
}

GLMatrix matrixFromAffineTransform(const gfx::AffineTransform& t) {
    return {static_cast<float>(t.a),
            static_cast<float>(t.b),
            0,
            0,
            static_cast<float>(t.c),
            static_cast<float>(t.d),
            0,
            0,
            0,
            0,
            1,
            0,
            static_cast<float>(t.tx),
            static_cast<float>(t.ty),
            0,
            1};
}
