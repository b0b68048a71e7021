#pragma once

// The parameter panel of the chosen effect: one row per adjustment of the
// process, and the preview of the effect rendered into the layer. The
// process, the layer and the delegate belong to the main screen and are
// held weakly; a preview that finds any of them gone does nothing.

#include "effects/AdjustCellDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class FilterAdjustDelegate;
class GPUImageRenderProcess;
class PXFilterAdjustCell;
class PXFilterTask;
class WDLayer;

class PXFilterAdjustView : public ui::View, public AdjustCellDelegate {
public:
    explicit PXFilterAdjustView(const gfx::Rect& frame = {});

    [[nodiscard]] std::shared_ptr<GPUImageRenderProcess> filter() const { return filter_.lock(); }
    // Rebuilds the rows for another process and sets the panel's height;
    // hides the panel for a process without adjustments.
    void setFilter(const std::shared_ptr<GPUImageRenderProcess>& filter);
    [[nodiscard]] std::shared_ptr<WDLayer> wdlayer() const { return wdlayer_.lock(); }
    void setWdlayer(const std::shared_ptr<WDLayer>& wdlayer) { wdlayer_ = wdlayer; }
    [[nodiscard]] std::shared_ptr<FilterAdjustDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(const std::shared_ptr<FilterAdjustDelegate>& delegate) {
        delegate_ = delegate;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<PXFilterAdjustCell>>& adjustCells() const {
        return adjustCells_;
    }

    // Renders the process over the layer's pixels from before the effect
    // and writes the result into the layer through the selection, on the
    // main thread.
    void updateFilter(bool undoable);

    // A slider moved: the newest value's preview replaces any still waiting.
    void adjustValueOnChange(const std::shared_ptr<FilterAdjust>& adjust) override;
    // A final update, run on the preview task's queue between the
    // delegate's begin and finished notices.
    void adjustValueDidChanged(const std::shared_ptr<FilterAdjust>& adjust) override;

private:
    [[nodiscard]] std::shared_ptr<PXFilterAdjustView> self();

    std::weak_ptr<GPUImageRenderProcess> filter_;
    std::weak_ptr<WDLayer> wdlayer_;
    std::weak_ptr<FilterAdjustDelegate> delegate_;
    std::vector<std::shared_ptr<PXFilterAdjustCell>> adjustCells_;
};
