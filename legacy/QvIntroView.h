#pragma once

// An introduction of three pictures on a blue backdrop, paged horizontally.
// It fades in over the views below it; the close button on each picture
// fades it out, after which it leaves its superview.

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class PXScrollView;

class QvIntroView : public ui::View {
public:
    static constexpr double kFadeDuration = 0.25;
    static constexpr double kCloseSize = 45;

    explicit QvIntroView(const gfx::Rect& frame = {});
    // Made this way, the pages are built.
    static std::shared_ptr<QvIntroView> create(const gfx::Rect& frame);

    [[nodiscard]] const std::vector<std::string>& introNames() const { return introNames_; }
    [[nodiscard]] const ui::ViewPtr& contentView() const { return contentView_; }
    [[nodiscard]] const std::shared_ptr<PXScrollView>& scrollView() const { return scrollView_; }

    void show();
    void dismiss();
    void clickClose() { dismiss(); }

private:
    void initModel();
    void setupUI();

    std::vector<std::string> introNames_;
    ui::ViewPtr contentView_;
    std::shared_ptr<PXScrollView> scrollView_;
};
