#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class PopoverBackgroundView;
class PopoverView;

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
    // Told when the popover closed by a tap outside it, or because its
    // content dismissed itself; never for dismissPopoverAnimated.
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

// Shows a content controller in a popover next to a rectangle of a view.
// While shown, the popover keeps itself alive; a tap outside closes it and
// reaches nothing beneath.
class PopoverController : public std::enable_shared_from_this<PopoverController> {
public:
    static std::shared_ptr<PopoverController> create(ViewControllerPtr content);
    ~PopoverController();
    PopoverController(const PopoverController&) = delete;
    PopoverController& operator=(const PopoverController&) = delete;

    [[nodiscard]] const ViewControllerPtr& contentViewController() const { return content_; }
    [[nodiscard]] std::shared_ptr<PopoverControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<PopoverControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The content's size: set here, else the content's preferred size.
    [[nodiscard]] gfx::Size popoverContentSize() const;
    void setPopoverContentSize(gfx::Size size);

    // Shows the popover pointing at `rect` of `view` with one of the arrow
    // directions allowed. A popover already shown closes first, at once.
    void presentPopoverFromRect(const gfx::Rect& rect, const ViewPtr& view, unsigned arrows,
                                bool animated);
    void dismissPopoverAnimated(bool animated);
    [[nodiscard]] bool isPopoverVisible() const { return background_ != nullptr; }
    // Views that keep their touches while the popover is shown (a touch on
    // them neither closes the popover nor is swallowed). Held weakly.
    [[nodiscard]] std::vector<ViewPtr> passthroughViews() const;
    void setPassthroughViews(const std::vector<ViewPtr>& views);
    [[nodiscard]] unsigned popoverArrowDirection() const { return arrow_; }
    // Where the popover, its arrow included, lies in its window while it is
    // shown (what it covers there); none otherwise.
    [[nodiscard]] std::optional<gfx::Rect> popoverFrame() const;

private:
    friend class ViewController;
    explicit PopoverController(ViewControllerPtr content) : content_(std::move(content)) {}
    // The content dismissed itself: the popover closes and says so.
    void contentDismissed(bool animated, ViewController::Completion completion);
    void close(bool animated, bool report, ViewController::Completion completion);
    void place();

    ViewControllerPtr content_;
    std::weak_ptr<PopoverControllerDelegate> delegate_;
    std::optional<gfx::Size> contentSize_;
    std::shared_ptr<PopoverBackgroundView> background_;
    std::shared_ptr<PopoverView> popover_;
    std::vector<std::weak_ptr<View>> passthrough_;
    std::weak_ptr<View> anchorView_;
    gfx::Rect anchorRect_;
    unsigned arrows_ = PopoverArrowDirectionAny;
    unsigned arrow_ = PopoverArrowDirectionUnknown;
    // While shown, a new screen size places the popover again.
    Screen::ObserverId screenObserver_ = 0;
};

} // namespace ui
