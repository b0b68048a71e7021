#pragma once

// Replays the recorded drag into a painting the way the freehand tool feeds
// the renderer: pieces of three samples, each starting on the last one's end,
// the spacing remainder carried from piece to piece, one randomizer for the
// stroke (made from the first piece), clear on the first piece and ending
// set on the last.

#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "engine/WDPainting.h"
#include "engine/tests/fixtures/Drag300.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDPath.h"

#include <functional>
#include <iterator>
#include <memory>

namespace replay {

inline void replayDrag(WDPainting& painting, const std::shared_ptr<WDBrush>& brush,
                       const std::function<void(const std::function<void()>&)>& timeEvent = {}) {
    const auto& samples = fixtures::kDrag300;
    const std::size_t count = std::size(samples);
    std::shared_ptr<WDRandom> randomizer;
    float remainder = 0;
    for (std::size_t first = 0; first + 1 < count; first += 2) {
        auto nodes = std::make_shared<WDNodeList>();
        for (std::size_t i = first; i < first + 3 && i < count; ++i)
            nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(
                WD3DPoint(samples[i].x, samples[i].y, samples[i].pressure)));
        auto piece = WDPath::pathWithNodes(nodes);
        piece->setBrush(brush);
        piece->setRemainder(remainder);
        piece->setStarting(first == 0);
        piece->setEnding(first + 3 >= count);
        if (!randomizer) randomizer = piece->newRandomizer();
        const auto paint = [&] {
            painting.paintStroke(piece, *randomizer, first == 0);
            glFinish();
        };
        if (timeEvent)
            timeEvent(paint);
        else
            paint();
        remainder = piece->remainder();
    }
}

} // namespace replay
