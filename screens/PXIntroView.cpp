/*
 * Builds the full-screen help overlay: a horizontally paging collection view whose item size is
 * the view's own size. Its pages come from three parallel lists of picture names, titles and
 * texts, either built in or read from a dictionary. The view is the list's data source and
 * delegate and each cell's delegate; attach must run after construction. layoutSubviews rebuilds
 * the list when the size changes, keeping the current page. show and dismiss fade the overlay in
 * and out, and dismiss also removes it.
 */
#include "screens/PXIntroView.h"

#include "base/BundleImage.h"
#include "platform/sys/Localized.h"
#include "platform/ui/FlowLayout.h"

#include <cmath>

namespace {

constexpr const char* kCellID = "introCellID";

// Returns none when the key is missing or not an array; a non-string item becomes an empty string,
// so indexes stay aligned with the other lists.
std::optional<std::vector<std::string>> stringsUnder(const sys::Dictionary& d, const char* key) {
    const sys::Value* value = d.find(key);
    const sys::Array* array = value ? value->array() : nullptr;
    if (!array) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& item : *array)
        out.push_back(item.stringValue().value_or(""));
    return out;
}

std::optional<std::string> entry(const std::optional<std::vector<std::string>>& list, size_t i) {
    // An absent or too short list gives no entry, which the cell shows as empty text.
    if (!list || list->size() <= i) return std::nullopt;
    return (*list)[i];
}

} // namespace

PXIntroView::Pages PXIntroView::defaultPages() {
    // The path pictures carry English text; a language names its own.
    return {{"help_hide_ruler", "help_select_color", sys::localized("help_path_edit_en"),
             sys::localized("help_path_select_en")},
            std::vector<std::string>{sys::localized("Hide Ruler"),
                                     sys::localized("Color Eyedropper"),
                                     sys::localized("Edit Path"), sys::localized("Select Path")},
            std::vector<std::string>{
                sys::localized("Long press the ruler to hide it"),
                sys::localized("Long press on canvas to pick color"),
                sys::localized("Long press blank place to start or end path editing"),
                sys::localized("Double click or long press to select any path")}};
}

PXIntroView::PXIntroView(const gfx::Rect& frame, Pages pages)
    : ui::View(frame), pages_(std::move(pages)) {
    setBackgroundColour(ui::Colour::grey(0.1, 0.8));
    // It covers its screen whatever size the window takes.
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The list is made here but attached by attach, because the view must already be owned by a
    // shared pointer to pass itself as data source and delegate.
    collectionView_ = makePageList(bounds());
}

std::shared_ptr<ui::CollectionView> PXIntroView::makePageList(const gfx::Rect& bounds) {
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setItemSize(bounds.size);
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    auto list = std::make_shared<ui::CollectionView>(bounds, layout);
    list->setTag(0);
    list->setPagingEnabled(true);
    list->setShowsHorizontalScrollIndicator(false);
    list->setShowsVerticalScrollIndicator(false);
    list->setBackgroundColour(ui::Colour::clear());
    list->registerClass(kCellID, [](const gfx::Rect& f) { return PXIntroCell::create(f); });
    return list;
}

void PXIntroView::layoutSubviews() {
    // The item size was set from the old bounds, so a size change replaces the list; an unchanged
    // size returns early.
    if (!collectionView_ || collectionView_->frame().size == bounds().size) return;
    const double width = collectionView_->bounds().width();
    // The page is recovered from the scroll offset, e.g. offset 750 in a 375-wide list is page 2,
    // and restored at the new width.
    const double page = width > 0 ? std::round(collectionView_->contentOffset().x / width) : 0;
    collectionView_->removeFromSuperview();
    collectionView_ = makePageList(bounds());
    auto self = std::static_pointer_cast<PXIntroView>(shared_from_this());
    addSubview(collectionView_);
    collectionView_->setDataSource(self);
    collectionView_->setDelegate(self);
    collectionView_->setContentOffset({page * bounds().width(), 0});
}

std::shared_ptr<PXIntroView> PXIntroView::attach(std::shared_ptr<PXIntroView> view) {
    view->addSubview(view->collectionView_);
    view->collectionView_->setDataSource(view);
    view->collectionView_->setDelegate(view);
    return view;
}

std::shared_ptr<PXIntroView> PXIntroView::create(const gfx::Rect& frame) {
    return attach(std::make_shared<PXIntroView>(frame, defaultPages()));
}

std::shared_ptr<PXIntroView> PXIntroView::create(const gfx::Rect& frame,
                                                 const sys::Dictionary& intros) {
    // The picture names decide the page count, so a missing name list gives no pages, while
    // missing titles or texts only leave blanks.
    Pages pages{stringsUnder(intros, kIntroImageNames).value_or(std::vector<std::string>{}),
                stringsUnder(intros, kIntroTitles), stringsUnder(intros, kIntroInfos)};
    return attach(std::make_shared<PXIntroView>(frame, std::move(pages)));
}

int64_t PXIntroView::collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t) {
    return int64_t(pages_.imageNames.size());
}

std::shared_ptr<ui::CollectionViewCell>
PXIntroView::collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                                  const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<PXIntroCell>(
        list.dequeueReusableCellWithReuseIdentifier(kCellID, indexPath));
    const auto i = size_t(indexPath.item);
    // Each page gets the full count and its own index, so the dots match whichever page the cell
    // shows.
    cell->setPageCount(int64_t(pages_.imageNames.size()));
    cell->setPageIndex(indexPath.item);
    cell->setImage(bundleImageNamed(pages_.imageNames[i]));
    cell->setTitle(entry(pages_.titles, i));
    cell->setIntro(entry(pages_.intros, i));
    cell->setDelegate(std::static_pointer_cast<PXIntroView>(shared_from_this()));
    return cell;
}

void PXIntroView::show() {
    setHidden(false);
    setAlpha(0);
    // Starts from transparent so the fade runs from 0 to 1; the completion sets 1 again, holding
    // the view weakly.
    ui::View::animate(
        kFadeDuration, 0, ui::AnimationCurve::EaseInOut, [this] { setAlpha(1); },
        [weak = weak_from_this()](bool) {
            if (auto view = weak.lock()) view->setAlpha(1);
        });
}

void PXIntroView::dismiss() {
    ui::View::animate(
        kFadeDuration, 0, ui::AnimationCurve::EaseInOut, [this] { setAlpha(0); },
        [weak = weak_from_this()](bool) {
            // Once faded, the overlay is hidden and taken out of its superview; a view already
            // released is left alone.
            auto view = weak.lock();
            if (!view) return;
            view->setAlpha(0);
            view->setHidden(true);
            view->removeFromSuperview();
        });
}
