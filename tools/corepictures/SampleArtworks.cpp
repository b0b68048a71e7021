// What the three sample paintings show, stroke by stroke: a meadow, a
// seaside and a bunch of flowers.

#include "tools/corepictures/SamplePaintings.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace corepictures {

namespace {

constexpr double kPi = std::numbers::pi;
// How far apart the touch samples lie: the pressure follows the distance.
constexpr double kStep = 48;

// Brushes of the catalogue, by type.
constexpr int32_t kFillBucket = 2002;
constexpr int32_t kCrayon = 149;
constexpr int32_t kAcrylic = 2011;
constexpr int32_t kPencil = 1;
constexpr int32_t kPen = 140;
constexpr int32_t kWatercolour = 151;
constexpr int32_t kAirBrush = 31;
constexpr int32_t kChalk = 70;

using Points = std::vector<gfx::Point>;

// Points every kStep along a straight run (both ends included).
void run(Points& points, gfx::Point from, gfx::Point to) {
    const int steps = std::max(1, int(std::ceil(std::hypot(to.x - from.x, to.y - from.y) / kStep)));
    for (int i = points.empty() ? 0 : 1; i <= steps; ++i)
        points.push_back(
            {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
}

Points line(gfx::Point from, gfx::Point to) {
    Points points;
    run(points, from, to);
    return points;
}

Points polyline(std::initializer_list<gfx::Point> corners) {
    Points points;
    gfx::Point last{};
    bool first = true;
    for (const gfx::Point& corner : corners) {
        if (first)
            points.push_back(corner);
        else
            run(points, last, corner);
        last = corner;
        first = false;
    }
    return points;
}

// Back and forth across the band under `top(x)` down to `bottom`, in
// columns `gap` apart: one stroke that covers the band.
Points columns(double x0, double x1, const std::function<double(double)>& top, double bottom,
               double gap) {
    Points points;
    bool down = true;
    for (double x = x0; x <= x1; x += gap) {
        const gfx::Point a{x, top(x)}, b{x, bottom};
        if (points.empty())
            points.push_back(down ? a : b);
        else
            run(points, points.back(), down ? a : b);
        run(points, down ? a : b, down ? b : a);
        down = !down;
    }
    return points;
}

// A spiral out from the centre to the radii, `turns` times round, then once
// more round the rim, so that the disc ends in a smooth edge.
Points spiral(gfx::Point centre, double rx, double ry, double turns) {
    Points points;
    const int steps = int(turns * 2 * kPi * std::max(rx, ry) / kStep / 1.6) + 8;
    const int rim = int(2 * kPi * std::max(rx, ry) / (kStep / 2)) + 4;
    for (int i = 0; i <= steps + rim; ++i) {
        const double t = std::min(1.0, double(i) / steps);
        const double a =
            i <= steps ? t * turns * 2 * kPi : turns * 2 * kPi + 2 * kPi * (i - steps) / rim;
        points.push_back({centre.x + rx * t * std::cos(a), centre.y + ry * t * std::sin(a)});
    }
    return points;
}

// A wave across from x0 to x1 about y.
Points wave(double x0, double x1, double y, double amplitude, double periods, double phase) {
    Points points;
    const int steps = int((x1 - x0) / (kStep / 1.5));
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        points.push_back(
            {x0 + (x1 - x0) * t, y + amplitude * std::sin(2 * kPi * (periods * t + phase))});
    }
    return points;
}

// A small loop: a flower head or a bird's eye.
Points loop(gfx::Point centre, double radius) {
    Points points;
    for (int i = 0; i <= 14; ++i) {
        const double a = i * 2 * kPi / 12;
        points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return points;
}

double hill(double x, double level, double swell, double periods, double phase) {
    return level - swell * std::sin(2 * kPi * (periods * x / kSampleWidth + phase));
}

// The outline of the land under a contour: along the contour from past the
// left edge to past the right one, down outside the right edge, back along
// under the bottom and up outside the left edge, a little past where it
// began, so that a fill inside cannot leak out and reaches every edge.
Points below(const std::function<double(double)>& y) {
    constexpr double kLeft = -16, kRight = kSampleWidth + 16, kBottom = kSampleHeight + 16;
    Points points;
    for (double x = kLeft; x < kRight; x += kStep / 2)
        points.push_back({x, y(x)});
    run(points, points.back(), {kRight, y(kRight)});
    run(points, points.back(), {kRight, kBottom});
    run(points, points.back(), {kLeft, kBottom});
    run(points, points.back(), {kLeft, y(kLeft)});
    run(points, points.back(), {kLeft + kStep, y(kLeft + kStep)});
    return points;
}

// A closed outline through the corners, once round and a little past the
// start, so that a fill inside cannot leak out where the line began.
Points closedOutline(std::initializer_list<gfx::Point> corners) {
    Points points = polyline(corners);
    run(points, points.back(), *corners.begin());
    run(points, points.back(), *(corners.begin() + 1));
    return points;
}

Points ellipseOutline(gfx::Point centre, double rx, double ry) {
    Points points;
    for (int i = 0; i <= 40; ++i) {
        const double a = i * 2 * kPi / 36;
        points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return points;
}

SampleStroke fillAt(const gfx::Color& colour, gfx::Point at) {
    return {kFillBucket, 0, colour, {at}};
}

const gfx::Color kInkColour{0.18, 0.15, 0.13};

SampleArtwork meadow() {
    const gfx::Color sky{0.55, 0.78, 0.97}, grass{0.42, 0.74, 0.29}, far{0.16, 0.6, 0.58};
    const gfx::Color sun{1.0, 0.78, 0.16}, bark{0.55, 0.32, 0.05}, leaves{0.2, 0.5, 0.25};
    const auto farHill = [](double x) { return hill(x, 430, 40, 1.1, 0.6); };
    const auto nearHill = [](double x) { return hill(x, 560, 24, 1.3, 0.2); };
    std::vector<SampleStroke> sky_, land, details;
    sky_.push_back(fillAt(sky, {20, 20}));
    for (const gfx::Point c : {gfx::Point{200, 150}, {560, 90}})
        sky_.push_back({kAirBrush,
                        160,
                        {1, 1, 1},
                        polyline({{c.x - 90, c.y},
                                  {c.x + 90, c.y},
                                  {c.x - 60, c.y + 20},
                                  {c.x + 60, c.y - 16},
                                  {c.x - 40, c.y}})});
    land.push_back({kPen, 14, far, below(farHill)});
    land.push_back(fillAt(far, {20, kSampleHeight - 20.0}));
    land.push_back({kPen, 14, grass, below(nearHill)});
    land.push_back(fillAt(grass, {20, kSampleHeight - 20.0}));
    for (int i = 0; i < 14; ++i) {
        const double x = 40 + i * 70.0, y = nearHill(x) + 60 + (i % 4) * 36;
        land.push_back(
            {kCrayon, 24, {0.3, 0.6, 0.2}, polyline({{x, y + 40}, {x + 10, y}, {x + 22, y + 40}})});
    }
    details.push_back({kAcrylic, 60, sun, spiral({820, 140}, 70, 70, 3)});
    for (const double x : {170.0, 320.0}) {
        details.push_back({kCrayon, 24, bark,
                           columns(
                               x - 14, x + 14, [](double) { return 400; }, 540, 8)});
        details.push_back({kAcrylic, 70, leaves, spiral({x, 370}, 70, 62, 3)});
    }
    for (int i = 0; i < 9; ++i) {
        const gfx::Point c{430.0 + i * 62, 640.0 + (i % 3) * 34};
        details.push_back({kPen, 8, {0.18, 0.5, 0.12}, line({c.x, c.y + 16}, {c.x + 4, c.y + 60})});
        details.push_back({kAcrylic, 24, i % 2 ? gfx::Color{0.97, 0.56, 0.68} : gfx::Color{1, 1, 1},
                           loop(c, 12)});
    }
    for (const gfx::Point b : {gfx::Point{520, 150}, {600, 120}, {640, 190}})
        details.push_back(
            {kPen, 8, kInkColour, polyline({{b.x - 30, b.y - 12}, b, {b.x + 30, b.y - 12}})});
    return {"Meadow", {sky_, land, details}};
}

SampleArtwork seaside() {
    const gfx::Color sky{1.0, 0.86, 0.72}, sun{0.95, 0.45, 0.2}, sea{0.2, 0.5, 0.85};
    const gfx::Color foam{1, 1, 1}, hull{0.55, 0.32, 0.05}, sail{1, 1, 1};
    std::vector<SampleStroke> air, water, boat;
    air.push_back(fillAt(sky, {20, 20}));
    air.push_back({kAcrylic, 90, sun, spiral({300, 420}, 100, 100, 3)});
    water.push_back({kPen, 14, sea, below([](double) { return 440; })});
    water.push_back(fillAt(sea, {20, kSampleHeight - 20.0}));
    for (int i = 0; i < 6; ++i)
        water.push_back(
            {kWatercolour, 40, foam,
             wave(40 + 30 * (i % 2), kSampleWidth - 40, 500 + i * 44, 8, 5 + i, 0.13 * i)});
    for (int i = 0; i < 5; ++i)
        water.push_back({kCrayon, 24, sun,
                         line({250.0 + i * 6, 470.0 + i * 26}, {350.0 - i * 6, 470.0 + i * 26})});
    boat.push_back(
        {kPen, 10, hull, closedOutline({{600, 430}, {820, 430}, {790, 480}, {630, 480}})});
    boat.push_back(fillAt(hull, {710, 455}));
    boat.push_back({kPencil, 10, kInkColour, line({710, 428}, {710, 200})});
    boat.push_back({kPen, 8, {0.8, 0.8, 0.8}, closedOutline({{700, 215}, {700, 410}, {610, 410}})});
    boat.push_back(fillAt(sail, {680, 370}));
    for (const gfx::Point b : {gfx::Point{420, 160}, {500, 120}, {560, 200}, {860, 140}})
        boat.push_back(
            {kPen, 8, kInkColour, polyline({{b.x - 34, b.y - 14}, b, {b.x + 34, b.y - 14}})});
    return {"Seaside", {air, water, boat}};
}

SampleArtwork flowers() {
    const gfx::Color wall{1.0, 0.93, 0.8}, table{0.62, 0.42, 0.26}, vase{0.33, 0.64, 0.93};
    std::vector<SampleStroke> back, bunch;
    back.push_back(fillAt(wall, {20, 20}));
    back.push_back({kPen, 14, table, below([](double) { return 580; })});
    back.push_back(fillAt(table, {20, kSampleHeight - 20.0}));
    for (int i = 0; i < 5; ++i)
        back.push_back({kCrayon,
                        24,
                        {0.5, 0.32, 0.18},
                        wave(30, kSampleWidth - 30, 620 + i * 30, 6, 3, 0.2 * i)});
    bunch.push_back({kPen, 10, vase, ellipseOutline({512, 500}, 110, 120)});
    bunch.push_back(fillAt(vase, {512, 500}));
    bunch.push_back({kChalk, 20, {1, 1, 1}, wave(440, 584, 450, 10, 1.5, 0)});
    const gfx::Point heads[] = {{400, 200}, {520, 150}, {640, 210}, {460, 300}, {590, 310}};
    const gfx::Color petals[] = {
        {0.95, 0.28, 0.12}, {1.0, 0.78, 0.16}, {0.97, 0.56, 0.68}, {0.58, 0.43, 0.85}, {1, 1, 1}};
    for (int i = 0; i < 5; ++i)
        bunch.push_back({kPen,
                         10,
                         {0.25, 0.55, 0.2},
                         line({512.0 + (i - 2) * 12, 390}, {heads[i].x, heads[i].y + 30})});
    for (int i = 0; i < 5; ++i)
        bunch.push_back({kAcrylic, 60, petals[i], spiral(heads[i], 50, 46, 3)});
    return {"Flowers", {back, bunch}};
}

} // namespace

std::vector<SampleArtwork> sampleArtworks() { return {meadow(), seaside(), flowers()}; }

} // namespace corepictures
