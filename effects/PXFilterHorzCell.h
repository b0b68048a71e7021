#pragma once

// A cell of the effect strip: the effect's thumbnail over its name. The
// thumbnail is the bundle picture "<name>.jpg"; a selected cell is blue.

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

class PXFilterHorzCell : public ui::CollectionViewCell {
public:
    explicit PXFilterHorzCell(const gfx::Rect& frame = {});

    [[nodiscard]] const std::string& filterName() const { return filterName_; }
    void setFilterName(const std::string& name);
    void setSelected(bool selected) override;

    [[nodiscard]] const std::shared_ptr<ui::ImageView>& filterImageView() const {
        return filterImageView_;
    }
    [[nodiscard]] const std::shared_ptr<ui::Label>& filterLabel() const { return filterLabel_; }

private:
    std::string filterName_;
    std::shared_ptr<ui::ImageView> filterImageView_;
    std::shared_ptr<ui::Label> filterLabel_;
};
