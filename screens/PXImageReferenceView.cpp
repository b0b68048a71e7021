/*
 * Implements the floating reference picture. create adds the picture view and wires five gesture
 * recognizers whose callbacks hold the view only weakly. Each handler reads the present form from
 * the bounds and animates to the next one through fitInto or setThumbForSize. Pan and pinch store
 * the start point, centre and bounds at Began, apply offsets from them at Changed, and settle the
 * result once the gesture is over. Single taps and long presses are also reported to the delegate.
 */
#include "screens/PXImageReferenceView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace {

constexpr double kCornerRadius = 5;
constexpr double kThumbCornerRadius = 30;

// Whether a gesture reached an end of any kind (ended, cancelled, failed).
bool isOver(ui::GestureState state) {
    return state != ui::GestureState::Began && state != ui::GestureState::Changed &&
           state != ui::GestureState::Possible;
}

} // namespace

PXImageReferenceView::PXImageReferenceView(const gfx::Rect& frame) : ui::View(frame) {
    setCornerRadius(kCornerRadius);
    setBorderWidth(1);
    setBorderColour(ui::Colour::black());
    setClipsToBounds(true);
    imageView_ = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, frame.width(), frame.height()});
    imageView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}

std::shared_ptr<PXImageReferenceView> PXImageReferenceView::create(const gfx::Rect& frame) {
    auto view = std::make_shared<PXImageReferenceView>(frame);
    // Attaching gestures calls shared_from_this, which needs a shared_ptr to own the view already,
    // so it is done here rather than in the constructor.
    view->addSubview(view->imageView_);
    view->attachGestures();
    return view;
}

void PXImageReferenceView::attachGestures() {
    const std::weak_ptr<PXImageReferenceView> weak =
        std::static_pointer_cast<PXImageReferenceView>(shared_from_this());
    using Handler = void (PXImageReferenceView::*)(ui::GestureRecognizer&);
    // Wraps a member handler in a callback that does nothing once the view is gone; the weak
    // pointer keeps the recognizers the view holds from keeping the view alive.
    auto to = [weak](Handler handler) {
        return [weak, handler](ui::GestureRecognizer& recognizer) {
            if (auto view = weak.lock()) ((*view).*handler)(recognizer);
        };
    };
    addGestureRecognizer(
        std::make_shared<ui::PanGestureRecognizer>(to(&PXImageReferenceView::panView)));
    addGestureRecognizer(
        std::make_shared<ui::PinchGestureRecognizer>(to(&PXImageReferenceView::pinView)));
    addGestureRecognizer(
        std::make_shared<ui::LongPressGestureRecognizer>(to(&PXImageReferenceView::longPress)));
    // The single tap does not wait for the double tap: a double tap also
    // runs one single tap.
    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>(to(&PXImageReferenceView::tapView)));
    auto doubleTap =
        std::make_shared<ui::TapGestureRecognizer>(to(&PXImageReferenceView::doubleTapView));
    doubleTap->setNumberOfTapsRequired(2);
    addGestureRecognizer(doubleTap);
}

void PXImageReferenceView::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    imageView_->setImage(image_);
}

bool PXImageReferenceView::isThumb() const {
    const gfx::Size s = bounds().size;
    // Square and under 61 points wide: the 60-point thumb qualifies, while a 65-point square small
    // picture does not.
    return s.width == s.height && s.width < 61;
}

bool PXImageReferenceView::isSmall() const {
    const gfx::Size s = bounds().size;
    // Exact equality: fitInto gives the longer side exactly the target, e.g. a 130 × 65 pixel
    // picture fits to 65 × 32.5, while a pinch leaving 66 is not small.
    return std::max(s.width, s.height) == kSmallSide;
}

bool PXImageReferenceView::isBig() const {
    const gfx::Size s = bounds().size;
    return std::max(s.width, s.height) == kBigSide;
}

gfx::Size PXImageReferenceView::superviewSize() const {
    auto parent = superview();
    return parent ? parent->bounds().size : gfx::Size{};
}

gfx::Size PXImageReferenceView::fittedSize(double side) const {
    const double w = image_ ? image_->pixelWidth() : 0;
    const double h = image_ ? image_->pixelHeight() : 0;
    if (w <= 0 || h <= 0) return bounds().size;
    // The smaller ratio fits both sides, e.g. a 600 × 400 picture into 300 gives scale 0.5, so 300
    // × 200.
    const double scale = std::min(side / w, side / h);
    return {float(w * scale), float(h * scale)};
}

void PXImageReferenceView::animateTo(gfx::Size size, gfx::Point centre) {
    ui::View::animate(kAnimationDuration, 0, ui::AnimationCurve::EaseInOut, [&] {
        setBounds({0, 0, size.width, size.height});
        setCenter(centre);
    });
}

void PXImageReferenceView::setThumbForSize(gfx::Size superviewSize) {
    setCornerRadius(kThumbCornerRadius);
    const gfx::Point c = center();
    animateTo({kThumbSide, kThumbSide},
              {c.x < superviewSize.width / 2 ? 0 : superviewSize.width,
               std::clamp(c.y, 0.0, std::max(0.0, superviewSize.height))});
}

void PXImageReferenceView::fitInto(double side) {
    const gfx::Size size = fittedSize(side);
    const gfx::Size room = superviewSize();
    setCornerRadius(kCornerRadius);
    const gfx::Point c = center();
    // Clamped so that the whole view stands inside; a room smaller than the
    // view keeps it at the room's near edge.
    auto keepInside = [](double v, double half, double extent) {
        // E.g. a 300-wide view centred at x 100 in a 1000-wide room moves to 150; in a 200-wide
        // room, min gives 50 and max then 150.
        return std::max(half, std::min(v, extent - half));
    };
    animateTo(size, {keepInside(c.x, size.width / 2, room.width),
                     keepInside(c.y, size.height / 2, room.height)});
}

void PXImageReferenceView::setSmall() { fitInto(kSmallSide); }

void PXImageReferenceView::setBig() { fitInto(kBigSide); }

void PXImageReferenceView::tapView(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Ended) return;
    if (auto d = delegate()) d->referenceViewDidTap(*this);
    // A size that is neither thumb nor small (big, or one left by a pinch) becomes small; small
    // becomes a thumb.
    if (isThumb())
        setBig();
    else if (!isSmall())
        setSmall();
    else
        setThumbForSize(superviewSize());
}

void PXImageReferenceView::doubleTapView(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Ended) return;
    if (isThumb())
        setBig();
    else
        setThumbForSize(superviewSize());
}

void PXImageReferenceView::longPress(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Ended) return;
    if (auto d = delegate()) d->referenceViewDidLongPress(*this);
}

void PXImageReferenceView::panView(ui::GestureRecognizer& recognizer) {
    // Locations are taken in the superview's coordinates, which do not shift as the view itself is
    // dragged.
    const gfx::Point location = recognizer.locationInView(superview().get());
    switch (recognizer.state()) {
    case ui::GestureState::Began:
        beginPoint_ = location;
        beginCenter_ = center();
        return;
    case ui::GestureState::Changed:
        // The centre moves by the finger's travel since Began, e.g. a start at (100, 100) with
        // centre (200, 200), now at (130, 90), gives centre (230, 190).
        setCenter(beginCenter_ + (location - beginPoint_));
        return;
    default:
        break;
    }
    if (!isOver(recognizer.state())) return;
    const gfx::Size room = superviewSize();
    const gfx::Point c = center();
    const bool nearEdge = c.x < kEdgeDistance || c.y < kEdgeDistance ||
                          c.x > room.width - kEdgeDistance || c.y > room.height - kEdgeDistance;
    // A view wider than a thumb whose centre is within 10 points of any edge becomes a thumb;
    // otherwise a thumb, wherever dropped, grows big.
    if (bounds().width() > kThumbSide && nearEdge) {
        // The thumb stays where it was dropped, kept on the screen.
        setCornerRadius(kThumbCornerRadius);
        animateTo({kThumbSide, kThumbSide}, {std::clamp(c.x, 0.0, std::max(0.0, room.width)),
                                             std::clamp(c.y, 0.0, std::max(0.0, room.height))});
    } else if (isThumb()) {
        setBig();
    }
}

void PXImageReferenceView::pinView(ui::GestureRecognizer& recognizer) {
    const gfx::Point location = recognizer.locationInView(superview().get());
    switch (recognizer.state()) {
    case ui::GestureState::Began:
        beginBounds_ = bounds();
        beginPoint_ = location;
        beginCenter_ = center();
        return;
    case ui::GestureState::Changed: {
        // The scale comes from the pinch recognizer; any other recognizer reaching here keeps
        // scale 1.
        const auto* pinch = dynamic_cast<const ui::PinchGestureRecognizer*>(&recognizer);
        const double scale = pinch ? pinch->scale() : 1;
        // Scaling the bounds from Began, not the present bounds, keeps the scale from compounding
        // over successive Changed calls.
        setBounds({beginBounds_.origin,
                   {float(beginBounds_.width() * scale), float(beginBounds_.height() * scale)}});
        setCenter(beginCenter_ + (location - beginPoint_));
        return;
    }
    default:
        break;
    }
    if (!isOver(recognizer.state())) return;
    double w = float(bounds().width()), h = float(bounds().height());
    // Over 300 on either side: the bounds from the pinch's start are fitted into 300, e.g. a start
    // of 200 × 100 gives 300 × 150.
    if (w > kBigSide || h > kBigSide) {
        const double bw = beginBounds_.width(), bh = beginBounds_.height();
        if (bw > 0 && bh > 0) {
            const double scale = std::min(kBigSide / bw, kBigSide / bh);
            w = float(bw * scale);
            h = float(bh * scale);
        }
    } else if (std::min(w, h) < kSmallSide && w > 0 && h > 0) {
        if (w < h) {
            h = float(kSmallSide / w * h);
            w = kSmallSide;
        } else {
            w = float(kSmallSide / h * w);
            h = kSmallSide;
        }
    }
    ui::View::animate(kAnimationDuration, 0, ui::AnimationCurve::EaseInOut, [&] {
        setBounds({0, 0, w, h});
    });
}
