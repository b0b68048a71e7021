#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Colour.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/Forward.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gfx {
class Context;
class Path;
} // namespace gfx

namespace ui {

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// Which of a view's margins and sizes follow its superview's size.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

struct PropertyAnimation;

// A rectangle of the screen with its own coordinate system, content and
// subviews, kept in a retained tree. Views are always owned by shared_ptr
// (create them with View::create or std::make_shared); a view holds its
// subviews strongly and its superview weakly.
class View : public std::enable_shared_from_this<View> {
public:
    explicit View(const gfx::Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    static ViewPtr create(const gfx::Rect& frame = {}) { return std::make_shared<View>(frame); }

    // Geometry. The frame is the bounding box of the bounds, transformed about
    // the centre, in the superview's coordinates.
    [[nodiscard]] gfx::Rect frame() const;
    virtual void setFrame(const gfx::Rect& frame);
    [[nodiscard]] const gfx::Rect& bounds() const { return bounds_; }
    virtual void setBounds(const gfx::Rect& bounds);
    [[nodiscard]] gfx::Point center() const { return center_; }
    virtual void setCenter(gfx::Point center);
    [[nodiscard]] const gfx::AffineTransform& transform() const { return transform_; }
    virtual void setTransform(const gfx::AffineTransform& transform);

    // Look.
    [[nodiscard]] double alpha() const { return alpha_; }
    virtual void setAlpha(double alpha);
    [[nodiscard]] bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    [[nodiscard]] bool isOpaque() const { return opaque_; }
    virtual void setOpaque(bool opaque);
    [[nodiscard]] const std::optional<Colour>& backgroundColour() const { return background_; }
    virtual void setBackgroundColour(std::optional<Colour> colour);
    [[nodiscard]] double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    [[nodiscard]] double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    [[nodiscard]] const Colour& borderColour() const { return borderColour_; }
    void setBorderColour(const Colour& colour);
    [[nodiscard]] const Colour& shadowColour() const { return shadowColour_; }
    void setShadowColour(const Colour& colour);
    [[nodiscard]] double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity);
    [[nodiscard]] double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);
    [[nodiscard]] gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset);
    // The shadow's outline in the view's coordinates; none means the shape of
    // the view (its bounds with the corner radius).
    [[nodiscard]] const std::shared_ptr<const gfx::Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::shared_ptr<const gfx::Path> path);
    [[nodiscard]] bool clipsToBounds() const { return clipsToBounds_; }
    virtual void setClipsToBounds(bool clips);
    // How content of another size fills the bounds (an image view places
    // its image by it).
    [[nodiscard]] ContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ContentMode mode);
    // Pixels per point of the cached content.
    [[nodiscard]] double contentScaleFactor() const { return contentScale_; }
    void setContentScaleFactor(double scale);

    // Input.
    [[nodiscard]] bool isUserInteractionEnabled() const { return interaction_; }
    virtual void setUserInteractionEnabled(bool enabled);
    [[nodiscard]] bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
    [[nodiscard]] bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

    [[nodiscard]] int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    [[nodiscard]] unsigned autoresizingMask() const { return autoresizing_; }
    virtual void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
    [[nodiscard]] bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // The tree. Subviews are kept back to front.
    [[nodiscard]] ViewPtr superview() const { return superview_.lock(); }
    [[nodiscard]] const std::vector<ViewPtr>& subviews() const { return subviews_; }
    void addSubview(const ViewPtr& view);
    void insertSubviewAtIndex(const ViewPtr& view, size_t index);
    void insertSubviewAbove(const ViewPtr& view, const ViewPtr& sibling);
    void insertSubviewBelow(const ViewPtr& view, const ViewPtr& sibling);
    void bringSubviewToFront(const ViewPtr& view);
    void sendSubviewToBack(const ViewPtr& view);
    // A view that stays in front of its siblings: while set, views later
    // added, inserted or brought to the front go beneath it (a passing
    // message over whatever the screen puts up meanwhile). Setting it
    // brings the view to the front.
    [[nodiscard]] bool staysInFront() const { return staysInFront_; }
    void setStaysInFront(bool stays);
    void removeFromSuperview();
    [[nodiscard]] bool isDescendantOfView(const View* view) const;
    // This view or the first descendant, depth first, with the tag.
    [[nodiscard]] ViewPtr viewWithTag(int64_t tag);
    // The top of this view's tree.
    [[nodiscard]] View& rootView();
    // The window this view is in, if any.
    [[nodiscard]] std::shared_ptr<Window> window();
    // The controller whose root view this is; null for other views.
    [[nodiscard]] std::shared_ptr<ViewController> viewController() const {
        return controller_.lock();
    }

    // Hooks for subclasses.
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void didAddSubview(View& /*subview*/) {}
    virtual void willRemoveSubview(View& /*subview*/) {}

    // Conversions between this view's coordinates and another view's of the
    // same tree, through every transform between them. A null view stands
    // for the root of this view's tree.
    [[nodiscard]] gfx::Point convertPointToView(gfx::Point point, const View* view) const;
    [[nodiscard]] gfx::Point convertPointFromView(gfx::Point point, const View* view) const;
    [[nodiscard]] gfx::Rect convertRectToView(const gfx::Rect& rect, const View* view) const;
    [[nodiscard]] gfx::Rect convertRectFromView(const gfx::Rect& rect, const View* view) const;
    // Maps this view's coordinates into its superview's.
    [[nodiscard]] gfx::AffineTransform transformToSuperview() const;
    // Maps this view's coordinates into the root's.
    [[nodiscard]] gfx::AffineTransform transformToRoot() const;

    // Layout: layoutSubviews runs after a size change or a request, at the
    // next layoutIfNeeded (the host calls it on the root before each frame).
    void setNeedsLayout();
    void layoutIfNeeded();
    [[nodiscard]] bool needsLayout() const { return needsLayout_; }
    virtual void layoutSubviews() {}

    // Drawing. drawRect paints the view's own content into an image context
    // (y down, origin at the bounds' top-left) the size of the bounds; a view
    // that does not override it has no content of its own. Requests are
    // gathered: the content is drawn once, the next time it is needed.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const gfx::Rect& rect);
    [[nodiscard]] bool needsDisplay() const { return needsDisplay_; }
    virtual void drawRect(gfx::Context& context, const gfx::Rect& rect);
    // Draws the content when it is marked; true when the view has content.
    bool displayIfNeeded();
    // The cached content (bounds size times the content scale, top row
    // first) once drawn; null for a view without content.
    [[nodiscard]] const gfx::ImagePtr& contentImage() const { return content_; }
    // Changes every time the cached content is redrawn.
    [[nodiscard]] uint64_t contentGeneration() const { return contentGeneration_; }

    // Hit testing: the deepest visible, interactive view under a point given
    // in this view's coordinates, searched front to back.
    virtual ViewPtr hitTest(gfx::Point point, const Event* event);
    [[nodiscard]] virtual bool pointInside(gfx::Point point, const Event* event) const;

    // Touches delivered to the view the touches began in.
    virtual void touchesBegan(const TouchSet& /*touches*/, const Event& /*event*/) {}
    virtual void touchesMoved(const TouchSet& /*touches*/, const Event& /*event*/) {}
    virtual void touchesEnded(const TouchSet& /*touches*/, const Event& /*event*/) {}
    virtual void touchesCancelled(const TouchSet& /*touches*/, const Event& /*event*/) {}

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    [[nodiscard]] const std::vector<std::shared_ptr<GestureRecognizer>>&
    gestureRecognizers() const {
        return recognizers_;
    }

    // Block animations. Changes made inside `changes` to frame, bounds,
    // centre, alpha, transform or background colour set the model value at
    // once; what is shown moves from the value shown so far to the new one on
    // the run loop's clock. The completion runs once when every animation of
    // the block has ended, with finished false when one was removed first.
    static void animate(double duration, double delay, AnimationCurve curve,
                        const std::function<void()>& changes,
                        std::function<void(bool)> completion = {});
    static void animateWithOptions(double duration, double delay, const AnimationOptions& options,
                                   const std::function<void()>& changes,
                                   std::function<void(bool)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& changes);
    [[nodiscard]] static bool areAnimationsEnabled();
    // Whether any view anywhere is animating: the host keeps drawing frames.
    [[nodiscard]] static bool hasRunningAnimations();
    void removeAllAnimations();
    [[nodiscard]] bool isAnimating() const { return !animations_.empty(); }

    // What is on screen at the clock's present time: the model value, or the
    // value an animation has reached.
    [[nodiscard]] gfx::Point presentedCenter() const;
    [[nodiscard]] gfx::Rect presentedBounds() const;
    [[nodiscard]] gfx::AffineTransform presentedTransform() const;
    [[nodiscard]] double presentedAlpha() const;
    [[nodiscard]] std::optional<Colour> presentedBackgroundColour() const;
    [[nodiscard]] gfx::Rect presentedFrame() const;

    // Called (from the main thread) whenever anything shown may have changed,
    // so a host can draw a frame on demand.
    static void setChangeHandler(std::function<void()> handler);

protected:
    static void noteVisualChange();
    // For views that make their content another way (GL): the mark is met.
    void markDisplayed() { needsDisplay_ = false; }

private:
    friend struct AnimationRegistry;
    friend class ViewController;
    enum class Property { Center, Bounds, Transform, Alpha, Background };

    void insertSubviewAt(const ViewPtr& view, size_t index);
    void detachFromSuperview();
    // Gives subviews added while this view was being constructed (before a
    // shared pointer owned it) their back-reference, once one does.
    void linkSubviews();
    void boundsSizeChanged(gfx::Size oldSize);
    void resizeSubviews(gfx::Size oldSize);
    void autoresize(gfx::Size oldSuperSize, gfx::Size newSuperSize);
    // Called before a property changes: inside an animation block it records an
    // animation from the value shown now; outside one it drops a running one.
    void willChange(Property property);
    void dropAnimation(Property property, bool finished);
    [[nodiscard]] const PropertyAnimation* runningAnimation(Property property) const;
    void pruneFinishedAnimations();

    gfx::Point center_;
    gfx::Rect bounds_;
    gfx::AffineTransform transform_;
    double alpha_ = 1;
    bool hidden_ = false;
    bool opaque_ = true;
    std::optional<Colour> background_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Colour borderColour_ = Colour::black();
    Colour shadowColour_ = Colour::black();
    double shadowOpacity_ = 0;
    double shadowRadius_ = 3;
    gfx::Size shadowOffset_{0, -3};
    std::shared_ptr<const gfx::Path> shadowPath_;
    bool clipsToBounds_ = false;
    bool staysInFront_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    double contentScale_ = 1;
    bool interaction_ = true;
    bool multipleTouch_ = false;
    bool exclusiveTouch_ = false;
    int64_t tag_ = 0;
    unsigned autoresizing_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;

    std::weak_ptr<ViewController> controller_;
    std::weak_ptr<View> superview_;
    // Some subview was added before this view had an owner.
    bool unlinkedSubviews_ = false;
    std::vector<ViewPtr> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;

    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    bool defaultDrawRan_ = false;
    gfx::ImagePtr content_;
    uint64_t contentGeneration_ = 0;

    std::vector<std::shared_ptr<PropertyAnimation>> animations_;
};

} // namespace ui
