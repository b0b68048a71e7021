// Undo, redo and clear from the top buttons and the canvas. Each step goes
// through a change record, so the document counts, journals and saves it.

#include "app/PXCanvasViewController.h"

#include "brush/WDActiveState.h"
#include "document/ChangeDocument.h"
#include "document/WDAnyChange.h"
#include "document/WDModifyLayer.h"
#include "document/WDRedoChange.h"
#include "document/WDUndoChange.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "platform/sys/Localized.h"
#include "platform/sys/UndoManager.h"
#include "platform/ui/Button.h"

namespace {

// The operation code passed to modifyLayer that asks it to clear the layer.
constexpr int32_t kClearLayerOperation = 1;

} // namespace

void PXCanvasViewController::undo() {
    auto current = painting();
    if (!current) return;
    // With nothing to undo, only a tip is shown and no change record is made.
    if (!current->canUndo()) {
        showTip(sys::localized("None!"));
        return;
    }
    // The undo goes through changeDocument. The button states are refreshed afterwards, and the
    // layer list is reloaded only while it is on screen.
    changeDocument(*current, WDUndoChange::undoChange());
    checkUndoManager();
    if (isLayersShow_) reloadLayerList();
}

void PXCanvasViewController::redo() {
    auto current = painting();
    if (!current) return;
    if (!current->canRedo()) {
        showTip(sys::localized("None!"));
        return;
    }
    changeDocument(*current, WDRedoChange::redoChange());
    checkUndoManager();
    if (isLayersShow_) reloadLayerList();
}

// The first target that applies decides the answer. The pen tool checks its active path, the area
// tool checks its active area, and otherwise the stored active layer must be non-empty and
// drawable.
bool PXCanvasViewController::canClear() const {
    auto current = painting();
    if (!current) return false;
    auto& state = WDActiveState::sharedInstance();
    if (state.isToolPen() && current->activePenPath()) return !current->activePenPath()->isClear();
    if (state.isToolArea() && current->activeArea()) return !current->activeArea()->isClear();
    const auto& layer = current->storeActiveLayer();
    return layer && !layer->isClear() && current->isActiveLayerCanDraw();
}

void PXCanvasViewController::clear() {
    auto current = painting();
    if (!current) return;
    auto& state = WDActiveState::sharedInstance();
    if (!canClear()) {
        auto layer = current->storeActiveLayer();
        // "Clean!" means there is nothing to clear: either the tool does not paint, or the layer
        // could be drawn on. Otherwise the tip names the reason the layer blocks drawing, locked
        // before hidden.
        if (!state.isToolPainting() || current->isActiveLayerCanDraw())
            showTip(sys::localized("Clean!"));
        else if (layer && layer->locked())
            showTip(sys::localized("Layer was locked!"));
        else if (layer && !layer->visible())
            showTip(sys::localized("Layer was hided!"));
        return;
    }
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // Wet paint is committed first, and the clear runs in the completion. The tool, path, area and
    // layer are read again there, because they may differ from what canClear saw.
    current->commitWetWithCompleted([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto target = self->painting();
        if (!target || !target->activeLayer()) return;
        auto& active = WDActiveState::sharedInstance();
        if (active.isToolPen() && target->activePenPath()) {
            auto path = target->activePenPath();
            // A change is recorded only when the pen path actually deleted something.
            if (path->canDelete() && path->deleteSelected(true))
                changeDocument(*target, WDAnyChange::anyChange());
        } else if (active.isToolArea() && target->activeArea()) {
            auto area = target->activeArea();
            if (!area->isClear()) {
                area->clear();
                changeDocument(*target, WDAnyChange::anyChange());
            }
        } else {
            // The action name is set before the change is recorded, so the undo step is labelled.
            target->undoManager()->setActionName("Clear Layer");
            changeDocument(*target,
                           WDModifyLayer::modifyLayer(target->activeLayer(), kClearLayerOperation));
        }
        self->checkUndoManager();
        if (self->isLayersShow_) self->reloadLayerList();
    });
}

void PXCanvasViewController::checkUndoManager() {
    auto current = painting();
    if (!current) return;
    // Buttons are only switched on here when undo or redo is available; this method never disables
    // them.
    if (current->canRedo() && redoBtn) redoBtn->setEnabled(true);
    auto& state = WDActiveState::sharedInstance();
    if (current->canUndo()) {
        if (undoBtn) undoBtn->setEnabled(true);
        if (state.isToolPen() && current->activePenPath())
            canClear_ = !current->activePenPath()->isClear();
        else if (state.isToolArea() && current->activeArea())
            canClear_ = !current->activeArea()->isClear();
        else if (const auto& layer = current->storeActiveLayer())
            canClear_ = !layer->isClear();
        return;
    }
    // With no undo history, a screen opened from a file reads the stored active layer and takes
    // its updateClear result. Otherwise it uses the live active layer's isClear.
    auto layer = isFromOpen_ ? current->storeActiveLayer() : current->activeLayer();
    if (!layer) return;
    canClear_ = isFromOpen_ ? !layer->updateClear() : !layer->isClear();
}
