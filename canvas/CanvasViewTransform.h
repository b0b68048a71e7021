#pragma once

// The canvas's view transform between document pixels (y up) and device
// points (y up, origin at the view's bottom-left), with the zoom limits,
// fitting and the eased zoom steps. Pure arithmetic: the canvas keeps one
// and rebuilds it whenever a pivot, the scale or the angle changes.

#include "platform/gfx/Geometry.h"

#include <optional>
#include <vector>

class CanvasViewTransform {
public:
    float scale = 1;
    float trueViewScale = 0;
    float angle = 0;
    gfx::Point userSpacePivot;
    gfx::Point deviceSpacePivot;
    gfx::AffineTransform canvasTransform;

    // Pivot → rotate → scale (scale/ss, −scale/ss) → −user pivot, the
    // translation rounded to whole points (in float, halves away from zero).
    void rebuild(float screenScale);

    [[nodiscard]] gfx::Point deviceFromDocument(gfx::Point document) const {
        return canvasTransform.apply(document);
    }
    [[nodiscard]] gfx::Point documentFromDevice(gfx::Point device) const;

    // View points (y down) of a view `height` points tall.
    [[nodiscard]] gfx::Point viewFromDocument(gfx::Point document, double height) const;
    [[nodiscard]] gfx::Point documentFromView(gfx::Point view, double height) const;

    // The document length between two points measured in view points, in
    // float; not-a-number gives 0.
    [[nodiscard]] float viewLength(gfx::Point a, gfx::Point b) const;

    [[nodiscard]] static float fitScale(gfx::Size viewPoints, float screenScale,
                                        gfx::Size painting);
    // Without a painting 0.25 and 24.
    [[nodiscard]] static float minimumZoom(gfx::Size screenPoints, float screenScale,
                                           std::optional<gfx::Size> painting);
    [[nodiscard]] static float maximumZoom(gfx::Size screenPoints,
                                           std::optional<gfx::Size> painting);
    // The factor that keeps scale × factor within the limits.
    [[nodiscard]] static double clampFactor(double factor, float scale, float minimum,
                                            float maximum);

    // The eased fractions of an animated zoom: t = 0.1, 0.2, … summed in
    // float while below 1, each through sineEase.
    [[nodiscard]] static std::vector<float> easedSteps();
    // The angle change that straightens a view turned by `angle`: back to 0
    // below π, forward to the next whole half-turn multiple otherwise.
    [[nodiscard]] static float straighteningDelta(float angle);
};
