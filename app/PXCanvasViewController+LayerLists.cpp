// The layers panel's other two lists: the tab strip that switches between
// layers, pen paths and selections, what the buttons of a path row and a
// selection row do, and adding a selection. Every edit ends as one change
// record.

#include "app/PXCanvasViewController.h"

#include "app/PXChoiceAlert.h"
#include "app/PXPaintingFlip.h"
#include "app/PXViewHolder.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "canvas/WDCanvas.h"
#include "document/ChangeDocument.h"
#include "document/WDAddArea.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"

namespace {

// Tool type of the current brush that marks the eraser.
constexpr int64_t kEraserToolType = 1;

using Action = PXChoiceAction;

// True only when a current brush exists and its tool type is the eraser's. It is passed as the
// erase argument of each commit below, so filling or stroking with the eraser selected erases
// instead of painting.
bool eraserIsCurrent() {
    const auto& brush = WDActiveState::sharedInstance().curBrush();
    return brush && brush->toolType() == kEraserToolType;
}

// Where a new selection goes: above the active one, or on top.
uint64_t newAreaIndex(const WDPainting& painting) {
    // Example: with the active selection at index 2, the new one goes to 3. With no active
    // selection, or a negative index, it goes to areas().size(), the top.
    const int32_t active = painting.indexOfActiveArea();
    if (painting.activeArea() && active >= 0) return uint64_t(active) + 1;
    return painting.areas().size();
}

} // namespace

// ---- Tabs ----

void PXCanvasViewController::tabMenuSelectAtIndex(int64_t index) {
    // Any index other than 1 or 2 falls back to 0, so layerMenuType_ only ever holds 0, 1 or 2.
    layerMenuType_ = index == 1 ? 1 : (index == 2 ? 2 : 0);
    if (!layerCollectionView) return;
    const auto& layout = layerCollectionView->collectionViewLayout();
    // The layout is invalidated and prepared again before the reload, so the new tab's list is
    // laid out afresh instead of reusing the previous tab's layout.
    layout->invalidateLayout();
    layout->prepareLayout();
    reloadLayerList();
}

// ---- Path rows ----

namespace {

// The path's index in the painting's list; none (logged when asked) for a
// path that is not in it.
std::optional<int64_t> penPathIndex(const WDPainting& painting,
                                    const std::shared_ptr<WDCompoundPath>& path) {
    // Both bounds are checked: a negative result from indexOfPenPath and an index past the list's
    // end both give none.
    const int64_t index = painting.indexOfPenPath(path);
    if (index < 0 || uint64_t(index) >= painting.penPaths().size()) return std::nullopt;
    return index;
}

} // namespace

// The index goes into layerSetIndex, which the delete confirmation reads back once the alert is
// answered. A path that is not in the list raises no alert.
void PXCanvasViewController::willDeletePenPathLayer(const std::shared_ptr<WDCompoundPath>& path) {
    auto current = painting();
    if (!current) return;
    auto index = penPathIndex(*current, path);
    if (!index) return;
    layerSetIndex = *index;
    showAlert(1010, "Confirm", "Delete path?", "Cancel", {"Yes"});
}

// Only the index is kept. The actions that read layerSetIndex fetch the path again through
// actionPath when they run, so a path removed in between is logged rather than used.
void PXCanvasViewController::pathMore(const std::shared_ptr<WDCompoundPath>& path) {
    auto current = painting();
    auto index = current ? penPathIndex(*current, path) : std::nullopt;
    if (!index) {
        sys::log("error");
        return;
    }
    layerSetIndex = *index;
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // Each choice holds the controller weakly, so the open alert does not keep it alive, and a
    // choice made after the controller has gone does nothing.
    auto run = [weak](void (PXCanvasViewController::*action)()) -> Action {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    presentViewController(makeChoices("Confirm", std::nullopt,
                                      {{"Copy Paths", run(&PXCanvasViewController::copyPaths)},
                                       {"Fill paths", run(&PXCanvasViewController::fillPaths)},
                                       {"Stroke paths", run(&PXCanvasViewController::strokePaths)},
                                       {"Convert paths to selection",
                                        run(&PXCanvasViewController::convertPathsToSelection)}}),
                          true);
}

namespace {

// The path a path action acts on, read when it runs.
std::shared_ptr<WDCompoundPath> actionPath(const WDPainting& painting, int64_t index) {
    const auto& paths = painting.penPaths();
    if (index < 0 || uint64_t(index) >= paths.size()) {
        sys::logf("path action: no path %lld", static_cast<long long>(index));
        return nullptr;
    }
    return paths[size_t(index)];
}

} // namespace

// Copies the active pen path, not the one at layerSetIndex, and records the addition as one
// change.
void PXCanvasViewController::copyPaths() {
    auto current = painting();
    if (!current || !current->activePenPath()) return;
    // A copy that is not a WDCompoundPath is dropped without any change.
    auto copy = std::dynamic_pointer_cast<WDCompoundPath>(current->activePenPath()->copy());
    if (!copy) return;
    current->addPenPath(copy, true);
    recordAnyChange();
    reloadLayerList();
}

void PXCanvasViewController::fillPaths() {
    auto current = painting();
    auto path = current ? actionPath(*current, layerSetIndex) : nullptr;
    if (!path) return;
    // The fill is rendered at the painting's dimensions with its flip. An empty result, which can
    // happen when no subpath is closed, shows the tip and changes nothing.
    const auto image = path->fillingImageWithSize(current->dimensions(), paintingFlip(*current));
    const gfx::Rect rect = path->fillingBounds();
    if (!image) {
        showTip(sys::localized("No closed path"));
        return;
    }
    auto& state = WDActiveState::sharedInstance();
    const auto layer = current->activeLayer();
    // The rendered image becomes the active texture over the painting's whole bounds, but the
    // commit only covers the rect from fillingBounds.
    if (!layer || !current->setActiveTextureData(&*image, current->bounds(), true)) return;
    // Notifications are held back for exactly the one commit between this call and
    // clearSuppressingNotifications; keep the pair around the commit.
    current->preventOneSuppressingNotifications();
    layer->commitStrokeColorEraseUndoable(rect, *state.paintColor(), eraserIsCurrent(), true);
    current->clearSuppressingNotifications();
    // Clearing the active painting state and the active path afterwards leaves no fill texture or
    // path selected for the next stroke.
    current->clearPaintingActive();
    current->setActivePath(nullptr);
    recordAnyChange();
}

void PXCanvasViewController::strokePaths() {
    auto current = painting();
    auto path = current ? actionPath(*current, layerSetIndex) : nullptr;
    if (!path || path->subpaths().empty() || !path->subpaths().front()) return;
    auto& state = WDActiveState::sharedInstance();
    // strokingPaths_ is true only during this one didSelectBrush call, so that call can tell it
    // was made for a path stroke.
    strokingPaths_ = true;
    didSelectBrush(state.brush());
    strokingPaths_ = false;
    // A randomizer made from the first subpath drives the strokes of every subpath.
    const auto randomizer = path->subpaths().front()->newRandomizer();
    if (!randomizer) return;
    const gfx::Rect rect = current->paintStrokes(path->subpaths(), *randomizer, true);
    // An empty rect, or one lying wholly outside the painting, means nothing landed, so nothing is
    // committed or recorded.
    if (rect == gfx::Rect{} || !rect.intersects(current->bounds())) return;
    const auto layer = current->activeLayer();
    if (!layer) return;
    layer->commitStrokeColorEraseUndoable(rect, *state.paintColor(), eraserIsCurrent(), true);
    current->clearPaintingActive();
    current->setActivePath(nullptr);
    recordAnyChange();
}

void PXCanvasViewController::convertPathsToSelection() {
    auto current = painting();
    auto path = current ? actionPath(*current, layerSetIndex) : nullptr;
    if (!path) return;
    // Paths without any closed subpath skip rendering and go straight to the tip.
    const auto image = path->hasClosePaths() ? path->fillingImageWithSize(current->dimensions(),
                                                                          paintingFlip(*current))
                                             : std::nullopt;
    if (!image) {
        showTip(sys::localized("No closed path"));
        return;
    }
    auto& state = WDActiveState::sharedInstance();
    auto area = WDLayer::area();
    area->setPainting(current);
    area->setImageData(std::make_shared<const sys::Data>(*image));
    // With an active selection, the path's shape is merged into it and recorded as an any-change.
    // Without one, the new area goes on top through WDAddArea, which makes its own change record.
    if (const auto& active = current->activeArea()) {
        active->commitAreaWithTexture(area->textureName(), path->fillingBounds(),
                                      WDColor::whiteColor(), state.areaMode(), true);
        recordAnyChange();
    } else {
        area->toggleDirtyRect();
        changeDocument(*current, WDAddArea::addArea(area, current->areas().size()));
    }
    // Index -1 leaves no pen path active. Reselecting the brush and switching to the first tool
    // then takes the canvas out of path editing.
    current->activatePenPathAtIndex(-1);
    didSelectBrush(state.brush());
    state.setActiveTool(state.tools()[0]);
    reloadLayerList();
}

// ---- Selection rows ----

namespace {

std::shared_ptr<WDLayer> areaAt(const WDPainting& painting, int64_t index, const char* what) {
    const auto& areas = painting.areas();
    if (index < 0 || uint64_t(index) >= areas.size()) {
        sys::logf("%s: no selection %lld", what, static_cast<long long>(index));
        return nullptr;
    }
    return areas[size_t(index)];
}

} // namespace

// The index is captured by value and checked again when Yes is tapped. A selection that is gone by
// then is logged by areaAt, and nothing is removed.
void PXCanvasViewController::willDeleteArea(int64_t index) {
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    auto alert = makeChoices("Deleting Selection Tips", "Are you sure to delete the selection?",
                             {{"Yes", [weak, index] {
                                   auto self = weak.lock();
                                   // When the controller is gone, current is null and the handler
                                   // returns before self is used.
                                   auto current = self ? self->painting() : nullptr;
                                   auto area =
                                       current ? areaAt(*current, index, "delete") : nullptr;
                                   if (!area) return;
                                   current->removeArea(area);
                                   self->recordAnyChange();
                                   // The list reloads only when it is shown and is on the
                                   // selections tab.
                                   if (self->layerMenuType_ == 2 && self->isLayersShow())
                                       self->reloadLayerList();
                               }}});
    presentViewController(alert, true);
}

// The selection is captured now. The layer each choice acts on is read only when the choice runs,
// and a choice without that layer does nothing.
void PXCanvasViewController::didAreaOpts(int64_t index) {
    auto current = painting();
    auto area = current ? areaAt(*current, index, "selection options") : nullptr;
    if (!area) return;
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // Each choice acts on the user layer, also while wet paint is active.
    using Choice =
        std::function<void(PXCanvasViewController&, WDPainting&, const std::shared_ptr<WDLayer>&)>;
    auto with = [weak](Choice choice) -> Action {
        return [weak, choice] {
            auto self = weak.lock();
            auto painting = self ? self->painting() : nullptr;
            if (!painting || !painting->storeActiveLayer()) return;
            choice(*self, *painting, painting->storeActiveLayer());
        };
    };
    auto fill = [area](PXCanvasViewController& self, WDPainting& painting,
                       const std::shared_ptr<WDLayer>& target) {
        const WDColor& colour = *WDActiveState::sharedInstance().paintColor();
        painting.preventOneSuppressingNotifications();
        // A reversed selection is first copied as a mask into the painting's active paint texture
        // and committed over dirtyRectRVS. Otherwise the area's own texture and dirtyRect are
        // used.
        if (area->areaIsReversed()) {
            const GLuint mask = painting.activePaintTexture();
            area->copyAsMaskToTexture(mask);
            target->commitMaskTexture(mask, area->dirtyRectRVS(), colour, false, true);
        } else {
            target->commitMaskTexture(area->textureName(), area->dirtyRect(), colour, false, true);
        }
        painting.clearSuppressingNotifications();
        self.recordAnyChange();
    };
    auto clearInside = [area](PXCanvasViewController& self, WDPainting& painting,
                              const std::shared_ptr<WDLayer>& target) {
        painting.preventOneSuppressingNotifications();
        area->useAsMaskToClearLayer(target, true);
        painting.clearSuppressingNotifications();
        self.recordAnyChange();
    };
    // Lifts the pixels inside the selection into the mask layer, clearing
    // them from the layer when cutting, and lets the person place them.
    auto lift = [area](bool cut) {
        return [area, cut](PXCanvasViewController& self, WDPainting& painting,
                           const std::shared_ptr<WDLayer>& target) {
            // The mask layer takes the canvas's current transform whenever a canvas exists.
            const auto& mask = painting.maskLayer();
            if (self.canvas()) mask->setTransform(self.canvas()->transform());
            // The active paint texture serves as scratch space for the selection's mask, and the
            // target's pixels are copied through it into the mask layer's texture.
            const GLuint shape = painting.activePaintTexture();
            area->copyAsMaskToTexture(shape);
            target->copyToTextureWithMask(mask->textureName(), shape);
            // Only a cut changes the painting here. A copy leaves it as it
            // was: no change record (which a replay would count as an undo
            // step that never existed) and nothing unsaved; the placement's
            // Accept lands the piece and records it.
            if (cut) {
                painting.preventOneSuppressingNotifications();
                area->useAsMaskToClearLayer(target, true);
                painting.clearSuppressingNotifications();
                self.recordAnyChange();
            }
            // The selection is dismissed and the panel closed before the placement begins; the
            // slider is hidden last.
            self.dismissArea();
            self.setIsLayersShow(false);
            // Put away once the placement has noted them out, so that they
            // come back when it ends.
            if (self.canvas()) self.canvas()->beginScissorCutSlicePlacement();
            self.setIsShowSlider(false);
        };
    };
    presentViewController(makeChoices("Confirm", "You can do the following in the selection",
                                      {{"Fill", with(fill)},
                                       {"Clear", with(clearInside)},
                                       {"Copy", with(lift(false))},
                                       {"Cut", with(lift(true))}}),
                          true);
}

void PXCanvasViewController::didAreaMore(int64_t index) {
    auto current = painting();
    auto area = current ? areaAt(*current, index, "selection adjustments") : nullptr;
    if (!area) return;
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // The copy is placed above the active selection, or on top, as newAreaIndex decides, and is
    // recorded as one change.
    auto copySelection = [weak, area] {
        auto self = weak.lock();
        auto painting = self ? self->painting() : nullptr;
        if (!painting) return;
        painting->insertArea(area->copyLayer(), newAreaIndex(*painting));
        self->recordAnyChange();
        if (self->layerMenuType_ == 2 && self->isLayersShow()) self->reloadLayerList();
    };
    // The canvas begins transforming with this selection made active.
    auto transformSelection = [weak, area] {
        auto self = weak.lock();
        auto painting = self ? self->painting() : nullptr;
        if (!painting) return;
        painting->setActiveArea(area);
        if (self->canvas()) self->canvas()->beginAreaTransformation();
    };
    presentViewController(makeChoices("Selection Adjustments", std::nullopt,
                                      {{"Copy Selection", copySelection},
                                       {"Transform Selection", transformSelection}}),
                          true);
}

// WDAddArea makes the change record. The selection button is then pressed as if tapped and the
// area timer started. The selection menu is unhidden and added to alphaHolders, so it fades along
// with them in hideAnim and showAnim.
void PXCanvasViewController::clickAddArea() {
    auto current = painting();
    if (!current) return;
    changeDocument(*current, WDAddArea::addAreaAtIndex(newAreaIndex(*current)));
    if (areaBtn) {
        areaBtn->setSelected(true);
        clickAreaBtn(*areaBtn);
    }
    if (canvas_) canvas_->startAreaTimer();
    if (areaSelectionMenu) {
        areaSelectionMenu->setHidden(false);
        if (alphaHolders) alphaHolders->addView(areaSelectionMenu);
    }
    reloadLayerList();
}
