/*
 * Shows a grid of eight bundled photos as tiles that slide up into place. Picking a tile hands its
 * image and index to the main canvas controller, then pops back. Tiles made before the view
 * appears start below the visible area and animate home one after another. The tile at shareIndex_
 * moves at once with its photo hidden until sharedViewTransitionDidEnd shows it.
 * viewForSharedViewTransition supplies a view placed over that tile's frame, in root-view
 * coordinates, for the shared-view transition.
 */
#include "legacy/GalleryViewController.h"

#include "app/PXCanvasViewController.h"
#include "base/BundleImage.h"
#include "platform/sys/Log.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

void GalleryViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::ViewPtr& root = view();
    root->setBackgroundColour(ui::Colour::grey(0.3));
    // These names are the only items. The item count and both bounds checks read this list.
    photoNames_ = {"nature1.jpg", "nature2.jpg", "nature3.jpg", "nature4.jpg",
                   "nature5.jpg", "nature6.jpg", "nature7.jpg", "nature8.jpg"};

    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setItemSize(kTileSize);
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    layout->setSectionInset({});
    // The list fills the root below kTop. The transition view adds kTop back so it lines up with
    // the tile.
    const gfx::Rect b = root->bounds();
    photosCollectionView_ = std::make_shared<ui::CollectionView>(
        gfx::Rect{0, kTop, b.width(), b.height() - kTop}, layout);
    photosCollectionView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                               ui::AutoresizingFlexibleHeight);
    photosCollectionView_->setBackgroundColour(std::nullopt);
    // shared_from_this requires this controller to already be held by a shared_ptr.
    auto self = std::static_pointer_cast<GalleryViewController>(shared_from_this());
    photosCollectionView_->setDataSource(
        std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    photosCollectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    photosCollectionView_->registerCellClass<ui::CollectionViewCell>(kCellIdentifier);
    root->addSubview(photosCollectionView_);

    // Cleared before the first reload, so every tile created before viewDidAppear gets the
    // slide-in.
    transitionDone_ = false;
    loadPhotos();

    reloadButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    reloadButton_->setFrame({(b.width() - 60) / 2, 20, 60, 25});
    reloadButton_->setBackgroundColour(ui::Colour{1, 0, 0, 1});
    reloadButton_->setCornerRadius(6);
    reloadButton_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                       ui::AutoresizingFlexibleRightMargin);
    // The weak capture keeps the button's action from holding its own controller alive, and a tap
    // after release does nothing.
    std::weak_ptr<ui::ViewController> weak = self;
    reloadButton_->addTarget(
        "clickToReload",
        [weak](ui::Control&, const ui::Event*) {
            if (auto me = std::static_pointer_cast<GalleryViewController>(weak.lock()))
                me->clickToReload();
        },
        ui::ControlEventTouchUpInside);
    root->addSubview(reloadButton_);
}

void GalleryViewController::loadPhotos() {
    // Does nothing before viewDidLoad has made the list.
    if (photosCollectionView_) photosCollectionView_->reloadData();
}

void GalleryViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // From here on, tiles that are created or reused appear in place without sliding.
    transitionDone_ = true;
}

void GalleryViewController::clickToReload() {
    auto list = photosCollectionView_;
    // The reload runs inside an ease-in-out animation block of kSlideDuration.
    ui::View::animate(kSlideDuration, 0, ui::AnimationCurve::EaseInOut,
                      [list] { list->reloadData(); });
}

int64_t GalleryViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t) {
    return int64_t(photoNames_.size());
}

std::shared_ptr<ui::CollectionViewCell>
GalleryViewController::collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                                            const ui::IndexPath& ip) {
    auto cell = list.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, ip);
    const ui::ViewPtr& content = cell->contentView();
    // The subviews are copied first, because removing each one changes the list being walked.
    for (const ui::ViewPtr& sub : std::vector<ui::ViewPtr>(content->subviews()))
        sub->removeFromSuperview();
    content->setBackgroundColour(std::nullopt);
    // The tag records the item, so sharedViewTransitionDidEnd can find the shared tile among the
    // visible cells.
    cell->setTag(ip.item);
    cell->setShadowColour(ui::Colour::black());
    cell->setShadowOffset({3, 3});
    cell->setShadowOpacity(1);
    cell->setShadowRadius(10);

    auto photo = std::make_shared<ui::ImageView>(content->bounds());
    photo->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    if (ip.item >= 0 && size_t(ip.item) < photoNames_.size())
        photo->setImage(bundleImageNamed(photoNames_[size_t(ip.item)]));
    content->addSubview(photo);

    // A reused cell may still be mid-slide or offset from its last use, so its animations and
    // transform are reset before it is positioned.
    cell->removeAllAnimations();
    ui::View::performWithoutAnimation(
        [&] { cell->setTransform(gfx::AffineTransform::identity()); });
    if (!transitionDone_) {
        // The list places the tile at its slot: it is shown below the
        // visible area, horizontally centred, by a translation that the
        // slide then takes back.
        const auto slot = list.layoutAttributesForItemAtIndexPath(ip);
        const gfx::Rect frame = slot ? slot->frame : cell->frame();
        // The target point is horizontally centred and just below the visible area, measured from
        // the current scroll offset.
        const gfx::Point below{(list.bounds().width() - frame.width()) / 2,
                               list.contentOffset().y + list.bounds().height()};
        ui::View::performWithoutAnimation([&] {
            cell->setTransform(
                gfx::AffineTransform::translation(below.x - frame.minX(), below.y - frame.minY()));
        });
        // Delays are spread evenly over one slide duration. With eight photos, item 3 starts 3/8
        // of kSlideDuration after item 0.
        double delay = double(ip.item) * kSlideDuration / double(photoNames_.size());
        // The shared tile starts sliding at once with its photo hidden, so only the transition's
        // view is seen until the transition ends.
        if (ip.item == shareIndex_) {
            delay = 0;
            photo->setHidden(true);
        }
        std::weak_ptr<ui::View> weakCell = cell;
        // The cell is held weakly. If it is released before the delay passes, its slide is
        // skipped.
        sys::RunLoop::main().postAfter(delay, [weakCell] {
            auto tile = weakCell.lock();
            if (!tile) return;
            ui::View::animate(kSlideDuration, 0, ui::AnimationCurve::EaseOut,
                              [tile] { tile->setTransform(gfx::AffineTransform::identity()); });
        });
    }
    sys::logDebugf("load %lld", static_cast<long long>(ip.item));
    return cell;
}

void GalleryViewController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                                   const ui::IndexPath& ip) {
    // Indices outside the photo list are ignored, and the controller does not pop.
    if (ip.item < 0 || size_t(ip.item) >= photoNames_.size()) return;
    if (auto main = controller()) {
        main->setImage(bundleImageNamed(photoNames_[size_t(ip.item)]));
        // The canvas controller receives the index as well as the image, which becomes shareIndex_
        // here the next time the gallery is shown.
        main->setShareIndex(ip.item);
    }
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

ui::ViewPtr GalleryViewController::viewForSharedViewTransition() {
    // Returns null before the list exists, or when the list has no slot for shareIndex_.
    if (!photosCollectionView_) return nullptr;
    const auto slot = photosCollectionView_->layoutAttributesForItemAtIndexPath(
        ui::IndexPath::forItem(shareIndex_));
    if (!slot) return nullptr;
    const gfx::Point offset = photosCollectionView_->contentOffset();
    const gfx::Rect f = slot->frame;
    // The slot's frame is shifted by the scroll offset and by kTop, which gives the tile's
    // position in the root view.
    return ui::View::create(
        {f.minX() - offset.x, f.minY() - offset.y + kTop, f.width(), f.height()});
}

void GalleryViewController::sharedViewTransitionDidEnd() {
    if (photosCollectionView_) {
        for (const auto& tile : photosCollectionView_->visibleCells()) {
            const ui::ViewPtr& content = tile->contentView();
            sys::logDebugf("count = %d", int(content->subviews().size()));
            // The photo is the content view's first subview, because cellForItemAtIndexPath clears
            // the content and adds only the photo.
            if (tile->tag() == shareIndex_ && !content->subviews().empty())
                content->subviews().front()->setHidden(false);
        }
    }
    // Also set here, so that tiles requested after the transition no longer slide in.
    transitionDone_ = true;
}
