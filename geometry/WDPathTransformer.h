#pragma once

// Moves or transforms a path live during a gesture, then commits the result
// as one undo step (done) or throws it away (cancel). Every transform
// starts again from the state the path had when the transformer was made.

#include "geometry/WDTransformer.h"

#include <memory>

class WDAbstractPath;
class WDPathFragment;

class WDPathTransformer : public WDTransformer {
public:
    // Takes the path's snapshot now.
    static std::shared_ptr<WDPathTransformer>
    transformerForPath(const std::shared_ptr<WDAbstractPath>& path);
    explicit WDPathTransformer(const std::shared_ptr<WDAbstractPath>& path);

    // Moves add up from call to call.
    void moveWithVector(gfx::Point delta, bool onlySelected) override;
    // Puts the snapshot back first, then transforms.
    void transformOnlySelected(const gfx::AffineTransform& transform, bool onlySelected) override;
    // Back to the snapshot without an undo step.
    void cancel();
    void reset() { cancel(); }
    // The gesture's result as one undo step back to the snapshot.
    void done();

    [[nodiscard]] std::shared_ptr<WDAbstractPath> path() const { return path_.lock(); }
    void setPath(const std::shared_ptr<WDAbstractPath>& path) { path_ = path; }
    // Never set: all six components 0.
    [[nodiscard]] const gfx::AffineTransform& beginTransform() const { return beginTransform_; }

private:
    std::shared_ptr<WDPathFragment> snapshot_;
    std::weak_ptr<WDAbstractPath> path_;
    gfx::AffineTransform beginTransform_{0, 0, 0, 0, 0, 0};
};
