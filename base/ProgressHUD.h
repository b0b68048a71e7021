#pragma once

// A small rounded panel in the middle of a view that shows a short message
// with a picture (or an activity indicator) and goes away by itself.

#include "platform/gfx/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class ProgressHUD : public ui::View {
public:
    enum class Mode { Indeterminate, CustomView, Text };

    // Seconds the fade in and out take.
    static constexpr double kFadeDuration = 0.3;

    // A hidden panel covering the view, added to it.
    static std::shared_ptr<ProgressHUD> create(const ui::ViewPtr& onto);
    explicit ProgressHUD(const gfx::Rect& frame);
    ~ProgressHUD() override;

    [[nodiscard]] Mode mode() const { return mode_; }
    void setMode(Mode mode);
    [[nodiscard]] const ui::ViewPtr& customView() const { return customView_; }
    void setCustomView(ui::ViewPtr view);
    [[nodiscard]] const std::string& labelText() const { return label_->text(); }
    void setLabelText(std::string text);
    [[nodiscard]] const std::string& detailsLabelText() const { return details_->text(); }
    void setDetailsLabelText(std::string text);
    [[nodiscard]] const gfx::Font& detailsLabelFont() const { return details_->font(); }
    void setDetailsLabelFont(const gfx::Font& font);

    void show(bool animated);
    // Fades out (or goes at once) and leaves its superview.
    void hide(bool animated);
    // hide after the delay, on the main run loop's clock.
    void hideAfterDelay(bool animated, double delay);

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::Label> details_;
    std::shared_ptr<ui::View> indicator_;
    ui::ViewPtr customView_;
    Mode mode_ = Mode::Indeterminate;
};
