#pragma once

// Small GL helpers shared by the layer and the painting: uniforms by name,
// texture units, guarded read-back of a rectangle, and the deletion of GL
// objects on the thread that has the shared context.

#include "engine/GLMatrix.h"
#include "engine/WDShader.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Value.h"

#include <GLES3/gl3.h>

#include <functional>
#include <optional>
#include <string>

namespace wdgl {

void setMatrix(const WDShader& shader, const std::string& name, const GLMatrix& matrix);
void setInt(const WDShader& shader, const std::string& name, GLint value);
void setFloat(const WDShader& shader, const std::string& name, GLfloat value);
void setVec2(const WDShader& shader, const std::string& name, GLfloat x, GLfloat y);
void setVec4(const WDShader& shader, const std::string& name, GLfloat r, GLfloat g, GLfloat b,
             GLfloat a);
// Binds the texture on the unit and leaves unit 0 active.
void bindTexture(GLuint unit, GLuint texture);
void setMinFilter(GLuint texture, GLint filter);

// Whole pixels of a rectangle: its origin and size truncated.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    [[nodiscard]] bool isEmpty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] size_t byteCount() const { return size_t(width) * size_t(height) * 4; }
};
[[nodiscard]] PixelRect truncatedRect(const gfx::Rect& rect);
// The rectangle made integral outward and clipped to 0..width × 0..height.
[[nodiscard]] PixelRect clippedIntegralRect(const gfx::Rect& rect, int width, int height);
[[nodiscard]] gfx::Rect toRect(const PixelRect& rect);

// Reads a rectangle of the texture (canvas-sized, width × height) into new
// bytes; parts outside the texture read transparent. Uses the framebuffer
// given, leaving framebuffer 0 bound.
[[nodiscard]] std::optional<sys::Data> readTexture(GLuint framebuffer, GLuint texture, int width,
                                                   int height, const PixelRect& rect);
// The same into `bytes` (rect.byteCount() of them); `cleared` says they are
// already zero, else the parts outside the texture are zeroed here. False
// when the texture cannot be read.
[[nodiscard]] bool readTextureInto(GLuint framebuffer, GLuint texture, int width, int height,
                                   const PixelRect& rect, uint8_t* bytes, bool cleared);

// Deletes now when the shared context is current on this thread, else on
// the main queue with the shared context made current.
void deleteTexture(GLuint texture);
void deleteFramebuffer(GLuint framebuffer);

// Runs `draw` into a width × height RGBA8 render target (holding whatever
// the last picture of that size left: `draw` clears or covers it) and reads
// the pixels back (row 0 at the bottom of the target) as an image at `scale`.
// When the target is incomplete or `draw` answers false, logs `failure` and
// answers nullptr. The bound framebuffer and viewport are restored.
[[nodiscard]] gfx::ImagePtr renderImage(int width, int height, double scale,
                                        const std::function<bool()>& draw, const char* failure);

// Restores the bound framebuffer and viewport on leaving a scope.
class FramebufferScope {
public:
    FramebufferScope();
    ~FramebufferScope();
    FramebufferScope(const FramebufferScope&) = delete;
    FramebufferScope& operator=(const FramebufferScope&) = delete;

private:
    GLint framebuffer_ = 0;
    GLint viewport_[4] = {0, 0, 0, 0};
};

} // namespace wdgl
