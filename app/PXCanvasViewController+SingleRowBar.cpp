// The single-row tool bar: large brush icons standing on a thin strip, an
// eraser with its clearing switch, dry and wet variant buttons, a text
// button and a free colour well, and the floating panel of mask brushes.
// No start-up road builds it; it replaces the standard bar when built.

#include "app/PXCanvasViewController.h"

#include "app/PXDeviceClass.h"
#include "app/PXOverTouchView.h"
#include "app/PXToolButton.h"
#include "app/PXViewHolder.h"
#include "base/BundleImage.h"
#include "base/DeviceData.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "canvas/WDCanvas.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "screens/PXImageCell.h"
#include "screens/PXSlider.h"

#include <algorithm>

namespace {

// Buttons are framed with their bottoms at y = kBarHeight, the strip's bottom edge, and extend
// upward past its top. That lets the strip itself stay this thin.
constexpr double kBarHeight = 10;
// Fill of the 8×8 markers that show whether the brush, shape or eraser button is active.
const ui::Colour kTipColour{0.98, 0.75, 0.47, 1};

// Button width: 60 on a pad, 40 on a small phone, 45 otherwise.
double buttonWidth() { return isPadDevice() ? 60 : (isSmallPhoneDevice() ? 40 : 45); }
double iconHeightLimit() { return isPadDevice() ? 90 : (isSmallPhoneDevice() ? 70 : 80); }

// An image's height at the width; a missing picture counts as square.
double heightAtWidth(const gfx::ImagePtr& image, double width) {
    // A zero or negative width also falls back to square, avoiding a division by zero. For
    // example, a 100×200 picture at width 45 gives 90.
    if (!image || image->size().width <= 0) return width;
    return image->size().height / image->size().width * width;
}

// Returns null when the brush, its generator or the requested name is missing.
gfx::ImagePtr iconOf(const std::shared_ptr<WDBrush>& brush, bool selected) {
    if (!brush || !brush->generator()) return nullptr;
    const auto& name = selected ? brush->generator()->iconImageSelectedName()
                                : brush->generator()->iconImageName();
    return name ? bundleImageNamed(*name) : nullptr;
}

// A null icon clears that state's image on the button.
void showIcons(ui::Button& button, const std::shared_ptr<WDBrush>& brush) {
    button.setImage(iconOf(brush, false), ui::ControlStateNormal);
    button.setImage(iconOf(brush, true), ui::ControlStateSelected);
}

ui::ViewPtr marker(const gfx::Rect& frame, bool hidden) {
    auto tip = ui::View::create(frame);
    tip->setCornerRadius(4);
    tip->setBackgroundColour(kTipColour);
    tip->setHidden(hidden);
    return tip;
}

bool isMaskPattern(const std::shared_ptr<WDBrush>& brush) {
    return brush && brush->generator() && brush->generator()->isMasaicPattern();
}

} // namespace

// A repeat call, once eraserBtn and btmView exist, only moves the safe-area pad, the strip and the
// colour well for the new size and returns. Only the first call builds the buttons.
void PXCanvasViewController::initFreePrjectBottomBtns(gfx::Size size) {
    const double W = size.width, H = size.height;
    const double safeBottom = DeviceData::Instance()->safeAreaInsets().bottom;
    const double w = buttonWidth();
    if (eraserBtn && btmView) {
        if (bottomSafePadView) bottomSafePadView->setFrame({0, H - safeBottom, W, safeBottom});
        btmView->setCenter({W / 2, H - btmView->bounds().height() / 2 - safeBottom});
        if (colorBtn) {
            const double B = btmView->bounds().width();
            colorBtn->setCenter({btmView->frame().minX() + B - 5 - w / 2, H - safeBottom - w / 2});
        }
        return;
    }
    // This design takes the place of the standard bar.
    for (const ui::ViewPtr& old : {ui::ViewPtr(btmView), colorBtn, bottomSafePadView})
        if (old) {
            old->removeFromSuperview();
            if (alphaHolders) alphaHolders->removeView(old);
        }

    // The strip is as wide as the shorter screen side, passed through float. A 375×812 screen
    // gives 375 at x 0.
    const double s = float(std::min(W, H));
    auto bar = std::make_shared<PXOverTouchView>(
        gfx::Rect{(W - s) / 2, H - kBarHeight - safeBottom, s, kBarHeight});
    bar->setBackgroundColour(ui::Colour::clear());
    view()->addSubview(bar);
    btmView = bar;
    bottomSafePadView = ui::View::create({0, H - safeBottom, W, safeBottom});
    bottomSafePadView->setBackgroundColour(DeviceData::Instance()->mainColor());
    view()->addSubview(bottomSafePadView);

    auto& state = WDActiveState::sharedInstance();
    // The brush button's tag records the starting brush's type. clickBrush and the variant buttons
    // look the brush up by that tag.
    selectedBrush = state.brush();
    const double B = s, h0 = kBarHeight, m = iconHeightLimit();
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // Wraps a member function as a control target that holds the controller weakly. The call is
    // dropped if the controller is gone or the sender is not a PXToolButton. buttonAction below
    // does the same for plain buttons.
    auto toolAction = [weak](void (PXCanvasViewController::*method)(PXToolButton&)) {
        return [weak, method](ui::Control& sender, const ui::Event*) {
            auto screen = weak.lock();
            auto* button = dynamic_cast<PXToolButton*>(&sender);
            if (screen && button) ((*screen).*method)(*button);
        };
    };
    auto buttonAction = [weak](void (PXCanvasViewController::*method)(ui::Button&)) {
        return [weak, method](ui::Control& sender, const ui::Event*) {
            auto screen = weak.lock();
            auto* button = dynamic_cast<ui::Button*>(&sender);
            if (screen && button) ((*screen).*method)(*button);
        };
    };

    // Icon height comes from the selected picture at button width, capped by iconHeightLimit.
    const double hb = std::min(heightAtWidth(iconOf(selectedBrush, true), w), m);
    brushTool = PXToolButton::buttonWithType(ui::ButtonType::Custom);
    brushTool->setFrame({(B - w) / 2, h0 - hb, w, hb});
    showIcons(*brushTool, selectedBrush);
    brushTool->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    if (selectedBrush) brushTool->setTag(selectedBrush->brushType());
    // Acts on touch-down. A repeated touch-down goes to doubleClickBrush, which toggles the
    // slider.
    brushTool->addTarget("clickBrush:", toolAction(&PXCanvasViewController::clickBrush),
                         ui::ControlEventTouchDown);
    brushTool->addTarget("doubleClickBrush:", toolAction(&PXCanvasViewController::doubleClickBrush),
                         ui::ControlEventTouchDownRepeat);
    brushTool->setSelected(true);
    bar->addSubview(brushTool);
    // The marker sits at the button's top-right and starts visible because the brush starts
    // active.
    brushSelectedTip =
        marker({brushTool->frame().maxX(), brushTool->frame().minY() + 5, 8, 8}, false);
    bar->addSubview(brushSelectedTip);

    const auto shape = state.shapeBrush();
    const double hs = heightAtWidth(iconOf(shape, true), w);
    shapeTool = PXToolButton::buttonWithType(ui::ButtonType::Custom);
    shapeTool->setFrame({15, h0 - hs, w, hs});
    showIcons(*shapeTool, shape);
    // Tag 0 marks the slot as held by the shape tool itself.
    shapeTool->setTag(0);
    shapeTool->addTarget(
        "clickShapeBtn:",
        [weak](ui::Control&, const ui::Event*) {
            if (auto screen = weak.lock()) screen->clickShapeBtn();
        },
        ui::ControlEventTouchUpInside);
    bar->addSubview(shapeTool);
    selectShapeIndex = 0;
    shapeSelectedTip =
        marker({shapeTool->frame().maxX(), shapeTool->frame().minY() + 5, 8, 8}, true);
    bar->addSubview(shapeSelectedTip);

    const auto eraser = state.eraserBrush();
    eraserBtn = PXToolButton::buttonWithType(ui::ButtonType::Custom);
    // The eraser is placed just left of the midpoint between the brush and shape centres. Its top
    // sits 0.8·hb above the strip bottom, so a fifth of its height hangs below the strip.
    eraserBtn->setFrame(
        {(brushTool->center().x + shapeTool->center().x) / 2 - w, h0 - 0.8 * hb, w, hb});
    showIcons(*eraserBtn, eraser);
    eraserBtn->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    eraserBtn->addTarget("clickEraser:", toolAction(&PXCanvasViewController::clickEraser),
                         ui::ControlEventTouchUpInside);
    bar->addSubview(eraserBtn);

    const auto modeOn = bundleImageNamed("eraser_mode1");
    const double he = heightAtWidth(modeOn, w);
    eraserSubBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The mode switch sits directly right of the eraser. Its selected state stands for the 2001
    // brush in clickEraserMode.
    eraserSubBtn->setFrame({eraserBtn->frame().minX() + w, h0 - he, w, he});
    eraserSubBtn->setImage(bundleImageNamed("eraser_mode0"), ui::ControlStateNormal);
    eraserSubBtn->setImage(modeOn, ui::ControlStateSelected);
    eraserSubBtn->addTarget(
        "clickEraserMode:", buttonAction(&PXCanvasViewController::clickEraserMode),
        ui::ControlEventTouchUpInside);
    bar->addSubview(eraserSubBtn);
    eraserSelectedTip =
        marker({eraserBtn->frame().maxX() + 2, eraserBtn->frame().minY(), 8, 8}, true);
    bar->addSubview(eraserSelectedTip);

    const auto dry = state.dryBrush();
    const double hd = heightAtWidth(iconOf(dry, true), w);
    dryBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    dryBtn->setFrame({(B - w) / 2 + w, h0 - hd, w, hd});
    showIcons(*dryBtn, dry);
    dryBtn->addTarget("clickDryBtn:", buttonAction(&PXCanvasViewController::clickDryBtn),
                      ui::ControlEventTouchUpInside);
    // The dry button starts visible only when the starting brush is wet.
    dryBtn->setHidden(!(selectedBrush && WDActiveState::isWetBrush(*selectedBrush)));
    bar->addSubview(dryBtn);

    const auto wet = state.wetBrush();
    const double hw = 0.8 * heightAtWidth(iconOf(wet, true), w);
    wetBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    wetBtn->setFrame({dryBtn->frame().width() + (B - w) / 2 + w + 10, h0 - hw, 0.8 * w, hw});
    showIcons(*wetBtn, wet);
    wetBtn->addTarget("clickWetBtn:", buttonAction(&PXCanvasViewController::clickWetBtn),
                      ui::ControlEventTouchUpInside);
    wetBtn->setHidden(true);
    bar->addSubview(wetBtn);

    textBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The text button sits near the strip's right end and reacts on touch-down.
    textBtn->setFrame({B - (2 * w + 10), h0 - 0.6 * hb, 0.85 * w, hb});
    textBtn->setImage(bundleImageNamed("btn_text_free"), ui::ControlStateNormal);
    textBtn->setImage(bundleImageNamed("btn_text_free"), ui::ControlStateSelected);
    textBtn->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    textBtn->addTarget(
        "clickText:",
        [weak](ui::Control&, const ui::Event*) {
            if (auto screen = weak.lock()) screen->clickText();
        },
        ui::ControlEventTouchDown);
    bar->addSubview(textBtn);

    // The colour well goes on the root view, not the strip, at the strip's bottom-right, inset by
    // 1. A radius of half the width makes it round.
    colorBtn = ui::View::create(
        gfx::Rect{bar->frame().minX() + B - w - 5, H - w - safeBottom, w, w}.insetBy(1, 1));
    colorBtn->setCornerRadius(w / 2);
    colorBtn->setBorderWidth(1);
    colorBtn->setBorderColour(ui::Colour::black());
    colorBtn->setShadowColour(ui::Colour::black());
    colorBtn->setShadowRadius(1);
    colorBtn->setShadowOpacity(0.4);
    colorBtn->setShadowOffset({0, 0});
    if (const auto& paint = state.paintColor()) colorBtn->setBackgroundColour(paint->UIColor());
    colorBtn->setTag(0);
    view()->addSubview(colorBtn);
}

// The tag is the brush type. If the slider is hidden, a tap shows it; on an already selected
// button it then only opens the mask panel for mask brushes. If the slider is showing and the
// button is selected, a hidden mask panel is opened; otherwise the panel closes and the free brush
// list toggles 0.3 s later. Any other tap selects the brush by tag.
void PXCanvasViewController::clickBrush(PXToolButton& button) {
    auto& state = WDActiveState::sharedInstance();
    const auto brush = state.brushWithType(int32_t(button.tag()));
    if (!isShowSlider()) {
        setIsShowSlider(true);
        if (button.isSelected()) {
            if (isMaskPattern(brush)) showMaskBrushes();
            return;
        }
    } else if (button.isSelected()) {
        if (isMaskPattern(brush) && isMaskBrushViewHidden()) {
            showMaskBrushes();
            return;
        }
        hideMaskBrushes();
        const std::weak_ptr<PXCanvasViewController> weak = sharedController();
        sys::RunLoop::main().postAfter(0.3, [weak] {
            if (auto screen = weak.lock()) screen->showFreeBrushes();
        });
        return;
    }
    state.selectBrushWithType(int32_t(button.tag()));
    didSelectBrush(state.brush());
}

void PXCanvasViewController::doubleClickBrush(PXToolButton& /*button*/) {
    setIsShowSlider(!isShowSlider());
}

// Reloads the list, then flips its visibility, so calls alternate between showing and hiding it.
void PXCanvasViewController::showFreeBrushes() {
    if (brushesCollectionView) brushesCollectionView->reloadData();
    if (brushesSelectView) brushesSelectView->setHidden(!brushesSelectView->isHidden());
}

// A positive tag (set to 2000 or 2001 by didSelectFreeBrush) picks that brush. Tag 0 picks the
// default eraser.
void PXCanvasViewController::clickEraser(PXToolButton& button) {
    auto& state = WDActiveState::sharedInstance();
    didSelectBrush(button.tag() > 0 ? state.brushWithType(int32_t(button.tag()))
                                    : state.eraserBrush());
}

// The flipped state picks the brush: selected gives type 2001, unselected gives the default
// eraser.
void PXCanvasViewController::clickEraserMode(ui::Button& button) {
    button.setSelected(!button.isSelected());
    auto& state = WDActiveState::sharedInstance();
    didSelectBrush(button.isSelected() ? state.brushWithType(2001) : state.eraserBrush());
}

void PXCanvasViewController::clickEraserThumb(ui::Button& button) {
    button.setSelected(!button.isSelected());
}

// Looks up the brush by the brush button's tag and sets subtype 1 when selected, 0 otherwise. The
// button's state flips even if the lookup fails.
void PXCanvasViewController::clickDryBtn(ui::Button& button) {
    if (!brushTool) return;
    button.setSelected(!button.isSelected());
    auto brush = WDActiveState::sharedInstance().brushWithType(int32_t(brushTool->tag()));
    if (!brush) return;
    brush->setSubType(button.isSelected() ? 1 : 0);
    didSelectBrush(brush);
}

// Always sets subtype 1 and clears the dry button, so the two never show selected together.
void PXCanvasViewController::clickWetBtn(ui::Button& button) {
    if (!brushTool) return;
    if (dryBtn) dryBtn->setSelected(false);
    button.setSelected(true);
    auto brush = WDActiveState::sharedInstance().brushWithType(int32_t(brushTool->tag()));
    if (!brush) return;
    brush->setSubType(1);
    didSelectBrush(brush);
}

// Dispatches on brushType. −1 is handled specially, and with tool type 3 it also calls
// clickShapeBtn. 2083 loads the gradient tool. 2080 and 2081 take over the shape slot. Every other
// type falls through to the brush path below.
void PXCanvasViewController::didSelectFreeBrush(const std::shared_ptr<WDBrush>& picked) {
    if (!picked) return;
    auto& state = WDActiveState::sharedInstance();
    auto b = picked;
    const int32_t type = b->brushType();
    if (type == -1) {
        // With tag 1, clickShapeBtn swaps the slot back to the shape tool. With tag 0 it equips
        // the shape brush or opens the chooser.
        if (b->toolType() == 3) clickShapeBtn();
        showGuideForBrushType(-1);
        hideGradientTool();
        return;
    }
    if (type == 2083) {
        loadGradientTool();
        return;
    }
    // Tag 1 tells clickShapeBtn a free brush holds the slot. The new icons are set at the bottom
    // of the 0.2 s dip, and the button is held strongly until both steps end.
    if (type == 2080 || type == 2081) {
        if (!shapeTool) return;
        shapeTool->setTag(1);
        const gfx::Point home = shapeTool->center();
        auto button = shapeTool;
        ui::View::animate(
            0.2, 0, ui::AnimationCurve::EaseInOut,
            [button, home] {
                button->setCenter({home.x, home.y + 60});
            },
            [button, b, home](bool) {
                showIcons(*button, b);
                ui::View::animate(0.2, 0, ui::AnimationCurve::EaseInOut,
                                  [button, home] { button->setCenter(home); });
            });
        showGuideForBrushType(type);
        shapeTool->setSelected(true);
        return;
    }
    selectedBrush = b;
    const bool pad = isPadDevice();
    // Types 2000, 2001 and 2060 leave the brush button alone. Other types resize it to the group's
    // icon: width 60 on a pad, 40 on a small phone, 50 otherwise, height capped at 70, bottom on
    // the strip bottom.
    if (type != 2000 && type != 2001 && type != 2060 && brushTool && btmView) {
        brushTool->setTag(type);
        const auto group = state.groupBrush(b);
        const double w2 = pad ? 60 : (isSmallPhoneDevice() ? 40 : 50);
        const double h2 = std::min(heightAtWidth(iconOf(group, false), w2), 70.0);
        const double B = btmView->bounds().width();
        brushTool->setFrame({(B - w2) / 2, btmView->bounds().height() - h2, w2, h2});
        if (brushSelectedTip) {
            brushSelectedTip->setFrame(
                {brushTool->frame().maxX(), brushTool->frame().minY() + 5, 8, 8});
            brushSelectedTip->setHidden(false);
        }
        for (const auto& tip : {shapeSelectedTip, eraserSelectedTip})
            if (tip) tip->setHidden(true);
        showIcons(*brushTool, group);
        if (dumBrushTool) showIcons(*dumBrushTool, group);
    }
    // Brush types that have two variants. selectedFromSecond picks which variant's selected icon
    // the dry button shows.
    struct Pair {
        int32_t type;
        std::shared_ptr<WDBrush> first, second;
        bool selectedFromSecond;
    };
    const Pair pairs[] = {
        {150, state.dryBrush(), state.wetBrush(), false},
        {142, state.gangbiOneBrush(), state.gangbiTwoBrush(), false},
        {40, state.markerOneBrush(), state.markerWetBrush(), true},
        {30, state.penqiangBrushDry(), state.penqiangBrushWet(), true},
    };
    const auto pair = std::find_if(std::begin(pairs), std::end(pairs),
                                   [type](const Pair& p) { return p.type == type; });
    if (pair != std::end(pairs)) {
        // Subtype 1 picks the second variant. For example, type 40 with subtype 1 uses
        // markerWetBrush and shows the dry button selected with that brush's selected icon.
        const bool second = b->subType() == 1;
        if (dryBtn) {
            dryBtn->setHidden(false);
            dryBtn->setTag(type);
            dryBtn->setImage(iconOf(pair->first, false), ui::ControlStateNormal);
            dryBtn->setImage(iconOf(pair->selectedFromSecond ? pair->second : pair->first, true),
                             ui::ControlStateSelected);
            dryBtn->setSelected(second);
        }
        // A missing variant keeps the brush as picked.
        if (auto chosen = second ? pair->second : pair->first) b = chosen;
    } else if (type == 2000 || type == 2001) {
        if (eraserBtn) {
            showIcons(*eraserBtn, b);
            eraserBtn->setTag(type);
        }
        if (eraserSelectedTip) eraserSelectedTip->setHidden(false);
        for (const auto& tip : {brushSelectedTip, shapeSelectedTip})
            if (tip) tip->setHidden(true);
        if (eraserSubBtn) eraserSubBtn->setSelected(type == 2001);
    } else if (type == 2060) {
        if (shapeSelectedTip) shapeSelectedTip->setHidden(false);
        for (const auto& tip : {brushSelectedTip, eraserSelectedTip})
            if (tip) tip->setHidden(true);
    } else if (!WDActiveState::isWetBrush(*b)) {
        for (const auto& button : {dryBtn, wetBtn})
            if (button) button->setHidden(true);
    }
    loadSliderRanges(*b);
    // The size slider is disabled only for type 2060.
    if (brushSizeSlider) brushSizeSlider->setEnabled(type != 2060);
    selectBrush(b);
    if (brushTool) {
        const int32_t tool = b->toolType();
        // The brush button shows selected for tool types 0, 2, 3 and 5, or for subtype 4.
        brushTool->setSelected(tool == 0 || tool == 2 || tool == 3 || tool == 5 ||
                               b->subType() == 4);
    }
}

// Panel height e is 185 on a pad, 85 on a small phone and 105 otherwise. An existing panel is only
// moved: buttonY is the brush button's y inside the strip, negative because the button rises above
// it. With barY 700, buttonY −70 and e 105, the centre lands at 557.5, so the panel's bottom sits
// 20 above the button's top at 630.
void PXCanvasViewController::loadMaskBrushes(gfx::Size size) {
    const double e = isPadDevice() ? 185 : (isSmallPhoneDevice() ? 85 : 105);
    const double barY = btmView ? btmView->frame().minY() : size.height;
    const double buttonY = brushTool ? brushTool->frame().minY() : 0;
    if (maskbrushBackgroundView) {
        maskbrushBackgroundView->setCenter({size.width / 2, barY + buttonY - 20 - e / 2});
        return;
    }
    // Panel width is 0.7 of the shorter side.
    const double p = float(std::min(size.width, size.height) * 0.7);
    const double buttonHeight = brushTool ? brushTool->frame().height() : 0;
    auto panel =
        ui::View::create({(size.width - p) / 2, size.height - buttonHeight - e - 20, p, e});
    panel->setBackgroundColour(ui::Colour::white());
    panel->setCornerRadius(8);
    panel->setShadowColour(ui::Colour::black());
    panel->setShadowOpacity(0.75);
    panel->setShadowRadius(5);
    panel->setShadowOffset({0, 0});
    panel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view()->addSubview(panel);

    auto layout = std::make_shared<ui::FlowLayout>();
    // Two rows of square items with 5 spacing fill the height: e 105 gives 50-point items.
    const double item = float((e - 5) / 2);
    layout->setItemSize({item, item});
    layout->setMinimumInteritemSpacing(5);
    layout->setMinimumLineSpacing(5);
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    auto list = std::make_shared<ui::CollectionView>(panel->bounds(), layout);
    list->setBackgroundColour(ui::Colour::white());
    list->setCornerRadius(8);
    list->setTag(6);
    list->setShowsVerticalScrollIndicator(false);
    list->setShowsHorizontalScrollIndicator(true);
    // Made through create: a cell attaches its picture only once owned.
    list->registerClass("maskBrushCellID",
                        [](const gfx::Rect& f) { return PXImageCell::create(f); });
    const auto self = sharedController();
    list->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    list->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    panel->addSubview(list);
    list->reloadData();
    maskbrushBackgroundView = panel;
    maskbrushCollectionView = list;
}

// The first call builds the panel and then moves its top to the same spot the repositioning path
// uses. Later calls only reposition. Either way the panel ends up visible.
void PXCanvasViewController::showMaskBrushes() {
    const gfx::Size size = view()->bounds().size;
    if (!maskbrushBackgroundView) {
        loadMaskBrushes(size);
        // Placed over the brush button as it stands now.
        const double e = maskbrushBackgroundView->bounds().height();
        const double barY = btmView ? btmView->frame().minY() : size.height;
        const double buttonY = brushTool ? brushTool->frame().minY() : 0;
        gfx::Rect frame = maskbrushBackgroundView->frame();
        frame.origin.y = barY + buttonY - 20 - e;
        maskbrushBackgroundView->setFrame(frame);
    } else {
        loadMaskBrushes(size);
    }
    maskbrushBackgroundView->setHidden(false);
}

void PXCanvasViewController::hideMaskBrushes() {
    if (maskbrushBackgroundView) maskbrushBackgroundView->setHidden(true);
}

// A panel that was never built counts as hidden, so clickBrush's first tap on a mask brush builds
// and shows it.
bool PXCanvasViewController::isMaskBrushViewHidden() const {
    return !maskbrushBackgroundView || maskbrushBackgroundView->isHidden();
}
