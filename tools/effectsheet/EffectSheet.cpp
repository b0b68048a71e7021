/*
 * Draws a fixed test painting in code and builds a contact sheet from it. renderSheet runs each
 * project name listed by the shared render project over that painting and collects the images into
 * cells. It then lays the cells out seven to a row on a dark background. Each cell is a
 * checkerboard under either the result scaled to a 256-pixel square or a dark red crossed box
 * saying "no result", with its title below. Cell rectangles are only known once layout starts, so
 * they are filled in while drawing.
 */
#include "tools/effectsheet/EffectSheet.h"

#include "effects/GPUImageRenderProject.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/Path.h"

#include <cmath>

namespace effectsheet {

namespace {

// Cells per row; a cell's column is its index modulo this and its row the index divided by it.
constexpr int kColumns = 7;
// Thumbnail edge: half the sample size, so 256 pixels for the 512 sample.
constexpr double kThumb = kSampleSize / 2.0;
constexpr double kGap = 10;
// Vertical room under each thumbnail for its title.
constexpr double kLabel = 26;

// Strokes one open polyline through the points in order, with round caps and joins so thick
// strokes look brushed; it sets the stroke colour, width, cap and join on the context and leaves
// them set afterwards.
void drawStroke(gfx::Context& context, std::initializer_list<gfx::Point> points, double width,
                const gfx::Color& colour) {
    gfx::Path path;
    bool first = true;
    for (const auto& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    context.setStrokeColor(colour);
    context.setLineWidth(width);
    context.setLineCap(gfx::LineCap::Round);
    context.setLineJoin(gfx::LineJoin::Round);
    context.strokePath(path);
}

void drawCheckerboard(gfx::Context& context, const gfx::Rect& rect) {
    // Squares are 16 pixels from the rect's origin, and the min calls trim the last row and column
    // to the rect. A square whose column and row indices sum to an odd number is dark, so (0,0) is
    // light and (1,0) dark.
    const double square = 16;
    for (double y = 0; y < rect.size.height; y += square)
        for (double x = 0; x < rect.size.width; x += square) {
            const bool dark = (int(x / square) + int(y / square)) % 2 == 1;
            context.setFillColor(dark ? gfx::Color(0.8, 0.8, 0.8) : gfx::Color(0.95, 0.95, 0.95));
            context.fillRect({rect.origin.x + x, rect.origin.y + y,
                              std::min(square, rect.size.width - x),
                              std::min(square, rect.size.height - y)});
        }
}

} // namespace

// Draws back to front into a 512 × 512 image context, every coordinate a fraction s of the side so
// the picture follows kSampleSize: sky, sun, two hills, house, strokes, then text on top.
gfx::ImagePtr samplePainting() {
    auto context = gfx::Context::imageContext({kSampleSize, kSampleSize});
    auto& c = *context;
    const double s = kSampleSize;
    // The gradient's axis runs from the top edge down to 60% of the height.
    c.drawLinearGradient(
        gfx::Gradient::evenlySpaced({gfx::Color(0.25, 0.45, 0.85), gfx::Color(0.75, 0.85, 0.98)}),
        {0, 0}, {0, s * 0.6});
    c.setFillColor({1.0, 0.85, 0.2});
    c.fillPath(gfx::Path::ellipse({s * 0.68, s * 0.08, s * 0.2, s * 0.2}));

    // Far hill: two Bézier curves across the full width, then down the right edge and back along
    // the bottom so the filled shape reaches the image's foot.
    gfx::Path farHill;
    farHill.moveTo({0, s * 0.62});
    farHill.curveTo({s * 0.25, s * 0.42}, {s * 0.45, s * 0.48}, {s * 0.7, s * 0.58});
    farHill.curveTo({s * 0.85, s * 0.52}, {s * 0.95, s * 0.5}, {s, s * 0.55});
    farHill.lineTo({s, s});
    farHill.lineTo({0, s});
    farHill.closeSubpath();
    c.setFillColor({0.3, 0.55, 0.3});
    c.fillPath(farHill);
    // Drawn after the far hill, so it covers that hill's lower part.
    gfx::Path nearHill;
    nearHill.moveTo({0, s * 0.78});
    nearHill.curveTo({s * 0.3, s * 0.64}, {s * 0.6, s * 0.72}, {s, s * 0.7});
    nearHill.lineTo({s, s});
    nearHill.lineTo({0, s});
    nearHill.closeSubpath();
    c.setFillColor({0.45, 0.7, 0.25});
    c.fillPath(nearHill);

    // A house: flat walls, a dark door, bright windows with thin bars.
    c.setFillColor({0.85, 0.3, 0.25});
    c.fillRect({s * 0.15, s * 0.5, s * 0.26, s * 0.2});
    gfx::Path roof;
    roof.moveTo({s * 0.12, s * 0.5});
    roof.lineTo({s * 0.28, s * 0.38});
    roof.lineTo({s * 0.44, s * 0.5});
    roof.closeSubpath();
    c.setFillColor({0.35, 0.2, 0.15});
    c.fillPath(roof);
    c.setFillColor({0.25, 0.15, 0.1});
    c.fillRect({s * 0.25, s * 0.6, s * 0.06, s * 0.1});
    c.setFillColor({1.0, 0.95, 0.6});
    c.fillRect({s * 0.18, s * 0.54, s * 0.05, s * 0.05});
    c.fillRect({s * 0.34, s * 0.54, s * 0.05, s * 0.05});
    // The two windows just filled get 1.5-pixel dark frames over them.
    c.setStrokeColor({0.2, 0.2, 0.2});
    c.setLineWidth(1.5);
    c.strokeRect({s * 0.18, s * 0.54, s * 0.05, s * 0.05});
    c.strokeRect({s * 0.34, s * 0.54, s * 0.05, s * 0.05});

    // Brush-like strokes of several widths and colours.
    drawStroke(
        c, {{s * 0.55, s * 0.8}, {s * 0.65, s * 0.74}, {s * 0.78, s * 0.82}, {s * 0.92, s * 0.76}},
        14, {0.55, 0.2, 0.6, 0.9});
    drawStroke(c, {{s * 0.05, s * 0.9}, {s * 0.3, s * 0.86}, {s * 0.5, s * 0.93}}, 6,
               {0.1, 0.1, 0.4});
    drawStroke(c, {{s * 0.6, s * 0.3}, {s * 0.66, s * 0.26}, {s * 0.72, s * 0.3}}, 3,
               {0.1, 0.1, 0.1});
    drawStroke(c, {{s * 0.75, s * 0.36}, {s * 0.8, s * 0.32}, {s * 0.85, s * 0.36}}, 3,
               {0.1, 0.1, 0.1});
    // Twelve grass blades spaced 0.035 of the side apart, each leaning 4 pixels right. i % 3 makes
    // the heights cycle through 0, 6 and 12 pixels extra, so blade 5 tops out at 0.6s − 12.
    for (int i = 0; i < 12; ++i) {
        const double x = s * (0.52 + 0.035 * i);
        drawStroke(c, {{x, s * 0.66}, {x + 4, s * 0.6 - (i % 3) * 6}}, 2, {0.15, 0.4, 0.1});
    }
    // White bold text near the top-left corner, drawn last so it lies over the sky.
    c.setFillColor({1, 1, 1});
    c.drawText("Pentimo", {s * 0.05, s * 0.05}, gfx::Font::boldSystemFont(40));
    return c.makeImage();
}

// Collects every cell first, then draws them. With no shared project or no projection table, the
// sheet holds only the sample cell.
Sheet renderSheet(const gfx::ImagePtr& painting) {
    Sheet sheet;
    std::vector<std::string> projects;
    if (auto project = GPUImageRenderProject::shareProject(); project && project->projectionDicts())
        projects = project->projectionDicts()->keys();

    // Cell 0 shows the unprocessed input painting.
    sheet.cells.push_back({"sample painting", {}, painting});
    // One input framebuffer serves every project; if it cannot be made, no project runs and each
    // project cell stays without a result.
    auto input = GPUImageRenderFramebuffer::framebufferWithImage(painting);
    for (const auto& name : projects) {
        Cell cell{name, {}, nullptr};
        // A name that creates no process leaves the cell's result null, which later draws as the
        // crossed-out cell.
        if (auto process = GPUImageRenderProject::createProcessWithName(name); process && input) {
            GPUImageRenderProcess::Inputs inputs{input};
            // The callback writes into the local cell by reference, so only an image delivered
            // before the cell is moved into the sheet below reaches it.
            process->processFramebuffers(
                inputs, nullptr, [&cell](gfx::ImagePtr image) { cell.result = std::move(image); },
                nullptr, nullptr);
        }
        sheet.cells.push_back(std::move(cell));
    }

    // Ceiling division: 44 cells give (44 + 6) / 7 = 7 rows.
    const int rows = int((sheet.cells.size() + kColumns - 1) / kColumns);
    // Each column and row adds its content plus one gap, with one more gap at the left and top: 10
    // + 7 × 266 = 1872 pixels wide, and for 7 rows 10 + 7 × 292 = 2054 high.
    const double width = kGap + kColumns * (kThumb + kGap);
    const double height = kGap + rows * (kThumb + kLabel + kGap);
    auto context = gfx::Context::imageContext({width, height});
    auto& c = *context;
    c.setFillColor({0.16, 0.17, 0.19});
    c.fillRect({0, 0, width, height});
    const auto font = gfx::Font::systemFont(14);
    for (size_t i = 0; i < sheet.cells.size(); ++i) {
        auto& cell = sheet.cells[i];
        // Cell 8, for example, sits in column 1 and row 1, at (276, 302).
        const double x = kGap + double(i % kColumns) * (kThumb + kGap);
        const double y = kGap + double(i / kColumns) * (kThumb + kLabel + kGap);
        cell.rect = {x, y, kThumb, kThumb};
        drawCheckerboard(c, cell.rect);
        if (cell.result) {
            // Results are scaled down to the thumbnail only for drawing; the Cell keeps the
            // full-size image.
            c.drawImage(*cell.result->resized(int(kThumb), int(kThumb)), cell.rect);
        } else {
            c.setFillColor({0.35, 0.1, 0.1});
            c.fillRect(cell.rect);
            c.setStrokeColor({1, 0.4, 0.4});
            c.setLineWidth(3);
            drawStroke(c, {{x, y}, {x + kThumb, y + kThumb}}, 3, {1, 0.4, 0.4});
            drawStroke(c, {{x + kThumb, y}, {x, y + kThumb}}, 3, {1, 0.4, 0.4});
            c.setFillColor({1, 1, 1});
            // Fixed offsets from the thumbnail's centre put the text roughly in the middle of the
            // box.
            c.drawText("no result", {x + kThumb / 2 - 34, y + kThumb / 2 - 10}, font);
        }
        c.setFillColor({0.92, 0.92, 0.92});
        // The title sits 4 pixels under the thumbnail, inside the kLabel band.
        c.drawText(cell.title, {x, y + kThumb + 4}, font);
    }
    sheet.image = c.makeImage();
    return sheet;
}

} // namespace effectsheet
