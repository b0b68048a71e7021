/*
 * A pop-up list that the keyboard bar fills with items and then shows. The view itself is clear.
 * Its grey, rounded, shadowed panel holds a collection view with one row per item, and the
 * collection view asks this view for rows and reports choices back to it. Setting the items, the
 * selected index or the alignment, and showing the list, each reload the rows. A choice records
 * the new index, tells the delegate and hides the list.
 */
#include "screens/QvSelectView.h"

#include "screens/TextCell.h"
#include "screens/VisibleSubviewRouting.h"

#include "platform/ui/FlowLayout.h"

namespace {

constexpr const char* kCellID = "SelectCellID";
constexpr ui::Colour kSelectedRow{0.4, 0.5, 0.9, 1};

} // namespace

QvSelectView::QvSelectView(const gfx::Rect& frame, gfx::Size panelSize, int type)
    : ui::View(frame), type_(type) {
    setBackgroundColour(ui::Colour::clear());
    setOpaque(false);
    panel_ = ui::View::create({{0, 0}, panelSize});
    panel_->setCornerRadius(6);
    panel_->setShadowColour(ui::Colour::black());
    panel_->setShadowOffset({0, 0});
    panel_->setShadowRadius(6);
    panel_->setShadowOpacity(0.5);
    panel_->setBackgroundColour(ui::Colour::grey(0.9));

    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setScrollDirection(ui::ScrollDirection::Vertical);
    // Rows span the panel's width; the 1-point line spacing leaves gaps where the grey panel shows
    // through the clear list as separators.
    layout->setItemSize({panelSize.width, kRowHeight});
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(1);
    list_ = std::make_shared<ui::CollectionView>(gfx::Rect{{0, 0}, panelSize}, layout);
    list_->setCornerRadius(6);
    list_->setBackgroundColour(ui::Colour::clear());
    list_->registerClass(kCellID, [](const gfx::Rect& f) { return TextCell::create(f); });
    panel_->addSubview(list_);
    // Starts hidden; showFromFrame or show reveal it.
    setHidden(true);
}

std::shared_ptr<QvSelectView> QvSelectView::create(const gfx::Rect& frame, gfx::Size panelSize,
                                                   int type) {
    auto view = std::make_shared<QvSelectView>(frame, panelSize, type);
    // Only here, once the view is held by a shared_ptr, is the panel attached and this view made
    // the list's data source and delegate.
    view->addSubview(view->panel_);
    view->list_->setDataSource(view);
    view->list_->setDelegate(view);
    return view;
}

void QvSelectView::reload() { list_->reloadData(); }

void QvSelectView::setArray(std::vector<Item> items) {
    array_ = std::move(items);
    reload();
}

void QvSelectView::setSelectedIndex(int64_t index) {
    selectedIndex_ = index;
    reload();
}

void QvSelectView::setTextAlignment(int alignment) {
    alignment_ = alignment;
    reload();
}

void QvSelectView::showFromFrame(const gfx::Rect& frame) {
    // Centres the panel over the frame and sets its bottom edge on the frame's top: frame minY 400
    // and panel height 200 give centre y 300.
    panel_->setCenter({frame.midX(), frame.minY() - panel_->bounds().height() / 2});
    show();
}

void QvSelectView::show() {
    setHidden(false);
    reload();
}

int64_t QvSelectView::collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t) {
    return int64_t(array_.size());
}

std::shared_ptr<ui::CollectionViewCell>
QvSelectView::collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                                   const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<TextCell>(
        list.dequeueReusableCellWithReuseIdentifier(kCellID, indexPath));
    // Every row's background is set here, so a reused cell loses an old highlight.
    cell->contentView()->setBackgroundColour(
        indexPath.item == selectedIndex_ ? kSelectedRow : ui::Colour::white());
    cell->setTextAlignment(alignment_);
    const Item& item = array_[size_t(indexPath.item)];
    if (const auto* colour = std::get_if<ui::Colour>(&item)) {
        if (type_ == Colours) cell->setTextColor(*colour);
        // Colour items carry no text; returning here also keeps std::get below from meeting a
        // colour. In other list types a colour item shows only the background.
        return cell;
    }
    const std::string& text = std::get<std::string>(item);
    // In the font list each name is drawn in its own family.
    if (type_ == FontFamilies) cell->setFontName(text);
    cell->setText(text);
    return cell;
}

void QvSelectView::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                          const ui::IndexPath& indexPath) {
    // The index is stored before the delegate is told, so the delegate reads the new selection;
    // the highlight is redrawn on the next show, which reloads.
    selectedIndex_ = indexPath.item;
    if (auto d = delegate()) d->didSelectAtIndex(indexPath.item, sourceTag_);
    setHidden(true);
}

bool QvSelectView::pointInside(gfx::Point point, const ui::Event* event) const {
    // Points over the shown panel count as inside even where it stands outside this view's bounds.
    return visibleSubviewContains(*this, point, event) || ui::View::pointInside(point, event);
}

ui::ViewPtr QvSelectView::hitTest(gfx::Point point, const ui::Event* event) {
    // Hidden, disabled or nearly transparent views take no touches, as with the base rules;
    // otherwise the subviews are tried before the view's own area.
    if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01) return nullptr;
    if (auto hit = hitTestVisibleSubviews(*this, point, event)) return hit;
    return ui::View::hitTest(point, event);
}
