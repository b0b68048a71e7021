#pragma once

// The exemplar strokes of the oil and clay brushes: where each recorded
// stroke lies in its 2048 × 2048 atlas image and how wide it is along its
// length. Both the brush tables (one record of left, spine and right points
// per key stamp) and the atlas pictures that resgen paints come from this one
// description, so every record fits the picture it indexes.
//
// Coordinates are atlas pixels, x to the right and y down from the image's
// top row (the row that becomes texture row 0). "Left" lies +90° from the
// direction of travel in (u, v), so no ribbon twists.

#include <cstdint>
#include <vector>

enum class OilExemplarKind { Oil, Clay };

inline constexpr int kOilExemplarAtlasSize = 2048;
// The oil and clay brushes lay a key stamp every 0.2 brush sizes and a
// stretch spends one record per key, so records lie 0.2 widths apart.
inline constexpr double kOilExemplarKeySpacing = 0.2;
inline constexpr int kOilExemplarRecordFloats = 7;
// Records 0–2 are the touch-down; record 3, where every new out-stroke
// starts, is already body paint. The last six records are the lift-off.
inline constexpr int kOilExemplarTouchDownRecords = 3;
inline constexpr int kOilExemplarLiftOffRecords = 6;

struct OilExemplarPoint {
    double x = 0;
    double y = 0;
};

class OilExemplarStroke {
public:
    // The spine's heading (radians, atan2 of dy, dx) runs
    // heading + waveAmplitude × sin(2π s ÷ waveLength + wavePhase) along the
    // arc length s from the start point.
    struct Shape {
        int records = 0;
        double width = 0;
        OilExemplarPoint start;
        double heading = 0;
        double waveAmplitude = 0;
        double waveLength = 1;
        double wavePhase = 0;
    };

    OilExemplarStroke(OilExemplarKind kind, const Shape& shape);

    [[nodiscard]] OilExemplarKind kind() const { return kind_; }
    [[nodiscard]] int records() const { return shape_.records; }
    [[nodiscard]] double width() const { return shape_.width; }
    [[nodiscard]] double spacing() const { return kOilExemplarKeySpacing * shape_.width; }
    [[nodiscard]] double length() const { return (shape_.records - 1) * spacing(); }
    // Arc length of record i from the start.
    [[nodiscard]] double recordDistance(int record) const { return record * spacing(); }

    // Spine point, unit direction of travel, left normal and half width at
    // arc length s (clamped to the stroke).
    [[nodiscard]] OilExemplarPoint spineAt(double s) const;
    [[nodiscard]] double headingAt(double s) const;
    [[nodiscard]] OilExemplarPoint directionAt(double s) const;
    [[nodiscard]] OilExemplarPoint leftNormalAt(double s) const;
    [[nodiscard]] double halfWidthAt(double s) const;

    // Moves the whole stroke by (dx, dy).
    void translate(double dx, double dy);

private:
    OilExemplarKind kind_;
    Shape shape_;
    std::vector<OilExemplarPoint> samples_; // the spine every kSampleStep pixels
};

struct OilExemplarTable {
    std::vector<OilExemplarStroke> strokes;
    std::vector<float> records; // kOilExemplarRecordFloats per record, stroke 0 first
    std::vector<int32_t> pointCounts;
};

// Built once, on first use, from the description; safe from any thread.
[[nodiscard]] const OilExemplarTable& oilExemplarTable(OilExemplarKind kind);

// The clay strokes whose ends finish a clay stroke, in the order they are
// drawn from.
[[nodiscard]] const std::vector<int>& clayEndStrokeIDs();
