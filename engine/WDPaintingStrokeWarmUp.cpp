// The one-time set-up of a stroke done ahead of the first touch: the
// canvas-sized scratch textures, the brush's stamp textures and the
// processor's stamp work. Each is what the stroke renderer does on demand
// when it finds the piece missing, so a touch that comes before (or in the
// middle of) the warm-up paints exactly as it would without one.

#include "engine/WDPainting.h"

#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "engine/SoftwareStamps.h"
#include "engine/WDBrushTextures.h"
#include "engine/WDTexture.h"

namespace {

enum Step : int { ActiveScratch, MaskScratch, StampTextures, ProcessorCheck, StampLevels, Done };

int32_t activeBrushType() {
    const auto brush = WDActiveState::sharedInstance().brush();
    return brush ? brush->brushType() : 0;
}

// Types whose strokes lay no stamps of the brush: the eyedropper-like
// tools and the outline tools.
bool laysNoStamps(int32_t type) {
    for (int32_t none : {2002, 2020, 2040, 2021, 2060, 2003, 2004})
        if (type == none) return true;
    return false;
}

// Whether the brush's stroke set-up takes the stamp textures (the stamp or
// the generator's images): every medium but the plain smudges, the shader
// brushes and the tools that lay no stamps.
bool takesStampTextures(const WDBrush& brush) {
    const auto& generator = brush.generator();
    if (!generator || generator->shaderName()) return false;
    if (brush.smudge() && brush.brushType() != 60) return false;
    return !laysNoStamps(brush.brushType());
}

// Whether the stroke renderer lays this brush's pieces with the plain stamp
// program (the ones the processor may draw): the branch a stroke takes when
// no medium claims the brush.
bool laysPlainStamps(const WDBrush& brush) {
    if (brush.isWetBrush() || brush.isPencil() || brush.smudge() || brush.isOilBrush() ||
        brush.isColorBrush())
        return false;
    const int32_t active = activeBrushType();
    if (active == 50 || active == 51) return false;
    const int32_t type = brush.brushType();
    if (type == 2011 || type == 2010 || laysNoStamps(type)) return false;
    const auto& generator = brush.generator();
    return !(generator && (generator->isMasaicPattern() || generator->shaderName()));
}

} // namespace

std::shared_ptr<WDTexture> WDPainting::warmStampTexture(const std::shared_ptr<WDBrush>& brush) {
    if (!brush || !laysPlainStamps(*brush) || !brushTextureCache().holdsStampTextures(brush))
        return nullptr;
    if (float(pixelWidth()) != width() || float(pixelHeight()) != height()) return nullptr;
    auto textures = brushTextureCache().stampTextures(brush, dimensions_);
    return textures.t0 && SoftwareStamps::canSample(*textures.t0) ? textures.t0 : nullptr;
}

std::optional<int> WDPainting::warmUpStroke(const std::shared_ptr<WDBrush>& brush, int step) {
    for (; step < Done; ++step) {
        bool worked = false;
        switch (step) {
        case ActiveScratch:
            worked = !activePaintStored_;
            if (worked) (void)activePaintTexture();
            break;
        case MaskScratch:
            worked = !maskPaintStored_;
            if (worked) (void)maskPaintTexture();
            break;
        case StampTextures:
            worked = brush && takesStampTextures(*brush) &&
                     !brushTextureCache().holdsStampTextures(brush);
            if (worked) {
                makeContextCurrent();
                // Made between frames, but the texture bound on the active
                // unit and the unpack alignment are left as they were, as
                // for any texture made on demand.
                GLint bound = 0, alignment = 4;
                glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
                glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
                (void)brushTextureCache().stampTextures(brush, dimensions_);
                glBindTexture(GL_TEXTURE_2D, GLuint(bound));
                glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
            }
            break;
        case ProcessorCheck:
        case StampLevels:
            if (const auto stamp = warmStampTexture(brush)) {
                makeContextCurrent();
                worked = SoftwareStamps::shared().prepareStep(stamp);
            }
            break;
        default:
            break;
        }
        if (worked) return step + 1;
    }
    return std::nullopt;
}

bool WDPainting::isStrokeWarm(const std::shared_ptr<WDBrush>& brush) {
    if (!activePaintStored_ || !maskPaintStored_) return false;
    if (!brush) return true;
    if (takesStampTextures(*brush) && !brushTextureCache().holdsStampTextures(brush)) return false;
    const auto stamp = warmStampTexture(brush);
    return !stamp || SoftwareStamps::shared().isPrepared(stamp);
}
