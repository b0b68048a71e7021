/*
 * Compiles the outline shader when constructed and draws it on request or from a display link. If
 * compiling fails, shader_ stays null and every draw returns at once. Each draw binds the set
 * texture, takes the texel step from the current viewport and draws one full-screen strip from
 * client-side arrays.
 */
#include "canvas/WDLayerArea.h"

#include "engine/WDShader.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/DisplayLink.h"

#include <GLES3/gl3.h>

#include <algorithm>

const char* const WDLayerArea::kVertexSource = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
varying vec2 textureCoordinate;
void main() {
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
}
)";

// An opaque pixel (alpha at least 0.05) next to a clear one, or within one
// step of the border, is on the outline; stripes run diagonally.
const char* const WDLayerArea::kFragmentSource = R"(
precision highp float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec2 stepSize;
uniform float time;
void main() {
    vec2 uv = textureCoordinate;
    float a = texture2D(inputImageTexture, uv).a;
    if (a < 0.05) { gl_FragColor = vec4(0.0); return; }
    bool edge = uv.x < stepSize.x || uv.y < stepSize.y ||
                uv.x > 1.0 - stepSize.x || uv.y > 1.0 - stepSize.y;
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            if (dx == 0 && dy == 0) continue;
            vec2 n = uv + vec2(float(dx), float(dy)) * stepSize;
            if (texture2D(inputImageTexture, n).a < 0.05) edge = true;
        }
    }
    if (!edge) { gl_FragColor = vec4(0.0); return; }
    float x = uv.x / stepSize.x - 9.0 * time;
    float y = -(uv.y / stepSize.y - 9.0 * time);
    float shade = mod(abs(x - y), 15.0) < 6.0 ? 0.0 : 1.0;
    gl_FragColor = vec4(shade, shade, shade, 1.0);
}
)";

WDLayerArea::WDLayerArea() {
    // GL calls need a current context, so the shared one is made current before compiling.
    WDShaderTool::sharedShader()->makeCurrent();
    shader_ = WDShader::createWithVertex(kVertexSource, kFragmentSource);
    if (!shader_) return;
    position_ = int32_t(shader_->locationForAttribute("position"));
    inputTextureCoordinate_ = int32_t(shader_->locationForAttribute("inputTextureCoordinate"));
    inputImageTexture_ = int32_t(shader_->locationForUniform("inputImageTexture"));
    stepSize_ = int32_t(shader_->locationForUniform("stepSize"));
    time_ = int32_t(shader_->locationForUniform("time"));
}

WDLayerArea::~WDLayerArea() { invalidateTimer(); }

void WDLayerArea::updateAreaWithTime(float t) {
    if (!shader_) return;
    // Two triangles cover clip space, and the texture coordinates are flipped vertically, so
    // texture row zero lands at the top.
    static const GLfloat kCorners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static const GLfloat kCoordinates[] = {0, 1, 1, 1, 0, 0, 1, 0};
    shader_->use();
    glUniform1f(time_, t);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1i(inputImageTexture_, 0);
    // The step is one texel of the viewport: a 1024×768 viewport gives stepSize (1/1024, 1/768),
    // and max stops a zero-size viewport from dividing by zero.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glUniform2f(stepSize_, 1.0f / float(std::max(viewport[2], 1)),
                1.0f / float(std::max(viewport[3], 1)));
    // With no array buffer or vertex array bound, the attribute pointers below read the static
    // client arrays rather than buffer offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glEnableVertexAttribArray(GLuint(position_));
    glVertexAttribPointer(GLuint(position_), 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    glEnableVertexAttribArray(GLuint(inputTextureCoordinate_));
    glVertexAttribPointer(GLuint(inputTextureCoordinate_), 2, GL_FLOAT, GL_FALSE, 0, kCoordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The arrays are switched off again so later draws with other programs don't find them
    // enabled.
    glDisableVertexAttribArray(GLuint(position_));
    glDisableVertexAttribArray(GLuint(inputTextureCoordinate_));
}

void WDLayerArea::startTimer() {
    // Invalidating first means a second start never leaves two links running.
    invalidateTimer();
    // The lambda captures this, so the destructor's invalidateTimer is what keeps the link from
    // calling into a destroyed object; the link's timestamp becomes the shader's time.
    displayTimer_ = sys::DisplayLink::create(
        4, [this](sys::DisplayLink& link) { updateAreaWithTime(float(link.timestamp())); });
}

void WDLayerArea::invalidateTimer() {
    if (!displayTimer_) return;
    displayTimer_->invalidate();
    displayTimer_.reset();
}
