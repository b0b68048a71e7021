#pragma once

// A button that places its image view and title label by one of six fixed
// arrangements chosen by its title type, instead of side by side:
//   0 image above title, both sized from the width;
//   1 title with a small image at the right, sized from the height;
//   2 image placed by the image edge insets, title right of it;
//   3 title above image;
//   4, 5 image by the image edge insets, title by the title insets.
// Any other type keeps the button's own arrangement. Types 0 to 3 measure
// the frame, 4 and 5 the bounds. PXButton and TitleButton are this button
// under the names their users know.

#include "platform/ui/Button.h"

#include <memory>

class TitleTypeButton : public ui::Button {
public:
    // A centred title and zero title insets.
    explicit TitleTypeButton(const gfx::Rect& frame = {}, int titleType = 0);

    [[nodiscard]] int titleType() const { return titleType_; }
    // Stored; the next layout pass applies it.
    void setTitleType(int type);
    [[nodiscard]] const gfx::EdgeInsets& titleInsets() const { return titleInsets_; }
    void setTitleInsets(const gfx::EdgeInsets& insets);

    void layoutSubviews() override;

protected:
    // Made owned, with its image view and title label in the tree.
    template <class T> static std::shared_ptr<T> make(const gfx::Rect& frame, int titleType) {
        auto button = std::make_shared<T>(frame, titleType);
        button->attachViews();
        return button;
    }

private:
    void attachViews();
    void placeByTitleType();

    int titleType_ = 0;
    gfx::EdgeInsets titleInsets_;
};
