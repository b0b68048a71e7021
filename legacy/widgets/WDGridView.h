#pragma once

// The painting browser's scrolling grid: equal square cells in rows, spaced
// evenly across the width, the first item at the top left. Only the rows the
// visible area reaches hold cells; cells that scroll out wait in a free set
// and are handed out again. Main thread.

#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class WDGridView;

class WDGridViewDataSource {
public:
    virtual ~WDGridViewDataSource() = default;
    // The side of a square cell, in points.
    [[nodiscard]] virtual int cellDimension() = 0;
    [[nodiscard]] virtual size_t numberOfItemsInGridView(WDGridView& grid) = 0;
    // A cell for the item, normally from dequeueReusableCellWithReuseIdentifier.
    virtual ui::ViewPtr gridViewCellForIndex(WDGridView& grid, size_t index) = 0;
};

class WDGridView : public ui::ScrollView {
public:
    using CellFactory = std::function<ui::ViewPtr(const gfx::Rect& frame)>;

    explicit WDGridView(const gfx::Rect& frame = {});

    [[nodiscard]] std::shared_ptr<WDGridViewDataSource> dataSource() const {
        return dataSource_.lock();
    }
    void setDataSource(std::weak_ptr<WDGridViewDataSource> dataSource) {
        dataSource_ = std::move(dataSource);
    }

    // Geometry. A grid too narrow for one cell with its gaps still keeps
    // one column.
    [[nodiscard]] int cellsPerRow() const;
    [[nodiscard]] int rowsThatFit() const;
    [[nodiscard]] double centerSpacing() const;
    [[nodiscard]] gfx::Size computeContentSize() const;
    [[nodiscard]] gfx::Point cellCenterForIndex(size_t index) const;
    [[nodiscard]] size_t approximateIndexOfCenter() const;
    [[nodiscard]] gfx::Rect centeredFrameForIndex(size_t index) const;

    // Scrolling.
    void centerIndex(size_t index);
    void scrollToBottom();

    // Cells.
    void registerClass(const std::string& reuseIdentifier, CellFactory factory);
    // A free cell of any identifier, else a new one of the identifier's
    // class with the frame (0, 0, d, d); nullptr for an unknown identifier.
    ui::ViewPtr dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                       size_t index);
    ui::ViewPtr cellForIndex(size_t index);
    [[nodiscard]] ui::ViewPtr visibleCellForIndex(size_t index) const;
    [[nodiscard]] std::vector<ui::ViewPtr> visibleCells() const;
    void addToQueue(const ui::ViewPtr& cell);
    ui::ViewPtr dequeue();
    // After items were removed: every index after them changed.
    void cellsDeleted();

    // The index range the last layout placed (−1, −1 before any).
    [[nodiscard]] long lastLayoutStartIndex() const { return lastLayoutStartIndex_; }
    [[nodiscard]] long lastLayoutEndIndex() const { return lastLayoutEndIndex_; }
    [[nodiscard]] size_t freeCellCount() const { return freeCells_.size(); }

    void layoutSubviews() override;

private:
    [[nodiscard]] int dimension() const;
    [[nodiscard]] size_t itemCount() const;

    std::weak_ptr<WDGridViewDataSource> dataSource_;
    std::map<std::string, CellFactory> cellClassMap_;
    std::map<size_t, ui::ViewPtr> visibleCellMap_;
    std::set<ui::ViewPtr> freeCells_;
    long lastLayoutStartIndex_ = -1;
    long lastLayoutEndIndex_ = -1;
};
