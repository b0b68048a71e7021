// The in-screen gallery: the painting is saved and unloaded, and a grid of
// the library takes the canvas's place. Row 0 starts a new painting; every
// other row opens its painting with a zoom from the tile to the screen.

#include "app/PXCanvasViewController.h"

#include "app/PXGlueShapeView.h"
#include "app/PXPendingImageView.h"
#include "app/PXViewHolder.h"
#include "base/BundleImage.h"
#include "base/DeviceData.h"
#include "base/ProgressHUD.h"
#include "canvas/PXCompasses.h"
#include "canvas/PXRulerView.h"
#include "canvas/WDCanvas.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/SavePanel.h"
#include "screens/PXGalleryCell.h"
#include "screens/PXGalleryCellDelegate.h"
#include "screens/PXImageReferenceView.h"
#include "screens/PXPaintingSizeSelectController.h"
#include "screens/PXPaintingSizeSelectDelegate.h"

#include <algorithm>

namespace {

// Moves the screen between the canvas and the painting library and back. goSaveToGallerys saves
// under a HUD, then saveDoneToGallery hides the canvas and its tools, closes the document and
// calls loadGallery, which builds the grid once and later only reloads it. Row 0 of the grid is
// the new-painting tile, and row r shows the name at n - r of the library's list.
// animateGalleryCellEntry runs tile entry flights until transitionDone_ is set. selectGalleryItem
// and toCanvas zoom a tile to full screen, call deloadGallery and hand the document to
// setDocument; row 0 goes through the size chooser instead.
constexpr double kZoomDuration = 0.3;
constexpr double kEntryDuration = 0.3;
constexpr double kShareAnchorInset = 60;
constexpr ui::Colour kGalleryBackground{254.0 / 255, 230.0 / 255, 221.0 / 255, 1};

// Tells the screen what its tiles report.
class GalleryCellListener : public PXGalleryCellDelegate {
public:
    // The listener holds only a weak reference, so tiles do not keep the screen alive; once the
    // screen is gone, each report is dropped.
    explicit GalleryCellListener(std::weak_ptr<PXCanvasViewController> screen)
        : screen_(std::move(screen)) {}
    void moveToGarbage(PXGalleryCell& cell, bool isDelete) override {
        if (auto screen = screen_.lock()) screen->moveToGarbage(cell, isDelete);
    }
    void toShare(PXGalleryCell& cell) override {
        if (auto screen = screen_.lock()) screen->toShare(cell);
    }
    void deleteGalleryCell(PXGalleryCell& cell) override {
        if (auto screen = screen_.lock()) screen->deleteGalleryCell(cell);
    }

private:
    std::weak_ptr<PXCanvasViewController> screen_;
};

// Tells the screen the size chosen for a new painting.
class SizeSelectListener : public PXPaintingSizeSelectDelegate {
public:
    // Held weakly for the same reason as the tile listener: a chooser that outlives the screen
    // reports nothing.
    explicit SizeSelectListener(std::weak_ptr<PXCanvasViewController> screen)
        : screen_(std::move(screen)) {}
    void didSelectPaintingSize(gfx::Size size, bool isLandscape) override {
        if (auto screen = screen_.lock()) screen->didSelectPaintingSize(size, isLandscape);
    }

private:
    std::weak_ptr<PXCanvasViewController> screen_;
};

// Where a picture lands, fitted whole into bounds. A picture without
// pixels takes the whole bounds.
gfx::Rect fittedRect(const gfx::ImagePtr& picture, const gfx::Rect& bounds) {
    // A null picture, or one with zero or negative pixel size, gets the bounds unchanged before
    // any aspect is worked out.
    if (!picture || picture->pixelWidth() <= 0 || picture->pixelHeight() <= 0) return bounds;
    return ui::contentModeRect(ui::ContentMode::ScaleAspectFit,
                               {double(picture->pixelWidth()), double(picture->pixelHeight())},
                               bounds);
}

} // namespace

// The names are shown in reverse list order after the new-painting tile. With names [a, b, c], row
// 1 gives c and row 3 gives a. Row 0, negative rows and row 4 give nullopt.
std::optional<std::string> PXCanvasViewController::galleryNameAtRow(int64_t row) const {
    const auto& names = WDPaintingManager::sharedInstance().paintingNames();
    const auto n = int64_t(names.size());
    if (row < 1 || row > n) return std::nullopt;
    return names[size_t(n - row)];
}

void PXCanvasViewController::goSaveToGallerys() {
    // An effect being previewed is dropped, so the gallery shows what was
    // painted.
    if (inFiltering()) filterCancel();
    // The callback receives the screen by reference along with the save result. Nothing is hidden
    // or closed until the save has succeeded.
    saveDocumentUnderHUD([](PXCanvasViewController& self, bool success) {
        if (!success) {
            // The painting stays where it is, edits and all.
            self.showTip(sys::localized("Document saved failed! Try again!"));
            return;
        }
        self.saveDoneToGallery();
    });
}

void PXCanvasViewController::saveDoneToGallery() {
    sys::logDebug("saveDoneToGallery...");
    const std::vector<std::shared_ptr<ui::View>> menus = {
        areaSelectionMenu, areaModeSelectView, areaPenSelectView,
        penTypeSelectView, penTypeSelectMenu,  colorFillModeSelectView};
    // The canvas is hidden, not removed, because the entry flight for row 1 starts from canvas_'s
    // frame and is layered above it, and toCanvas later reuses the same canvas.
    for (const ui::ViewPtr& hidden :
         {ui::ViewPtr(compassesView_), ui::ViewPtr(rulerView_), ui::ViewPtr(canvas_)})
        if (hidden) hidden->setHidden(true);
    for (const auto& menu : menus)
        if (menu) menu->setHidden(true);
    // The menus are also detached from alphaHolders, so none of them lies over the gallery.
    if (alphaHolders)
        for (const auto& menu : menus)
            if (menu) alphaHolders->removeView(menu);
    // Reference pictures are taken off screen and forgotten; the next painting starts without
    // them.
    for (const auto& picture : imageReferenceFigureViews)
        if (picture) picture->removeFromSuperview();
    imageReferenceFigureViews.clear();

    // The document was just saved; it is closed here, not left open behind
    // the gallery.
    if (auto old = std::exchange(document_, nullptr)) old->closeWithCompletionHandler(nullptr);
    observeSaves();
    if (canvas_) canvas_->setPainting(nullptr);
    loadGallery();
}

// A second call only clears the trash marks and reloads the grid that already exists; the layout
// is worked out only when the grid is first built.
void PXCanvasViewController::loadGallery() {
    hideInterface();
    galleryGarbage_.clear();
    if (photosCollectionView) {
        photosCollectionView->reloadData();
        return;
    }
    sys::logDebug("Load gallery...");
    if (!galleryCellListener)
        galleryCellListener = std::make_shared<GalleryCellListener>(sharedController());
    auto root = view();
    const gfx::Size size = root->bounds().size;
    // Landscape bounds get three columns and other bounds get two.
    const int columns = size.width > size.height ? 3 : 2;
    const gfx::EdgeInsets safe = DeviceData::Instance()->safeAreaInsets();
    const gfx::EdgeInsets inset{std::max(safe.top, 35.0), std::max(safe.left, 20.0),
                                std::max(safe.bottom, 35.0), std::max(safe.right, 20.0)};
    // Tile side is the width left after the insets and the 30-point gaps, split over the columns,
    // minus one point. For example, width 1024 with 20-point sides and three columns gives (1024 -
    // 40 - 60) / 3 - 1 = 307, so three tiles and two gaps take 981 of the 984 points.
    const float side =
        float((size.width - inset.left - inset.right - 30.0 * (columns - 1)) / columns - 1);
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setItemSize({side, side});
    layout->setMinimumInteritemSpacing(30);
    layout->setMinimumLineSpacing(35);
    layout->setSectionInset(inset);
    layout->setScrollDirection(ui::ScrollDirection::Vertical);
    auto grid = std::make_shared<ui::CollectionView>(gfx::Rect{{0, 0}, size}, layout);
    grid->setTag(0);
    // The controller is both the data source and the delegate. Cell creation and selection come
    // back to it, and selection arrives at selectGalleryItem.
    grid->setDataSource(sharedController());
    grid->setDelegate(sharedController());
    grid->setBackgroundColour(kGalleryBackground);
    grid->registerClass("photoCellID", [](const gfx::Rect& f) { return PXGalleryCell::create(f); });
    // Index 0 places the grid behind every other subview, so the hidden canvas and any later zoom
    // or flight views stay above it.
    root->insertSubviewAtIndex(grid, 0);
    photosCollectionView = grid;
    // Clearing transitionDone_ lets the first tiles of this new grid play their entry flight.
    transitionDone_ = false;
    grid->reloadData();
}

// std::exchange sets each member to null before its view is removed. Afterwards loadGallery sees
// no grid and builds a fresh one, and the trash views are known to be gone.
void PXCanvasViewController::deloadGallery() {
    sys::logDebug("Deload gallery...");
    transitionDone_ = false;
    if (photosCollectionView) photosCollectionView->removeFromSuperview();
    photosCollectionView.reset();
    galleryGarbage_.clear();
    for (auto* trashView : {&garbageBgView, &garbageSmallCircleView})
        if (auto shown = std::exchange(*trashView, nullptr)) shown->removeFromSuperview();
    if (auto button = std::exchange(galleryGarbageBtn, nullptr)) button->removeFromSuperview();
    if (auto label = std::exchange(garbageLabel, nullptr)) label->removeFromSuperview();
    if (auto glue = std::exchange(glueShapeView, nullptr)) glue->removeFromSuperview();
}

void PXCanvasViewController::animateGalleryCellEntry(const std::shared_ptr<PXGalleryCell>& cell,
                                                     int64_t row) {
    // Once transitionDone_ is set by the first finished flight or by a tap on a tile, tiles that
    // appear later show at once.
    if (!cell || transitionDone_) return;
    // The list places the cell after asking for it; the flight starts once
    // it stands in its place, and until then the cell stays out of sight.
    cell->setHidden(true);
    const auto count = int64_t(WDPaintingManager::sharedInstance().paintingNames().size());
    // Delays are staggered over 0.3 seconds. With 4 paintings, row 2 waits 2 * 0.3 / 5 = 0.12 s,
    // and row 0 starts at once.
    const double delay = double(row) * 0.3 / double(count + 1);
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    std::weak_ptr<PXGalleryCell> weakCell = cell;
    // The painting just put away shrinks from the canvas into its tile. Its
    // full picture is read on a worker from now on, while the rest of the
    // grid is built; the first frame that shows the flight takes it.
    std::shared_future<gfx::ImagePtr> picture;
    if (row == 1)
        if (auto name = galleryNameAtRow(1))
            picture = WDPaintingManager::sharedInstance().getFullImageLater(*name);
    sys::Queue::main().async([weak, weakCell, row, delay, picture] {
        auto self = weak.lock();
        auto cell = weakCell.lock();
        auto grid = self ? self->photosCollectionView : nullptr;
        // The grid may have been replaced or the cell reused elsewhere before this runs; in either
        // case there is nothing to animate.
        if (!cell || !grid || cell->superview() != grid) return;
        const gfx::Rect target = cell->frame();
        cell->removeAllAnimations();
        // The cell jumps without animation to the bottom edge of the visible area, centred
        // horizontally, so that it rises from there into its place.
        ui::View::performWithoutAnimation([&] {
            cell->setFrame({(grid->bounds().width() - target.width()) / 2,
                            grid->contentOffset().y + grid->bounds().height(), target.width(),
                            target.height()});
        });
        std::shared_ptr<ui::ImageView> flying;
        // Row 1 stays hidden. A pending image view starting at the canvas frame flies into the
        // tile instead, layered just above the canvas when the canvas is a direct subview of the
        // root.
        if (row == 1) {
            auto root = self->view();
            const gfx::Rect from = self->canvas_ ? self->canvas_->frame() : root->bounds();
            flying = std::make_shared<PXPendingImageView>(from, picture);
            flying->setContentMode(ui::ContentMode::ScaleAspectFit);
            if (self->canvas_ && self->canvas_->superview() == root)
                root->insertSubviewAbove(flying, self->canvas_);
            else
                root->addSubview(flying);
        } else {
            cell->setHidden(false);
        }
        // The tile frame is in grid coordinates. The flying view lives in the root view, so its
        // target is converted.
        const gfx::Rect flyingTarget = grid->convertRectToView(target, self->view().get());
        ui::View::animate(
            kEntryDuration, delay, ui::AnimationCurve::EaseInOut,
            [&] {
                cell->setFrame(target);
                if (flying) flying->setFrame(flyingTarget);
            },
            [weak, weakCell, flying](bool) {
                auto self = weak.lock();
                if (!self) return;
                // The first flight to finish ends the entry phase for every tile still to come.
                self->transitionDone_ = true;
                if (!flying) return;
                // Only the row-1 flight unhides its tile, removes itself and resets the canvas
                // view. Other tiles were already visible when their flight started.
                if (auto cell = weakCell.lock()) cell->setHidden(false);
                flying->removeFromSuperview();
                if (self->canvas_) self->canvas_->resetView();
            });
    });
}

void PXCanvasViewController::selectGalleryItem(ui::CollectionView& grid,
                                               const ui::IndexPath& indexPath) {
    // Setting this stops entry flights for tiles that appear while the zoom is under way.
    transitionDone_ = true;
    const int64_t row = indexPath.item;
    auto cell = std::dynamic_pointer_cast<PXGalleryCell>(grid.cellForItemAtIndexPath(indexPath));
    const gfx::ImagePtr picture = cell ? cell->image() : nullptr;
    // The zoom starts from where the picture sits inside the tile, in root view coordinates. A
    // cell that is not on screen gives an empty rect.
    const gfx::Rect inCell = cell ? fittedRect(picture, cell->bounds()) : gfx::Rect{};
    const gfx::Rect rect = cell ? cell->convertRectToView(inCell, view().get()) : gfx::Rect{};
    // The new-painting tile's picture is not carried into the zoom.
    const gfx::ImagePtr shown = row >= 1 ? picture : nullptr;
    // While tiles are marked for deletion, the choice is stored and alert 1007 asks first;
    // confirmGoToDraw replays the stored choice only for button 1.
    if (!galleryGarbage_.empty()) {
        galleryToCanvasRect_ = rect;
        gallerySelectedIndex_ = row;
        gallerySelectedImage_ = shown;
        showAlert(1007, "Go To Draw", "Ignore garbages?", "Cancel", {"Draw"});
        return;
    }
    toCanvas(row, rect, shown);
}

void PXCanvasViewController::confirmGoToDraw(int64_t button) {
    if (button != 1) return;
    toCanvas(gallerySelectedIndex_, galleryToCanvasRect_, gallerySelectedImage_);
}

void PXCanvasViewController::toCanvas(int64_t row, const gfx::Rect& animRect,
                                      const gfx::ImagePtr& animImage) {
    // Row 0 opens the size chooser, and drawing begins in didSelectPaintingSize.
    if (row == 0) {
        isFromOpen_ = false;
        canClear_ = false;
        showPaintingSizesSelectMenu();
        return;
    }
    const auto name = galleryNameAtRow(row);
    if (!name) return;
    isFromOpen_ = true;
    canClear_ = true;
    auto& library = WDPaintingManager::sharedInstance();
    auto document = library.paintingWithName(*name);
    // The painting is moved to the front of the library order. The tiles' rows then no longer
    // match until the grid reloads.
    library.paintingBringToFront(*name);
    if (!document) return;

    auto root = view();
    // The zoom view starts over the tile with the tile's picture, and it is layered above the
    // canvas when the canvas is a direct child of the root.
    auto zoom = std::make_shared<ui::ImageView>(animRect);
    zoom->setImage(animImage);
    if (canvas_ && canvas_->superview() == root)
        root->insertSubviewAbove(zoom, canvas_);
    else
        root->addSubview(zoom);

    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // The gallery is torn down first, then the picture grows to its fitted rect on the whole
    // screen. Only after that is the document set and editing turned on, without animation.
    auto zoomIn = [weak, document, zoom, animImage] {
        auto self = weak.lock();
        if (!self) return;
        self->deloadGallery();
        const gfx::Rect target = fittedRect(animImage, self->view()->bounds());
        ui::View::animate(
            kZoomDuration, 0, ui::AnimationCurve::EaseInOut, [&] { zoom->setFrame(target); },
            [weak, document, zoom](bool) {
                auto self = weak.lock();
                // The zoom view is removed even if the screen has gone, so it is not left on
                // screen.
                zoom->removeFromSuperview();
                if (!self) return;
                self->setDocument(document);
                self->setEditing(true, false);
            });
    };
    // A document already in the Normal state zooms at once. Otherwise it is opened first, and the
    // grid takes no taps meanwhile, so a second tile cannot start another open.
    if (document->documentState() == DocumentContainer::State::Normal) {
        zoomIn();
        return;
    }
    std::weak_ptr<ui::CollectionView> grid = photosCollectionView;
    if (auto shown = grid.lock()) shown->setUserInteractionEnabled(false);
    document->openWithCompletionHandler([weak, grid, document, zoom, zoomIn](bool success) {
        // The open result is moved to the main queue before any view is touched.
        sys::Queue::main().async([weak, grid, document, zoom, zoomIn, success] {
            auto self = weak.lock();
            if (!self) return;
            if (success) {
                // On success the grid is torn down by zoomIn, so it does not need to be re-enabled
                // here.
                zoomIn();
                return;
            }
            zoom->removeFromSuperview();
            if (auto shown = grid.lock()) {
                shown->setUserInteractionEnabled(true);
                // The painting moved to the front of the order: the tiles
                // follow, so that each still opens the painting it shows.
                shown->reloadData();
            }
            self->showOpenFailure(document);
        });
    });
}

void PXCanvasViewController::toShare(PXGalleryCell& cell) {
    if (!photosCollectionView) return;
    const auto indexPath = photosCollectionView->indexPathForCell(cell);
    if (!indexPath) return;
    const auto name = galleryNameAtRow(indexPath->item);
    if (!name) return;
    // The full picture is read synchronously here, unlike getFullImageLater used during the entry
    // flight.
    auto image = WDPaintingManager::sharedInstance().getFullImage(*name);
    // A painting without a stored picture has nothing to share.
    if (!image) return;
    auto sheet =
        std::make_shared<ui::SavePanel>(std::vector{ui::SharedItem::withImage(image, *name)});
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    auto& popover = sheet->popoverPresentationController();
    popover.setPermittedArrowDirections(ui::PopoverArrowDirectionAny);
    popover.setSourceView(std::static_pointer_cast<ui::View>(cell.shared_from_this()));
    // The popover points at the cell's bounds shrunk by kShareAnchorInset, which puts the arrow
    // inside the tile and not on its edge.
    popover.setSourceRect(cell.bounds().insetBy(kShareAnchorInset, kShareAnchorInset));
    presentViewController(sheet, true);
}

void PXCanvasViewController::deleteGalleryCell(PXGalleryCell& cell) {
    if (!photosCollectionView) return;
    const auto indexPath = photosCollectionView->indexPathForCell(cell);
    if (!indexPath) return;
    const auto name = galleryNameAtRow(indexPath->item);
    if (!name) return;
    auto& library = WDPaintingManager::sharedInstance();
    library.deletePaintings({*name});
    // Only a painting whose name left the order list leaves the grid.
    const auto& names = library.paintingNames();
    // deleteItemsAtIndexPaths needs the data source to have one name fewer; if deletion left the
    // name in place, a full reload keeps the grid consistent.
    if (std::find(names.begin(), names.end(), *name) != names.end())
        photosCollectionView->reloadData();
    else
        photosCollectionView->deleteItemsAtIndexPaths({*indexPath});
}

// ---- The new painting's size ----

void PXCanvasViewController::showPaintingSizesSelectMenu() {
    // The listener is created once and reused across choosers. The chooser is presented full
    // screen without animation, through the navigation controller when there is one.
    auto chooser = std::make_shared<PXPaintingSizeSelectController>();
    if (!sizeSelectListener)
        sizeSelectListener = std::make_shared<SizeSelectListener>(sharedController());
    chooser->setDelegate(sizeSelectListener);
    chooser->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    if (auto navigation = navigationController())
        navigation->presentViewController(chooser, false);
    else
        presentViewController(chooser, false);
}

void PXCanvasViewController::didSelectPaintingSize(gfx::Size size, bool isLandscape) {
    // The grid and trash views are removed before the new painting is created.
    deloadGallery();
    createNewPainting(size, isLandscape);
}
