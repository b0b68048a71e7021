// Drawing aids of the stamp generators: the random splat outline and the
// random square. Both draw from the caller's random source in a fixed
// order, so a stamp stays the same for a seed.

#include "brush/WDRandom.h"
#include "brush/WDStampGenerator.h"

#include "base/WD3DPoint.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDPath.h"

#include <algorithm>
#include <cmath>

// Returns an oval inset in the rect whose nodes are each moved along their ray from the centre by
// a random fraction of at most maxDeviation. Each node takes two draws, nextFloat then nextSign,
// so the outline is fixed for a given seed.
std::shared_ptr<WDPath> WDStampGenerator::splatInRect(const gfx::Rect& rect, float maxDeviation,
                                                      WDRandom& randomizer) const {
    const float half = static_cast<float>(rect.width()) / 2.0f;
    // Shrinks the oval so that a full outward push lands on the rect edge. Width 100 with
    // maxDeviation 0.1 gives half 50, inset about 4.55 and oval radius about 45.45, and 45.45 ×
    // 1.1 = 50.
    const float inset = half - half / (maxDeviation + 1.0f);
    const gfx::Rect oval = rect.insetBy(inset, inset);
    const gfx::Point middle = oval.center();

    auto path = WDPath::pathWithOvalInRect(oval);
    path->addAnchors();
    path->addAnchors();

    auto moved = std::make_shared<WDNodeList>();
    for (const auto& node : *path->nodes()) {
        const gfx::Point anchor = node->anchorPoint()->CGPoint();
        const gfx::Point v = anchor - middle;
        double length = v.length();
        if (std::isnan(length)) length = 0;
        const float f = randomizer.nextFloat() * maxDeviation;
        const float s = randomizer.nextSign();
        const double k = 1.0 + s * f;
        // Guards the division for an anchor at the middle, whose length is 0.
        const gfx::Point unit = length > 0 ? v / length : gfx::Point();
        // shift equals v·(1 − k), so the node's distance from the middle becomes (1 − s·f) times
        // its old length. For example, length 45 with f 0.05 and s +1 moves the node in to 42.75.
        const gfx::Point shift = v - unit * (k * length);
        auto copy = node->copyNode();
        copy->offset(WD3DPoint(static_cast<float>(shift.x), static_cast<float>(shift.y), 0));
        moved->push_back(std::move(copy));
    }
    path->setNodes(moved);
    return path;
}

gfx::Rect WDStampGenerator::randomRect(WDRandom& randomizer, float minPercentage,
                                       float maxPercentage) const {
    const float dimension = baseDimension();
    const float margin = dimension * 0.1f;
    // Two draws, x then y, keep each centre at least a tenth of the dimension from every edge.
    const float x = randomizer.nextFloatMin(0, dimension - 2 * margin) + margin;
    const float y = randomizer.nextFloatMin(0, dimension - 2 * margin) + margin;
    // Bounding r by the distance to the nearest edge keeps the square inside the base square while
    // maxPercentage is at most 1. In 512, a centre at (100, 300) gives room 100, so 0.3 to 0.6
    // puts r between 30 and 60.
    const float room = std::min({x, dimension - x, y, dimension - y});
    const float r = randomizer.nextFloatMin(room * minPercentage, room * maxPercentage);
    return {x - r, y - r, 2 * r, 2 * r};
}
