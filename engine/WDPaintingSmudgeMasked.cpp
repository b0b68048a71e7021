// Masked smudge passes: the copy into a buffer and the mix back through a
// texture mask, a mean blur of a buffer, and coloured test bars.

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "engine/GLMatrix.h"
#include "engine/GLQuad.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "engine/WDShader.h"
#include "engine/WDTexture.h"
#include "platform/sys/Log.h"

#include <array>
#include <cmath>

namespace {

// The rectangle's corners turned by the angle about its centre, in strip
// order (min x, min y), (max x, min y), (min x, max y), (max x, max y).
std::array<gfx::Point, 4> turnedCorners(const gfx::Rect& r, double angle) {
    // The angle is in radians, as std::cos and std::sin take it.
    const gfx::Point c = r.center();
    const double cs = std::cos(angle), sn = std::sin(angle);
    const std::array<gfx::Point, 4> corners{
        gfx::Point{r.minX(), r.minY()}, gfx::Point{r.maxX(), r.minY()},
        gfx::Point{r.minX(), r.maxY()}, gfx::Point{r.maxX(), r.maxY()}};
    std::array<gfx::Point, 4> turned{};
    for (size_t i = 0; i < 4; ++i) {
        const double dx = corners[i].x - c.x, dy = corners[i].y - c.y;
        // A standard rotation about the centre. For a 2×2 rectangle at (0,0) turned by π/2, the
        // centre is (1,1) and corner (0,0) (dx −1, dy −1) goes to (2,0).
        turned[i] = {c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs};
    }
    return turned;
}

// Attribute 0 the canvas position, attribute 1 the buffer's clip position.
void drawMaskedQuad(const std::array<gfx::Point, 4>& corners) {
    // The whole of clip space, −1 to 1, in the same strip order as turnedCorners, so the full
    // buffer is spread over the turned rectangle whatever the angle.
    static constexpr std::array<float, 8> kClip{-1, -1, 1, -1, -1, 1, 1, 1};
    QuadVertices vertices{};
    for (size_t i = 0; i < 4; ++i) {
        vertices[i * 4] = float(corners[i].x);
        vertices[i * 4 + 1] = float(corners[i].y);
        vertices[i * 4 + 2] = kClip[i * 2];
        vertices[i * 4 + 3] = kClip[i * 2 + 1];
    }
    // Vertex array 0 is bound first so drawQuadVertices does not change the state of any array
    // left bound.
    glBindVertexArray(0);
    drawQuadVertices(vertices);
    // Attribute 1 is left disabled after the draw for whatever draws next.
    glDisableVertexAttribArray(1);
}

// A copy of the texture's whole size, for passes that read their target.
GLuint copyOfTexture(GLuint framebuffer, GLuint texture, int width, int height) {
    GLuint copy = 0;
    glGenTextures(1, &copy);
    glBindTexture(GL_TEXTURE_2D, copy);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Copies width × height from the framebuffer's origin, which now reads texture, into newly
    // allocated RGBA storage.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, width, height, 0);
    return copy;
}

// The units match drawMaskedPass, which binds the stamp mask at 2 and the read mask at 3.
// hasTextureMask is 0 only when no stamp mask is given, while the read-mask flag is always 1.
void setMaskUniforms(const WDShader& shader, GLuint mask) {
    wdgl::setInt(shader, "textureMask", 2);
    wdgl::setInt(shader, "smudgeMask", 3);
    wdgl::setInt(shader, "hasTextureMask", mask != 0 ? 1 : 0);
    wdgl::setInt(shader, "hasSmudgeMask", 1);
}

// One masked smudge pass over the turned rectangle, replacing what lies
// under it: the stamp's mask and the read mask on units 2 and 3; the blend,
// the units and the framebuffer are put back after.
void drawMaskedPass(GLuint mask, GLuint readMask, const gfx::Rect& rect, double angle) {
    wdgl::bindTexture(2, mask);
    wdgl::bindTexture(3, readMask);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    drawMaskedQuad(turnedCorners(rect, angle));
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Unit 0 is left bound, but the units holding the buffer and both masks are cleared.
    for (GLuint unit : {1u, 2u, 3u})
        wdgl::bindTexture(unit, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace

// Mixes the canvas into destination under the turned rectangle. It returns without drawing when
// destination or the program is missing.
void WDPainting::copySmudgeToTextureWithMask(GLuint source,
                                             const std::shared_ptr<WDTexture>& destination,
                                             GLuint mask, const gfx::Rect& rect, double angle) {
    if (!destination) return;
    makeContextCurrent();
    auto shader = getShader("smudgeCopyWithMask");
    if (!shader) return;
    const int w = destination->getWidth(), h = destination->getHeight();
    const GLuint framebuffer = smudgeReusableFramebuffer();
    // The program mixes into the destination's own colour: read a copy.
    const GLuint previous = copyOfTexture(framebuffer, destination->textureName(), w, h);
    const auto& readMask = smudgeReadMaskTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           destination->textureName(), 0);
    // The destination's own size is used as the viewport, while the quad is placed through
    // projection().
    glViewport(0, 0, w, h);
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection());
    wdgl::setInt(*shader, "copyToSmudge", 1);
    wdgl::setInt(*shader, "texture", 0);
    wdgl::setInt(*shader, "smudge", 1);
    setMaskUniforms(*shader, mask);
    const auto& paint = WDActiveState::sharedInstance().paintColor();
    // Black is used when the active state has no paint colour.
    const auto colour = paint ? paint : WDColor::blackColor();
    wdgl::setVec4(*shader, "brushColor", colour->red(), colour->green(), colour->blue(),
                  colour->alpha());
    // smudgeAmount_ is the value strokeSmudgeByReadMerge last stored.
    wdgl::setFloat(*shader, "drop", smudgeAmount_);
    wdgl::bindTexture(0, source);
    wdgl::bindTexture(1, previous);
    drawMaskedPass(mask, readMask ? readMask->textureName() : 0, rect, angle);
    glDeleteTextures(1, &previous);
}

// Mixes the next buffer back into the target canvas through the same masks, with a fixed drop of
// 0.5 and copyToSmudge set to 0 to select the mix back in the shared program.
void WDPainting::smudgeBackNextWithMask(GLuint target, const std::shared_ptr<WDTexture>& next,
                                        GLuint mask, const gfx::Rect& rect, double angle) {
    if (!next) return;
    makeContextCurrent();
    auto shader = getShader("smudgeBackWithMask");
    if (!shader) return;
    const auto& readMask = smudgeReadMaskTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, pixelWidth(), pixelHeight());
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection());
    wdgl::setInt(*shader, "copyToSmudge", 0);
    wdgl::setInt(*shader, "smudge", 1);
    setMaskUniforms(*shader, mask);
    wdgl::setFloat(*shader, "drop", 0.5f);
    wdgl::bindTexture(1, next->textureName());
    drawMaskedPass(mask, readMask ? readMask->textureName() : 0, rect, angle);
}

// One call blurs along one axis only. With vertical false the step is one texel across (for w 64,
// texelWidth 0.015625 and texelHeight 0); with vertical true the step is one texel down.
bool WDPainting::blurSmudge(const std::shared_ptr<WDTexture>& texture, GLuint, double blurRadius,
                            bool vertical) {
    if (!texture) return false;
    makeContextCurrent();
    auto shader = getShader("meanBlur");
    const int w = texture->getWidth(), h = texture->getHeight();
    const GLuint framebuffer = smudgeReusableFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           texture->textureName(), 0);
    // On failure the error is logged, the framebuffer is unbound and false is returned; the
    // texture stays attached to the reusable framebuffer until it is next attached elsewhere.
    if (!shader || w <= 0 || h <= 0 ||
        glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        sys::log("blur smudge failed!");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    // Blurred in place: the samples come from a copy of the texture.
    const GLuint source = copyOfTexture(framebuffer, texture->textureName(), w, h);
    const auto& readMask = smudgeReadMaskTexture();
    glViewport(0, 0, w, h);
    shader->use();
    wdgl::setInt(*shader, "inputImageTexture", 0);
    wdgl::setInt(*shader, "maskTexture", 1);
    wdgl::setFloat(*shader, "blurRadius", float(blurRadius));
    wdgl::setFloat(*shader, "texelWidth", vertical ? 0.0f : 1.0f / float(w));
    wdgl::setFloat(*shader, "texelHeight", vertical ? 1.0f / float(h) : 0.0f);
    wdgl::bindTexture(0, source);
    // The copy was made with linear filtering; these set nearest filtering on the texture bound at
    // the active unit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    wdgl::bindTexture(1, readMask ? readMask->textureName() : 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    // Clip-space positions, then texture coordinates, four floats each.
    static constexpr std::array<float, 16> kTex{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0};
    // Eight floats (32 bytes) a vertex: a clip position with z 0 and w 1, then the texture
    // coordinate padded to four floats, at offset 16.
    std::array<float, 32> vertices{};
    const std::array<float, 8> positions{-1, -1, 1, -1, -1, 1, 1, 1};
    for (size_t i = 0; i < 4; ++i) {
        vertices[i * 8] = positions[i * 2];
        vertices[i * 8 + 1] = positions[i * 2 + 1];
        vertices[i * 8 + 2] = 0;
        vertices[i * 8 + 3] = 1;
        for (size_t k = 0; k < 4; ++k)
            vertices[i * 8 + 4 + k] = kTex[i * 4 + k];
    }
    // A temporary buffer is made for this one draw and deleted right after it.
    GLuint buffer = 0;
    glBindVertexArray(0);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(16));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    wdgl::bindTexture(1, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The copy from copyOfTexture is deleted here, after the draw that samples it.
    glDeleteTextures(1, &source);
    return true;
}

// Bars are drawn only when there is an active layer and the rectangle is wider than 60. The
// notification is posted either way.
void WDPainting::prepareSmudgeFillAtRect(const gfx::Rect& rect) {
    const auto layer = activeLayer();
    if (layer && rect.size.width > 60) {
        auto shader = getShader("drawL");
        static constexpr std::array<std::array<float, 4>, 7> kColours{{{1, 0, 0, 1},
                                                                       {1, 0.5f, 0, 1},
                                                                       {1, 1, 0, 1},
                                                                       {0, 1, 0, 1},
                                                                       {0, 1, 1, 1},
                                                                       {0, 0, 1, 1},
                                                                       {0.5f, 0, 1, 1}}};
        // For a rectangle 1000 wide, barWidth is 175 and bars begin 30, 265, 500 and 735 from the
        // left; the fifth would end at 1145, past 1000, so four are drawn.
        const double barWidth = (rect.size.width - 300) / 4;
        // The bars are inset 10 at the top and bottom; a rectangle 20 high or less has y1 ≤ y0, so
        // nothing is drawn.
        const double y0 = rect.minY() + 10, y1 = rect.maxY() - 10;
        if (shader && barWidth > 0 && y1 > y0) {
            layer->modifyWithBlockNewTextureUndoBitsBounds(
                [&](GLuint) {
                    shader->use();
                    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection());
                    glBlendFunc(GL_ONE, GL_ZERO);
                    for (size_t i = 0; i < kColours.size(); ++i) {
                        const double x0 = rect.minX() + 30 + double(i) * (barWidth + 60);
                        // Stops at the first bar that would cross the right edge, so at most seven
                        // bars, one for each colour, are drawn.
                        if (x0 + barWidth > rect.maxX()) break;
                        const double x1 = x0 + barWidth;
                        // Position, then the bar's colour as the second attribute.
                        std::array<float, 32> vertices{};
                        const std::array<gfx::Point, 4> corners{
                            gfx::Point{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
                        for (size_t v = 0; v < 4; ++v) {
                            float* out = vertices.data() + v * 8;
                            out[0] = float(corners[v].x);
                            out[1] = float(corners[v].y);
                            out[2] = 0;
                            out[3] = 1;
                            std::copy(kColours[i].begin(), kColours[i].end(), out + 4);
                        }
                        GLuint buffer = 0;
                        glBindVertexArray(0);
                        glGenBuffers(1, &buffer);
                        glBindBuffer(GL_ARRAY_BUFFER, buffer);
                        glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices.data(),
                                     GL_STREAM_DRAW);
                        glEnableVertexAttribArray(0);
                        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
                        glEnableVertexAttribArray(1);
                        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32,
                                              reinterpret_cast<const void*>(16));
                        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
                        glDisableVertexAttribArray(1);
                        glBindBuffer(GL_ARRAY_BUFFER, 0);
                        glDeleteBuffers(1, &buffer);
                    }
                    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                },
                false, false, rect);
        }
    }
    gfx::Rect widened = rect;
    // The reported rectangle is always 60 wider than the one given, whether or not bars were
    // drawn.
    widened.size.width += 60;
    post(WDStrokeAddedNotification, sys::Dictionary{{"rect", boxedRect(widened)}});
}
