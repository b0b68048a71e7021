#pragma once

#include "platform/ui/CellTouchTracker.h"
#include "platform/ui/EdgeAutoscroll.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Label;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int64_t numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int64_t tableViewNumberOfRowsInSection(TableView&, int64_t section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&,
                                                                          const IndexPath&) = 0;
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int64_t) {
        return std::nullopt;
    }
    // Whether a row shows the reorder control while the table edits.
    virtual bool tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    // Told once per drag that moved a row, after the table moved it: the
    // data source follows with its own order.
    virtual void tableViewMoveRowAtIndexPathToIndexPath(TableView&, const IndexPath& /*from*/,
                                                        const IndexPath& /*to*/) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // None keeps the table's row height.
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    // None keeps the style's header height (with or without a title).
    virtual std::optional<double> tableViewHeightForHeaderInSection(TableView&, int64_t) {
        return std::nullopt;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    // A tap on a row's detail disclosure button (it does not select).
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
};

enum class TableViewStyle { Plain = 0, Grouped = 1 };

// How rows come and go when inserted or deleted.
enum class TableViewRowAnimation { Fade = 0, None = 5 };

// Where a row scrolled to lies in the view: None scrolls as little as needed.
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

// A vertical list of rows in sections with optional header titles. Only the
// rows in view have cells; the data source makes them, reusing cells that
// left the view (dequeueReusableCellWithIdentifier). A tap selects a row.
class TableView : public ScrollView, private CellTouchTarget {
public:
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kRowAnimationDuration = 0.3;

    TableView(const gfx::Rect& frame, TableViewStyle style);
    ~TableView() override;

    [[nodiscard]] TableViewStyle style() const { return style_; }
    [[nodiscard]] std::shared_ptr<TableViewDataSource> dataSource() const {
        return dataSource_.lock();
    }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    [[nodiscard]] std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    [[nodiscard]] double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);

    // A cell that left the view with the identifier, if any.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    void reloadData();

    // Rows inserted or deleted after the data source changed: the other
    // rows keep their cells and move up or down; deleted rows fade out,
    // inserted ones fade in. Between beginUpdates and endUpdates (which
    // nest) the changes are gathered and made together at the outermost
    // end: deletions name the rows as they were, insertions the rows as they
    // will be. Counts that do not add up with the data source's are logged
    // and the table reloads.
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation);

    [[nodiscard]] int64_t numberOfSections();
    [[nodiscard]] int64_t numberOfRowsInSection(int64_t section);
    [[nodiscard]] std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& ip);
    [[nodiscard]] std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    [[nodiscard]] std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    [[nodiscard]] std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point);
    [[nodiscard]] gfx::Rect rectForRowAtIndexPath(const IndexPath& ip);
    [[nodiscard]] std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(const IndexPath& ip, bool animated);
    void deselectRowAtIndexPath(const IndexPath& ip, bool animated);
    void scrollToRowAtIndexPath(const IndexPath& ip, bool animated);
    void scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position,
                                bool animated);

    // While editing, the rows the data source lets move show a reorder
    // control at their right end; a drag on it moves the row within its
    // section, and the data source hears of the move once, as the finger
    // lifts. A finger held near the top or bottom edge scrolls the list,
    // faster nearer the edge, and the row stays under the finger.
    [[nodiscard]] bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    // The row being dragged by its reorder control, and where it would land.
    [[nodiscard]] std::optional<IndexPath> reorderingRow() const;
    [[nodiscard]] std::optional<IndexPath> reorderDestination() const;
    [[nodiscard]] std::shared_ptr<Label> headerLabelForSection(int64_t section);

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    bool touchesShouldCancelInContentView(View& view) override;

private:
    friend class TableViewReorderControl;
    // From a row's reorder control, in window coordinates.
    bool reorderBegan(TableViewCell& cell, gfx::Point windowPoint);
    void reorderMoved(gfx::Point windowPoint);
    void reorderEnded();
    // The dragged row under the finger, and the destination it makes.
    void followReorderFinger();
    // The section's rows in the order they would have with the dragged row
    // at the destination: the top of each row (by its index) in that order.
    [[nodiscard]] std::vector<double> reorderedTops() const;
    void placeRowsForReorder(bool animated);
    [[nodiscard]] int64_t destinationForTop(double top) const;

    struct Section {
        double top = 0;
        double headerHeight = 0;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
    };
    void prepareIfNeeded();
    void updateVisibleCells();
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    void applyRowUpdates();
    void cellTouchBegan(gfx::Point contentPoint) override;
    void cellTouchEnded(bool select) override;

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = kDefaultRowHeight;
    bool valid_ = false;
    double preparedWidth_ = -1;
    std::vector<Section> sections_;
    std::vector<std::shared_ptr<Label>> headers_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> queues_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> touched_;
    gfx::Point touchedPoint_;
    bool editing_ = false;
    struct Reorder {
        IndexPath from;
        int64_t to = 0;
        std::shared_ptr<TableViewCell> cell;
        double grabY = 0;
        double startTop = 0;
        // The list's offset when the drag began, and the finger now.
        double startOffset = 0;
        gfx::Point finger;
    };
    std::optional<Reorder> reorder_;
    EdgeAutoscroll autoscroll_;
    bool updating_ = false;
    struct RowUpdates {
        std::vector<IndexPath> inserted;
        std::vector<IndexPath> deleted;
        bool animated = false;
    };
    int updateDepth_ = 0;
    RowUpdates pendingUpdates_;
    std::shared_ptr<CellTouchTracker> tracker_;
};

} // namespace ui
