#pragma once

// The one look of the interface's glyph icons, and the pen that draws them.
//
// A glyph is drawn on a grid of 120 units whatever its pixel size, so that
// every icon of the family keeps the same proportions: outlines 8 units
// wide (a fifteenth of the side), secondary lines 6, details 4, never under
// 2 pixels; round caps and joins; rounded corners of 6 units; solid
// triangular arrowheads; everything inside the central three quarters
// (15 to 105). A glyph is one drawing in one colour, the ink it is given:
// the dark ink for a plain or "off" look, the accent for an "on" or chosen
// look, white where it stands on a disc or a dark box.

#include "platform/gfx/Context.h"
#include "tools/resgen/Palette.h"
#include "tools/resgen/ResourceSet.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace resgen {

// The glyphs' three colours, from the one palette.
inline constexpr const gfx::Color& kGlyphInk = palette::kInk;
inline constexpr const gfx::Color& kGlyphAccent = palette::kAccent;
inline constexpr const gfx::Color& kGlyphWhite = palette::kWhite;

// The contact sheet the glyphs are shown on.
inline const std::string kGlyphSheet = "glyphs";

class Glyph {
public:
    static constexpr double kGrid = 120;
    static constexpr double kOutline = 8;
    static constexpr double kSecondary = 6;
    static constexpr double kDetail = 4;
    static constexpr double kCorner = 6;

    Glyph(gfx::Context& context, const gfx::Color& ink, double pixelsPerUnit);

    [[nodiscard]] gfx::Context& context() { return context_; }
    [[nodiscard]] const gfx::Color& ink() const { return ink_; }

    // Lines of the older interface are drawn heavier: its newer looks have
    // half their stroke. Every line width is multiplied by the weight.
    void setWeight(double weight) { weight_ = weight; }

    // Lines in the current colour, `units` wide (at least 2 pixels).
    void stroke(const gfx::Path& path, double units = kOutline);
    void fill(const gfx::Path& path, gfx::FillRule rule = gfx::FillRule::NonZero);
    // A dashed line, as a selection's outline: dashes `on` units long with
    // square ends, `off` apart.
    void dashed(const gfx::Path& path, double units = kSecondary, double on = 9, double off = 7);
    // Clears what lies under the path (lines `units` wide), so a part drawn
    // later over an earlier one stands apart from it.
    void cut(const gfx::Path& path, double units);
    void cutFill(const gfx::Path& path);
    // A solid arrowhead whose tip lies at `tip`, pointing along `angle`
    // (radians, y down), `length` long and `width` wide at its base.
    void arrowHead(gfx::Point tip, double angle, double length = 24, double width = 28);

    // An arc about `centre` from the angle `from` to the angle `to`
    // (radians, y down), with a solid head at its `to` end pointing on.
    void arcArrow(gfx::Point centre, double radius, double from, double to, double units = kOutline,
                  double headLength = 24, double headWidth = 28);

    // Draws in another colour for the length of `draw`.
    void withColor(const gfx::Color& color, const std::function<void()>& draw);

    // Path helpers.
    static gfx::Path line(gfx::Point a, gfx::Point b);
    static gfx::Path polyline(std::initializer_list<gfx::Point> points, bool closed = false);
    static gfx::Path circle(gfx::Point centre, double radius);
    static gfx::Path roundedRect(const gfx::Rect& rect, double radius = kCorner);
    // A regular polygon whose first corner lies at `angle` (radians, y down).
    static gfx::Path polygon(gfx::Point centre, double radius, int corners, double angle);

private:
    double width(double units) const;

    gfx::Context& context_;
    gfx::Color ink_;
    double pixelsPerUnit_;
    double weight_ = 1;
};

using GlyphDraw = std::function<void(Glyph&)>;

// A clear picture of width × height pixels with the glyph drawn in `ink`,
// the grid scaled by `pixelsPerUnit` (side / 120 for a square icon).
[[nodiscard]] gfx::ImagePtr glyphPicture(int width, int height, double pixelsPerUnit,
                                         const gfx::Color& ink, const GlyphDraw& draw);

// The file of a glyph: the name as it stands when it names a PNG file
// already, else the name and ".png".
[[nodiscard]] std::string glyphFile(const std::string& name);

// A square glyph of `side` pixels drawn in `ink`, on the glyph sheet.
void addGlyph(std::vector<Resource>& all, const std::string& name, int side, const gfx::Color& ink,
              GlyphDraw draw);
// A glyph `width` pixels wide on the 120-unit grid, `height` pixels high.
void addGlyph(std::vector<Resource>& all, const std::string& name, int width, int height,
              const gfx::Color& ink, GlyphDraw draw);

// One drawing in two inks: `off` in the dark ink, `on` in the accent.
void addGlyphPair(std::vector<Resource>& all, const std::string& off, const std::string& on,
                  int side, const GlyphDraw& draw);

} // namespace resgen
