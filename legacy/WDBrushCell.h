#pragma once

// One row of the older brush list: the brush's stroke preview and its size
// as "%d px", with an edit button shown while the row is selected. A change
// of the brush marks the preview; it is drawn again once, at the next
// layout, however many changes came before.

#include "platform/sys/NotificationCenter.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <vector>

class WDBrush;
namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
} // namespace ui

// What the brush list answers when a row's edit button is tapped.
class WDAccessoryButtonDelegate {
public:
    virtual ~WDAccessoryButtonDelegate() = default;
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(ui::TableView& table,
                                                                   const ui::IndexPath& path) = 0;
};

class WDBrushCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "BrushCell";

    // Its views come from the interface file "BrushCell".
    explicit WDBrushCell(std::string reuseIdentifier = kReuseIdentifier);

    [[nodiscard]] const std::shared_ptr<WDBrush>& brush() const { return brush_; }
    void setBrush(const std::shared_ptr<WDBrush>& brush);
    [[nodiscard]] std::shared_ptr<ui::TableView> table() const { return table_.lock(); }
    void setTable(const std::shared_ptr<ui::TableView>& table) { table_ = table; }
    [[nodiscard]] bool previewDirty() const { return previewDirty_; }
    // How many previews this row has rendered.
    [[nodiscard]] int previewsRendered() const { return previewsRendered_; }

    void brushChanged(const sys::Notification* notification);
    // The edit button's action: reports the row's accessory button.
    void disclose();

    void layoutSubviews() override;
    void setSelected(bool selected) override;

    // Outlets of the interface file.
    std::shared_ptr<ui::ImageView> preview;
    std::shared_ptr<ui::Label> size;
    std::shared_ptr<ui::Button> editButton;

private:
    void renderPreview();
    void updateSizeLabel();

    std::shared_ptr<WDBrush> brush_;
    std::weak_ptr<ui::TableView> table_;
    bool previewDirty_ = false;
    int previewsRendered_ = 0;
    std::vector<sys::NotificationCenter::Observation> observations_;
};
