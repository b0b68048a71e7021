#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };
enum class TouchType { Direct, Pencil };

// One finger or pen on the screen, the same object from the moment it goes
// down until it lifts. Locations are kept in the root view's coordinates and
// converted on request.
class Touch {
public:
    Touch(uint64_t identifier, TouchType type) : identifier_(identifier), type_(type) {}

    [[nodiscard]] uint64_t identifier() const { return identifier_; }
    [[nodiscard]] TouchPhase phase() const { return phase_; }
    [[nodiscard]] double timestamp() const { return timestamp_; }
    [[nodiscard]] int tapCount() const { return tapCount_; }
    [[nodiscard]] TouchType type() const { return type_; }
    [[nodiscard]] double majorRadius() const { return majorRadius_; }
    // The view the touch began in (its hit view); null when none took it.
    [[nodiscard]] ViewPtr view() const { return view_.lock(); }
    // In the coordinates of a view of the same tree; null gives the root's.
    [[nodiscard]] gfx::Point locationInView(const View* view) const;
    [[nodiscard]] gfx::Point previousLocationInView(const View* view) const;
    [[nodiscard]] gfx::Point rootLocation() const { return location_; }
    [[nodiscard]] gfx::Point previousRootLocation() const { return previous_; }
    // Whether the view has had the touch's start and still follows it.
    [[nodiscard]] bool hasReachedView() const { return deliveredToView_ && !cancelledForView_; }
    [[nodiscard]] bool isEnded() const {
        return phase_ == TouchPhase::Ended || phase_ == TouchPhase::Cancelled;
    }

private:
    friend class TouchDispatcher;
    friend class GestureRecognizer;

    uint64_t identifier_;
    TouchType type_;
    TouchPhase phase_ = TouchPhase::Began;
    double timestamp_ = 0;
    int tapCount_ = 1;
    double majorRadius_ = 0;
    gfx::Point location_;
    gfx::Point previous_;
    std::weak_ptr<View> view_;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
    bool deliveredToView_ = false;
    bool cancelledForView_ = false;
    bool ignoredByView_ = false;
    // Kept from the view for a while (a scroll view delays its content's
    // touches).
    bool heldBack_ = false;
    TouchDispatcher* dispatcher_ = nullptr;
};

} // namespace ui
