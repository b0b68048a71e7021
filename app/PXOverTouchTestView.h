#pragma once

// A picture over other views that asks its delegate, touch by touch,
// whether the touch may pass through to what lies behind it. Without a
// delegate it claims every touch inside it and does nothing with it. A
// touch reported while the view shows its picture makes it flash.

#include "app/PXOverTouchDelegate.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
} // namespace ui

class PXOverTouchTestView : public ui::View {
public:
    static constexpr double kFlashAlpha = 0.5;
    static constexpr double kFlashDuration = 0.15;

    explicit PXOverTouchTestView(const gfx::Rect& frame = {});
    // The view with a picture view filling it.
    static std::shared_ptr<PXOverTouchTestView> initWithThumb(gfx::ImagePtr image,
                                                              const gfx::Rect& frame);

    [[nodiscard]] const gfx::ImagePtr& thumbnail() const { return thumbnail_; }
    void setThumbnail(gfx::ImagePtr image);
    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] const std::string& text2() const { return text2_; }
    // The labels are the owner's to add; the texts go to them when present.
    void setText(std::string text);
    void setText2(std::string text);
    std::shared_ptr<ui::Label> thumbLabel, thumbLabel2;
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& thumbView() const { return thumbView_; }
    [[nodiscard]] std::shared_ptr<PXOverTouchDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PXOverTouchDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    [[nodiscard]] bool pointInside(gfx::Point point, const ui::Event* event) const override;

private:
    void flash() const;

    std::shared_ptr<ui::ImageView> thumbView_;
    std::weak_ptr<PXOverTouchDelegate> delegate_;
    gfx::ImagePtr thumbnail_;
    std::string text_, text2_;
};
