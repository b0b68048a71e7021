#pragma once

// Plain stamps laid by the processor when GL itself runs on the processor
// (a software renderer): the live texture's rectangle under a piece is read
// once, every stamp of the piece is drawn into it on several threads (rows
// split into bands, each band taking its stamps in order), and the
// rectangle goes back in one upload. The drawing computes what the renderer
// computes (SoftwareStampRaster); before it is first used, the renderer's
// blend is measured and a set of stamps is drawn both ways and compared, and
// any difference over one step of 255 leaves every stamp to GL.
//
// Main thread, with the painting's context current.

#include "engine/SoftwareStampRaster.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Geometry.h"

#include <GLES3/gl3.h>

#include <memory>
#include <optional>
#include <vector>

class WDTexture;

class SoftwareStamps {
public:
    static SoftwareStamps& shared();

    // Whether stamps may be drawn here: the renderer is a software one, the
    // drawing was checked against it, and it is not switched off.
    [[nodiscard]] bool available();
    // Switches the drawing here off (every stamp then goes to GL) or back on.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    // Forgets the check against the renderer, so that the next use runs it
    // again (as the first use in a process does).
    void resetForTesting();
    // How many pieces have been drawn here so far.
    [[nodiscard]] std::size_t piecesDrawn() const { return piecesDrawn_; }

    // The one-time work a first draw from `stamp` does (the check against
    // the renderer, then reading the stamp's levels), one piece per call, so
    // that it can be done ahead of the first stroke in idle time. Answers
    // whether a piece was done; false when nothing is left.
    bool prepareStep(const std::shared_ptr<WDTexture>& stamp);
    // Whether a draw from `stamp` would start without any of that work.
    [[nodiscard]] bool isPrepared(const std::shared_ptr<WDTexture>& stamp) const;
    // How many checks against the renderer and level reads have run.
    [[nodiscard]] std::size_t setUpsRun() const { return setUpsRun_; }

    // The levels of a mipmapped square alpha texture as the renderer holds
    // them (read through a program; not kept), or nothing.
    [[nodiscard]] std::optional<StampMipLevels> readLevels(const std::shared_ptr<WDTexture>& stamp);

    // Whether a stamp texture can be drawn from: a mipmapped alpha texture.
    [[nodiscard]] static bool canSample(const WDTexture& texture);

    // Draws stamps [0, count) of the lists with the plain stamp program into
    // `target` (a canvas-sized RGBA texture attached to the bound
    // framebuffer), sampling `stamp`; `targetIsClear` when the target was
    // just cleared. Answers the stamps' joined bounds, or nothing, having
    // drawn nothing, when a stamp would be clipped by the canvas edge or
    // the lists are short (GL then draws them, after the held pixels below
    // have gone to it).
    //
    // With `hold`, the drawn rectangle stays here instead of going to GL,
    // and the next piece drawn into the same target starts from it rather
    // than reading GL's pixels back: the pieces of one stroke then reach GL
    // in one upload. The caller must `flush` the target before anything
    // else reads or draws into it.
    std::optional<gfx::Rect> draw(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                                  const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas,
                                  std::size_t count, const std::shared_ptr<WDTexture>& stamp,
                                  GLuint target, int canvasWidth, int canvasHeight,
                                  bool targetIsClear, bool hold = false);

    // Whether pixels drawn into `target` are held here, not yet in GL.
    [[nodiscard]] bool holds(GLuint target) const { return target != 0 && held_.target == target; }
    // Gives GL the pixels held for `target`, leaving every binding and pixel
    // store setting as it was. Needs the target's context current.
    void flush(GLuint target);
    // Drops what is held for `target` without giving it to GL (the texture
    // is going away).
    void forget(GLuint target);

private:
    SoftwareStamps() = default;
    bool calibrate();
    const StampMipLevels* levelsOf(const std::shared_ptr<WDTexture>& stamp);

    enum class State { Unknown, Ready, Unavailable };
    State state_ = State::Unknown;
    bool enabled_ = true;
    std::size_t piecesDrawn_ = 0;
    std::size_t setUpsRun_ = 0;
    StampBlendTables blend_;
    GLuint levelProgram_ = 0;
    // The levels of the last stamp texture drawn from.
    std::weak_ptr<WDTexture> levelsOwner_;
    StampMipLevels levels_;
    // Reused between pieces.
    std::vector<SoftwareStampRaster::Quad> quads_;
    std::vector<gfx::Rect> quadBounds_;
    std::vector<uint8_t> pixels_;
    // Each stamp's plan and the run whose taps hold its taps (none: drawn
    // from its quad), each run's taps, each stamp's rows, and the stamps of
    // each band.
    struct Planned {
        SoftwareStampRaster::Plan plan;
        uint32_t run = 0;
    };
    std::vector<Planned> plans_;
    std::vector<std::vector<uint32_t>> runTaps_;
    std::vector<std::pair<int, int>> rows_;
    std::vector<std::size_t> starts_, fill_;
    std::vector<uint32_t> members_;
    // Drawn into `target` over `region` and not yet uploaded (target 0:
    // nothing held); the rectangle's rows are in `pixels`.
    struct Held {
        GLuint target = 0;
        StampPixels region;
        std::vector<uint8_t> pixels;
    };
    Held held_;
    void upload(GLuint target, const StampPixels& region);
};
