#pragma once

// A small rounded panel in the middle of a view that shows a short message
// with a picture (or an activity indicator) and goes away by itself.

#include "platform/gfx/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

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

    // A HUD in its indeterminate mode, added to the view and shown.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const ui::ViewPtr& view, bool animated);
    // Hides the view's most recently added HUD that is not already going;
    // false when there is none.
    static bool hideHUDForView(const ui::ViewPtr& view, bool animated);
    // Hides every HUD of the view; answers how many there were.
    static size_t hideAllHUDsForView(const ui::ViewPtr& view, bool animated);
    // The view's HUDs that are not going away, in the order they were added.
    [[nodiscard]] static std::vector<std::shared_ptr<ProgressHUD>>
    allHUDsForView(const ui::ViewPtr& view);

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
    bool hiding_ = false;
};
