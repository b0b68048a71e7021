/*
 * Shows a table of sections and rows in a scroll view. prepareIfNeeded asks the data source and
 * delegate for counts and heights, caches each row's top and height per section with a header
 * label, and sets the content size; updateVisibleCells then keeps cells only for rows whose frames
 * meet the bounds, recycling the others into queues by reuse identifier. Row inserts and deletes
 * gather between beginUpdates and endUpdates, are checked against the data source's counts, and
 * move the cells on screen to their new index paths. While editing, a row can be dragged through
 * reorderBegan, reorderMoved and reorderEnded, which shift the other rows and report the move to
 * the data source. Touches on rows come in through a tracker and either select the row or tap its
 * accessory button.
 */
#include "platform/ui/TableView.h"

#include "platform/sys/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewReorderControl.h"

#include <algorithm>

namespace ui {

namespace {
// Header heights in points, chosen by style and by whether the section has a title; a plain
// section without a title gets no header.
constexpr double kGroupedHeaderWithTitle = 55;
constexpr double kGroupedHeader = 35;
constexpr double kPlainHeaderWithTitle = 28;
constexpr double kGroupedFooter = 0;
// How long the other rows take to make room for a dragged one.
constexpr double kReorderShiftDuration = 0.2;
} // namespace

TableView::TableView(const gfx::Rect& frame, TableViewStyle style)
    : ScrollView(frame), style_(style) {
    setBackgroundColour(style == TableViewStyle::Grouped ? Colour::grey(0.94) : Colour::white());
    setAlwaysBounceVertical(true);
    // The tracker reports touches on rows back to this table through CellTouchTarget, arriving in
    // cellTouchBegan and cellTouchEnded. It is added as a gesture recognizer once the table has a
    // superview.
    tracker_ = std::make_shared<CellTouchTracker>(*this, static_cast<CellTouchTarget&>(*this));
}

TableView::~TableView() = default;

void TableView::didMoveToSuperview() {
    ScrollView::didMoveToSuperview();
    // A tracker without a view has not been added yet, so later moves do not add it a second time.
    if (!tracker_->view()) addGestureRecognizer(tracker_);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // A new data source invalidates every cell and the cached layout.
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    delegate_ = delegate;
    // The same object also serves as the scroll view's delegate, so it receives the scroll
    // callbacks too.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    reloadData();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    // Heights are cached in sections_, so the next layout has to read them again.
    valid_ = false;
    setNeedsLayout();
}

std::shared_ptr<TableViewCell>
TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto& queue = queues_[identifier];
    // With nothing queued, the caller gets nullptr and makes a new cell.
    if (queue.empty()) return nullptr;
    auto cell = std::move(queue.back());
    queue.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    // A cell with an empty identifier cannot be dequeued, so it is not kept.
    if (!cell->reuseIdentifier().empty()) queues_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::reloadData() {
    for (auto& [ip, cell] : visible_)
        recycle(cell);
    visible_.clear();
    // Selection, touch and drag all name index paths that may no longer exist after a reload.
    selected_.reset();
    touched_.reset();
    reorder_.reset();
    autoscroll_.stop();
    valid_ = false;
    setNeedsLayout();
}

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    // An endUpdates without a matching beginUpdates is ignored.
    if (updateDepth_ == 0) return;
    // With nested blocks, only the outermost endUpdates applies the changes.
    if (--updateDepth_ == 0) applyRowUpdates();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                       TableViewRowAnimation animation) {
    pendingUpdates_.inserted.insert(pendingUpdates_.inserted.end(), paths.begin(), paths.end());
    // A single animated request makes the whole batch animate.
    pendingUpdates_.animated |= animation != TableViewRowAnimation::None;
    // Outside a begin/end block, the change applies at once.
    if (updateDepth_ == 0) applyRowUpdates();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                       TableViewRowAnimation animation) {
    pendingUpdates_.deleted.insert(pendingUpdates_.deleted.end(), paths.begin(), paths.end());
    pendingUpdates_.animated |= animation != TableViewRowAnimation::None;
    if (updateDepth_ == 0) applyRowUpdates();
}

void TableView::applyRowUpdates() {
    RowUpdates updates = std::move(pendingUpdates_);
    // Reset explicitly, since a moved-from vector's contents are not guaranteed, so later calls
    // start with an empty batch.
    pendingUpdates_ = {};
    if (updates.inserted.empty() && updates.deleted.empty()) return;
    // A drag in progress ends where it started: its rows are changing.
    reorder_.reset();
    autoscroll_.stop();
    // Sorting and removing duplicates let binary_search and the row shifting below work, and make
    // a path named twice count once.
    std::sort(updates.inserted.begin(), updates.inserted.end());
    updates.inserted.erase(std::unique(updates.inserted.begin(), updates.inserted.end()),
                           updates.inserted.end());
    std::sort(updates.deleted.begin(), updates.deleted.end());
    updates.deleted.erase(std::unique(updates.deleted.begin(), updates.deleted.end()),
                          updates.deleted.end());
    // Never laid out: there is nothing on screen to move.
    if (!valid_) {
        reloadData();
        return;
    }
    auto source = dataSource();
    const int64_t sections =
        source ? std::max<int64_t>(0, source->numberOfSectionsInTableView(*this)) : 0;
    // The batch must match the data source: the section count stays the same, each section's new
    // row count equals its old count plus its inserts minus its deletes, deleted rows lie in the
    // old range and inserted rows in the new one. For example, 5 rows with 2 inserts and 1 delete
    // must now report 6.
    bool consistent = sections == int64_t(sections_.size());
    for (int64_t s = 0; consistent && s < sections; ++s) {
        auto inSection = [s](const IndexPath& ip) { return ip.section == s; };
        const int64_t before = int64_t(sections_[size_t(s)].rowTops.size());
        const int64_t after =
            before + std::count_if(updates.inserted.begin(), updates.inserted.end(), inSection) -
            std::count_if(updates.deleted.begin(), updates.deleted.end(), inSection);
        const int64_t now = std::max<int64_t>(0, source->tableViewNumberOfRowsInSection(*this, s));
        consistent = after == now;
        for (const IndexPath& ip : updates.deleted)
            consistent = consistent && (ip.section != s || (ip.row() >= 0 && ip.row() < before));
        for (const IndexPath& ip : updates.inserted)
            consistent = consistent && (ip.section != s || (ip.row() >= 0 && ip.row() < now));
    }
    // On a mismatch, the table reloads instead of moving cells.
    if (!consistent) {
        sys::log("Row updates do not match the data source's counts: reloading the table");
        reloadData();
        return;
    }

    // Where a row that stays goes: down past the deleted rows before it,
    // then up past the rows inserted at or before its new place.
    auto moved = [&](const IndexPath& ip) -> std::optional<IndexPath> {
        if (std::binary_search(updates.deleted.begin(), updates.deleted.end(), ip))
            return std::nullopt;
        // Example: with rows 1 and 3 deleted and row 0 inserted, old row 4 drops to 2, then the
        // insert at 0, which is at or before 2, lifts it to 3. The inserts are sorted, so each
        // increment can bring later inserts into range.
        int64_t row = ip.row();
        for (const IndexPath& d : updates.deleted)
            if (d.section == ip.section && d.row() < ip.row()) --row;
        for (const IndexPath& i : updates.inserted)
            if (i.section == ip.section && i.row() <= row) ++row;
        return IndexPath::forRow(row, ip.section);
    };
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    std::vector<std::shared_ptr<TableViewCell>> leaving;
    for (auto& [ip, cell] : visible_) {
        // Kept cells are keyed by their new paths; cells of deleted rows leave.
        if (auto to = moved(ip))
            kept[*to] = cell;
        else
            leaving.push_back(cell);
    }
    visible_ = std::move(kept);
    if (selected_) selected_ = moved(*selected_);
    // The touched row's path may now be stale, so its touch is dropped.
    touched_.reset();

    for (const auto& cell : leaving) {
        if (!updates.animated) {
            recycle(cell);
            continue;
        }
        // A fading cell takes no touches. Once the fade ends, its alpha and interaction are
        // restored before it goes to the reuse queue, or it is just removed if the table is gone.
        cell->setUserInteractionEnabled(false);
        // A weak reference, so a running fade does not keep the table alive.
        std::weak_ptr<View> weakTable = weak_from_this();
        View::animate(
            kRowAnimationDuration, 0, AnimationCurve::EaseInOut, [cell] { cell->setAlpha(0); },
            [cell, weakTable](bool) {
                View::performWithoutAnimation([&] { cell->setAlpha(1); });
                cell->setUserInteractionEnabled(true);
                auto table = std::static_pointer_cast<TableView>(weakTable.lock());
                if (table)
                    table->recycle(cell);
                else
                    cell->removeFromSuperview();
            });
    }

    // The layout is rebuilt from the data source's new counts. updating_ stops layoutSubviews from
    // starting a second pass meanwhile.
    valid_ = false;
    updating_ = true;
    prepareIfNeeded();
    updateVisibleCells();
    updating_ = false;
    if (!updates.animated) return;
    // Inserted rows that are now on screen start transparent and fade in.
    for (const IndexPath& ip : updates.inserted) {
        auto it = visible_.find(ip);
        if (it == visible_.end()) continue;
        std::shared_ptr<TableViewCell> cell = it->second;
        View::performWithoutAnimation([&] { cell->setAlpha(0); });
        View::animate(kRowAnimationDuration, 0, AnimationCurve::EaseInOut,
                      [cell] { cell->setAlpha(1); });
    }
}

void TableView::prepareIfNeeded() {
    // The cache holds for as long as the width is unchanged; a new width rebuilds it, because
    // header frames depend on the width.
    if (valid_ && preparedWidth_ == bounds().width()) return;
    valid_ = true;
    preparedWidth_ = bounds().width();
    for (const auto& h : headers_)
        h->removeFromSuperview();
    headers_.clear();
    sections_.clear();
    auto source = dataSource();
    auto d = delegate();
    const int64_t count =
        source ? std::max<int64_t>(0, source->numberOfSectionsInTableView(*this)) : 0;
    double y = 0;
    for (int64_t s = 0; s < count; ++s) {
        Section section;
        section.top = y;
        const std::optional<std::string> title = source->tableViewTitleForHeaderInSection(*this, s);
        const bool grouped = style_ == TableViewStyle::Grouped;
        // Grouped sections get 55 with a title and 35 without; plain sections get 28 with a title
        // and 0 without. A height from the delegate overrides these and is raised to at least 0.
        section.headerHeight = grouped ? (title ? kGroupedHeaderWithTitle : kGroupedHeader)
                                       : (title ? kPlainHeaderWithTitle : 0);
        if (d)
            if (auto custom = d->tableViewHeightForHeaderInSection(*this, s))
                section.headerHeight = std::max(0.0, *custom);
        // Every section gets a label, hidden when it has no title, so that headers_ lines up with
        // section numbers.
        auto header = std::make_shared<Label>();
        header->setText(title.value_or(std::string()));
        header->setFont(gfx::Font::systemFont(grouped ? 13 : 15));
        header->setTextColour(Colour::grey(grouped ? 0.43 : 0.2));
        // The label's 22-point height ends 4 points above the bottom of the header.
        header->setFrame({TableViewCell::kMargin, y + section.headerHeight - 26,
                          bounds().width() - 2 * TableViewCell::kMargin, 22});
        header->setHidden(!title);
        header->setUserInteractionEnabled(false);
        headers_.push_back(header);
        addSubview(header);
        y += section.headerHeight;
        // A negative count from the data source is treated as zero rows.
        const int64_t rows = std::max<int64_t>(0, source->tableViewNumberOfRowsInSection(*this, s));
        for (int64_t r = 0; r < rows; ++r) {
            double h = rowHeight_;
            if (d)
                if (auto custom =
                        d->tableViewHeightForRowAtIndexPath(*this, IndexPath::forRow(r, s)))
                    h = *custom;
            section.rowTops.push_back(y);
            section.rowHeights.push_back(h);
            y += h;
        }
        y += grouped ? kGroupedFooter : 0;
        sections_.push_back(std::move(section));
    }
    // Grouped tables get extra space below the last section.
    if (style_ == TableViewStyle::Grouped) y += kGroupedHeader;
    setContentSize({bounds().width(), y});
}

int64_t TableView::numberOfSections() {
    prepareIfNeeded();
    return int64_t(sections_.size());
}

int64_t TableView::numberOfRowsInSection(int64_t section) {
    prepareIfNeeded();
    // A section outside the range has no rows.
    if (section < 0 || size_t(section) >= sections_.size()) return 0;
    return int64_t(sections_[size_t(section)].rowTops.size());
}

gfx::Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) {
    // A path outside the table gives a null rect. numberOfRowsInSection also prepares the layout
    // before sections_ is read.
    if (ip.row() < 0 || ip.row() >= numberOfRowsInSection(ip.section)) return gfx::Rect::null();
    const Section& s = sections_[size_t(ip.section)];
    return {0, s.rowTops[size_t(ip.row())], bounds().width(), s.rowHeights[size_t(ip.row())]};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point point) {
    prepareIfNeeded();
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        // upper_bound finds the first row starting below the point, so the row before it is the
        // candidate, and the point must also fall within its height. Example: tops 35, 79 and 123
        // with heights of 44 put y 100 in row 1. A point in a header falls through to the next
        // section.
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
        if (it == section.rowTops.begin()) continue;
        const size_t r = size_t(it - section.rowTops.begin()) - 1;
        if (point.y < section.rowTops[r] + section.rowHeights[r])
            return IndexPath::forRow(int64_t(r), int64_t(s));
    }
    return std::nullopt;
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Guards against re-entering layout from inside an update or reorder pass.
    if (updating_) return;
    updating_ = true;
    prepareIfNeeded();
    updateVisibleCells();
    updating_ = false;
}

void TableView::updateVisibleCells() {
    const gfx::Rect view = bounds();
    std::map<IndexPath, gfx::Rect> wanted;
    // While a row is dragged, its section's rows stand where the drag puts
    // them, and the dragged row keeps its cell wherever the finger took it.
    const std::vector<double> moved = reorder_ ? reorderedTops() : std::vector<double>();
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        const bool dragging = reorder_ && reorder_->from.section == int64_t(s);
        for (size_t r = 0; r < section.rowTops.size(); ++r) {
            const double top = dragging ? moved[r] : section.rowTops[r];
            const gfx::Rect frame{0, top, view.width(), section.rowHeights[r]};
            // Only rows whose frames meet the visible bounds get cells.
            if (frame.intersects(view)) wanted[IndexPath::forRow(int64_t(r), int64_t(s))] = frame;
        }
    }
    // The dragged row keeps its cell even when it is off screen, at the frame the finger gave it.
    if (reorder_) wanted[reorder_->from] = reorder_->cell->frame();
    for (auto it = visible_.begin(); it != visible_.end();) {
        // Cells for rows that are no longer wanted go back to the reuse queues.
        if (!wanted.contains(it->first)) {
            recycle(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    auto source = dataSource();
    auto showReorder = [&](TableViewCell& cell, const IndexPath& ip) {
        cell.setShowsReorderControl(editing_ && source &&
                                    source->tableViewCanMoveRowAtIndexPath(*this, ip));
    };
    for (const auto& [ip, frame] : wanted) {
        auto found = visible_.find(ip);
        if (found != visible_.end()) {
            showReorder(*found->second, ip);
            // The dragged cell's frame follows the finger, not the layout.
            if (!reorder_ || found->second != reorder_->cell) found->second->setFrame(frame);
            continue;
        }
        std::shared_ptr<TableViewCell> cell =
            source ? source->tableViewCellForRowAtIndexPath(*this, ip) : nullptr;
        // A row with no cell from the data source gets a blank default cell, so it still has a
        // view.
        if (!cell) {
            sys::logf("The data source gave no cell for row %lld of section %lld",
                      static_cast<long long>(ip.row()), static_cast<long long>(ip.section));
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string());
        }
        cell->setFrame(frame);
        showReorder(*cell, ip);
        cell->setSelected(selected_ == ip);
        cell->setHighlighted(false);
        // Cells are inserted at index 0, beneath the header labels and any other subviews.
        if (cell->superview().get() != this) {
            cell->removeFromSuperview();
            insertSubviewAtIndex(cell, 0);
        }
        visible_[ip] = cell;
    }
    if (reorder_) placeRowsForReorder(false);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) {
    // A stale layout is rebuilt first so the lookup sees current cells, except during an update
    // pass, which would re-enter.
    if (!valid_ && !updating_) layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (const auto& [ip, cell] : visible_)
        out.push_back(cell);
    return out;
}

// Finds only cells currently on screen.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

std::shared_ptr<Label> TableView::headerLabelForSection(int64_t section) {
    prepareIfNeeded();
    if (section < 0 || size_t(section) >= headers_.size()) return nullptr;
    return headers_[size_t(section)];
}

void TableView::selectRowAtIndexPath(const IndexPath& ip, bool) {
    // Selection holds one row: the previous one is cleared first, even when the new path turns out
    // to be invalid.
    if (selected_) deselectRowAtIndexPath(*selected_, false);
    if (ip.row() < 0 || ip.row() >= numberOfRowsInSection(ip.section)) return;
    selected_ = ip;
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(true);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool) {
    if (selected_ == ip) selected_.reset();
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(false);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, bool animated) {
    scrollToRowAtIndexPath(ip, TableViewScrollPosition::None, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position,
                                       bool animated) {
    const gfx::Rect rect = rectForRowAtIndexPath(ip);
    // A path outside the table scrolls nowhere.
    if (rect.isNull()) return;
    const double height = bounds().height();
    double y = 0;
    switch (position) {
    case TableViewScrollPosition::None:
        scrollRectToVisible(rect, animated);
        return;
    case TableViewScrollPosition::Top:
        y = rect.minY();
        break;
    case TableViewScrollPosition::Middle:
        y = rect.midY() - height / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = rect.maxY() - height;
        break;
    }
    // Clamped to the scrollable range, with std::max covering content shorter than the view.
    // Example for Middle: a row from 200 to 244 in a view 400 high gives 222 - 200 = 22.
    y = std::clamp(y, minimumContentOffset().y,
                   std::max(minimumContentOffset().y, maximumContentOffset().y));
    setContentOffsetAnimated({contentOffset().x, y}, animated);
}

// Editing ---------------------------------------------------------------------------

void TableView::setEditing(bool editing, bool) {
    if (editing == editing_) return;
    editing_ = editing;
    // Leaving editing ends any drag, committing the row where it stands.
    if (!editing_) reorderEnded();
    // With no layout yet, the grips are set when cells are first made.
    if (!valid_) return;
    auto source = dataSource();
    for (auto& [ip, cell] : visible_)
        cell->setShowsReorderControl(editing_ && source &&
                                     source->tableViewCanMoveRowAtIndexPath(*this, ip));
}

std::optional<IndexPath> TableView::reorderingRow() const {
    if (!reorder_) return std::nullopt;
    return reorder_->from;
}

std::optional<IndexPath> TableView::reorderDestination() const {
    if (!reorder_) return std::nullopt;
    return IndexPath::forRow(reorder_->to, reorder_->from.section);
}

bool TableView::touchesShouldCancelInContentView(View& view) {
    // A finger on a grip drags its row, never the list.
    return dynamic_cast<TableViewReorderControl*>(&view) == nullptr &&
           ScrollView::touchesShouldCancelInContentView(view);
}

bool TableView::reorderBegan(TableViewCell& cell, gfx::Point windowPoint) {
    // Only one drag at a time, and only while editing.
    if (!editing_ || reorder_) return false;
    const std::optional<IndexPath> ip = indexPathForCell(cell);
    if (!ip) return false;
    const gfx::Rect rect = rectForRowAtIndexPath(*ip);
    if (rect.isNull()) return false;
    // A pending touch on a row ends without selecting it.
    if (touched_) cellTouchEnded(false);
    // Records where the finger, the row and the scroll offset were at the start, so later moves
    // can be measured from them.
    reorder_ = Reorder{.from = *ip,
                       .to = ip->row(),
                       .cell = visible_.at(*ip),
                       .grabY = windowPoint.y,
                       .startTop = rect.minY(),
                       .startOffset = contentOffset().y,
                       .finger = windowPoint};
    // The dragged cell is drawn above the other rows.
    bringSubviewToFront(reorder_->cell);
    return true;
}

int64_t TableView::destinationForTop(double top) const {
    const Section& section = sections_[size_t(reorder_->from.section)];
    const int64_t from = reorder_->from.row();
    const double height = section.rowHeights[size_t(from)];
    // Example: rows 44 high at tops 0, 44, 88 and 132, dragging row 1 to top 70: its bottom, 114,
    // is past row 2's middle at 110, so the destination becomes 2.
    int64_t to = from;
    // A row below is passed once the dragged row's bottom is past its
    // middle, a row above once the dragged row's top is.
    for (size_t i = 0; i < section.rowTops.size(); ++i) {
        const double middle = section.rowTops[i] + section.rowHeights[i] / 2;
        if (int64_t(i) > from && top + height > middle) ++to;
        if (int64_t(i) < from && top < middle) --to;
    }
    return to;
}

void TableView::reorderMoved(gfx::Point windowPoint) {
    if (!reorder_ || !valid_) return;
    reorder_->finger = windowPoint;
    followReorderFinger();
    // While the finger holds still near an edge, each autoscroll step runs the follow again, so
    // the row stays under the finger as the list scrolls. The step checks again that a drag exists
    // and the layout holds.
    autoscroll_.follow(*this, windowPoint, [this] {
        if (reorder_ && valid_) followReorderFinger();
    });
}

void TableView::followReorderFinger() {
    const Section& section = sections_[size_t(reorder_->from.section)];
    const size_t from = size_t(reorder_->from.row());
    const double height = section.rowHeights[from];
    const double first = section.rowTops.front();
    // The row is kept between the section's first top and the top that puts its bottom at the
    // section's last row end.
    const double last = section.rowTops.back() + section.rowHeights.back() - height;
    // The finger's travel on the screen plus the list's own since the drag
    // began: the row stays under the finger while the list scrolls.
    const double travel = reorder_->finger.y - reorder_->grabY;
    const double scrolled = contentOffset().y - reorder_->startOffset;
    const double top =
        std::clamp(reorder_->startTop + travel + scrolled, first, std::max(first, last));
    reorder_->cell->setFrame({0, top, bounds().width(), height});
    const int64_t to = destinationForTop(top);
    // The dragged row moves on every event, but the other rows move only when the destination
    // changes.
    if (to == reorder_->to) return;
    reorder_->to = to;
    placeRowsForReorder(true);
}

// Stacks the section's rows from its first top in the new order, with the dragged row taken out
// and put back at the destination. Example: heights 44, 44 and 88 with row 0 moved to 2 give the
// order 1, 2, 0, with row 0 starting 132 below the first top.
std::vector<double> TableView::reorderedTops() const {
    const Section& section = sections_[size_t(reorder_->from.section)];
    std::vector<size_t> order;
    for (size_t i = 0; i < section.rowTops.size(); ++i)
        if (int64_t(i) != reorder_->from.row()) order.push_back(i);
    order.insert(order.begin() + reorder_->to, size_t(reorder_->from.row()));
    std::vector<double> tops(section.rowTops.size());
    double y = section.rowTops.front();
    for (const size_t i : order) {
        tops[i] = y;
        y += section.rowHeights[i];
    }
    return tops;
}

void TableView::placeRowsForReorder(bool animated) {
    const int64_t s = reorder_->from.section;
    const Section& section = sections_[size_t(s)];
    const std::vector<double> tops = reorderedTops();
    for (size_t i = 0; i < tops.size(); ++i) {
        auto it = visible_.find(IndexPath::forRow(int64_t(i), s));
        // The dragged cell is left where the finger holds it.
        if (it == visible_.end() || it->second == reorder_->cell) continue;
        const gfx::Rect frame{0, tops[i], bounds().width(), section.rowHeights[i]};
        std::shared_ptr<TableViewCell> cell = it->second;
        if (animated)
            View::animate(kReorderShiftDuration, 0, AnimationCurve::EaseInOut,
                          [cell, frame] { cell->setFrame(frame); });
        else
            cell->setFrame(frame);
    }
}

void TableView::reorderEnded() {
    autoscroll_.stop();
    if (!reorder_) return;
    // The drag is cleared before the data source is told, so neither its callback nor the relayout
    // sees a drag in progress.
    const Reorder r = std::move(*reorder_);
    reorder_.reset();
    const int64_t s = r.from.section;
    const int64_t from = r.from.row();
    const int64_t to = r.to;
    // When the layout is stale, the cached positions cannot be remapped, so the move is not
    // applied here.
    if (to != from && valid_) {
        // The rows between shift by one towards the place the row left.
        auto moved = [&](const IndexPath& ip) {
            if (ip.section != s) return ip;
            const int64_t row = ip.row();
            if (row == from) return IndexPath::forRow(to, s);
            if (from < row && row <= to) return IndexPath::forRow(row - 1, s);
            if (to <= row && row < from) return IndexPath::forRow(row + 1, s);
            return ip;
        };
        std::map<IndexPath, std::shared_ptr<TableViewCell>> remapped;
        for (auto& [ip, cell] : visible_)
            remapped[moved(ip)] = cell;
        visible_ = std::move(remapped);
        if (selected_) selected_ = moved(*selected_);
        Section& section = sections_[size_t(s)];
        // The dragged row's height moves with it, and the tops are stacked again from the
        // section's first top.
        const double height = section.rowHeights[size_t(from)];
        section.rowHeights.erase(section.rowHeights.begin() + from);
        section.rowHeights.insert(section.rowHeights.begin() + to, height);
        double y = section.rowTops.front();
        for (size_t i = 0; i < section.rowTops.size(); ++i) {
            section.rowTops[i] = y;
            y += section.rowHeights[i];
        }
        // The data source hears of the move after the table's own state already matches it.
        if (auto source = dataSource())
            source->tableViewMoveRowAtIndexPathToIndexPath(*this, r.from, IndexPath::forRow(to, s));
    }
    // Lays out again, unless a pass is already running.
    if (updating_) return;
    updating_ = true;
    prepareIfNeeded();
    updateVisibleCells();
    updating_ = false;
}

// Touches on rows ------------------------------------------------------------------

void TableView::cellTouchBegan(gfx::Point contentPoint) {
    // Row touches are ignored during a drag.
    if (reorder_) return;
    // Kept to test against the accessory button when the touch ends.
    touchedPoint_ = contentPoint;
    touched_ = indexPathForRowAtPoint(contentPoint);
    if (!touched_) return;
    if (auto it = visible_.find(*touched_); it != visible_.end()) it->second->setHighlighted(true);
}

void TableView::cellTouchEnded(bool select) {
    if (!touched_) return;
    const IndexPath ip = *touched_;
    touched_.reset();
    auto it = visible_.find(ip);
    if (it != visible_.end()) it->second->setHighlighted(false);
    // A cancelled touch only clears the highlight.
    if (!select) return;
    if (it != visible_.end()) {
        const gfx::Rect button = it->second->accessoryButtonRect();
        // The touch point is converted from content to cell coordinates by subtracting the cell's
        // origin.
        const gfx::Point inCell = touchedPoint_ - it->second->frame().origin;
        // A tap on the accessory button goes to the delegate and does not select the row.
        if (!button.isNull() && button.contains(inCell)) {
            if (auto d = delegate())
                d->tableViewAccessoryButtonTappedForRowWithIndexPath(*this, ip);
            return;
        }
    }
    // The row is selected before the delegate is told.
    selectRowAtIndexPath(ip, false);
    if (auto d = delegate()) d->tableViewDidSelectRowAtIndexPath(*this, ip);
}

} // namespace ui
