#pragma once

// One row of a tip's detail page: a paragraph of text or a picture, sized
// to the screen's width.

#include "platform/gfx/Font.h"
#include "platform/gfx/Image.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
} // namespace ui

class PXDetailTableCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "PXTableCell";

    explicit PXDetailTableCell(const std::string& reuseIdentifier = kIdentifier);
    // Made this way, the label and the picture are in the content view.
    static std::shared_ptr<PXDetailTableCell>
    create(const std::string& reuseIdentifier = kIdentifier);

    // Alignment 1 centres the paragraph on the screen; any other value puts
    // it 10 points from the left.
    void setTextWithFontSize(const std::string& text, double fontSize, int alignment);
    void setImage(const gfx::ImagePtr& image);

    [[nodiscard]] static double cellHeightForText(const std::string& text, double fontSize);
    [[nodiscard]] static double cellHeightForImage(const gfx::ImagePtr& image);
    [[nodiscard]] static gfx::Size sizeWithString(const std::string& text, const gfx::Font& font,
                                                  gfx::Size maxSize);

    [[nodiscard]] const std::shared_ptr<ui::Label>& paragraphLabel() const { return textLabel_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& pictureView() const { return imageView_; }

private:
    [[nodiscard]] static double screenWidth();

    std::shared_ptr<ui::Label> textLabel_;
    std::shared_ptr<ui::ImageView> imageView_;
};
