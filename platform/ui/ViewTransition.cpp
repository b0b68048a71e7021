/*
 * Captures the view's current look as an image, applies the changes at once, then fades that image
 * out over the view.
 */
#include "platform/ui/ViewTransition.h"

#include "platform/sys/RunLoop.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace ui {

void transitionWithView(const ViewPtr& view, double duration, const std::function<void()>& changes,
                        std::function<void(bool)> completion) {
    if (!view) return;
    auto picture = renderToImage(*view);
    if (changes) changes();
    // With no image there is nothing to fade, so the completion still waits out the duration and
    // reports true.
    if (!picture) {
        sys::RunLoop::main().postAfter(duration, [completion = std::move(completion)] {
            if (completion) completion(true);
        });
        return;
    }
    auto cover = std::make_shared<ImageView>(*picture);
    cover->setFrame(view->bounds());
    cover->setUserInteractionEnabled(false);
    // The cover sits above every subview and ignores touches until it is removed.
    view->addSubview(cover);
    View::animate(
        duration, 0, AnimationCurve::EaseInOut, [cover] { cover->setAlpha(0); },
        [cover, completion = std::move(completion)](bool finished) {
            cover->removeFromSuperview();
            if (completion) completion(finished);
        });
}

} // namespace ui
