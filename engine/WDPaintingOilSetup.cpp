// The oil and clay brushes' exemplar tables, the arc-length walk over them,
// and the plain copies the smudge brushes start from.

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "engine/GLMatrix.h"
#include "engine/OilExemplarStrokes.h"
#include "engine/OilMedia.h"
#include "engine/WDBrushTextures.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"

#include <algorithm>

namespace {

// Brush type compared with brushType() to choose the clay exemplar tables and the playdohPaint
// program. Every other type gets the oil tables and the oilPaint program.
constexpr int32_t kClayBrushType = 2010;
// Brush type that oilConfigureColorBrush passes straight to configureBrushWithColor, so it skips
// the oil pick-up and mixing.
constexpr int32_t kBristleSmearBrushType = 50;

// The brushes' paint keeps this lightness on average in the atlases; the
// programs move it to the brush colour's.
constexpr float kAverageLuminance = 42.367802f;
// Sent as the "flow" uniform to both oilPaint and playdohPaint.
constexpr float kFlow = 0.8f;

// Points the sampler uniform at the unit, then binds the texture on that unit. Every caller has
// already called use() on the program, so the uniform lands in it.
void bindUnit(const WDShader& shader, int unit, GLuint texture, const char* sampler) {
    wdgl::setInt(shader, sampler, unit);
    wdgl::bindTexture(GLuint(unit), texture);
}

// The projection of 0..width × 0..height, whole pixels.
GLMatrix wholeProjection(uint32_t width, uint32_t height) {
    // Maps x from 0 to width and y from 0 to height onto clip space, so a quad given in pixel
    // coordinates covers the whole target.
    return orthoMatrix(0, float(width), 0, float(height), -1, 1);
}

} // namespace

// Prepares the oil or clay program for one brush. It clears wet paint, installs the exemplar
// tables for the brush type, builds the stamp textures, and binds the atlas, alpha and mask to
// units 0 to 2. It then sets the projection, the paint colour in Lab, the luminance and the flow.
// A null brush leaves all state untouched.
void WDPainting::configureOilBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return;
    clearWetWithBrush(brush);
    installOilTables(brush->brushType());
    const bool clay = brush->brushType() == kClayBrushType;
    // Made before the program's units are bound: making a texture binds it.
    const auto stamps = brushTextureCache().stampTextures(brush, dimensions_);
    // Marked as made for this brush before the list is asked for again, so
    // that it is reused rather than rebuilt (which would free t0 and t1).
    brushTextureCache().setLastBrush(brush);
    const auto& images = brushTextures(brush);
    // The mask exists only when the texture list has exactly three entries. Otherwise unit 2 and
    // exemplar_mask are left as they were.
    const std::shared_ptr<WDTexture> t2 = images.size() == 3 ? images[2] : nullptr;
    // A missing stamp binds texture name 0 on its unit.
    const GLuint atlas = stamps.t0 ? stamps.t0->textureName() : 0;
    const GLuint alpha = stamps.t1 ? stamps.t1->textureName() : 0;
    const GLuint mask = t2 ? t2->textureName() : 0;
    // If the program is not found, no uniforms are set, but the blend function and the current
    // brush are still updated below.
    if (const auto shader = getShader(clay ? "playdohPaint" : "oilPaint")) {
        shader->use();
        bindUnit(*shader, 0, atlas, "exemplar_atlas");
        bindUnit(*shader, 1, alpha, "exemplar_alpha");
        if (t2) bindUnit(*shader, 2, mask, "exemplar_mask");
        wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection_);
        const auto& paint = WDActiveState::sharedInstance().paintColor();
        // With no paint colour the brush paints opaque black. The colour's alpha is widened to
        // float for the RGBA.
        const OilMedia::RGBA colour = paint ? OilMedia::RGBA{paint->red(), paint->green(),
                                                             paint->blue(), float(paint->alpha())}
                                            : OilMedia::RGBA{0, 0, 0, 1};
        // The four Lab values go to the "color" uniform unchanged.
        const auto lab = OilMedia::labColor(colour);
        wdgl::setVec4(*shader, "color", lab[0], lab[1], lab[2], lab[3]);
        wdgl::setFloat(*shader, "averageLuminance", kAverageLuminance);
        wdgl::setFloat(*shader, "flow", kFlow);
    }
    // Premultiplied "over" blending: the source is added, and the destination is scaled by one
    // minus the source alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

// Sets up the oilBrush program for one smudge pass. Units 0 to 3 hold the active layer, the live
// stroke, the mask and the brush tip. The colour is the paint colour with alpha forced to 1. The
// bool argument is ignored.
void WDPainting::configureSmudgeOilBrush(const std::shared_ptr<WDBrush>& brush, bool, int32_t mode,
                                         const WDColor& opacities) {
    if (!brush) return;
    const auto stamps = brushTextureCache().stampTextures(brush, dimensions_);
    const auto layer = activeLayer();
    const GLuint layerTexture = layer ? layer->textureName() : 0;
    const GLuint active = activePaintTexture(), mask = maskPaintTexture();
    const GLuint tip = stamps.t0 ? stamps.t0->textureName() : 0;
    if (const auto shader = getShader("oilBrush")) {
        shader->use();
        bindUnit(*shader, 0, layerTexture, "layerTexture");
        bindUnit(*shader, 1, active, "activeTexture");
        bindUnit(*shader, 2, mask, "smudgeTexture");
        bindUnit(*shader, 3, tip, "tipTexture");
        wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection_);
        const auto& paint = WDActiveState::sharedInstance().paintColor();
        if (paint)
            wdgl::setVec4(*shader, "color", paint->red(), paint->green(), paint->blue(), 1);
        else
            wdgl::setVec4(*shader, "color", 0, 0, 0, 1);
        wdgl::setInt(*shader, "paintingMode", mode);
        // The uniform name is spelled as the program expects it. smudgeOilPaint passes a different
        // opacity set for each pass.
        wdgl::setVec4(*shader, "opacitys", opacities.red(), opacities.green(), opacities.blue(),
                      float(opacities.alpha()));
    }
    // Replace blending: the program's output overwrites the target outright. The program itself
    // mixes in what it reads from the target's copy.
    glBlendFunc(GL_ONE, GL_ZERO);
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

// Draws from the oil stroking texture into the bound target with over blending. The brush argument
// is ignored.
void WDPainting::configureOilCopyBrush(const std::shared_ptr<WDBrush>&) {
    const GLuint stroking = oilStrokingTexture();
    if (const auto shader = getShader("oilPaintCopy")) {
        shader->use();
        bindUnit(*shader, 0, stroking, "texture");
        wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection_);
    }
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Takes up a sampled canvas colour into the brush's held oil colour, then mixes that with the
// paint colour to set the brush colour.
void WDPainting::oilConfigureColorBrush(const WDColor& sample) {
    auto& state = WDActiveState::sharedInstance();
    const auto brush = state.brush();
    if (!brush) return;
    if (brush->brushType() == kBristleSmearBrushType) {
        configureBrushWithColor(brush, sample);
        return;
    }
    auto rgba = [](const WDColor& c) {
        return OilMedia::RGBA{c.red(), c.green(), c.blue(), float(c.alpha())};
    };
    // Empty on the first sample, before any oil colour has been held.
    std::optional<OilMedia::RGBA> oil;
    if (state.oilColor()) oil = rgba(*state.oilColor());
    oil = OilMedia::pickUp(oil, rgba(sample));
    // Stored so that the next sample mixes onward from this result, not from the paint colour.
    state.setOilColor(WDColor::colorWithRed((*oil)[0], (*oil)[1], (*oil)[2], (*oil)[3]));
    const OilMedia::RGBA paint =
        state.paintColor() ? rgba(*state.paintColor()) : OilMedia::RGBA{0, 0, 0, 1};
    // The brush's alpha property scales the mix, and defaults to 1 when the property is absent.
    const float brushAlpha = brush->alphaProperty() ? brush->alphaProperty()->value() : 1.0f;
    const auto mixed = OilMedia::mixedBrushColor(paint, oil, brushAlpha);
    configureBrushWithColor(brush, *WDColor::colorWithRed(mixed[0], mixed[1], mixed[2], mixed[3]));
}

// Points the stroke-table fields into the shared exemplar table for the brush type. The fields
// keep no copy, so the table must outlive their use. Records of all exemplars lie end to end, and
// pointCounts gives each exemplar's length.
void WDPainting::installOilTables(int32_t brushType) {
    const bool clay = brushType == kClayBrushType;
    const OilExemplarTable& table =
        oilExemplarTable(clay ? OilExemplarKind::Clay : OilExemplarKind::Oil);
    pxOilStrokeDatas_ = table.records.data();
    pxStrokePointNums_ = table.pointCounts.data();
    pxStrokeLineNum_ = int64_t(table.pointCounts.size());
    // The end crop is set to 2 for both kinds. Only clay gets end stroke IDs.
    oilEndCrop_ = 2;
    if (clay) {
        const auto& ids = clayEndStrokeIDs();
        oilEndStrokeIDs_ = std::vector<int64_t>(ids.begin(), ids.end());
    } else {
        // With no end IDs, oilSegment never swaps in an end stroke for oil.
        oilEndStrokeIDs_.reset();
    }
}

// Finds the exemplar whose records contain `from` and samples within that exemplar's bounds. For
// example, counts {5,7,4} give a total of 16; from = 8 fails 8 < 5, then passes 8 < 12 at at = 5,
// so first = 5 and last = 11. Empty tables return the origin.
gfx::Point WDPainting::getStrokePoint(int side, int64_t from, int64_t to, double percent) const {
    if (!pxOilStrokeDatas_ || !pxStrokePointNums_ || pxStrokeLineNum_ <= 0) return {};
    // The exemplar that holds the first record bounds every read.
    int64_t first = 0, total = 0;
    for (int64_t i = 0; i < pxStrokeLineNum_; ++i)
        total += pxStrokePointNums_[i];
    // The clamp is used only to find the exemplar. strokePoint still receives the unclamped
    // `from`.
    const int64_t start = std::clamp<int64_t>(from, 0, total - 1);
    int64_t last = total - 1;
    for (int64_t i = 0, at = 0; i < pxStrokeLineNum_; at += pxStrokePointNums_[i++]) {
        if (start < at + pxStrokePointNums_[i]) {
            first = at;
            last = at + pxStrokePointNums_[i] - 1;
            break;
        }
    }
    return OilMedia::strokePoint(pxOilStrokeDatas_, first, last, side, from, to, percent);
}

// Redraws the source texture into the target as a full quad through the reusable framebuffer. If
// the attachment is incomplete or the program is missing, nothing is drawn. The framebuffer is
// unbound in every case.
void WDPainting::copyTexture(GLuint source, GLuint target, uint32_t width, uint32_t height) {
    makeContextCurrent();
    auto shader = getShader("nonPremultipliedBlit");
    const GLuint vao = quadVAO();
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && shader) {
        glViewport(0, 0, GLsizei(width), GLsizei(height));
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        shader->use();
        wdgl::setMatrix(*shader, "modelViewProjectionMatrix", wholeProjection(width, height));
        wdgl::setInt(*shader, "texture", 0);
        wdgl::setFloat(*shader, "opacity", 1);
        wdgl::bindTexture(0, source);
        // Replace blending copies the source's colour and alpha exactly. Compositing over the
        // cleared target would also weight the colour by alpha.
        glBlendFunc(GL_ONE, GL_ZERO);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        // Restores the over blending that the oil brushes rely on.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Seeds the live stroke texture with the active layer's pixels before a smudge. Only brushes that
// report smudge() are handled.
void WDPainting::configureSmudgeScreen(const std::shared_ptr<WDBrush>& brush) {
    if (!brush || !brush->smudge()) return;
    // While the wet layer is active, the stored layer is put back first, so the copy reads the
    // real layer.
    if (activeLayer() && activeLayer() == wetLayer() && storeActiveLayer_)
        setActiveLayer(storeActiveLayer_);
    const auto layer = activeLayer();
    if (!layer) return;
    const GLuint source = layer->textureName();
    // configureSmudgeOilBrush later binds this texture as activeTexture, and smudgeOilPaint draws
    // into it.
    copyTexture(source, activePaintTexture(), uint32_t(pixelWidth()), uint32_t(pixelHeight()));
}
