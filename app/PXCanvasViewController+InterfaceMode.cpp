// The interface's two modes, shown and hidden, switched at once or with a
// short animation, and the memory gate that makes the person wait while
// undo data is still being written.

#include "app/PXCanvasViewController.h"

#include "app/PXOverTouchView.h"
#include "app/PXToolButton.h"
#include "app/PXViewHolder.h"
#include "base/AppSettings.h"
#include "base/DeviceData.h"
#include "base/ProgressHUD.h"
#include "document/WDPaintingFragment.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <chrono>
#include <thread>

namespace {

// Duration passed to every ui::View::animate call in this file, so hiding and showing always take
// the same time.
constexpr double kAnimationDuration = 0.2;
// Bytes of undo data still awaiting their write that checkMemoryInUsingFinish lets through without
// waiting; 1'048'576 is 1024 × 1024.
constexpr int64_t kUndoMemoryLimit = 1'048'576;

// Both helpers skip a null view, so the control lists below can name controls that were never
// built.
template <typename T> void setAlpha(const std::shared_ptr<T>& view, double alpha) {
    if (view) view->setAlpha(alpha);
}

template <typename T> void setHidden(const std::shared_ptr<T>& view, bool hidden) {
    if (view) view->setHidden(hidden);
}

} // namespace

// Returns the recorded interfaceSize_ height whenever it is positive, and the view's bounds only
// while no positive height has been recorded.
double PXCanvasViewController::interfaceHeight() const {
    // A size change lays out before the view takes the new size.
    if (interfaceSize_.height > 0) return interfaceSize_.height;
    return view()->bounds().size.height;
}

// The centre's y mirrors the brush tool's bottom edge up from the interface's bottom, lifts it by
// the bottom safe inset and adds half the bar's height. Example: height 1000, tool at y 900 with
// height 60, inset 20 and bar height 80 give 1000 - 960 - 20 + 40 = 60. Without a bottom bar the
// result is a default point.
gfx::Point PXCanvasViewController::bottomBarShownCenter() const {
    if (!btmView) return {};
    const double height = interfaceHeight();
    const gfx::Rect tool = brushTool ? brushTool->frame() : gfx::Rect{};
    const double bottomInset = DeviceData::Instance()->safeAreaInsets().bottom;
    return {btmView->center().x, height - (tool.origin.y + tool.size.height) - bottomInset +
                                     btmView->bounds().size.height / 2};
}

// force applies the mode again even when it equals interfaceMode_. Every alpha is set back to 1
// first, so a view that hideAnim or hideInterfaceAnim faded to 0 shows once it is unhidden. A mode
// other than 0 or 3 only records the mode and resets the alphas.
void PXCanvasViewController::setInterfaceModeForce(int mode, bool force) {
    if (!force && mode == interfaceMode_) return;
    interfaceMode_ = mode;
    for (const auto& button : {undoBtn, redoBtn, clearBtn, layerBtn, moreBtn, filterBtn})
        setAlpha(button, 1);
    for (const auto& tool : {shapeTool, eraserTool, brushTool, eraserBtn})
        setAlpha(tool, 1);
    for (const auto& button : {dryBtn, wetBtn, textBtn})
        setAlpha(button, 1);
    setAlpha(colorBtn, 1);
    if (alphaHolders) alphaHolders->setAlpha(1);

    // Mode 0 also closes the layers panel, its settings sheet and the slider, so none of them
    // stays open over the hidden controls.
    if (mode == 0) {
        for (const auto& button : {undoBtn, redoBtn, clearBtn, layerBtn, moreBtn, filterBtn})
            setHidden(button, true);
        if (alphaHolders) alphaHolders->setHidden(true);
        setHidden(btmView, true);
        setHidden(colorBtn, true);
        if (isLayersShow_) {
            setHidden(layersView, true);
            setHidden(layersSettingView, true);
            isLayersShow_ = false;
        }
        if (isShowSlider_) setIsShowSlider(false);
    } else if (mode == 3) {
        for (const auto& button : {undoBtn, redoBtn, clearBtn, layerBtn, moreBtn, filterBtn})
            setHidden(button, false);
        setHidden(eraserBtn, false);
        setHidden(shapeTool, false);
        setHidden(textBtn, false);
        if (alphaHolders) alphaHolders->setHidden(false);
        // The bar is moved back before it is unhidden, so it does not appear at the off-screen
        // spot where hideAnim left it.
        if (btmView) btmView->setCenter(bottomBarShownCenter());
        setHidden(btmView, false);
        setHidden(colorBtn, false);
        // Tag 1 on the colour button makes hideInterfaceAnim fade only that button and keeps
        // showInterfaceAnim from showing the rest; setting it to 0 clears that state.
        if (colorBtn) colorBtn->setTag(0);
    }
}

// A control that is only partly faded still counts as shown while its alpha is above 0.05.
bool PXCanvasViewController::isInterfaceShow() const {
    return undoBtn && undoBtn->alpha() > 0.05 && !undoBtn->isHidden();
}

// Nothing is hidden here; views are only faded and moved. The bar's centre drops to height +
// toolHeight / 2 + 2; for example, height 1000 and tool height 60 give 1032, below the interface.
// The layers panel and slider close without animation.
void PXCanvasViewController::hideAnim(bool hideColorButton) {
    interfaceMode_ = 0;
    const double height = interfaceHeight();
    const double toolHeight = brushTool ? brushTool->frame().size.height : 0;
    ui::View::animate(kAnimationDuration, 0, ui::AnimationCurve::EaseInOut, [&] {
        if (alphaHolders) alphaHolders->setAlpha(0);
        if (btmView) btmView->setCenter({btmView->center().x, height + toolHeight / 2 + 2});
        if (hideColorButton) setAlpha(colorBtn, 0);
    });
    if (isLayersShow_) {
        setHidden(layersView, true);
        isLayersShow_ = false;
    }
    if (isShowSlider_) setIsShowSlider(false);
}

// Views are unhidden before the animation starts, so the fade-in and the bar's slide back to
// bottomBarShownCenter can be seen.
void PXCanvasViewController::showAnim() {
    interfaceMode_ = 3;
    for (const auto& button : {undoBtn, redoBtn, clearBtn, layerBtn, moreBtn, filterBtn})
        setHidden(button, false);
    setHidden(btmView, false);
    setHidden(colorBtn, false);
    if (colorBtn) colorBtn->setTag(0);
    if (alphaHolders) alphaHolders->setHidden(false);
    ui::View::animate(kAnimationDuration, 0, ui::AnimationCurve::EaseInOut, [&] {
        if (alphaHolders) alphaHolders->setAlpha(1);
        if (btmView) btmView->setCenter(bottomBarShownCenter());
    });
}

// Does nothing unless auto hide is on. When the colour button carries tag 1, only that button
// fades and the rest stays; otherwise the whole interface hides, the colour button included.
void PXCanvasViewController::hideInterfaceAnim() {
    if (!AppSettings::Instance()->isAutoHide()) return;
    if (!colorBtn || colorBtn->tag() != 1) {
        hideAnim(true);
        return;
    }
    ui::View::animate(kAnimationDuration, 0, ui::AnimationCurve::EaseInOut,
                      [&] { colorBtn->setAlpha(0); });
}

// The tag is read twice because showAnim resets it to 0. With tag 0, showAnim runs at once and
// again at the end when auto hide is on or force is set. With tag 1, only the colour button fades
// in. With any other tag, only the final showAnim can run.
void PXCanvasViewController::showInterfaceAnim(bool force) {
    const auto handTag = [this] { return colorBtn ? colorBtn->tag() : 0; };
    if (handTag() == 0) showAnim();
    if (colorBtn) {
        colorBtn->setHidden(false);
        ui::View::animate(kAnimationDuration, 0, ui::AnimationCurve::EaseInOut,
                          [&] { colorBtn->setAlpha(1); });
    }
    if ((AppSettings::Instance()->isAutoHide() || force) && handTag() != 1) showAnim();
}

// The wait is for undo data still being written. Bytes whose write failed
// (a full disk, an unwritable folder) stay in memory for good, as their
// fragments keep them; they are not waited for, so the wait ends once the
// writes under way have ended, however they ended.
bool PXCanvasViewController::checkMemoryInUsingFinish(std::function<void()> completion) {
    // On the fast path the completion runs synchronously and true is returned; otherwise false is
    // returned and the completion runs later on the main queue.
    if (WDPaintingFragment::memoryAwaitingWrite() <= kUndoMemoryLimit) {
        if (completion) completion();
        return true;
    }
    auto root = view();
    auto hud = ProgressHUD::create(root);
    hud->show(false);
    // The background block holds the HUD only weakly, so a HUD that has already been released is
    // simply not hidden.
    std::weak_ptr<ProgressHUD> weakHud = hud;
    sys::Queue::global(sys::Queue::Priority::Low).async([weakHud, completion] {
        // Polls every 5 ms on a low-priority queue, never on the main thread, so the HUD keeps
        // drawing. There is no timeout: the loop ends only once the amount falls to the limit.
        while (WDPaintingFragment::memoryAwaitingWrite() > kUndoMemoryLimit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Hiding the HUD and running the completion both happen on the main queue, whatever thread
        // the wait ran on.
        sys::Queue::main().async([weakHud, completion] {
            if (auto shown = weakHud.lock()) shown->hide(true);
            if (completion) completion();
        });
    });
    return false;
}
