/*
 * Lays out one row per adjustment of the current render process and turns the rows' change reports
 * into renders of the layer. setFilter() rebuilds the rows, all sharing the width of the longest
 * label, and sizes the panel to them. An ongoing change queues a weakly held preview on the shared
 * filter task after cancelPreviousEvents(); a finished change tells the delegate the process will
 * begin, runs the update on the main thread through the task, and reports it finished on the main
 * queue after the task's asyncWait.
 */
#include "effects/PXFilterAdjustView.h"

#include "base/ShowTool.h"
#include "effects/FilterAdjust.h"
#include "effects/FilterAdjustDelegate.h"
#include "effects/GPUImageRenderFramebuffer.h"
#include "effects/GPUImageRenderProcess.h"
#include "effects/PXFilterAdjustCell.h"
#include "effects/PXFilterTask.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"

#include <limits>

namespace {

constexpr double kRowHeight = 40;
constexpr double kRowPitch = 50;
constexpr double kTop = 10;

// Characters, not bytes: labels may be in any script.
size_t characterCount(const std::string& text) {
    size_t count = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "aé" is three bytes and
    // two characters.
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string labelText(const FilterAdjust& adjust) {
    if (adjust.targets().empty() || !adjust.targets().front()) return {};
    const auto& name = adjust.targets().front()->uniformName();
    return name ? sys::localized(*name) : std::string();
}

} // namespace

PXFilterAdjustView::PXFilterAdjustView(const gfx::Rect& frame) : ui::View(frame) {
    setUserInteractionEnabled(true);
    setCornerRadius(4);
    setBackgroundColour(ui::Colour{1, 1, 1, 0.4});
}

std::shared_ptr<PXFilterAdjustView> PXFilterAdjustView::self() {
    return std::static_pointer_cast<PXFilterAdjustView>(shared_from_this());
}

void PXFilterAdjustView::setFilter(const std::shared_ptr<GPUImageRenderProcess>& filter) {
    // The same process keeps its rows; the panel is only shown again when it has adjustments.
    if (filter && filter == filter_.lock()) {
        if (!filter->filterAdjusts().empty()) setHidden(false);
        return;
    }
    filter_ = filter;
    if (!filter || filter->filterAdjusts().empty()) {
        setHidden(true);
        return;
    }
    setHidden(false);
    for (const auto& row : adjustCells_)
        row->removeFromSuperview();
    adjustCells_.clear();

    std::string longest;
    size_t longestCount = 0;
    for (const auto& adjust : filter->filterAdjusts()) {
        if (!adjust) continue;
        std::string text = labelText(*adjust);
        const size_t count = characterCount(text);
        // Strictly greater, so among labels of equal length the first is measured.
        if (count > longestCount) {
            longestCount = count;
            longest = std::move(text);
        }
    }
    const double unbounded = std::numeric_limits<float>::max();
    const double labelLength =
        ShowTool::getTextSize(longest, gfx::Font::systemFont(10), {unbounded, unbounded}).width;

    const double width = bounds().size.width;
    double y = kTop;
    // Rows start 10 points down and 50 apart, each 40 high; three adjustments give rows at 10, 60
    // and 110 and a panel 160 high.
    for (const auto& adjust : filter->filterAdjusts()) {
        auto row = std::make_shared<PXFilterAdjustCell>(gfx::Rect{5, y, width - 10, kRowHeight});
        // The label length goes in before the adjustment, because the row places its slider or
        // chips beside the label when the adjustment arrives.
        row->setLabelLength(labelLength);
        row->setAdjust(adjust);
        row->setDelegate(std::static_pointer_cast<AdjustCellDelegate>(self()));
        addSubview(row);
        adjustCells_.push_back(row);
        y += kRowPitch;
    }
    const gfx::Rect old = frame();
    setFrame({old.origin.x, old.origin.y, old.size.width, y});
}

void PXFilterAdjustView::updateFilter(bool undoable) {
    const auto process = filter_.lock();
    const auto layer = wdlayer_.lock();
    // Any missing piece (process, layer, painting, state or active framebuffer) skips the render
    // entirely.
    if (!process || !layer) return;
    const auto painting = layer->painting();
    if (!painting) return;
    const auto state = layer->stateFramebufferForFilter();
    const auto active = painting->activePaintFramebuffer();
    if (!state || !active) return;
    GPUImageRenderProcess::Inputs inputs{state};
    // The layer's state framebuffer is the single input; the result is drawn into the painting's
    // active framebuffer and then composited through the state mask, with undoable passed on.
    process->processFramebuffers(inputs, {}, {}, {}, active);
    layer->compositeTextureWithMask(active->texture(), painting->stateMaskTextureName(),
                                    painting->stateMaskBounds(), undoable);
    // The live textures are left empty for the strokes after the preview.
    painting->clearPaintingActive();
}

void PXFilterAdjustView::adjustValueOnChange(const std::shared_ptr<FilterAdjust>& adjust) {
    (void)adjust;
    const auto task = PXFilterTask::sharedFilterTask();
    task->cancelPreviousEvents();
    // The panel is held weakly; a panel gone by the time the event runs skips the update.
    task->addEvent([weak = std::weak_ptr<PXFilterAdjustView>(self())] {
        if (const auto panel = weak.lock()) panel->updateFilter(false);
    });
}

void PXFilterAdjustView::adjustValueDidChanged(const std::shared_ptr<FilterAdjust>& adjust) {
    (void)adjust;
    const auto process = filter_.lock();
    // Told at once, on the calling thread, before the render is queued.
    if (const auto target = delegate_.lock()) target->filterProcessWillBegin(process);
    const auto task = PXFilterTask::sharedFilterTask();
    const std::weak_ptr<PXFilterAdjustView> weak = self();
    // GL belongs to the main thread: the update is handed there and the
    // queue waits for it, so what is queued behind it follows it.
    task->doEvent([weak] {
        sys::Queue::main().sync([weak] {
            if (const auto panel = weak.lock()) panel->updateFilter(false);
        });
    });
    // Runs once the task's queue reaches this point; the delegate is held weakly and told on the
    // main queue.
    task->asyncWait([delegate = delegate_, process] {
        sys::Queue::main().async([delegate, process] {
            if (const auto target = delegate.lock()) target->filterProcessDidFinished(process);
        });
    });
}
