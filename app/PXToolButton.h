#pragma once

// A button of the bottom tool bar: its picture fills the lower 80% of the
// button, and a row of dots above it says that the tool has variants. Its
// tag holds the brush type it stands for.

#include "platform/ui/Button.h"

#include <memory>

class PXMoreDotsView;

class PXToolButton : public ui::Button {
public:
    explicit PXToolButton(const gfx::Rect& frame = {});
    // The way to make one: the dots are in place once it is owned.
    static std::shared_ptr<PXToolButton> buttonWithType(ui::ButtonType type);

    [[nodiscard]] bool isMore() const { return isMore_; }
    void setIsMore(bool more);
    [[nodiscard]] const std::shared_ptr<PXMoreDotsView>& dotsView() const { return dotsView_; }
    void setDotsView(std::shared_ptr<PXMoreDotsView> view) { dotsView_ = std::move(view); }

    void setFrame(const gfx::Rect& frame) override;
    void setSelected(bool selected) override;
    void layoutSubviews() override;

private:
    // Makes the dots view (selected, hidden) when there is none yet.
    void makeDotsViewIfNeeded();
    // The dots strip and the picture's square for the current size.
    struct Placement {
        gfx::Rect dots, image;
    };
    [[nodiscard]] Placement placement() const;

    bool isMore_ = false;
    std::shared_ptr<PXMoreDotsView> dotsView_;
};
