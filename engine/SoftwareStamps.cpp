#include "engine/SoftwareStamps.h"

#include "engine/GLMatrix.h"
#include "engine/ShaderBuild.h"
#include "engine/StampQuadBuffers.h"
#include "engine/StampVertices.h"
#include "engine/WDShaderTool.h"
#include "engine/WDTexture.h"
#include "platform/gles/SavedPixelState.h"
#include "platform/sys/ConcurrentLoop.h"
#include "platform/sys/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string_view>

namespace {

// Puts back, when it goes, the GL state that measuring and reading levels
// change: framebuffer, viewport, program, vertex array and buffer, unit 0's
// texture and the active unit, blending and the scissor test.
class KeptGLState {
public:
    KeptGLState() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture0_);
        blend_ = glIsEnabled(GL_BLEND);
        scissor_ = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb_);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb_);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha_);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha_);
    }
    ~KeptGLState() {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glUseProgram(GLuint(program_));
        glBindVertexArray(GLuint(vertexArray_));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer_));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, GLuint(texture0_));
        glActiveTexture(GLenum(activeTexture_));
        if (blend_)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        if (scissor_)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        glBlendFuncSeparate(GLenum(blendSrcRgb_), GLenum(blendDstRgb_), GLenum(blendSrcAlpha_),
                            GLenum(blendDstAlpha_));
    }
    KeptGLState(const KeptGLState&) = delete;
    KeptGLState& operator=(const KeptGLState&) = delete;

private:
    GLint framebuffer_ = 0, viewport_[4] = {0, 0, 0, 0}, program_ = 0, vertexArray_ = 0,
          arrayBuffer_ = 0, activeTexture_ = GL_TEXTURE0, texture0_ = 0;
    GLboolean blend_ = GL_FALSE, scissor_ = GL_FALSE;
    GLint blendSrcRgb_ = GL_ONE, blendDstRgb_ = GL_ZERO, blendSrcAlpha_ = GL_ONE,
          blendDstAlpha_ = GL_ZERO;
};

// Puts back, when it goes, the uniforms of the shared stamp program that the
// check against GL sets: the program is the one the painting draws with, and
// the painting sets its projection and sampler once per brush, not per piece,
// so a piece drawn right after the check would otherwise use the check's
// projection.
class KeptStampUniforms {
public:
    explicit KeptStampUniforms(const WDShader& shader)
        : program_(shader.program()),
          projection_(GLint(shader.locationForUniform("modelViewProjectionMatrix"))),
          sampler_(GLint(shader.locationForUniform("texture"))) {
        if (projection_ >= 0) glGetUniformfv(program_, projection_, matrix_);
        if (sampler_ >= 0) glGetUniformiv(program_, sampler_, &unit_);
    }
    ~KeptStampUniforms() {
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        glUseProgram(program_);
        if (projection_ >= 0) glUniformMatrix4fv(projection_, 1, GL_FALSE, matrix_);
        if (sampler_ >= 0) glUniform1i(sampler_, unit_);
        glUseProgram(GLuint(current));
    }
    KeptStampUniforms(const KeptStampUniforms&) = delete;
    KeptStampUniforms& operator=(const KeptStampUniforms&) = delete;

private:
    GLuint program_;
    GLint projection_, sampler_;
    GLfloat matrix_[16] = {};
    GLint unit_ = 0;
};

// A full-screen triangle from the vertex index alone.
constexpr const char* kFullScreenVertex = R"(#version 300 es
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// One texel of a level per pixel, its alpha written out unchanged.
constexpr const char* kLevelFragment = R"(#version 300 es
precision highp float;
uniform highp sampler2D levels;
uniform int level;
out vec4 colour;
void main() {
    colour = vec4(0.0, 0.0, 0.0, texelFetch(levels, ivec2(gl_FragCoord.xy), level).a);
}
)";

// Black of alpha row/255 on every row: drawn over a target whose column x
// holds x in every channel, it shows the blend of every pair.
constexpr const char* kBlendFragment = R"(#version 300 es
precision highp float;
out vec4 colour;
void main() {
    colour = vec4(0.0, 0.0, 0.0, floor(gl_FragCoord.y) / 255.0);
}
)";

GLuint buildProgram(const char* fragment) {
    GLuint vertexShader = 0, fragmentShader = 0;
    const GLuint program = glCreateProgram();
    if (!compileShaderSource(vertexShader, GL_VERTEX_SHADER, kFullScreenVertex) ||
        !compileShaderSource(fragmentShader, GL_FRAGMENT_SHADER, fragment)) {
        deleteShaderObjects(vertexShader, fragmentShader, program);
        return 0;
    }
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    const bool linked = linkProgram(program) != 0;
    deleteShaderObjects(vertexShader, fragmentShader, linked ? 0 : program);
    return linked ? program : 0;
}

// An RGBA texture with a framebuffer drawing into it; both deleted with it.
struct Canvas {
    GLuint texture = 0, framebuffer = 0;
    int width = 0, height = 0;

    Canvas(int w, int h, const uint8_t* pixels) : width(w), height(h) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glViewport(0, 0, w, h);
    }
    ~Canvas() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    [[nodiscard]] bool complete() const {
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    [[nodiscard]] std::vector<uint8_t> read() const {
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

// Rows a band holds: small enough that the bands spread over the threads,
// large enough that a stamp rarely falls into two.
constexpr int kBandRows = 16;
// Stamps whose quads one thread works out at a time.
constexpr std::size_t kQuadRun = 4096;
// Below this many stamp pixels (each stamp's rows times its columns) a
// piece is drawn on the calling thread: waking the helpers and waiting for
// the last of them costs more than the drawing, above all on a busy machine
// where a helper may start late. The bands and their order are the same
// either way, so are the pixels.
constexpr std::size_t kInlineStampPixels = 96 * 1024;
// A stamp drawn from its quad, not from a plan.
constexpr uint32_t kUnplanned = ~uint32_t(0);

} // namespace

SoftwareStamps& SoftwareStamps::shared() {
    static SoftwareStamps stamps;
    return stamps;
}

bool SoftwareStamps::available() {
    if (!enabled_) return false;
    if (state_ == State::Unknown) {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const bool software =
            renderer && std::string_view(renderer).find("llvmpipe") != std::string_view::npos;
        state_ = software && calibrate() ? State::Ready : State::Unavailable;
    }
    return state_ == State::Ready;
}

bool SoftwareStamps::prepareStep(const std::shared_ptr<WDTexture>& stamp) {
    if (!enabled_) return false;
    if (state_ == State::Unknown) {
        (void)available();
        return true;
    }
    if (state_ != State::Ready || !stamp || !canSample(*stamp) || isPrepared(stamp)) return false;
    (void)levelsOf(stamp);
    return true;
}

bool SoftwareStamps::isPrepared(const std::shared_ptr<WDTexture>& stamp) const {
    if (!enabled_ || state_ == State::Unavailable) return true;
    if (state_ == State::Unknown) return false;
    return !stamp || !canSample(*stamp) || levelsOwner_.lock() == stamp;
}

void SoftwareStamps::resetForTesting() {
    state_ = State::Unknown;
    if (levelProgram_) glDeleteProgram(levelProgram_);
    levelProgram_ = 0;
    levelsOwner_.reset();
    levels_ = {};
}

bool SoftwareStamps::canSample(const WDTexture& texture) {
    const auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    return texture.format() == GL_ALPHA && powerOfTwo(texture.getWidth()) &&
           powerOfTwo(texture.getHeight()) && texture.getWidth() == texture.getHeight();
}

bool SoftwareStamps::calibrate() {
    ++setUpsRun_;
    const KeptGLState kept;
    glBindVertexArray(0);
    levelProgram_ = buildProgram(kLevelFragment);
    const GLuint blendProgram = buildProgram(kBlendFragment);
    const auto shader = WDShaderTool::sharedShader()->getShader("brush");
    if (!levelProgram_ || !blendProgram || !shader) {
        if (blendProgram) glDeleteProgram(blendProgram);
        return false;
    }
    const KeptStampUniforms keptUniforms(*shader);

    // The blend of every destination byte with every source alpha byte.
    {
        std::vector<uint8_t> columns(256 * 256 * 4);
        for (size_t i = 0; i < columns.size(); ++i)
            columns[i] = uint8_t((i / 4) % 256);
        const Canvas canvas(256, 256, columns.data());
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(blendProgram);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        const auto out = canvas.read();
        for (size_t source = 0; source < 256; ++source)
            for (size_t dest = 0; dest < 256; ++dest) {
                const size_t at = (source * 256 + dest) * 4;
                blend_.colour[dest * 256 + source] = out[at];
                blend_.alpha[dest * 256 + source] = out[at + 3];
            }
        blend_.recognise();
    }
    // Not current when deleted, so that the name is gone at once and never
    // made current again by a saved state.
    glUseProgram(0);
    glDeleteProgram(blendProgram);

    // A soft, grainy tip drawn as stamps of many sizes, angles and alphas
    // over random pixels, by GL and here: they must agree.
    constexpr int kTip = 64, kWidth = 200, kHeight = 150, kStamps = 80;
    std::mt19937 random(20240611);
    std::vector<uint8_t> tip(size_t(kTip) * kTip);
    for (int y = 0; y < kTip; ++y)
        for (int x = 0; x < kTip; ++x) {
            const double r = std::hypot(x - 31.5, y - 31.5) / 32;
            const double soft = std::clamp((1 - r) * 2.5, 0.0, 1.0);
            tip[size_t(y) * kTip + size_t(x)] = uint8_t(soft * double(160 + random() % 96));
        }
    const auto stamp = WDTexture::alphaTextureWithPixels(tip.data(), {kTip, kTip});
    if (!stamp) return false;
    const StampMipLevels* levels = levelsOf(stamp);
    if (!levels) return false;

    WDStrokePoints points;
    WDStrokeNumbers sizes, angles, alphas;
    std::uniform_real_distribution<float> unit(0, 1);
    while (points.size() < std::size_t(kStamps)) {
        const float size = 1 + 70 * unit(random) * unit(random);
        const double x = 2 + size + double(unit(random)) * (kWidth - 4 - 2 * size);
        const double y = 2 + size + double(unit(random)) * (kHeight - 4 - 2 * size);
        if (x < 0 || y < 0) continue;
        points.push_back(std::make_shared<gfx::Point>(x, y));
        sizes.push_back(size);
        angles.push_back(points.size() % 3 ? 6.2831853f * unit(random) : 0.0f);
        alphas.push_back(0.01f + 0.99f * unit(random));
    }
    std::vector<uint8_t> start(size_t(kWidth) * kHeight * 4);
    for (auto& byte : start)
        byte = uint8_t(random());
    const Canvas canvas(kWidth, kHeight, start.data());
    if (!canvas.complete()) return false;
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    shader->use();
    const GLMatrix projection = orthoMatrix(0, float(kWidth), 0, float(kHeight), -1, 1);
    glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1, GL_FALSE,
                       projection.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, stamp->textureName());
    glUniform1i(GLint(shader->locationForUniform("texture")), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    StampQuadBuffers::shared().draw(points, sizes, angles, alphas, 0, points.size(), false);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    const auto drawnByGL = canvas.read();

    const SoftwareStampRaster raster(kWidth, kHeight, *levels, blend_);
    std::vector<uint8_t> drawnHere = start;
    const StampPixels target{drawnHere.data(), 0, 0, kWidth, kHeight};
    // Each stamp the way a piece draws it: upright ones from their plans.
    SoftwareStampRaster::Quad quad;
    SoftwareStampRaster::Plan plan;
    std::vector<uint32_t> taps;
    for (std::size_t i = 0; i < points.size(); ++i) {
        writeStampQuads(points, sizes, angles, alphas, i, 1, false, quad.data());
        taps.clear();
        if (raster.plan(quad, plan, taps))
            raster.drawPlan(plan, taps.data() + plan.taps, target, 0, kHeight);
        else
            raster.draw(quad, target, 0, kHeight);
    }
    std::size_t differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < drawnHere.size(); ++i) {
        const int d = std::abs(int(drawnHere[i]) - int(drawnByGL[i]));
        differing += d != 0;
        largest = std::max(largest, d);
    }
    const bool agree = largest <= 1 && differing * 1000 <= drawnHere.size();
    if (!agree)
        sys::logf("Stamps stay on GL: the processor's drawing differs (%zu bytes, up to %d)",
                  differing, largest);
    return agree;
}

const StampMipLevels* SoftwareStamps::levelsOf(const std::shared_ptr<WDTexture>& stamp) {
    if (!stamp) return nullptr;
    if (levelsOwner_.lock() == stamp) return &levels_;
    if (!levelProgram_) return nullptr;
    ++setUpsRun_;
    auto levels = readLevels(stamp);
    if (!levels) return nullptr;
    levels_ = std::move(*levels);
    levelsOwner_ = stamp;
    return &levels_;
}

std::optional<StampMipLevels> SoftwareStamps::readLevels(const std::shared_ptr<WDTexture>& stamp) {
    if (!stamp) return std::nullopt;
    if (!levelProgram_) levelProgram_ = buildProgram(kLevelFragment);
    if (!levelProgram_) return std::nullopt;
    const KeptGLState kept;
    glBindVertexArray(0);
    const GLuint name = stamp->textureName();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0, base = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &base);
    if (!canSample(*stamp) || minFilter != GL_LINEAR_MIPMAP_LINEAR || magFilter != GL_LINEAR ||
        wrapS != GL_CLAMP_TO_EDGE || wrapT != GL_CLAMP_TO_EDGE || base != 0)
        return std::nullopt;
    StampMipLevels levels;
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    for (int side = stamp->getWidth(), level = 0; side >= 1; side /= 2, ++level) {
        const Canvas canvas(side, side, nullptr);
        if (!canvas.complete()) return std::nullopt;
        glUseProgram(levelProgram_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
        glUniform1i(glGetUniformLocation(levelProgram_, "levels"), 0);
        glUniform1i(glGetUniformLocation(levelProgram_, "level"), level);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        const auto out = canvas.read();
        StampMipLevels::Level read;
        read.width = read.height = side;
        read.alpha.assign(size_t(side) * size_t(side) + StampMipLevels::kPadding, 0);
        for (size_t i = 0; i < size_t(side) * size_t(side); ++i)
            read.alpha[i] = out[i * 4 + 3];
        levels.levels.push_back(std::move(read));
    }
    return levels;
}

std::optional<gfx::Rect>
SoftwareStamps::draw(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                     const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas,
                     std::size_t count, const std::shared_ptr<WDTexture>& stamp, GLuint target,
                     int canvasWidth, int canvasHeight, bool targetIsClear, bool hold) {
    // Pixels held for another texture go to it first; those held for this
    // one from before it was cleared are stale.
    if (held_.target != 0 && held_.target != target) flush(held_.target);
    if (targetIsClear) forget(target);
    // GL draws the piece instead: it must draw over the held pixels.
    const auto toGL = [&]() -> std::optional<gfx::Rect> {
        flush(target);
        return std::nullopt;
    };
    const std::size_t available =
        std::min({points.size(), sizes.size(), angles.size(), alphas.size()});
    if (count > available || count == 0 || !stampQuadsFit(count, false)) return toGL();
    const StampMipLevels* levels = levelsOf(stamp);
    if (!levels) return toGL();
    const SoftwareStampRaster raster(canvasWidth, canvasHeight, *levels, blend_);

    quads_.resize(count);
    plans_.resize(count);
    rows_.resize(count);
    // The quads, the plans of the unturned stamps and every stamp's pixel
    // spans, in runs of stamps on several threads when the piece is long (a
    // whole stroke); the runs' extents are joined in order after.
    struct Extent {
        int left = 0, right = -1, bottom = 0, top = -1;
        std::size_t stampPixels = 0;
        bool clipped = false;
    };
    const std::size_t runCount = (count + kQuadRun - 1) / kQuadRun;
    quadBounds_.resize(count);
    if (runTaps_.size() < runCount) runTaps_.resize(runCount);
    std::vector<Extent> extents(runCount);
    const auto layRun = [&](std::size_t run) {
        Extent& extent = extents[run];
        extent.left = canvasWidth;
        extent.bottom = canvasHeight;
        auto& taps = runTaps_[run];
        taps.clear();
        for (std::size_t i = run * kQuadRun; i < std::min(count, (run + 1) * kQuadRun); ++i) {
            auto& quad = quads_[i];
            quadBounds_[i] =
                writeStampQuads(points, sizes, angles, alphas, i, 1, false, quad.data());
            if (raster.needsClipping(quad)) {
                extent.clipped = true;
                return;
            }
            auto& plan = plans_[i];
            int left = 0, right = 0, bottom = 0, top = 0;
            if (raster.plan(quad, plan.plan, taps)) {
                plan.run = uint32_t(run);
                left = plan.plan.left;
                right = plan.plan.right;
                bottom = plan.plan.bottom;
                top = plan.plan.top;
            } else {
                plan.run = kUnplanned;
                raster.columnSpan(quad, left, right);
                raster.rowSpan(quad, bottom, top);
            }
            const bool covers = left <= right && bottom <= top;
            rows_[i] = covers ? std::pair{bottom, top} : std::pair{0, -1};
            if (!covers) continue;
            extent.left = std::min(extent.left, left);
            extent.right = std::max(extent.right, right);
            extent.bottom = std::min(extent.bottom, bottom);
            extent.top = std::max(extent.top, top);
            extent.stampPixels += std::size_t(right - left + 1) * std::size_t(top - bottom + 1);
        }
    };
    if (runCount == 1)
        layRun(0);
    else
        sys::concurrentLoop(runCount, layRun);
    int left = canvasWidth, right = -1, bottom = canvasHeight, top = -1;
    std::size_t stampPixels = 0;
    for (const Extent& extent : extents) {
        if (extent.clipped) return toGL();
        stampPixels += extent.stampPixels;
        left = std::min(left, extent.left);
        right = std::max(right, extent.right);
        bottom = std::min(bottom, extent.bottom);
        top = std::max(top, extent.top);
    }
    // Joined stamp by stamp in order: the rounding of each join is part of
    // the rectangle reported.
    gfx::Rect bounds;
    for (const gfx::Rect& stampBounds : quadBounds_)
        bounds = bounds.unionIgnoringZero(stampBounds);
    if (right < left || top < bottom) {
        ++piecesDrawn_;
        return bounds;
    }

    // The rectangle drawn into: the stamps', grown to cover what is held.
    const bool held = holds(target);
    if (held) {
        const StampPixels& h = held_.region;
        left = std::min(left, h.x);
        bottom = std::min(bottom, h.y);
        right = std::max(right, h.x + h.width - 1);
        top = std::max(top, h.y + h.height - 1);
    }
    StampPixels region{nullptr, left, bottom, right - left + 1, top - bottom + 1};
    const bool sameAsHeld = held && region.x == held_.region.x && region.y == held_.region.y &&
                            region.width == held_.region.width &&
                            region.height == held_.region.height;
    if (sameAsHeld) {
        // Drawn on where the last piece left off: nothing to read.
        pixels_.swap(held_.pixels);
        held_.target = 0;
    } else {
        pixels_.resize(size_t(region.width) * size_t(region.height) * 4);
        if (targetIsClear) {
            std::fill(pixels_.begin(), pixels_.end(), 0);
        } else {
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(region.x, region.y, region.width, region.height, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels_.data());
        }
        if (held) {
            // GL's copy is behind inside the held rectangle: the held rows win.
            const StampPixels& h = held_.region;
            const size_t rowBytes = size_t(h.width) * 4;
            for (int row = 0; row < h.height; ++row)
                std::memcpy(pixels_.data() + (size_t(h.y - region.y + row) * size_t(region.width) +
                                              size_t(h.x - region.x)) *
                                                 4,
                            held_.pixels.data() + size_t(row) * rowBytes, rowBytes);
            held_.target = 0;
        }
    }
    region.pixels = pixels_.data();

    // Each band draws, in order, the stamps that reach into its rows.
    const std::size_t bandCount = std::size_t((region.height + kBandRows - 1) / kBandRows);
    starts_.assign(bandCount + 1, 0);
    const auto bandsOf = [&](std::size_t i, auto&& visit) {
        const auto [first, last] = rows_[i];
        if (first > last) return;
        for (int b = (first - region.y) / kBandRows; b <= (last - region.y) / kBandRows; ++b)
            visit(std::size_t(b));
    };
    for (std::size_t i = 0; i < count; ++i)
        bandsOf(i, [&](std::size_t b) { ++starts_[b + 1]; });
    for (std::size_t b = 0; b < bandCount; ++b)
        starts_[b + 1] += starts_[b];
    members_.resize(starts_.back());
    fill_.assign(starts_.begin(), starts_.end() - 1);
    for (std::size_t i = 0; i < count; ++i)
        bandsOf(i, [&](std::size_t b) { members_[fill_[b]++] = uint32_t(i); });
    const auto drawBand = [&](std::size_t band) {
        const int rowBegin = region.y + int(band) * kBandRows;
        const int rowEnd = std::min(rowBegin + kBandRows, region.y + region.height);
        for (std::size_t m = starts_[band]; m < starts_[band + 1]; ++m) {
            const uint32_t i = members_[m];
            const Planned& plan = plans_[i];
            if (plan.run == kUnplanned)
                raster.draw(quads_[i], region, rowBegin, rowEnd);
            else
                raster.drawPlan(plan.plan, runTaps_[plan.run].data() + plan.plan.taps, region,
                                rowBegin, rowEnd);
        }
    };
    if (stampPixels < kInlineStampPixels) {
        for (std::size_t band = 0; band < bandCount; ++band)
            drawBand(band);
    } else {
        sys::concurrentLoop(bandCount, drawBand);
    }

    if (hold) {
        held_.target = target;
        held_.region = region;
        held_.pixels.swap(pixels_);
        held_.region.pixels = held_.pixels.data();
    } else {
        upload(target, region);
    }
    ++piecesDrawn_;
    return bounds;
}

void SoftwareStamps::upload(GLuint target, const StampPixels& region) {
    // Also reached from a texture's getter, in the middle of another pass's
    // set-up: every binding and pixel store setting is put back.
    const gles::SavedPixelState saved;
    gles::SavedPixelState::setPlainPixelStore(0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexSubImage2D(GL_TEXTURE_2D, 0, region.x, region.y, region.width, region.height, GL_RGBA,
                    GL_UNSIGNED_BYTE, region.pixels);
}

void SoftwareStamps::flush(GLuint target) {
    if (!holds(target)) return;
    held_.target = 0;
    upload(target, held_.region);
}

void SoftwareStamps::forget(GLuint target) {
    if (holds(target)) held_.target = 0;
}
