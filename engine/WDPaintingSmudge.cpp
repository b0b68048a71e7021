// The smudge: for every stamp of a piece, the canvas square under it is
// averaged into a small buffer that carries the colour picked up so far, and
// the buffer is mixed back into the canvas there.

#include "base/BundleImage.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDRandom.h"
#include "engine/GLMatrix.h"
#include "engine/OilMedia.h"
#include "engine/SoftwareSmudge.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "engine/WDTexture.h"
#include "geometry/WDPath.h"

#include <algorithm>
#include <cmath>

namespace {

// Corners in triangle-strip order (minX,minY), (maxX,minY), (minX,maxY), (maxX,maxY). A rectangle
// at (10,20) of size 4×6 gives (10,20), (14,20), (10,26), (14,26).
std::array<gfx::Point, 4> cornersOf(const gfx::Rect& r) {
    return {gfx::Point{r.minX(), r.minY()}, gfx::Point{r.maxX(), r.minY()},
            gfx::Point{r.minX(), r.maxY()}, gfx::Point{r.maxX(), r.maxY()}};
}

// Loads a bundled image with its grey channel kept and turns it into an alpha-only texture; the
// two mask getters below each call it once and cache the result.
std::shared_ptr<WDTexture> maskNamed(const char* name) {
    return WDTexture::alphaTextureWithImage(bundleImageNamed(name, gfx::GreyDecoding::KeepGrey));
}

} // namespace

// Passes the stored size through OilMedia::smudgeSize and keeps what it returns, so the value used
// for viewports and copies is the current one. The buffer textures take it only when they are
// made.
uint32_t WDPainting::smudgeSize() {
    smudgeSize_ = OilMedia::smudgeSize(smudgeSize_);
    return smudgeSize_;
}

// Made on first use as a square of smudgeSize a side; this is the buffer that carries picked-up
// colour from stamp to stamp. deleteSmudgeTexture drops it, so the next call makes a new one.
const std::shared_ptr<WDTexture>& WDPainting::smudgeMergeTexture() {
    if (!smudgeMergeTexture_) {
        makeContextCurrent();
        const double side = smudgeSize();
        smudgeMergeTexture_ = WDTexture::textureWithSize({side, side});
    }
    return smudgeMergeTexture_;
}

// Holds a copy of the merge texture's previous contents for copySmudge to read. It is given the
// same side, because that copy moves a full side-by-side block.
const std::shared_ptr<WDTexture>& WDPainting::smudgeReadTexture() {
    if (!smudgeReadTexture_) {
        makeContextCurrent();
        const double side = smudgeSize();
        smudgeReadTexture_ = WDTexture::textureWithSize({side, side});
    }
    return smudgeReadTexture_;
}

const std::shared_ptr<WDTexture>& WDPainting::smudgeReadMaskTexture() {
    if (!smudgeReadMaskTexture_) smudgeReadMaskTexture_ = maskNamed("Brush.acrylic.2");
    return smudgeReadMaskTexture_;
}

const std::shared_ptr<WDTexture>& WDPainting::smudgeBackMaskTexture() {
    if (!smudgeBackMaskTexture_) smudgeBackMaskTexture_ = maskNamed("Brush.Soft");
    return smudgeBackMaskTexture_;
}

// Made once; the owner is a shared_ptr to null whose deleter holds only the framebuffer name, so
// releasing the last copy of smudgeFramebufferOwner_ deletes the framebuffer.
GLuint WDPainting::smudgeReusableFramebuffer() {
    if (!smudgeReusableFramebuffer_) {
        makeContextCurrent();
        glGenFramebuffers(1, &smudgeReusableFramebuffer_);
        // Deleted with the painting, on the thread that has the context.
        smudgeFramebufferOwner_ =
            std::shared_ptr<void>(nullptr, [framebuffer = smudgeReusableFramebuffer_](void*) {
                wdgl::deleteFramebuffer(framebuffer);
            });
    }
    return smudgeReusableFramebuffer_;
}

void WDPainting::drawSmudgePassQuad(const std::array<gfx::Point, 4>& corners) {
    // Two quads a stamp: one vertex array and buffer kept for them, the
    // buffer given new storage each time so that no draw waits on another.
    if (!smudgeQuadArray_) {
        // Each vertex is four floats, 16 bytes: the position for attribute 0, then the texture
        // coordinate for attribute 1 at an offset of 8 bytes.
        glGenVertexArrays(1, &smudgeQuadArray_);
        glGenBuffers(1, &smudgeQuadBuffer_);
        glBindVertexArray(smudgeQuadArray_);
        glBindBuffer(GL_ARRAY_BUFFER, smudgeQuadBuffer_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        // Deleted with the painting, on the thread that has the context.
        smudgeQuadOwner_ = std::shared_ptr<void>(
            nullptr, [array = smudgeQuadArray_, buffer = smudgeQuadBuffer_](void*) {
                glDeleteVertexArrays(1, &array);
                glDeleteBuffers(1, &buffer);
            });
    }
    // The texture coordinates run 0 to 1 in the same strip order as cornersOf, so the first corner
    // samples (0,0) and the last samples (1,1).
    const float vertices[16] = {float(corners[0].x), float(corners[0].y), 0, 0,
                                float(corners[1].x), float(corners[1].y), 1, 0,
                                float(corners[2].x), float(corners[2].y), 0, 1,
                                float(corners[3].x), float(corners[3].y), 1, 1};
    glBindVertexArray(smudgeQuadArray_);
    glBindBuffer(GL_ARRAY_BUFFER, smudgeQuadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Unbinding keeps later draws that use their own buffers, or vertex array 0, from changing
    // this array's attribute set-up.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// isSmudging_ is reset even when there is no buffer yet, so the next copySmudge always treats its
// copy as the first one. The buffer is then cleared to transparent through reusableFramebuffer.
void WDPainting::clearSmudgeMergeTexture() {
    isSmudging_ = false;
    if (!smudgeMergeTexture_) return;
    makeContextCurrent();
    const GLsizei side = GLsizei(smudgeSize());
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           smudgeMergeTexture_->textureName(), 0);
    glViewport(0, 0, side, side);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Drops only the merge buffer; the read texture, the masks and the framebuffer stay.
void WDPainting::deleteSmudgeTexture() { smudgeMergeTexture_.reset(); }

// Returns an empty rectangle for a null path or for a piece that is both starting and ending. Each
// stamp square is worked out once into stamps, and that list feeds both the processor and the GL
// loop below.
gfx::Rect WDPainting::strokeSmudgeByReadMerge(const std::shared_ptr<WDPath>& path,
                                              WDRandom& randomizer) {
    if (!path || (path->starting() && path->ending())) return {};
    // smudgeAmount_ is renewed for every piece and told whether the piece starts a stroke;
    // copySmudgeToTextureWithMask later sends it as "drop".
    smudgeAmount_ = OilMedia::smudgeAmount(smudgeAmount_, path->starting());
    // The brush's dry pass sets the spacing and sizes the stamps are laid by.
    configureBrush(path->brush());
    std::vector<gfx::Point> points;
    WDStrokeNumbers sizes, alphas, angles;
    path->getPathInfo(randomizer, points, sizes, alphas, angles);
    const auto brush = path->brush();
    // Spacing falls back to 0 when the brush or its spacing property is missing; 0 is then passed
    // to OilMedia::smudgeSquare.
    const double spacing = brush && brush->spacing() ? brush->spacing()->value() : 0;
    makeContextCurrent();
    const auto& buffer = smudgeMergeTexture();
    // Made before any framebuffer is bound for the passes: making a texture
    // may bind its own.
    (void)smudgeReadTexture()->textureName();
    (void)smudgeReadMaskTexture();
    (void)smudgeBackMaskTexture();
    (void)editScratchTexture();
    gfx::Rect dirty;
    std::vector<SmudgeStamp> stamps;
    // Walks only as far as the shorter of points and sizes, so a size list one short drops the
    // last point.
    for (size_t i = 0; i < points.size() && i < sizes.size(); ++i) {
        SmudgeStamp stamp;
        stamp.square = OilMedia::smudgeSquare(points[i], sizes[i], spacing);
        // The first stamp sets dirty outright and later stamps widen it, so the result is the
        // union of every integral stamp square.
        dirty = stamps.empty() ? stamp.square.integral() : dirty.unionWith(stamp.square.integral());
        // As the programs receive them (see copySmudge).
        stamp.origin[0] = float(stamp.square.origin.x / width());
        stamp.origin[1] = float(stamp.square.origin.y / height());
        stamp.size[0] = float(stamp.square.size.width / width());
        stamp.size[1] = float(stamp.square.size.height / height());
        stamp.firstTap = path->starting();
        stamp.radius = brush && brush->spacing() ? float(brush->spacing()->value()) : 0.0f;
        // pad is the reciprocal of the stamp size (size 40 gives 0.025); sizes of zero or below
        // give 1 so nothing is divided by zero.
        stamp.pad = sizes[i] > 0 ? float(1 / sizes[i]) : 1.0f;
        stamps.push_back(stamp);
    }
    // With no stamps, dirty is still the default rectangle it was declared as.
    if (stamps.empty()) return dirty;

    // Under a software renderer the whole piece is computed by the
    // processor from one read of its rectangle (the first informative piece
    // is drawn by GL as well, to compare).
    auto& processor = SoftwareSmudge::shared();
    const SmudgeTargets targets{
        reusableFramebuffer(), activePaintTexture(),   pixelWidth(), pixelHeight(), buffer,
        int(smudgeSize()),     smudgeBackMaskTexture()};
    // The processor is only tried when the pixel size equals the painting's dimensions, so no
    // scaling lies between the two.
    const bool wholePixels =
        double(pixelWidth()) == dimensions().width && double(pixelHeight()) == dimensions().height;
    // The && chain stops early, so compute is never called when the sizes differ or the processor
    // is unavailable.
    const bool computed =
        wholePixels && processor.available() && processor.compute(targets, stamps);
    // On this path the GL loop is skipped. The buffer is given the last stamp's square and
    // isSmudging_ is set, as the GL loop would have left them.
    if (computed && processor.checked()) {
        buffer->setRect(stamps.back().square);
        isSmudging_ = true;
        processor.upload(targets);
        // The state the last mix back leaves.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, pixelWidth(), pixelHeight());
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return dirty;
    }
    // Each stamp first copies, then mixes back. The order matters: every copy reads the canvas
    // after the previous stamp's mix back, and that is what drags colour along the stroke.
    for (size_t i = 0; i < stamps.size(); ++i) {
        buffer->setRect(stamps[i].square);
        copySmudge(activePaintTexture(), buffer, path, sizes[i]);
        smudgeBack(activePaintTexture(), buffer, stamps[i].square.size.width);
    }
    // Reached with computed true only when the processor's result was not yet checked; GL has
    // drawn the piece by now, and the processor compares its result against that.
    if (computed) processor.compareWithRenderer(targets);
    return dirty;
}

// Fills the buffer from the canvas under the buffer's rectangle, blended with the colour the
// buffer already carries. It returns without drawing, and leaves isSmudging_ as it was, when the
// program or the buffer is missing.
void WDPainting::copySmudge(GLuint source, const std::shared_ptr<WDTexture>& buffer,
                            const std::shared_ptr<WDPath>& path, double size) {
    auto shader = getShader("smudgeCopy");
    if (!shader || !buffer) return;
    const GLsizei side = GLsizei(smudgeSize());
    const GLuint previous = smudgeReadTexture()->textureName();
    const auto& mask = smudgeReadMaskTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           buffer->textureName(), 0);
    // The program blends with the buffer's previous contents: read them
    // from a copy, never from the texture being drawn.
    glBindTexture(GL_TEXTURE_2D, previous);
    // The framebuffer now has the buffer attached, so this copies the buffer's current
    // side-by-side pixels into the read texture.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, side, side);
    glViewport(0, 0, side, side);

    const gfx::Rect square = buffer->rect();
    const auto brush = path ? path->brush() : nullptr;
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix",
                    orthoMatrix(0, float(side), 0, float(side), -1, 1));
    wdgl::setInt(*shader, "texture", 0);
    wdgl::setInt(*shader, "smudge", 1);
    wdgl::setInt(*shader, "mask", 2);
    wdgl::setVec2(*shader, "orgPos", float(square.origin.x / width()),
                  float(square.origin.y / height()));
    wdgl::setVec2(*shader, "smSize", float(square.size.width / width()),
                  float(square.size.height / height()));
    // Sends 0.9 for the first copy after clearSmudgeMergeTexture and 0.5 for every copy after it,
    // because the flag is set right below.
    wdgl::setFloat(*shader, "absord", isSmudging_ ? 0.5f : 0.9f);
    isSmudging_ = true;
    wdgl::setFloat(*shader, "drop", 0);
    wdgl::setVec4(*shader, "color", 0.1f, 0.5f, 0.9f, 0.4f);
    wdgl::setInt(*shader, "firstTap", path && path->starting() ? 1 : 0);
    wdgl::setFloat(*shader, "radius",
                   brush && brush->spacing() ? float(brush->spacing()->value()) : 0.0f);
    wdgl::setFloat(*shader, "pad", size > 0 ? float(1 / size) : 1.0f);
    wdgl::bindTexture(0, source);
    wdgl::bindTexture(1, previous);
    wdgl::bindTexture(2, mask ? mask->textureName() : 0);
    // ONE, ZERO replaces the buffer's pixels with the program's output; the premultiplied over
    // blend is put back right after the draw.
    glBlendFunc(GL_ONE, GL_ZERO);
    drawSmudgePassQuad(cornersOf({{0, 0}, {double(side), double(side)}}));
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Mixes the buffer back into the target canvas texture over the buffer's rectangle, drawing in
// canvas coordinates through projection().
void WDPainting::smudgeBack(GLuint target, const std::shared_ptr<WDTexture>& buffer, double) {
    auto shader = getShader("smudgeBack");
    if (!shader || !buffer) return;
    const gfx::Rect square = buffer->rect();
    const GLuint scratch = editScratchTexture();
    const auto& mask = smudgeBackMaskTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    // The full pixel viewport makes projection() map cornersOf(square) onto the stamp's place on
    // the canvas.
    glViewport(0, 0, pixelWidth(), pixelHeight());
    // The mix reads the canvas it draws into: copy the covered square to
    // the edit scratch texture, at the same place, and read that.
    const auto covered = wdgl::clippedIntegralRect(square, pixelWidth(), pixelHeight());
    // When the square lies wholly outside the canvas, nothing is copied, but the quad is still
    // drawn.
    if (!covered.isEmpty()) {
        glBindTexture(GL_TEXTURE_2D, scratch);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, covered.x, covered.y, covered.x, covered.y,
                            covered.width, covered.height);
    }
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection());
    wdgl::setInt(*shader, "screen", 0);
    wdgl::setInt(*shader, "smudge", 1);
    wdgl::setInt(*shader, "mask", 2);
    wdgl::setVec2(*shader, "orgPos", float(square.origin.x / width()),
                  float(square.origin.y / height()));
    wdgl::setVec2(*shader, "smSize", float(square.size.width / width()),
                  float(square.size.height / height()));
    wdgl::bindTexture(0, scratch);
    wdgl::bindTexture(1, buffer->textureName());
    wdgl::bindTexture(2, mask ? mask->textureName() : 0);
    // ONE, ZERO writes the program's output in place of the canvas under the quad; the usual
    // premultiplied blend is restored after the draw.
    glBlendFunc(GL_ONE, GL_ZERO);
    drawSmudgePassQuad(cornersOf(square));
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
