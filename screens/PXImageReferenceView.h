#pragma once

// A picture floating over the canvas for the painter to copy from. It rests
// in one of three forms: big (the picture fitted into 300 × 300 points),
// small (fitted into 65 × 65) or a thumb (a 60-point circle parked on the
// left or right edge of the screen). Taps cycle big → small → thumb → big, a
// double tap turns anything into a thumb and a thumb big, a drag moves it
// (dropped near an edge it becomes a thumb there), a pinch resizes it within
// snapping limits, and a long press asks the delegate to remove it.

#include "platform/ui/View.h"

#include <memory>

class PXImageReferenceView;
namespace ui {
class GestureRecognizer;
class ImageView;
} // namespace ui

class PXImageReferenceViewDelegate {
public:
    virtual ~PXImageReferenceViewDelegate() = default;
    virtual void referenceViewDidTap(PXImageReferenceView& view) = 0;
    virtual void referenceViewDidLongPress(PXImageReferenceView& view) = 0;
};

class PXImageReferenceView : public ui::View {
public:
    static constexpr double kBigSide = 300;
    static constexpr double kSmallSide = 65;
    static constexpr double kThumbSide = 60;
    static constexpr double kAnimationDuration = 0.5;
    // A drop with the centre this close to an edge makes a thumb.
    static constexpr double kEdgeDistance = 10;

    explicit PXImageReferenceView(const gfx::Rect& frame);
    // The view with its picture view and gestures in place.
    static std::shared_ptr<PXImageReferenceView> create(const gfx::Rect& frame);

    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    [[nodiscard]] std::shared_ptr<PXImageReferenceViewDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<PXImageReferenceViewDelegate> d) { delegate_ = std::move(d); }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

    // The forms, read from the present bounds; a pinch can leave a size that
    // is none of them.
    [[nodiscard]] bool isThumb() const;
    [[nodiscard]] bool isSmall() const;
    [[nodiscard]] bool isBig() const;

    // Animated changes of form. The thumb goes to the nearer side edge of a
    // superview of the given size; the small and big forms stay wholly
    // inside the superview. A picture with no area keeps the present size.
    void setThumbForSize(gfx::Size superviewSize);
    void setSmall();
    void setBig();

    // The gesture handlers.
    void tapView(ui::GestureRecognizer& recognizer);
    void doubleTapView(ui::GestureRecognizer& recognizer);
    void panView(ui::GestureRecognizer& recognizer);
    void pinView(ui::GestureRecognizer& recognizer);
    void longPress(ui::GestureRecognizer& recognizer);

private:
    void attachGestures();
    // The picture fitted into a square of the side, in single precision; the
    // present size when the picture has no area.
    [[nodiscard]] gfx::Size fittedSize(double side) const;
    void fitInto(double side);
    [[nodiscard]] gfx::Size superviewSize() const;
    void animateTo(gfx::Size size, gfx::Point centre);

    gfx::ImagePtr image_;
    std::weak_ptr<PXImageReferenceViewDelegate> delegate_;
    std::shared_ptr<ui::ImageView> imageView_;
    gfx::Point beginPoint_;
    gfx::Point beginCenter_;
    gfx::Rect beginBounds_;
};
