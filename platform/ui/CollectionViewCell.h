#pragma once

#include "platform/ui/View.h"

#include <string>

namespace ui {

// A cell of a collection view: content goes into the content view. The list
// marks it highlighted while touched and selected when chosen; the active
// mark is for lists that show one item as current (a drop target).
class CollectionViewCell : public View {
public:
    explicit CollectionViewCell(const gfx::Rect& frame = {});

    [[nodiscard]] const ViewPtr& contentView();
    [[nodiscard]] const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    [[nodiscard]] bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    [[nodiscard]] bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    [[nodiscard]] bool isActive() const { return active_; }
    virtual void setActive(bool active) { active_ = active; }

    // Before the cell is handed out again for another item.
    virtual void prepareForReuse();
    void layoutSubviews() override;

protected:
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
    ViewPtr contentView_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool active_ = false;
};

} // namespace ui
