#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace sys {
class DisplayLink;
}

namespace ui {

class PanGestureRecognizer;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    // Once the motion after a drag has stopped.
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // Once an animated setContentOffset (or scroll to a rectangle) has
    // arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

// Shows a part of a larger content: its bounds' origin is the content
// offset. A finger scrolls it; a touch that began on a control or cell stays
// there until it has moved 10 points, then scrolls and cancels the control.
// Subclasses and owners may change that through the content-touch hooks.
// The content insets are only ever what the owner sets.
class ScrollView : public View {
public:
    static constexpr double kWheelStep = 40;
    // How long a touch rests before it reaches the content while content
    // touches are delayed.
    static constexpr double kContentTouchDelay = 0.15;
    static constexpr double kSettleDuration = 0.3;
    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kDecelerationRateNormal = 0.998;

    explicit ScrollView(const gfx::Rect& frame = {});
    ~ScrollView() override;

    [[nodiscard]] gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset);
    void setContentOffsetAnimated(gfx::Point offset, bool animated);
    [[nodiscard]] gfx::Size contentSize() const { return contentSize_; }
    void setContentSize(gfx::Size size);
    [[nodiscard]] const EdgeInsets& contentInset() const { return inset_; }
    void setContentInset(const EdgeInsets& inset);

    [[nodiscard]] bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool on) { paging_ = on; }
    [[nodiscard]] bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    [[nodiscard]] bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    [[nodiscard]] bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    [[nodiscard]] bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on);
    [[nodiscard]] bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on);
    // The bars that show the offset while the view moves, then fade.
    [[nodiscard]] const ViewPtr& verticalScrollIndicator() const { return verticalIndicator_; }
    [[nodiscard]] const ViewPtr& horizontalScrollIndicator() const { return horizontalIndicator_; }
    [[nodiscard]] bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    [[nodiscard]] double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }

    [[nodiscard]] bool isDragging() const { return dragging_; }
    [[nodiscard]] bool isDecelerating() const { return motion_ && motion_->afterDrag; }
    [[nodiscard]] const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const {
        return pan_;
    }

    [[nodiscard]] std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Scrolls as little as needed to show the rectangle (content coordinates).
    void scrollRectToVisible(const gfx::Rect& rect, bool animated);
    // Shows the indicators the content calls for a moment, then fades them.
    void flashScrollIndicators();
    // Wheel notches: positive vertical ones scroll towards the top (the wheel
    // turned away from the person), positive horizontal ones to the right.
    // Answers whether it scrolled.
    bool scrollByWheel(double vertical, double horizontal);
    // The scroll view under a point of the front window that can scroll, if
    // any: the wheel scrolls it instead of pinching.
    [[nodiscard]] static std::shared_ptr<ScrollView> wheelTargetAt(gfx::Point screenPoint);
    // Scrolls the wheel target at the point, if there is one: true when the
    // scroll was taken (even at an edge), false when the wheel is free for
    // other uses.
    static bool scrollWheelAt(gfx::Point screenPoint, double vertical, double horizontal);

    // The offsets the content may rest at.
    [[nodiscard]] gfx::Point minimumContentOffset() const;
    [[nodiscard]] gfx::Point maximumContentOffset() const;

    // Content touches. A drag that begins over a view inside scrolls (and
    // cancels that view's touch) only when content touches may be cancelled
    // (or the view has not had the touch yet) and
    // touchesShouldCancelInContentView agrees; by default it does for every
    // view but a slider following its thumb, which keeps the finger however
    // it strays. With delaysContentTouches (off by default) a touch reaches the
    // view inside only after resting kContentTouchDelay, or when it lifts
    // first, unless a drag took it. touchesShouldBegin is asked as a touch
    // is about to reach a view inside; a refusal keeps it from that view.
    [[nodiscard]] bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool on) { canCancelContentTouches_ = on; }
    [[nodiscard]] bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool on) { delaysContentTouches_ = on; }
    virtual bool touchesShouldBegin(const TouchSet& /*touches*/, const Event* /*event*/,
                                    View& /*contentView*/) {
        return true;
    }
    virtual bool touchesShouldCancelInContentView(View& view);

    void didMoveToSuperview() override;

protected:
    // After every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() { setNeedsLayout(); }

private:
    struct Motion {
        enum class Kind { Settle, Momentum, Animation };
        Kind kind = Kind::Momentum;
        bool afterDrag = false;
        gfx::Point from;
        gfx::Point to;
        gfx::Point velocity;
        double start = 0;
        double last = 0;
        double duration = 0;
    };
    void panned();
    // Whether a drag may take the touches the pan follows.
    [[nodiscard]] bool mayScrollContentTouches();
    void applyOffset(gfx::Point offset);
    void startMotion(Motion motion);
    void stopMotion();
    void step();
    void finishMotion();
    [[nodiscard]] bool scrollsHorizontally() const;
    [[nodiscard]] bool scrollsVertically() const;
    [[nodiscard]] gfx::Point clamped(gfx::Point offset) const;
    [[nodiscard]] gfx::Point pageTarget(gfx::Point velocity) const;
    void updateIndicators();

    gfx::Size contentSize_;
    EdgeInsets inset_;
    bool paging_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool flashing_ = false;
    bool scrollEnabled_ = true;
    bool canCancelContentTouches_ = true;
    bool delaysContentTouches_ = false;
    double decelerationRate_ = kDecelerationRateNormal;
    bool dragging_ = false;
    gfx::Point dragStartOffset_;
    gfx::Point dragStartTranslation_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::optional<Motion> motion_;
    std::shared_ptr<sys::DisplayLink> link_;
    ViewPtr verticalIndicator_;
    ViewPtr horizontalIndicator_;
};

} // namespace ui
