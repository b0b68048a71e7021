/*
 * Keeps the path weakly along with a fragment snapshot taken at construction. Each transform first
 * restores the snapshot, so transforms replace one another rather than pile up, while moves add
 * up. done quietly restores the snapshot and then sets the result with undo, which gives one step
 * from snapshot to result; cancel sets the snapshot without undo. Every call does nothing once the
 * path is gone.
 */
#include "geometry/WDPathTransformer.h"

#include "document/WDPathFragment.h"
#include "geometry/WDAbstractPath.h"

std::shared_ptr<WDPathTransformer>
WDPathTransformer::transformerForPath(const std::shared_ptr<WDAbstractPath>& path) {
    return std::make_shared<WDPathTransformer>(path);
}

WDPathTransformer::WDPathTransformer(const std::shared_ptr<WDAbstractPath>& path)
    : snapshot_(path ? path->fragment() : nullptr), path_(path) {}

void WDPathTransformer::moveWithVector(gfx::Point delta, bool onlySelected) {
    if (const auto target = path()) target->moveWithVector(delta, onlySelected);
}

void WDPathTransformer::transformOnlySelected(const gfx::AffineTransform& transform,
                                              bool onlySelected) {
    const auto target = path();
    if (!target) return;
    target->setFragmentQuiet(snapshot_);
    target->transformOnlySelected(transform, onlySelected);
}

void WDPathTransformer::cancel() {
    if (const auto target = path()) target->setFragment(snapshot_, false);
}

void WDPathTransformer::done() {
    const auto target = path();
    if (!target) return;
    auto result = target->fragment();
    target->setFragmentQuiet(snapshot_);
    target->setFragment(result, true);
}
