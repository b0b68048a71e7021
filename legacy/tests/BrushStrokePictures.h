#pragma once

// Strokes of a brush painted as the older screen paints them, and the
// measures the brush editor's and brush list's tests compare them by.

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDNodeList.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Image.h"

#include <cstring>
#include <memory>

namespace editortest {

// A straight stroke of the brush across a painting, as the screen paints
// it: the brush already set up on the painting when it was chosen, pieces
// through the painting's stroke road, committed in black.
inline gfx::ImagePtr paintedLine(WDPainting& painting, const std::shared_ptr<WDBrush>& brush) {
    painting.makeContextCurrent();
    auto nodes = std::make_shared<WDNodeList>();
    const gfx::Size size = painting.dimensions();
    for (int i = 0; i <= 40; ++i)
        nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(
            WD3DPoint(float(40 + i * (size.width - 80) / 40), float(size.height / 2), 1)));
    auto path = WDPath::pathWithNodes(nodes);
    path->setBrush(brush);
    path->setColor(WDColor::blackColor());
    path->setRemainder(0);
    auto randomizer = path->newRandomizer();
    const gfx::Rect rect = painting.paintStroke(path, *randomizer, true);
    painting.activeLayer()->commitStrokeColorEraseUndoable(rect, *WDColor::blackColor(), false,
                                                           false);
    return painting.imageWithBackgroundColor(nullptr);
}

// The stroke the brush paints on a painting of its own, on which it was
// chosen first (the painting sets a brush up when it is chosen).
inline gfx::ImagePtr strokeOf(const std::shared_ptr<WDBrush>& brush) {
    auto painting = WDPainting::createPreview({400, 200});
    if (!painting) return nullptr;
    painting->makeContextCurrent();
    painting->configureBrush(brush);
    return paintedLine(*painting, brush);
}

// Pixels that differ between two pictures of one size.
inline int differingPixels(const gfx::Image& a, const gfx::Image& b) {
    int count = 0;
    for (int y = 0; y < a.bitmap().height(); ++y)
        for (int x = 0; x < a.bitmap().width(); ++x)
            count += std::memcmp(a.bitmap().pixel(x, y), b.bitmap().pixel(x, y), 4) != 0 ? 1 : 0;
    return count;
}

// The rows of the picture that hold any ink: how far the stroke reaches
// across its line.
inline int inkedRows(const gfx::Image& image) {
    const gfx::Bitmap& pixels = image.bitmap();
    int rows = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        bool any = false;
        for (int x = 0; x < pixels.width() && !any; ++x)
            any = pixels.pixel(x, y)[3] > 100;
        rows += any ? 1 : 0;
    }
    return rows;
}

} // namespace editortest
