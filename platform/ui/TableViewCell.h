#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace ui {

class Label;
class ImageView;
class TableViewReorderControl;

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType {
    None = 0,
    DisclosureIndicator = 1,
    DetailDisclosureButton = 2,
    Checkmark = 3
};
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };

// A row of a table: an image and a text (and, in the subtitle style, a
// smaller text under it) with an accessory at the right edge.
class TableViewCell : public CollectionViewCell {
public:
    static constexpr double kMargin = 15;

    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    [[nodiscard]] TableViewCellStyle style() const { return style_; }

    [[nodiscard]] const std::shared_ptr<Label>& textLabel();
    // Made only in the subtitle and value styles.
    [[nodiscard]] std::shared_ptr<Label> detailTextLabel();
    [[nodiscard]] const std::shared_ptr<ImageView>& imageView();

    [[nodiscard]] TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Shown instead of the accessory type when set.
    [[nodiscard]] const ViewPtr& accessoryView() const { return accessoryView_; }
    void setAccessoryView(ViewPtr view);
    // Where the detail disclosure button lies (cell coordinates): a tap on
    // it is reported to the table's delegate instead of selecting the row.
    // Null for other accessories.
    [[nodiscard]] gfx::Rect accessoryButtonRect() const;
    [[nodiscard]] TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    // Shown behind the content, filling the row, while the row is selected
    // or highlighted, instead of the plain selection colour.
    [[nodiscard]] const ViewPtr& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(ViewPtr view);
    // The grip at the right end that drags the row, shown while the table
    // edits and the row may move.
    [[nodiscard]] bool showsReorderControl() const { return reorderControl_ != nullptr; }
    void setShowsReorderControl(bool shows);
    [[nodiscard]] const std::shared_ptr<TableViewReorderControl>& reorderControl() const {
        return reorderControl_;
    }

    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void updateBackground();

    TableViewCellStyle style_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    ViewPtr accessoryView_;
    ViewPtr selectedBackgroundView_;
    std::shared_ptr<TableViewReorderControl> reorderControl_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
};

} // namespace ui
