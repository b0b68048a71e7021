#pragma once

// Shared machinery of the stamp lays of WDPath (engine side): the brush
// values a lay reads, the one run walker behind every lay, and the checks
// that refuse a piece no lay could finish.

#include "geometry/WDPath.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <optional>
#include <vector>

class WDBrush;
class WDRandom;
class WDTexture;

// A piece is refused above this many stamps.
inline constexpr std::size_t kMaxStampsPerPiece = 1000000;

struct WDPathLaying {
    enum class Kind {
        Dry,      // the plain lay
        Standard, // the dry lay, direction-dependent under isuAngle
        Wet,      // the wet pass: its own remainder, reversed weight factor
        Unit,     // a stamp every pixel into the smooth buffer, keys at spacing
        Taper,    // the grain pencil's ending
    };
    struct Taper {
        float length = 0;
        WD3DPoint end;
    };

    // Draws a lay's stamps while it runs, a chunk at a time, each chunk
    // handed to the renderer at once (a flush), so that rasterising one
    // chunk overlaps laying the next. The stamps stay in the path's lists.
    struct ChunkedDraw {
        explicit ChunkedDraw(bool centres) : withCentres(centres) {}

        bool withCentres;
        std::size_t drawn = 0;
        gfx::Rect bounds;

        // Draws and flushes the stamps laid since the last chunk once a
        // chunk's worth is waiting.
        void drawDue(WDPath& path);
        // Draws what is left; answers the joined bounds of every stamp.
        gfx::Rect finish(WDPath& path);
    };

    // Where a piece's plain stamps go when the processor draws them.
    struct SoftwareDraw {
        std::shared_ptr<WDTexture> stamp;
        GLuint target = 0;
        int canvasWidth = 0, canvasHeight = 0;
        bool targetIsClear = false;
        // The drawn pixels stay with the processor until the target's
        // getter is asked for it (see SoftwareStamps::draw).
        bool hold = false;
    };
    // paint(): lays the piece and draws its stamps, through `software` when
    // given and every stamp of the piece can go there, else with GL.
    static gfx::Rect paintPiece(WDPath& path, WDRandom& randomizer, const SoftwareDraw* software);

    // Empties (making first) the four stamp lists.
    static void resetStamps(WDPath& path);
    static void resetSmooth(WDPath& path);
    static void appendStamp(WDPath& path, gfx::Point centre, float size, float angle, float alpha);
    // Walks one run from a to b. Needs the path's brush; without one nothing
    // is laid.
    static void layRun(WDPath& path, const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer,
                       Kind kind, const Taper* taper = nullptr, ChunkedDraw* chunks = nullptr);
    // A stamp centre with the given value, kept in storage the path hands
    // out a block at a time, so that laying allocates per block, not per
    // stamp.
    static std::shared_ptr<gfx::Point> newCentre(WDPath& path, gfx::Point value);
    // The flattened polyline when every coordinate is finite and the piece
    // stays within the stamp limit (from the given remainder); otherwise a
    // log line and nothing.
    static std::optional<std::vector<std::shared_ptr<WD3DPoint>>> layablePoints(WDPath& path,
                                                                                float remainder);
    // Stamp side at full pressure: 50 (limited) or the weight, times scale.
    static float fullWeight(const WDPath& path);
    // The tap stamps of brush types 70 and 11, and of every other brush.
    static void layTapStamps(WDPath& path, WDRandom& randomizer);
    // Draws a built strip; dip brush stamps one at a time after the notice.
    static gfx::Rect drawStamps(WDPath& path, const WDStrokePoints& points,
                                const WDStrokeNumbers& sizes, const WDStrokeNumbers& angles,
                                const WDStrokeNumbers& alphas, std::size_t count, bool stampByStamp,
                                bool withCentres);
};

// The brush's polyline for the wet pass, kept with its pressures.
void storeBrushFlattenedPoints(WDBrush& brush,
                               const std::vector<std::shared_ptr<WD3DPoint>>& points);
[[nodiscard]] std::vector<WD3DPoint> brushFlattenedPoints(const WDBrush& brush);
void clearBrushFlattenedPoints(WDBrush& brush);
