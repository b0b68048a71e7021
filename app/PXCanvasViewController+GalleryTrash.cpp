// The gallery's trash: tiles marked for deletion, the count label that
// purges them and can be torn off with a sticky drag, and the question
// before drawing while tiles are marked. The screen builds none of these
// views itself; whoever shows them wires them to these operations.

#include "app/PXCanvasViewController.h"

#include "app/PXGlueShapeView.h"
#include "document/WDPaintingManager.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/PXGalleryCell.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

// Keeps the set of tiles marked for deletion and the views that show it. A long press on the
// gallery (deleteGalleryWithState, acting on Began) turns trash mode on or off. Tiles report marks
// through moveToGarbage, and the count label follows galleryGarbage_. The purge asks with alert
// 1006, and only button 1 reaches toPurgeGarbage, which looks up the names from the stored index
// paths only then. Dragging the label moves through Began, Changed and Ended, stretching a glue
// shape between the small circle and the label.
constexpr double kTearDistance = 120;
constexpr double kReloadDelay = 0.6;
constexpr double kRestingSide = 30;

// Only visible tiles play the deletion animation; reloadGalleryLater later redraws the whole grid.
void wiggleVisibleTiles(ui::CollectionView& grid) {
    for (const auto& cell : grid.visibleCells())
        if (auto tile = std::dynamic_pointer_cast<PXGalleryCell>(cell)) tile->animateDeletion();
}

// "Delete 3 paintings?", in the person's language.
std::string purgeTitle(size_t count) {
    // Only the first %d is replaced, so a count of 3 gives "Delete 3 paintings?". A translation
    // without %d is used unchanged.
    std::string title = sys::localized("Delete %d paintings?");
    if (const auto at = title.find("%d"); at != std::string::npos)
        title.replace(at, 2, std::to_string(count));
    return title;
}

} // namespace

void PXCanvasViewController::reloadGalleryLater() {
    std::weak_ptr<ui::CollectionView> weak = photosCollectionView;
    // The grid is held weakly, so a grid deloaded during the 0.6-second wait is not reloaded.
    sys::Queue::main().after(kReloadDelay, [weak] {
        if (auto grid = weak.lock()) grid->reloadData();
    });
}

void PXCanvasViewController::deleteGallery(ui::GestureRecognizer& recognizer) {
    deleteGalleryWithState(recognizer.state());
}

void PXCanvasViewController::deleteGalleryWithState(ui::GestureState state) {
    // Only Began is handled, so one long press toggles the mode once and not for every movement.
    if (state != ui::GestureState::Began || !galleryGarbageBtn) return;
    galleryGarbageBtn->setHidden(!galleryGarbageBtn->isHidden());
    // A hidden button means trash mode is off: the marks, the label and the glue are cleared, and
    // the grid reloads at once.
    if (galleryGarbageBtn->isHidden()) {
        galleryGarbage_.clear();
        updateGarbageLabel();
        if (glueShapeView) glueShapeView->setHidden(true);
        if (garbageSmallCircleView) garbageSmallCircleView->setHidden(true);
        galleryGarbageBtn->setSelected(false);
        if (photosCollectionView) photosCollectionView->reloadData();
        return;
    }
    galleryGarbageBtn->setSelected(true);
    if (photosCollectionView) wiggleVisibleTiles(*photosCollectionView);
    reloadGalleryLater();
}

void PXCanvasViewController::moveToGarbage(PXGalleryCell& cell, bool isDelete) {
    const auto indexPath =
        photosCollectionView ? photosCollectionView->indexPathForCell(cell) : std::nullopt;
    if (!indexPath) {
        sys::log("ERROR: indexPath nil!");
        return;
    }
    const auto found = std::find(galleryGarbage_.begin(), galleryGarbage_.end(), *indexPath);
    // Marks are never duplicated. Marking a tile twice, or unmarking a tile that was never marked,
    // changes nothing.
    if (isDelete && found == galleryGarbage_.end()) galleryGarbage_.push_back(*indexPath);
    if (!isDelete && found != galleryGarbage_.end()) galleryGarbage_.erase(found);
    updateGarbageLabel();
}

void PXCanvasViewController::updateGarbageLabel() {
    if (!garbageLabel) return;
    // The label is hidden at zero marks and otherwise shows the count.
    garbageLabel->setHidden(galleryGarbage_.empty());
    garbageLabel->setText(std::to_string(galleryGarbage_.size()));
}

void PXCanvasViewController::clickPurgeGarbage() {
    if (!galleryGarbage_.empty()) {
        showAlert(1006, purgeTitle(galleryGarbage_.size()),
                  "Once deleted, these paintings cannot be recovered.", "Cancel", {"Delete"});
        return;
    }
    if (!photosCollectionView) return;
    // With no marks outside trash mode, the grid just reloads. In trash mode the tiles wiggle
    // again and reload after the delay.
    if (!galleryGarbageBtn || !galleryGarbageBtn->isSelected()) {
        photosCollectionView->reloadData();
        return;
    }
    wiggleVisibleTiles(*photosCollectionView);
    reloadGalleryLater();
}

void PXCanvasViewController::confirmPurgeGarbage(int64_t button) {
    if (button == 1) toPurgeGarbage();
}

void PXCanvasViewController::toPurgeGarbage() {
    std::set<std::string> names;
    for (const auto& indexPath : galleryGarbage_)
        if (auto name = galleryNameAtRow(indexPath.item)) names.insert(*name);
    auto& library = WDPaintingManager::sharedInstance();
    library.deletePaintings(names);
    // The marks are emptied before the grid updates, so the label reads zero afterwards.
    const auto marked = std::exchange(galleryGarbage_, {});
    if (photosCollectionView) {
        // Tiles leave the grid only when every marked name left the order
        // list; otherwise the grid shows the library as it now stands.
        const auto& left = library.paintingNames();
        const bool allGone = std::none_of(names.begin(), names.end(), [&](const auto& name) {
            return std::find(left.begin(), left.end(), name) != left.end();
        });
        // Items are deleted only when each mark gave a distinct name and all of those names are
        // gone; deleting items needs the item count to drop by exactly marked.size(). With 3 marks
        // and 3 removed names, 3 items go; if any name remains, the grid reloads.
        if (allGone && names.size() == marked.size())
            photosCollectionView->deleteItemsAtIndexPaths(marked);
        else
            photosCollectionView->reloadData();
    }
    updateGarbageLabel();
}

void PXCanvasViewController::moveGarbageLabel(ui::GestureRecognizer& recognizer) {
    moveGarbageLabelWithState(recognizer.state(), recognizer.locationInView(view().get()));
}

void PXCanvasViewController::moveGarbageLabelWithState(ui::GestureState state,
                                                       gfx::Point location) {
    if (!garbageLabel) return;
    if (state == ui::GestureState::Began) {
        garbageLabelStartCenter_ = garbageLabel->center();
        garbageTouchStart_ = location;
        return;
    }
    const gfx::Point start = garbageLabelStartCenter_;
    // The drag is measured from the first touch, and the label moves by the same offset from its
    // starting centre.
    const gfx::Point moved{location.x - garbageTouchStart_.x, location.y - garbageTouchStart_.y};
    const double distance = std::hypot(moved.x, moved.y);
    if (state == ui::GestureState::Changed) {
        garbageLabel->setCenter({start.x + moved.x, start.y + moved.y});
        const bool torn = distance > kTearDistance;
        if (glueShapeView) glueShapeView->setHidden(torn);
        if (garbageSmallCircleView) garbageSmallCircleView->setHidden(torn);
        if (torn || !garbageSmallCircleView) return;
        // The neck circle shrinks as the label is pulled away: its radius is 15 at distance 0, 8.5
        // at 60 and 2 at 120. Beyond 120 it is hidden.
        const double radius = (1 - distance / kTearDistance) * 13 + 2;
        garbageSmallCircleView->setFrame({0, 0, 2 * radius, 2 * radius});
        garbageSmallCircleView->setCornerRadius(radius);
        garbageSmallCircleView->setCenter(start);
        if (!glueShapeView) return;
        // The glue frame covers both circle and label, which is the origin that
        // getBezierPathWithSmallCir translates its path into.
        glueShapeView->setFrame(garbageSmallCircleView->frame().unionWith(garbageLabel->frame()));
        glueShapeView->setPath(getBezierPathWithSmallCir(*garbageSmallCircleView, *garbageLabel));
        return;
    }
    if (state != ui::GestureState::Ended) return;
    // A release past the tear distance drops every mark. Either way the label returns to where it
    // started.
    if (distance > kTearDistance) {
        galleryGarbage_.clear();
        updateGarbageLabel();
    }
    garbageLabel->setCenter(start);
    if (glueShapeView) {
        glueShapeView->setHidden(true);
        // The glue and the circle rest hidden as 30-point squares at the start point; the glue
        // path is a rounded rect with radius 15, which makes it a circle.
        glueShapeView->setFrame({0, 0, kRestingSide, kRestingSide});
        glueShapeView->setCenter(start);
        gfx::Path resting;
        resting.addRoundedRect(glueShapeView->bounds(), kRestingSide / 2);
        glueShapeView->setPath(std::move(resting));
    }
    if (garbageSmallCircleView) {
        garbageSmallCircleView->setHidden(true);
        garbageSmallCircleView->setFrame({0, 0, kRestingSide, kRestingSide});
        garbageSmallCircleView->setCenter(start);
    }
    if (photosCollectionView) photosCollectionView->reloadData();
}

double PXCanvasViewController::distanceWithPointA(gfx::Point a, gfx::Point b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

gfx::Path PXCanvasViewController::getBezierPathWithSmallCir(const ui::View& small,
                                                            const ui::View& big) {
    // The views are ordered by frame width, so "one" is the narrower of the two. Radii are half
    // the width minus one point.
    const bool firstIsSmaller = small.frame().width() <= big.frame().width();
    const ui::View& one = firstIsSmaller ? small : big;
    const ui::View& two = firstIsSmaller ? big : small;
    const gfx::Point c1 = one.center();
    const gfx::Point c2 = two.center();
    const double r1 = one.bounds().width() / 2 - 1;
    const double r2 = two.bounds().width() / 2 - 1;
    const double d = distanceWithPointA(c1, c2);
    gfx::Path path;
    // Coincident centres have no direction between them: no shape.
    if (!(d > 0)) return path;
    // These are the unit direction from c1 to c2, with x and y swapped. For c1 (0,0), c2 (0,10)
    // and r1 4: cosine is 1 and sine is 0, so e1 is (-4,0), e2 is (4,0) and k2 is (4,5).
    const double cosine = (c2.y - c1.y) / d;
    const double sine = (c2.x - c1.x) / d;
    const gfx::Point e1{c1.x - r1 * cosine, c1.y + r1 * sine};
    const gfx::Point e2{c1.x + r1 * cosine, c1.y - r1 * sine};
    const gfx::Point e3{c2.x + r2 * cosine, c2.y - r2 * sine};
    const gfx::Point e4{c2.x - r2 * cosine, c2.y + r2 * sine};
    const gfx::Point k1{e1.x + d / 2 * sine, e1.y + d / 2 * cosine};
    const gfx::Point k2{e2.x + d / 2 * sine, e2.y + d / 2 * cosine};
    // The outline runs across the first circle, curves to the far side of the second, crosses it
    // and curves back. The control points sit halfway along the centre line, which gives the neck
    // its shape.
    path.moveTo(e1);
    path.lineTo(e2);
    path.quadCurveTo(k2, e3);
    path.lineTo(e4);
    path.quadCurveTo(k1, e1);
    // The path is shifted into the coordinates of the union of both frames, matching the glue
    // view's frame.
    const double originX = std::min(small.frame().minX(), big.frame().minX());
    const double originY = std::min(small.frame().minY(), big.frame().minY());
    return path.transformed(gfx::AffineTransform::translation(-originX, -originY));
}
