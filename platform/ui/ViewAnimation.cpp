// Block animations of views: the model value changes at once, the presented
// value follows on the run loop's clock.

#include "platform/ui/LoopTime.h"
#include "platform/ui/PropertyAnimation.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// One entry per nested animate or performWithoutAnimation call. enabled is false when an enclosing
// entry is disabled, when the duration is zero or less, and always for performWithoutAnimation
// entries. group collects every animation recorded while the block runs; it is null only for the
// disabled performWithoutAnimation entries, which willChange never reads as enabled.
struct BlockContext {
    bool enabled = true;
    double duration = 0;
    double delay = 0;
    AnimationOptions options;
    std::shared_ptr<AnimationGroup> group;
};

// Nested blocks push and pop here, and willChange and areAnimationsEnabled read only the innermost
// entry.
std::vector<BlockContext>& blockStack() {
    static std::vector<BlockContext> stack;
    return stack;
}

// Recorded animations not yet ended, over all views. willChange adds one, and each animation takes
// it away once, by dropAnimation or by its timer, both guarded by its ended flag.
int& liveAnimations() {
    static int count = 0;
    return count;
}

// The value a colour property animates from or to when it is unset: the
// other end's colour, fully transparent, so no black creeps in.
Colour colourOrClear(const std::optional<Colour>& colour, const std::optional<Colour>& other) {
    // Example: an unset background animating to opaque red starts from red with alpha 0, so only
    // the alpha moves.
    if (colour) return *colour;
    return other ? Colour{other->red, other->green, other->blue, 0} : Colour::clear();
}

} // namespace

void View::animate(double duration, double delay, AnimationCurve curve,
                   const std::function<void()>& changes, std::function<void(bool)> completion) {
    AnimationOptions options;
    options.curve = curve;
    animateWithOptions(duration, delay, options, changes, std::move(completion));
}

void View::animateWithOptions(double duration, double delay, const AnimationOptions& options,
                              const std::function<void()>& changes,
                              std::function<void(bool)> completion) {
    auto group = std::make_shared<AnimationGroup>();
    group->completion = std::move(completion);
    // A block nested inside a disabled one stays disabled. For example, animate(0.3, ...) inside
    // performWithoutAnimation pushes enabled false, so setters inside it drop animations instead
    // of recording them.
    const bool enabled = blockStack().empty() || blockStack().back().enabled;
    blockStack().push_back(
        {enabled && duration > 0, duration, std::max(0.0, delay), options, group});
    // The entry is popped and collecting cleared on both paths, so a throwing block leaves no
    // stale entry for later setters to record into.
    try {
        if (changes) changes();
    } catch (...) {
        blockStack().pop_back();
        group->collecting = false;
        throw;
    }
    blockStack().pop_back();
    group->collecting = false;
    // pending is still zero when the block was disabled or changed no animated property.
    if (group->pending == 0) {
        // Nothing moved: the completion still runs, after this turn.
        loop::after(0, [group] { group->completeIfDone(); });
    }
    noteVisualChange();
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    // A disabled entry with no group: willChange drops any running animation instead of recording
    // one.
    blockStack().push_back({false, 0, 0, {}, nullptr});
    try {
        if (changes) changes();
    } catch (...) {
        blockStack().pop_back();
        throw;
    }
    blockStack().pop_back();
}

bool View::areAnimationsEnabled() { return blockStack().empty() || blockStack().back().enabled; }

bool View::hasRunningAnimations() { return liveAnimations() > 0; }

// Ended animations can stay in the list until pruned, so they are skipped here and the model value
// is shown.
const PropertyAnimation* View::runningAnimation(Property property) const {
    for (const auto& anim : animations_) {
        if (anim->property == int(property) && !anim->ended) return anim.get();
    }
    return nullptr;
}

// Removes the first entry for the property, ended or not. Only a live one lowers the counter and
// tells its group. The group's finished flag stays false once any of its animations ends
// unfinished.
void View::dropAnimation(Property property, bool finished) {
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const auto& a) { return a->property == int(property); });
    if (it == animations_.end()) return;
    auto anim = *it;
    animations_.erase(it);
    if (!anim->ended) {
        --liveAnimations();
        anim->ended = true;
        // Completions of removed animations run after this turn, never
        // inside the setter that removed them.
        if (anim->group) {
            auto group = anim->group;
            group->finished = group->finished && finished;
            loop::after(0, [group, finished] { group->animationEnded(finished); });
        }
    }
}

void View::pruneFinishedAnimations() {
    std::erase_if(animations_, [](const auto& a) { return a->ended; });
}

// Outside an enabled block, the change cancels the property's running animation, so the presented
// value jumps to the new model value.
void View::willChange(Property property) {
    const bool animating = !blockStack().empty() && blockStack().back().enabled;
    if (!animating) {
        dropAnimation(property, false);
        return;
    }
    const BlockContext& block = blockStack().back();
    auto anim = std::make_shared<PropertyAnimation>();
    anim->property = int(property);
    // from is taken before dropAnimation below, so a change made mid-flight starts from where the
    // property is shown, not from the old model value.
    switch (property) {
    case Property::Center:
        anim->from = presentedCenter();
        break;
    case Property::Bounds:
        anim->from = presentedBounds();
        break;
    case Property::Transform:
        anim->from = presentedTransform();
        break;
    case Property::Alpha:
        anim->from = presentedAlpha();
        break;
    case Property::Background:
        anim->from = colourOrClear(presentedBackgroundColour(), background_);
        break;
    }
    // The new animation starts from what is shown now; the one it replaces
    // did not finish, unless the same block set the property twice: that
    // block's motion goes on to its end.
    const PropertyAnimation* replaced = runningAnimation(property);
    dropAnimation(property, replaced && replaced->group == block.group);
    const double now = loop::now();
    anim->group = block.group;
    // A delayed animation starts later, and the timer below waits for the same delay.
    anim->begin = now + block.delay;
    anim->duration = block.duration;
    anim->options = block.options;
    // The group's completion waits until this animation ends.
    block.group->pending++;
    ++liveAnimations();
    animations_.push_back(anim);

    // A weak reference, so the timer does not keep the view alive. If the view is gone, the
    // counter is still lowered and the group still ends.
    std::weak_ptr<View> weakSelf = weak_from_this();
    // When the animation was dropped first, ended is already set and the timer does nothing, so
    // the counter is never lowered twice.
    loop::after(block.delay + anim->activeDuration(), [anim, weakSelf] {
        if (anim->ended) return;
        --liveAnimations();
        anim->end(true);
        if (ViewPtr self = weakSelf.lock()) {
            self->pruneFinishedAnimations();
            noteVisualChange();
        }
    });
}

// Each property's animation ends unfinished, so block completions get false.
void View::removeAllAnimations() {
    for (Property p : {Property::Center, Property::Bounds, Property::Transform, Property::Alpha,
                       Property::Background}) {
        dropAnimation(p, false);
    }
    noteVisualChange();
}

gfx::Point View::presentedCenter() const {
    const PropertyAnimation* anim = runningAnimation(Property::Center);
    if (!anim) return center_;
    const auto t = anim->progressAt(loop::now());
    // When progressAt yields no progress, the model value is shown.
    return t ? interpolate(std::get<gfx::Point>(anim->from), center_, *t) : center_;
}

gfx::Rect View::presentedBounds() const {
    const PropertyAnimation* anim = runningAnimation(Property::Bounds);
    if (!anim) return bounds_;
    const auto t = anim->progressAt(loop::now());
    return t ? interpolate(std::get<gfx::Rect>(anim->from), bounds_, *t) : bounds_;
}

gfx::AffineTransform View::presentedTransform() const {
    const PropertyAnimation* anim = runningAnimation(Property::Transform);
    if (!anim) return transform_;
    const auto t = anim->progressAt(loop::now());
    return t ? interpolate(std::get<gfx::AffineTransform>(anim->from), transform_, *t) : transform_;
}

double View::presentedAlpha() const {
    const PropertyAnimation* anim = runningAnimation(Property::Alpha);
    if (!anim) return alpha_;
    const auto t = anim->progressAt(loop::now());
    return t ? interpolate(std::get<double>(anim->from), alpha_, *t) : alpha_;
}

std::optional<Colour> View::presentedBackgroundColour() const {
    const PropertyAnimation* anim = runningAnimation(Property::Background);
    if (!anim) return background_;
    const auto t = anim->progressAt(loop::now());
    if (!t) return background_;
    const Colour from = std::get<Colour>(anim->from);
    // An unset model background fades towards the start colour with alpha 0.
    return interpolate(from, colourOrClear(background_, from), *t);
}

// The bounds are moved so their centre sits at the origin, transformed, then moved to the
// presented centre, and the bounding box is taken. Example: bounds {0,0,100,50}, centre (200,100)
// and the identity give origin (150,75) and size 100x50.
gfx::Rect View::presentedFrame() const {
    const gfx::Rect b = presentedBounds();
    const gfx::Point c = presentedCenter();
    const gfx::Point mid = b.center();
    return gfx::AffineTransform::translation(-mid.x, -mid.y)
        .concat(presentedTransform())
        .concat(gfx::AffineTransform::translation(c.x, c.y))
        .apply(b);
}

} // namespace ui
