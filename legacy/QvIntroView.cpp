/*
 * Shows a paged introduction of three pictures over whatever lies beneath it, chosen by the
 * display language. create() builds the pages and their close buttons once a shared pointer owns
 * the view, and they start hidden at zero alpha. show() fades the content in, and each close
 * button calls clickClose(). Its dismiss() fades the content out, hides it and removes the view
 * from its superview.
 */
#include "legacy/QvIntroView.h"

#include "base/BundleImage.h"
#include "base/ShowTool.h"
#include "legacy/PXScrollView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace {

// The intro's pictures and close button are drawn at twice their size in
// points, for sharp screens ("btn_dismiss@2x" says so in its name).
gfx::ImagePtr doubleScaleImageNamed(const std::string& name) {
    // Null when the bundle has no image of that name or it does not decode; the 2.0 scale halves
    // the decoded size in points.
    const auto path = bundleImagePath(name);
    if (!path) return nullptr;
    auto image = gfx::Image::decodeFile(*path, 2.0);
    return image ? *image : nullptr;
}

} // namespace

QvIntroView::QvIntroView(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    initModel();
}

// The pages are built here rather than in the constructor because setupUI() captures
// weak_from_this(), which is empty until a shared pointer owns the view.
std::shared_ptr<QvIntroView> QvIntroView::create(const gfx::Rect& frame) {
    auto intro = std::make_shared<QvIntroView>(frame);
    intro->setupUI();
    return intro;
}

void QvIntroView::initModel() {
    if (ShowTool::isUseZhHans())
        introNames_ = {"Intro_1_zh", "Intro_2_zh", "Intro_3_zh"};
    else
        introNames_ = {"Intro_1", "Intro_2", "Intro_3"};
}

void QvIntroView::setupUI() {
    contentView_ = ui::View::create(bounds());
    contentView_->setBackgroundColour(ui::Colour{0, 0, 175 / 255.0, 1});
    addSubview(contentView_);

    scrollView_ = std::make_shared<PXScrollView>(contentView_->bounds());
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    contentView_->addSubview(scrollView_);

    const double w = scrollView_->bounds().width();
    const double h = scrollView_->bounds().height();
    std::weak_ptr<ui::View> weak = weak_from_this();
    for (size_t i = 0; i < introNames_.size(); ++i) {
        // Page i starts at i times the width: with a width of 320, pages lie at 0, 320 and 640,
        // and the content is 960 wide.
        auto page = ui::View::create({double(i) * w, 0, w, h});
        scrollView_->addSubview(page);
        auto picture = std::make_shared<ui::ImageView>(doubleScaleImageNamed(introNames_[i]));
        picture->setFrame({{0, 0}, picture->intrinsicContentSize()});
        picture->setCenter({w / 2, h / 2});
        page->addSubview(picture);

        auto close = ui::Button::buttonWithType(ui::ButtonType::Custom);
        close->setFrame({0, 0, kCloseSize, kCloseSize});
        close->setImage(doubleScaleImageNamed("btn_dismiss@2x"), ui::ControlStateNormal);
        close->addTarget(
            "clickClose",
            [weak](ui::Control&, const ui::Event*) {
                if (auto self = std::static_pointer_cast<QvIntroView>(weak.lock()))
                    self->clickClose();
            },
            ui::ControlEventTouchUpInside);
        const gfx::Rect shown = picture->frame();
        // Centres the 45-point button 22.5 points in from the picture's right and top edges, so it
        // sits inside the picture's top-right corner.
        close->setCenter({shown.maxX() - kCloseSize / 2, shown.minY() + kCloseSize / 2});
        page->addSubview(close);
    }
    scrollView_->setContentSize({w * double(introNames_.size()), 0});
    contentView_->setHidden(true);
    contentView_->setAlpha(0);
}

void QvIntroView::show() {
    // Cancels a running fade-out so that its completion cannot hide the content again, then
    // restarts the fade from zero alpha.
    contentView_->removeAllAnimations();
    contentView_->setHidden(false);
    ui::View::performWithoutAnimation([this] { contentView_->setAlpha(0); });
    ui::ViewPtr content = contentView_;
    ui::View::animate(
        kFadeDuration, 0, ui::AnimationCurve::EaseInOut, [content] { content->setAlpha(1); },
        [content](bool) { content->setAlpha(1); });
}

void QvIntroView::dismiss() {
    // The strong self keeps the view alive until the fade's completion has taken it out of its
    // superview.
    auto self = shared_from_this();
    ui::ViewPtr content = contentView_;
    ui::View::animate(
        kFadeDuration, 0, ui::AnimationCurve::EaseInOut, [content] { content->setAlpha(0); },
        [self, content](bool) {
            content->setAlpha(0);
            content->setHidden(true);
            self->removeFromSuperview();
        });
}
