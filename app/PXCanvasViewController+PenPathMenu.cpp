// The pen-path menu: the pen type grid, and copying, transforming, filling,
// stroking and converting the active pen path. Every refusal is a tip that
// changes nothing; every edit is one undo step and one change record.

#include "app/PXCanvasViewController.h"

#include "app/PXPaintingFlip.h"
#include "app/PXScreenButton.h"
#include "app/PXViewHolder.h"
#include "base/BundleImage.h"
#include "base/DeviceData.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDRandom.h"
#include "brush/WDStampGenerator.h"
#include "canvas/PartView.h"
#include "canvas/WDCanvas.h"
#include "document/ChangeDocument.h"
#include "document/WDAddArea.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"

#include <cmath>

namespace {

// Builds and drives the left-side pen-path menu: a column of six buttons and a hidden grid of
// sixteen pen types. Both are made once, and later calls to initPenPathMenu only move them. Button
// tags route through clickPathTools to copy, transform, fill, stroke or convert the active pen
// path, and grid tags become WDActiveState's path pen type. The helpers in the anonymous namespace
// decide whether a path may be painted and build fill masks, either over the whole painting or
// clipped to the fill's bounds. Fill, stroke and conversion into an active area end in
// recordAnyChange, while a new area goes through changeDocument instead.
constexpr const char* kPenTypeIcons[16] = {
    "pen_edit",           "pen_add_anchor", "pen_delete_anchor", "pen_disconnect_anchor",
    "pen_connect_anchor", "pen_handless",   "pen_bend_edge",     "pen_cut_edge",
    "path_freehand",      "path_rectangle", "path_square",       "path_circle",
    "path_ellipse",       "path_triangle",  "path_hexagon",      "path_line",
};

// Out-of-range types such as -1 or 16 get the icon of type 0 rather than reading past the table.
// The table is indexed by pen type, and updatePenType treats types 8 to 15 as the group that drops
// the editing subpath.
const char* penTypeIcon(int32_t type) {
    return type >= 0 && type < 16 ? kPenTypeIcons[type] : kPenTypeIcons[0];
}

struct MenuButton {
    const char* image;
};
// Listed in tag order: button i of the column gets image i and tag i, which clickPathTools maps to
// its case i.
constexpr MenuButton kMenuButtons[6] = {
    {"pen_edit"}, {"copy"}, {"path_transform"}, {"path_fill"}, {"path_stroke"}, {"area_freedom"},
};

// Brush tool type whose strokes erase instead of paint; brushChanged leaves the paint colour alone
// for the same value 1.
constexpr int64_t kEraserToolType = 1;

// The active pen path when it has nodes.
std::shared_ptr<WDCompoundPath> pathWithNodes(const std::shared_ptr<WDPainting>& painting) {
    // Null for no painting, no active pen path, or a path without nodes, and callers treat all
    // three as "No path".
    const auto& path = painting ? painting->activePenPath() : nullptr;
    return path && path->hasNodes() ? path : nullptr;
}

// Whether the path has something to fill: a closed editing subpath, or
// without one any closed subpath.
bool hasClosedFill(WDCompoundPath& path) {
    // An editing subpath decides alone: when it is open the result is false even if other subpaths
    // are closed.
    const auto& editing = path.editingPath();
    if (editing) return editing->isClosed();
    return !path.closedSubPaths().empty();
}

// The closed parts of the path as a mask of the painting's size; none when
// the editing subpath is open or nothing is closed.
std::optional<sys::Data> pathMask(WDPainting& painting, WDCompoundPath& path) {
    if (!hasClosedFill(path)) return std::nullopt;
    // Unlike boundedPathMask, the mask covers the full painting dimensions and uses the painting's
    // flip alone.
    return path.anyFillingImageWithSize(painting.dimensions(), paintingFlip(painting));
}

// The fill mask of a path over the pixels its fill can touch only (the
// fill's bounds and a pixel of edge), and those pixels in texture rows;
// none for a path without a closed part to fill or a fill off the painting.
struct BoundedMask {
    sys::Data bytes;
    gfx::Rect rect;
};
std::optional<BoundedMask> boundedPathMask(WDPainting& painting, WDCompoundPath& path) {
    if (!hasClosedFill(path)) return std::nullopt;
    // The fill bounds grow by one pixel on every side, are made integral and are clipped to the
    // painting. A fill entirely off the painting leaves an empty box and no mask.
    const gfx::Rect box =
        path.anyFillingBounds().insetBy(-1, -1).integral().intersection(painting.bounds());
    if (box.isEmpty()) return std::nullopt;
    // The painting's flip, then the box's corner to the origin: document
    // row y lands on row y - box.y of the mask.
    const double height = painting.bounds().height();
    // Example: on a painting 100 high with a box from y 10 to 30, the shift is -box.minX across
    // and -(100 - 30) = -70 vertically.
    const gfx::AffineTransform toBox = paintingFlip(painting).concat(
        gfx::AffineTransform::translation(-box.minX(), -(height - box.maxY())));
    auto bytes = path.anyFillingImageWithSize(box.size, toBox);
    // A failed render also yields no mask.
    if (!bytes) return std::nullopt;
    return BoundedMask{std::move(*bytes), box};
}

// Why the active path cannot be painted into the user's layer: no path,
// or the layer is locked or hidden; none when it can.
const char* pathPaintRefusal(const std::shared_ptr<WDPainting>& painting) {
    // Checked in this order, so a missing path is reported before any layer state. The strings are
    // localisation keys that callers pass to sys::localized, and with no store layer painting is
    // allowed.
    if (!pathWithNodes(painting)) return "No path";
    const auto& target = painting->storeActiveLayer();
    if (target && target->locked()) return "Layer was locked!";
    if (target && !target->visible()) return "Layer was hided!";
    return nullptr;
}

} // namespace

void PXCanvasViewController::initPenPathMenu() {
    // Plain names rather than a structured binding: lambdas below use them.
    const LeftMenuMetrics metrics = leftMenuMetrics();
    const double a = metrics.a, e = metrics.e, g = metrics.g;
    // Six buttons of side a, a margin e above and below, and five gaps g between them. With a=40,
    // e=5 and g=10 this gives 240 + 10 + 50 = 300, and the column is a + 2e = 50 wide.
    const double height = 6 * a + 2 * e + 5 * g;
    double x0 = DeviceData::Instance()->safeAreaInsets().left + 10;
    // When the column, starting below undoBtn, would reach past the top of the slider panel, it
    // moves right by the panel's height.
    if (brushSliderView && undoBtn) {
        const double panelTop = brushSliderView->center().y - brushSliderView->bounds().width() / 2;
        if (undoBtn->frame().maxY() + a + height > panelTop)
            x0 += brushSliderView->bounds().height();
    }
    const double y0 = (undoBtn ? undoBtn->frame().maxY() : 0) + a + 10;

    // On later calls both menus already exist and are only re-centred on the new origin, so this
    // can run on every layout. The grid stays level with the pen type button's centre.
    if (penTypeSelectView) {
        const gfx::Rect menu = penTypeSelectView->frame();
        penTypeSelectView->setCenter({x0 + menu.width() / 2, y0 + menu.height() / 2});
        if (penTypeSelectMenu && penTypeSelectBtn)
            penTypeSelectMenu->setCenter(
                {x0 + menu.width() + 5 + penTypeSelectMenu->bounds().width() / 2,
                 y0 + penTypeSelectBtn->center().y});
        return;
    }

    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    auto menu = ui::View::create({x0, y0, a + 2 * e, height});
    menu->setBackgroundColour(ui::Colour::white());
    // A radius of half the width gives the column round ends.
    menu->setCornerRadius(menu->bounds().width() / 2);
    menu->setBorderWidth(1);
    menu->setBorderColour(ui::Colour::grey(2.0 / 3));
    view()->addSubview(menu);
    std::shared_ptr<ui::Button>* slots[6] = {&penTypeSelectBtn, &penCopyBtn,
                                             &penTransformBtn,  &penFillBtn,
                                             &penStrokeBtn,     &penConvertToAreaBtn};
    // Each button's tag is its index, which clickPathTools switches on.
    for (int i = 0; i < 6; ++i) {
        *slots[i] = screenButton(weak, {e, e + (a + g) * i, a, a}, kMenuButtons[i].image,
                                 &PXCanvasViewController::clickPathTools, i);
        menu->addSubview(*slots[i]);
    }

    // Sixteen types fill two rows of eight: columns = (16+1)/2 = 8 and rows = (16+7)/8 = 2. With
    // a=40 and g=10 the grid is 320 + 20 + 70 = 410 wide and 80 + 20 + 10 = 110 high.
    const int count = 16;
    const int columns = (count + 1) / 2;
    const int rows = (count + columns - 1) / columns;
    const double gridWidth = columns * a + 2 * g + (columns - 1) * g;
    const double gridHeight = rows * a + 2 * g + (rows - 1) * g;
    // Uses penTypeSelectBtn, made in the loop above, to place the grid level with the pen type
    // button, so the loop must come first.
    auto grid = ui::View::create({menu->frame().maxX() + 5,
                                  y0 + penTypeSelectBtn->center().y - gridHeight / 2, gridWidth,
                                  gridHeight});
    grid->setCornerRadius(a / 10);
    grid->setBackgroundColour(ui::Colour::white());
    grid->setShadowRadius(2);
    grid->setShadowOffset({0, 0});
    grid->setShadowOpacity(0.2);
    for (int k = 0; k < count; ++k) {
        const int column = k % columns, row = k / columns;
        grid->addSubview(screenButton(weak, {5 + column * (a + 5), 5 + row * (a + 5), a, a},
                                      kPenTypeIcons[k], &PXCanvasViewController::clickPenSelect,
                                      k));
    }
    view()->addSubview(grid);
    // Both start hidden, and showMenu reveals them when the pen tool or an active path calls for
    // it.
    grid->setHidden(true);
    menu->setHidden(true);
    penTypeSelectView = menu;
    penTypeSelectMenu = grid;
}

// Tags outside 0 to 5 do nothing.
void PXCanvasViewController::clickPathTools(ui::Button& button) {
    switch (button.tag()) {
    case 0:
        clickPenTypeBtn();
        break;
    case 1:
        clickPathCopy();
        break;
    case 2:
        clickPathTransform();
        break;
    case 3:
        clickPathFill();
        break;
    case 4:
        clickPathStroke();
        break;
    case 5:
        clickPathToArea();
        break;
    default:
        break;
    }
}

// Toggles the grid: a hidden grid is shown and a shown one is hidden.
void PXCanvasViewController::clickPenTypeBtn() {
    if (penTypeSelectMenu)
        showMenu(penTypeSelectMenu, alphaHolders.get(), penTypeSelectMenu->isHidden());
}

// The grid button's tag is the pen type, and the grid is hidden through the button's superview.
void PXCanvasViewController::clickPenSelect(ui::Button& button) {
    showMenu(button.superview(), alphaHolders.get(), false);
    WDActiveState::sharedInstance().setPathPenType(int32_t(button.tag()));
    if (penTypeSelectBtn)
        penTypeSelectBtn->setImage(bundleImageNamed(penTypeIcon(int32_t(button.tag()))),
                                   ui::ControlStateNormal);
}

// Re-syncs the grid and icon with WDActiveState, then adjusts the active path. Any type but 0
// stops a forward-going editing subpath, and shape types 8 to 15 also clear the editing subpath.
void PXCanvasViewController::updatePenType() {
    showMenu(penTypeSelectMenu, alphaHolders.get(), false);
    const int32_t type = WDActiveState::sharedInstance().pathPenType();
    if (penTypeSelectBtn)
        penTypeSelectBtn->setImage(bundleImageNamed(penTypeIcon(type)), ui::ControlStateNormal);
    auto current = painting();
    const auto& path = current ? current->activePenPath() : nullptr;
    if (!path) return;
    if (type != 0 && path->editingPath()) path->editingPath()->setGoForward(false);
    if (type >= 8 && type <= 15) path->setEditingPath(nullptr);
}

// Needs a path with nodes and some selected subpaths. The actions run later, when tapped, so each
// looks up the controller and painting again rather than using those seen here.
void PXCanvasViewController::clickPathCopy() {
    auto current = painting();
    auto path = pathWithNodes(current);
    if (!path) {
        showTip(sys::localized("No path"));
        return;
    }
    if (!path->hasAnyPathsSelected()) {
        showTip(sys::localized("Need to select paths"));
        return;
    }
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    auto alert =
        ui::AlertController::alertControllerWithTitle(sys::localized("Copy Paths"), std::nullopt);
    alert->addAction(ui::AlertAction::actionWithTitle(
        sys::localized("Copy To New Layer"), ui::AlertActionStyle::Default,
        [weak](ui::AlertAction&) {
            auto self = weak.lock();
            auto painting = self ? self->painting() : nullptr;
            if (!painting || !painting->activePenPath()) return;
            const int64_t active = painting->indexOfPenPath(painting->activePenPath());
            // The copy goes right after the active path: a path at index 2 puts the copy at 3. An
            // index of -1, when the path is not in the list, appends the copy at the end.
            const uint64_t index = active >= 0 ? uint64_t(active) + 1 : painting->penPaths().size();
            painting->insertPenPath(painting->activePenPath()->selectedCopy(), index);
            self->recordAnyChange();
        }));
    alert->addAction(ui::AlertAction::actionWithTitle(
        sys::localized("Copy To Current Layer"), ui::AlertActionStyle::Default,
        [weak](ui::AlertAction&) {
            auto self = weak.lock();
            auto painting = self ? self->painting() : nullptr;
            const auto& path = painting ? painting->activePenPath() : nullptr;
            if (!path) return;
            const auto copy = path->selectedCopy();
            // Adds the selected subpaths into the same path. A null copy adds nothing, but the
            // change is still recorded.
            if (copy) path->addSubpaths(copy->subpaths());
            self->recordAnyChange();
        }));
    alert->addAction(
        ui::AlertAction::actionWithTitle(sys::localized("Cancel"), ui::AlertActionStyle::Cancel));
    presentViewController(alert, true);
}

// Starts the canvas's transform mode only for a path with nodes; with no canvas nothing happens.
void PXCanvasViewController::clickPathTransform() {
    if (!pathWithNodes(painting())) {
        showTip(sys::localized("No path"));
        return;
    }
    if (canvas_) canvas_->beginPenPathTransformation();
}

void PXCanvasViewController::clickPathFill() {
    auto current = painting();
    const auto refusal = pathPaintRefusal(current);
    if (refusal) {
        showTip(sys::localized(refusal));
        return;
    }
    auto path = current->activePenPath();
    if (!hasClosedFill(*path)) {
        showTip(sys::localized("No closed path"));
        return;
    }
    // The fill mask is rendered only over its bounded box and handed to the painting as active
    // texture data. A failed mask, a missing layer or rejected texture data returns with no tip
    // and no change.
    const auto mask = boundedPathMask(*current, *path);
    const auto layer = current->activeLayer();
    if (!mask || !layer || !current->setActiveTextureData(&mask->bytes, mask->rect, true)) return;
    // The rect returned by applyAreaForTexture, not the fill bounds, is what is posted and then
    // committed in the paint colour.
    const gfx::Rect rect =
        current->applyAreaForTexture(current->activePaintTexture(), path->anyFillingBounds());
    current->post(WDStrokeAddedNotification, {{"rect", boxedRect(rect)}});
    layer->commitMaskTexture(current->activePaintTexture(), rect,
                             *WDActiveState::sharedInstance().paintColor(), false, true);
    recordAnyChange();
}

// Strokes either the editing subpath alone or, without one, every subpath, using the current
// brush. Three brush types are refused, and type 2040 cuts instead of stroking.
void PXCanvasViewController::clickPathStroke() {
    auto current = painting();
    const auto refusal = pathPaintRefusal(current);
    if (refusal) {
        showTip(sys::localized(refusal));
        return;
    }
    auto path = current->activePenPath();
    if (path->subpaths().empty() || !path->subpaths().front()) {
        showTip(sys::localized("No paths"));
        return;
    }
    // The randomizer comes from the first subpath even when only the editing subpath is stroked.
    // Without one, a WDRandom seeded with 0 is used.
    const auto randomizer = path->subpaths().front()->newRandomizer();
    WDPathList paths;
    if (path->editingPath())
        paths.push_back(path->editingPath());
    else
        paths = path->subpaths();
    if (paths.empty()) {
        showTip(sys::localized("No paths to stroke."));
        return;
    }
    auto& state = WDActiveState::sharedInstance();
    const auto brush = state.brush();
    const int32_t type = brush ? brush->brushType() : 0;
    if (type == 2002 || type == 2020 || type == 2021) {
        showTip(sys::localized("Cannot stroke with current brush, please select other brush."));
        return;
    }
    if (type == 2040) {
        // The cutter: the closed parts become a lasso outline.
        WDPathList closed;
        if (path->editingPath()) {
            if (path->editingPath()->isClosed()) closed.push_back(path->editingPath());
        } else {
            closed = path->closedSubPaths();
        }
        if (closed.empty()) {
            showTip(sys::localized("No closed path applied to the Cutter tool"));
            return;
        }
        dismissPenPath();
        if (!canvas_) return;
        gfx::Path outline;
        // The displayed outline is in view coordinates through convertFromDocumentTransform, while
        // the scissor rect and mask texture come from the compound path in document terms.
        const gfx::AffineTransform toView = canvas_->convertFromDocumentTransform();
        for (const auto& subpath : closed)
            if (const auto ref = subpath->pathRef()) outline.addPath(ref->transformed(toView));
        const auto& overlay = canvas_->shapeView();
        if (overlay) {
            overlay->setScissorPath(outline);
            overlay->setNeedsDisplay();
        }
        const auto compound = WDCompoundPath::compoundPathWithSubPaths(closed);
        if (overlay) {
            overlay->setScissorRect(compound->bounds());
            overlay->setScissorMaskTexture(canvas_->scissorTextureWithCompontPath(compound));
        }
        // Finishes as though the scissor touches had ended, using the outline and mask set above.
        canvas_->sicssorTouchesEnded(true);
        return;
    }
    // Pressure runs from 0 to 1 unless the brush's generator has a press limit, whose bounds then
    // apply.
    float from = 0, to = 1;
    const auto& generator = brush ? brush->generator() : nullptr;
    if (generator && generator->pressLimit()) {
        from = generator->pressLimit()->minimumValue();
        to = generator->pressLimit()->maximumValue();
    }
    WDPathList copies;
    for (const auto& subpath : paths) {
        // Pressure is set on copies, so the pen path's own subpaths keep theirs. Copies that are
        // not WDPath are skipped.
        auto copy = std::dynamic_pointer_cast<WDPath>(subpath->copy());
        if (!copy) continue;
        copy->setPressFrom(from, to);
        copies.push_back(copy);
    }
    WDRandom fallback(0);
    gfx::Rect rect = current->paintStrokes(copies, randomizer ? *randomizer : fallback, true);
    // An empty rect, or one off the painting, logs and returns before anything is committed or
    // recorded.
    if (rect == gfx::Rect{} || !rect.intersects(current->bounds())) {
        sys::log("path stroke empty!");
        return;
    }
    rect = current->applyAreaForTexture(current->activePaintTexture(), rect);
    const auto layer = current->activeLayer();
    if (!layer) return;
    // Erases when the current brush's tool type is the eraser's; otherwise the stroke commits in
    // the paint colour.
    const bool erase = state.curBrush() && state.curBrush()->toolType() == kEraserToolType;
    layer->commitStrokeColorEraseUndoable(rect, *state.paintColor(), erase, true);
    current->clearTmpBuffers();
    current->setActivePath(nullptr);
    recordAnyChange();
    if (canvas_) canvas_->shakePenCanvas();
}

// Turns the closed parts of the path into area content. With an active area the content merges
// into it; otherwise it becomes a new area appended at the end of the list through changeDocument.
void PXCanvasViewController::clickPathToArea() {
    auto current = painting();
    auto path = pathWithNodes(current);
    if (!path) {
        showTip(sys::localized("No path"));
        return;
    }
    const auto mask = pathMask(*current, *path);
    if (!mask) {
        showTip(sys::localized("No closed path"));
        return;
    }
    const gfx::Rect rect = path->anyFillingBounds().integral();
    auto& state = WDActiveState::sharedInstance();
    if (const auto& area = current->activeArea()) {
        // The mask covers the whole painting, so it is set as texture data for the full bounds.
        // The commit itself is limited to the integral fill bounds, in white, with the current
        // area mode.
        current->setActiveTextureData(&*mask, current->bounds(), false);
        area->commitStrokeToArea(rect, WDColor::whiteColor(), state.areaMode(), true);
        recordAnyChange();
    } else {
        auto added = WDLayer::area();
        added->setPainting(current);
        added->setDirtyRect(rect);
        added->setImageData(std::make_shared<const sys::Data>(*mask));
        changeDocument(*current, WDAddArea::addArea(added, current->areas().size()));
    }
    // Whichever branch ran, the pen path index is set to -1 and the first tool of tools() is
    // selected.
    current->activatePenPathAtIndex(-1);
    state.setActiveTool(state.tools()[0]);
    if (canvas_) canvas_->updateAreaIfNeeded(true);
}
