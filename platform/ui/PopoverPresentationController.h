#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {

// Which way a popover's arrow may point (and so on which side of its anchor
// the popover lies: an arrow pointing up puts it below).
enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1,
    PopoverArrowDirectionDown = 2,
    PopoverArrowDirectionLeft = 4,
    PopoverArrowDirectionRight = 8,
    PopoverArrowDirectionAny = 15,
    PopoverArrowDirectionUnknown = ~0u,
};

// Optional answers for a popover presentation.
class PopoverPresentationControllerDelegate {
public:
    virtual ~PopoverPresentationControllerDelegate() = default;
    // Asked where a popover cannot be shown as one (a phone): None keeps the
    // popover, anything else shows the content full screen.
    virtual ModalPresentationStyle
    adaptivePresentationStyleForPresentationController(PopoverPresentationController&) {
        return ModalPresentationStyle::FullScreen;
    }
    virtual bool popoverPresentationControllerShouldDismissPopover(PopoverPresentationController&) {
        return true;
    }
    // Told only when a tap outside closed the popover.
    virtual void popoverPresentationControllerDidDismissPopover(PopoverPresentationController&) {}
};

// Where a controller presented as a popover is anchored: a rectangle of a
// source view, with the arrow directions allowed.
class PopoverPresentationController {
public:
    [[nodiscard]] ViewPtr sourceView() const { return sourceView_.lock(); }
    void setSourceView(const ViewPtr& view) { sourceView_ = view; }
    [[nodiscard]] const gfx::Rect& sourceRect() const { return sourceRect_; }
    void setSourceRect(const gfx::Rect& rect) { sourceRect_ = rect; }
    [[nodiscard]] unsigned permittedArrowDirections() const { return permitted_; }
    void setPermittedArrowDirections(unsigned directions) { permitted_ = directions; }
    [[nodiscard]] std::shared_ptr<PopoverPresentationControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<PopoverPresentationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The direction the arrow took when shown; unknown before, or when the
    // content was shown full screen instead.
    [[nodiscard]] unsigned arrowDirection() const { return arrow_; }

private:
    friend class ViewController;
    std::weak_ptr<View> sourceView_;
    gfx::Rect sourceRect_;
    unsigned permitted_ = PopoverArrowDirectionAny;
    std::weak_ptr<PopoverPresentationControllerDelegate> delegate_;
    unsigned arrow_ = PopoverArrowDirectionUnknown;
};

} // namespace ui
