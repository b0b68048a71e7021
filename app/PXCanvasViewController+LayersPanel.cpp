// The layers panel that slides in from the right edge, its list and tab
// strip, and the settings sheet beside it that edits one layer: blend
// mode, visibility, duplicate, merge down, delete, transform, background
// picture and opacity. The list's rows are served by the lists' data source;
// the confirmations the sheet raises are answered by the alert table.

#include "app/PXCanvasViewController.h"

#include "app/PXTabMenu.h"
#include "base/BundleImage.h"
#include "base/DeviceData.h"
#include "base/DeviceTests.h"
#include "canvas/WDCanvas.h"
#include "document/ChangeDocument.h"
#include "document/WDAddLayer.h"
#include "document/WDAnyChange.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/gfx/Font.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "screens/PXAreaCell.h"
#include "screens/PXLayerCell.h"
#include "screens/PXPathCell.h"
#include "screens/TitleButton.h"

#include <algorithm>

namespace {

// Duration of the panel's slide in and out in setIsLayersShow.
constexpr double kSlideDuration = 0.3;
// Height of the sheet's title label; the sheet's scroll view begins just below it.
constexpr double kTitleHeight = 35;
// Vertical gap between the sheet's three groups.
constexpr double kGroupGap = 6;
// Spacing between the list's rows, with kSectionInset above the first row and below the last.
constexpr double kLineSpacing = 20;
constexpr double kSectionInset = 10;
// A touch this close to the shown panel closes it.
constexpr double kCloseMargin = 10;
// The list's rows are never lower than this, whatever the painting's shape.
constexpr double kMinimumItemHeight = 100;
// Subtracted from the panel width before the painting's aspect ratio is applied to get a row's
// height in loadLayerList.
constexpr double kItemHeightMargin = 64;
// TitleButton arrangements: image by its insets with the title to its
// right, and the image filling the button.
constexpr int kImageThenTitle = 2;
// Arrangement given to TitleButton::create for the transform buttons.
constexpr int kImageFills = 4;
// Side length of each square transform button.
constexpr double kTransformButtonSide = 60;
// Image of the check mark on the selected blend-mode row; the other rows get a null image.
constexpr const char* kCheckMark = "layer_set_blendmode_selected";

// The panel's sizes by device class: the panel width b, the first item
// height c, the tab strip height d, the sheet's title font and row height g.
struct PanelMetrics {
    double b, c, d, titleFont, g;
};

// Three metric sets are handed to byDeviceClass. In the last one, the row height depends on the
// screen: a height below 569 gives 40, any other gives 50.
PanelMetrics panelMetrics() {
    const double screenHeight = ui::Screen::main().bounds().height();
    return byDeviceClass(PanelMetrics{220, 130, 50, 24, 60}, PanelMetrics{160, 210, 30, 16, 30},
                         PanelMetrics{180, 240, 40, 20, screenHeight < 569 ? 40.0 : 50.0});
}

// The insets the panel keeps clear of: the touch insets in a wide
// interface, the safe area in a tall one.
gfx::EdgeInsets panelInsets(gfx::Size size) {
    // A size counts as wide only when its width exceeds its height; a square size uses the safe
    // area.
    auto device = DeviceData::Instance();
    return size.width > size.height ? device->safeTouchInsets() : device->safeAreaInsets();
}

// The blend modes of the sheet's three rows, by row tag.
int32_t blendModeForTag(int64_t tag) {
    // Any tag other than 0 or 1 maps to screen mode.
    switch (tag) {
    case 0:
        return kWDBlendModeNormal;
    case 1:
        return kWDBlendModeMultiply;
    default:
        return kWDBlendModeScreen;
    }
}

std::string layerNumberTitle(int64_t index) {
    // Only the first "%d" in the localized format is replaced, with the 1-based number. Index 2
    // gives " (Layer 3)" after the localized "Layer Settings". A translation without "%d" is
    // appended unchanged.
    std::string format = sys::localized(" (Layer %d)");
    if (auto at = format.find("%d"); at != std::string::npos)
        format.replace(at, 2, std::to_string(index + 1));
    return sys::localized("Layer Settings") + format;
}

// The sheet scrolls, but not while a finger drags the opacity thumb: the
// drag belongs to the slider, as it does where the thumb was first touched.
class SliderKeepsItsDrag : public ui::GestureRecognizerDelegate {
public:
    explicit SliderKeepsItsDrag(std::weak_ptr<ui::Slider> slider) : slider_(std::move(slider)) {}
    // The scroll's pan may begin when the slider is gone or is not tracking a finger.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override {
        auto slider = slider_.lock();
        return !slider || !slider->isTracking();
    }

private:
    std::weak_ptr<ui::Slider> slider_;
};

} // namespace

// ---- Building and layout ----

namespace {

std::shared_ptr<ui::CollectionView> makeLayerList(PXCanvasViewController& screen,
                                                  const gfx::Rect& frame, gfx::Size itemSize) {
    // Items are as wide as the list and have no spacing between them, so each row holds one item
    // and the list scrolls vertically.
    auto layout = std::make_shared<ui::ReorderableFlowLayout>();
    layout->setItemSize(itemSize);
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(kLineSpacing);
    layout->setSectionInset({kSectionInset, 0, kSectionInset, 0});
    layout->setScrollDirection(ui::ScrollDirection::Vertical);
    auto list = std::make_shared<ui::CollectionView>(frame, layout);
    list->setTag(1);
    list->setPagingEnabled(false);
    list->setShowsVerticalScrollIndicator(false);
    list->setShowsHorizontalScrollIndicator(false);
    // The controller serves as the list's data source and delegate, and as the layout's delegate,
    // for all three tabs.
    auto self = screen.sharedController();
    list->setDataSource(self);
    list->setDelegate(self);
    layout->setDelegate(self);
    // Each reuse id is registered with its own cell class, so the data source can pick the cell
    // that matches the tab.
    list->registerClass("layerCellID", [](const gfx::Rect& f) { return PXLayerCell::create(f); });
    list->registerClass("pathLayerCellID",
                        [](const gfx::Rect& f) { return PXPathCell::create(f); });
    list->registerClass("areaLayerCellID",
                        [](const gfx::Rect& f) { return PXAreaCell::create(f); });
    list->setBackgroundColour(ui::Colour::clear());
    return list;
}

// A row of the sheet: image at the left, title beside it.
std::shared_ptr<TitleButton> makeSheetRow(const PanelMetrics& m, int k, const char* image,
                                          const char* title) {
    // s is the image side. The insets of 0.2g above and below leave 0.6g of height, and the right
    // inset of m.b + 90 - s within a row m.b + 100 wide leaves s of width after the 10 on the
    // left. With g 60, the image is a 36 by 36 square.
    const double s = 0.6 * m.g;
    // Row k sits at y = 3 + k·g within its group, so a group of n rows needs n·g plus a few points
    // of padding.
    auto row = TitleButton::create({0, 3 + k * m.g, m.b + 100, m.g}, kImageThenTitle);
    row->setImage(bundleImageNamed(image), ui::ControlStateNormal);
    row->setTitle(sys::localized(title), ui::ControlStateNormal);
    row->setTitleColour(ui::Colour::grey(0.2), ui::ControlStateNormal);
    row->setTitleColour(ui::Colour::grey(0.6), ui::ControlStateHighlighted);
    row->setImageEdgeInsets({0.2 * m.g, 10, 0.2 * m.g, m.b + 90 - s});
    row->layoutIfNeeded();
    row->setBackgroundColour(ui::Colour::grey(0.98, 0.9));
    return row;
}

ui::ViewPtr makeSheetGroup(double y, double width, double height) {
    auto group = ui::View::create({0, y, width, height});
    group->setBackgroundColour(ui::Colour::grey(1, 0.9));
    return group;
}

// The target holds the controller weakly and casts the sender to the type the action expects. If
// the controller is gone or the sender has another type, nothing happens.
template <class Sender>
void onTap(const std::shared_ptr<ui::Control>& control, const std::string& id,
           std::weak_ptr<PXCanvasViewController> weak,
           void (PXCanvasViewController::*action)(Sender&), unsigned events) {
    control->addTarget(
        id,
        [weak, action](ui::Control& sender, const ui::Event*) {
            auto screen = weak.lock();
            auto* typed = dynamic_cast<Sender*>(&sender);
            if (screen && typed) ((*screen).*action)(*typed);
        },
        events);
}

// Overload for actions that take no sender; these always fire on touch up inside.
void onTap(const std::shared_ptr<ui::Control>& control, const std::string& id,
           std::weak_ptr<PXCanvasViewController> weak, void (PXCanvasViewController::*action)()) {
    control->addTarget(
        id,
        [weak, action](ui::Control&, const ui::Event*) {
            if (auto screen = weak.lock()) ((*screen).*action)();
        },
        ui::ControlEventTouchUpInside);
}

} // namespace

// The panel's left edge when shown: the width of the given size minus the right inset and the
// panel's width. Before the panel is built, the metric width stands in for the panel's.
double PXCanvasViewController::shownLayersPanelLeft(gfx::Size size) const {
    const double width = layersView ? layersView->frame().width() : panelMetrics().b;
    return size.width - panelInsets(size).right - width;
}

// Runs in two ways. Once the panel exists, it only lays its frames out again for the new size and
// keeps the panel's shown or hidden position. Otherwise it builds the panel, the sheet and the
// transform buttons.
void PXCanvasViewController::initLayer(gfx::Size size) {
    const PanelMetrics m = panelMetrics();
    const gfx::EdgeInsets insets = panelInsets(size);
    const double W = size.width, H = size.height;
    const double T = insets.top, L = insets.left, B = insets.bottom, R = insets.right;

    if (layersView) {
        const double width = layersView->frame().width();
        // A hidden panel is kept at x = W, just past the right edge, ready to slide in.
        const double x = isLayersShow_ ? W - R - width : W;
        layersView->setFrame({x, 0, width, H});
        if (layerCollectionView) layerCollectionView->setFrame({0, T, width, H - T - B - m.d});
        if (layerMenu) layerMenu->setFrame({0, H - B - m.d, width, B + m.d});
        const double sheetWidth = 2 * m.b + 80;
        // The sheet's left edge never goes past the left inset. Example: W 320, sheet width 400
        // and L 0 give max(0, -80) = 0.
        layersSettingView->setFrame({std::max(L, W - sheetWidth), 0, sheetWidth, H});
        layerSettingTitleLabel->setFrame({10, T, m.b + 70, kTitleHeight});
        // The scroll view fills the space from under the title down to the bottom safe inset.
        const double top = layerSettingTitleLabel->frame().maxY();
        layerSettingScrollView->setFrame(
            {0, top, sheetWidth, H - top - DeviceData::Instance()->safeAreaInsets().bottom});
        return;
    }

    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    auto root = view();

    // The panel starts at x = W, off the right edge, and hidden; setIsLayersShow slides it in.
    layersView = ui::View::create({W, 0, m.b, H});
    layersView->setBackgroundColour(ui::Colour::white());
    layersView->setShadowOpacity(0.5);
    layersView->setShadowRadius(5);
    layersView->setShadowColour(ui::Colour::black());
    root->addSubview(layersView);
    layersView->setHidden(true);
    isLayersShow_ = false;

    layerCollectionView = makeLayerList(*this, {0, T, m.b, H - T - B - m.d}, {m.b, m.c});
    layersView->addSubview(layerCollectionView);

    // The sheet lies under the panel, whose width covers the sheet's right
    // part, so that its rows show to the left of the panel.
    const double S = 2 * m.b + 100;
    layersSettingView = ui::View::create({std::max(L, W - S), 0, S, H});
    layersSettingView->setShadowOpacity(0.3);
    layersSettingView->setShadowColour(ui::Colour::black());
    layersSettingView->setShadowRadius(5);
    layersSettingView->setBackgroundColour(ui::Colour::grey(0.98, 0.9));
    auto current = painting();
    // The sheet's tag holds the index of the layer it edits, and every sheet action reads that
    // layer back through it. It starts at the active layer, or at 0 without a painting.
    layersSettingView->setTag(current ? int64_t(current->indexOfActiveLayer()) : 0);
    root->insertSubviewBelow(layersSettingView, layersView);

    layerSettingTitleLabel = std::make_shared<ui::Label>(gfx::Rect{10, T, m.b + 90, kTitleHeight});
    layerSettingTitleLabel->setText(sys::localized("Layer Settings"));
    layerSettingTitleLabel->setTextColour(ui::Colour::black());
    layerSettingTitleLabel->setTextAlignment(gfx::TextAlignment::Left);
    layerSettingTitleLabel->setFont(gfx::Font::systemFont(m.titleFont));
    layersSettingView->addSubview(layerSettingTitleLabel);

    layerSettingScrollView = std::make_shared<ui::ScrollView>(
        gfx::Rect{0, T + kTitleHeight, S,
                  H - (T + kTitleHeight) - DeviceData::Instance()->safeAreaInsets().bottom});
    layersSettingView->addSubview(layerSettingScrollView);

    const double g = m.g, s = 0.6 * g;
    // Each group stacks below the one before it, kGroupGap apart, and is sized for its rows at g
    // each plus padding.
    auto blendGroup = makeSheetGroup(5, S, 3 * g + 6);
    auto operationGroup = makeSheetGroup(blendGroup->frame().maxY() + kGroupGap, S, 6 * g + 6);
    auto opacityGroup = makeSheetGroup(operationGroup->frame().maxY() + kGroupGap, S, 2 * g + 53);
    for (const auto& group : {blendGroup, operationGroup, opacityGroup})
        layerSettingScrollView->addSubview(group);

    normalOptBtn = makeSheetRow(m, 0, "layer_set_blendmode_normal", "Normal");
    multiOptBtn = makeSheetRow(m, 1, "layer_set_blendmode_multiply", "Multiply");
    screenOptBtn = makeSheetRow(m, 2, "layer_set_blendmode_screen", "Screen");
    // Tags 0, 1 and 2, in the order the rows are made, are what blendModeForTag maps back to
    // modes.
    int64_t tag = 0;
    for (const auto& row : {normalOptBtn, multiOptBtn, screenOptBtn}) {
        row->setTag(tag++);
        onTap<ui::Button>(row, "selectedLayerBlendMode:", weak,
                          &PXCanvasViewController::selectedLayerBlendMode,
                          ui::ControlEventTouchUpInside);
        blendGroup->addSubview(row);
    }
    // All three marks share one frame at the row's right end. Only the normal row gets a check
    // here; showSheetLayerState sets the real one.
    const gfx::Rect markFrame{m.b + 80 - s, 0.2 * g, s, s};
    normlSelected = std::make_shared<ui::ImageView>(markFrame);
    normlSelected->setImage(bundleImageNamed(kCheckMark));
    multiSelected = std::make_shared<ui::ImageView>(markFrame);
    screenSelected = std::make_shared<ui::ImageView>(markFrame);
    normalOptBtn->addSubview(normlSelected);
    multiOptBtn->addSubview(multiSelected);
    screenOptBtn->addSubview(screenSelected);

    hideOptBtn = makeSheetRow(m, 0, "layer_show", "Hide");
    // The selected state shows the hidden image and the title "Show". clickHideLayer and
    // showSheetLayerState keep selected equal to the layer not being visible.
    hideOptBtn->setImage(bundleImageNamed("layer_hidden"), ui::ControlStateSelected);
    hideOptBtn->setTitle(sys::localized("Show"), ui::ControlStateSelected);
    onTap<ui::Button>(hideOptBtn, "clickHideLayer:", weak, &PXCanvasViewController::clickHideLayer,
                      ui::ControlEventTouchUpInside);
    operationGroup->addSubview(hideOptBtn);
    struct Operation {
        const char* image;
        const char* title;
        void (PXCanvasViewController::*action)();
    };
    const Operation operations[] = {
        {"layer_duplicate", "Duplicate", &PXCanvasViewController::clickOptLayerDuplicate},
        {"layer_merge_down", "Merge Down", &PXCanvasViewController::clickOptLayerMergeDown},
        {"layer_delete", "Delete", &PXCanvasViewController::clickOptLayerDelete},
        {"layer_set_transform", "Transform", &PXCanvasViewController::clickOptLayerTransform},
        {"layer_set_background", "Add Background", &PXCanvasViewController::addLayerBackground},
    };
    // The operation rows take slots 1 to 5 below the hide row at slot 0, and each row's title also
    // serves as its target id.
    int k = 1;
    for (const Operation& operation : operations) {
        auto row = makeSheetRow(m, k++, operation.image, operation.title);
        onTap(row, operation.title, weak, operation.action);
        operationGroup->addSubview(row);
    }

    auto opacityLabel = makeSheetRow(m, 0, "layer_set_opacity", "Opacity");
    opacityLabel->setUserInteractionEnabled(false);
    opacityGroup->addSubview(opacityLabel);
    opacitySlider = std::make_shared<ui::Slider>(gfx::Rect{5, g + 3, m.b + 90, g});
    opacitySlider->setMinimumValue(0);
    opacitySlider->setMaximumValue(1);
    const auto active = current ? current->activeLayer() : nullptr;
    // The slider starts at the active layer's opacity, or at 1 when there is none.
    opacitySlider->setValue(active ? active->opacity() : 1);
    onTap<ui::Slider>(opacitySlider, "opacityValueChanged:", weak,
                      &PXCanvasViewController::opacityValueChanged, ui::ControlEventValueChanged);
    // The drag ends on touch up either inside or outside, so lifting the finger off the thumb
    // still closes the drag's single undo step.
    opacitySlider->addTarget(
        "opacityChangedDone:",
        [weak](ui::Control&, const ui::Event*) {
            if (auto screen = weak.lock()) screen->opacityChangedDone();
        },
        ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);
    opacityGroup->addSubview(opacitySlider);
    // The guard is held by the controller's layerSettingScrollGuard member, not only by this call.
    layerSettingScrollGuard = std::make_shared<SliderKeepsItsDrag>(opacitySlider);
    layerSettingScrollView->panGestureRecognizer()->setDelegate(layerSettingScrollGuard);

    auto done = ui::Button::buttonWithType(ui::ButtonType::Custom);
    done->setFrame({5, opacityGroup->frame().maxY() + 20, m.b + 90, 40});
    done->setBackgroundColour(ui::Colour{0.48, 0.67, 0.98, 1});
    done->setTitle(sys::localized("OK"), ui::ControlStateNormal);
    onTap(done, "closeLayerSetting:", weak, &PXCanvasViewController::closeLayerSetting);
    layerSettingScrollView->addSubview(done);
    // The content ends 20 below the OK button, so the button can be scrolled fully into view.
    layerSettingScrollView->setContentSize({S, done->frame().maxY() + 20});

    // Built as the layer transformation of an earlier design left them;
    // the canvas's own overlay transforms layers now, so they stay hidden.
    const gfx::Rect screen = ui::Screen::main().bounds();
    // The three buttons sit 80 above the screen's bottom, at the centre minus 130, minus 30 and
    // plus 70. Each is 60 wide, which leaves gaps of 40 between them.
    const double transformY = screen.height() - 80;
    struct TransformButton {
        std::shared_ptr<TitleButton>* button;
        double x;
        const char* image;
        void (PXCanvasViewController::*action)();
    };
    const TransformButton transformButtons[] = {
        {&transBtn, screen.width() / 2 - 130, "tranform_back",
         &PXCanvasViewController::clickTransReset},
        {&transCancelBtn, screen.width() / 2 - 30, "transform_cancel",
         &PXCanvasViewController::clickTransClose},
        {&transDoneBtn, screen.width() / 2 + 70, "transform_ok",
         &PXCanvasViewController::clickTransDone},
    };
    for (const TransformButton& item : transformButtons) {
        auto button = TitleButton::create(
            {item.x, transformY, kTransformButtonSide, kTransformButtonSide}, kImageFills);
        button->setImage(bundleImageNamed(item.image), ui::ControlStateNormal);
        // Each button's image name also serves as its target id.
        onTap(button, item.image, weak, item.action);
        root->addSubview(button);
        *item.button = button;
    }
    // Hides all three buttons right after they are made.
    setIsLayerTransform(false);

    layersSettingView->setHidden(true);

    layerMenu = PXTabMenu::create(
        {0, H - m.d - B, m.b, B + m.d},
        {sys::localized("Layers"), sys::localized("Paths"), sys::localized("Selections")});
    layerMenu->setDelegate(sharedController());
    layersView->addSubview(layerMenu);
    // The list starts on the layers tab.
    layerMenuType_ = 0;
}

// Rebuilds the list so its item size follows the painting's shape. It builds when no list exists
// yet, and rebuilds one only when a painting is shown and sameSize is true; otherwise it returns.
void PXCanvasViewController::loadLayerList(bool sameSize) {
    if (!layersView) return;
    const auto shown = canvas_ ? canvas_->painting() : nullptr;
    if (layerCollectionView && (!shown || !sameSize)) return;
    const gfx::Size paintingSize =
        shown ? shown->dimensions() : DeviceData::Instance()->paintingSize();
    const double width = layersView->frame().width();
    double height = kMinimumItemHeight;
    // Example: a 1536 × 2048 painting in a panel 160 wide gives 2048 × 96 / 1536 = 128. A painting
    // with zero width keeps the minimum of 100.
    if (paintingSize.width > 0)
        height = std::max(paintingSize.height * (width - kItemHeightMargin) / paintingSize.width,
                          kMinimumItemHeight);
    gfx::Rect frame;
    // An existing list passes on its frame. A first list is sized from the safe area and the tab
    // strip's height.
    if (layerCollectionView) {
        frame = layerCollectionView->frame();
        layerCollectionView->removeFromSuperview();
    } else {
        const gfx::EdgeInsets& safe = DeviceData::Instance()->safeAreaInsets();
        const double menuHeight = layerMenu ? layerMenu->frame().height() : 0;
        frame = {0, safe.top, width,
                 layersView->frame().height() - safe.top - safe.bottom - menuHeight};
    }
    layerCollectionView = makeLayerList(*this, frame, {width, height});
    // Inserted at index 0, below the panel's other subviews, so the tab strip stays on top.
    layersView->insertSubviewAtIndex(layerCollectionView, 0);
}

// ---- Showing and hiding ----

void PXCanvasViewController::setIsLayersShow(bool show) {
    // The flag is set before the check for layersView, so a panel not yet built still records the
    // state that was asked for.
    isLayersShow_ = show;
    if (!layersView) return;
    const double viewWidth = view()->bounds().width();
    const auto panel = layersView;
    if (show) {
        // Wet paint is committed first; that commit may itself wait for undo memory through
        // checkMemoryInUsingFinish.
        commitWetPaint();
        // Removing animations stops a hide slide that is still running; its completion then
        // reports unfinished.
        panel->removeAllAnimations();
        panel->setHidden(false);
        // The shown x is taken from the safe touch insets' right edge.
        const double x =
            viewWidth - panel->frame().width() - DeviceData::Instance()->safeTouchInsets().right;
        ui::View::animate(kSlideDuration, 0, ui::AnimationCurve::EaseInOut, [&] {
            gfx::Rect frame = panel->frame();
            frame.origin.x = x;
            panel->setFrame(frame);
        });
        reloadLayerList();
        return;
    }
    // The sheet is hidden at once, without animation, when the panel starts to hide.
    if (layersSettingView) layersSettingView->setHidden(true);
    panel->removeAllAnimations();
    std::weak_ptr<ui::View> weakPanel = panel;
    ui::View::animate(
        kSlideDuration, 0, ui::AnimationCurve::EaseInOut,
        [&] {
            gfx::Rect frame = panel->frame();
            frame.origin.x = viewWidth;
            panel->setFrame(frame);
        },
        // A slide cut short by showing the panel again leaves it shown.
        [weakPanel](bool finished) {
            if (auto hidden = weakPanel.lock(); hidden && finished) hidden->setHidden(true);
        });
}

void PXCanvasViewController::clickShowLayerView() {
    // The toggle is ignored while the canvas's willToGallary is true.
    if (canvas_ && canvas_->willToGallary()) return;
    setIsLayersShow(!isLayersShow_);
}

// Returns true only when this call closed the panel. A point within 10 of the panel's frame
// counts: with the panel spanning x 160 to 320, x 155 closes it.
bool PXCanvasViewController::layerShouldHideWithPoint(gfx::Point point) {
    if (!isLayersShow_ || !layersView) return false;
    if (!layersView->frame().insetBy(-kCloseMargin, -kCloseMargin).contains(point)) return false;
    setIsLayersShow(false);
    return true;
}

// ---- Helpers shared by the panel's files ----

void PXCanvasViewController::reloadLayerList() {
    if (layerCollectionView) layerCollectionView->reloadData();
}

// The tab strip's choice: 0 layers, 1 pen paths, 2 selections.
int64_t PXCanvasViewController::layerListTab() const {
    // Before the tab strip is built, the tab reads as 0.
    return layerMenu ? layerMenu->menuIndex() : 0;
}

void PXCanvasViewController::recordAnyChange() {
    // Does nothing without a painting; otherwise it makes one any-change record.
    if (auto current = painting()) changeDocument(*current, WDAnyChange::anyChange());
}

void PXCanvasViewController::commitWetPaint() {
    auto current = painting();
    // Only wet paint is committed, and only once undo memory allows. The painting is held weakly,
    // so one that has been released by then is left alone.
    if (!current || !current->isWet()) return;
    std::weak_ptr<WDPainting> weak = current;
    checkMemoryInUsingFinish([weak] {
        if (auto wet = weak.lock()) wet->commitWetToDry();
    });
}

// ---- The layer rows ----

namespace {

// The layer at an index read now, or none (logged) when the list has
// changed since the index was taken.
std::shared_ptr<WDLayer> layerAt(const std::shared_ptr<WDPainting>& painting, int64_t index,
                                 const char* what) {
    if (!painting) return nullptr;
    const auto& layers = painting->layers();
    if (index < 0 || uint64_t(index) >= layers.size()) {
        sys::logf("%s: no layer %lld", what, static_cast<long long>(index));
        return nullptr;
    }
    return layers[size_t(index)];
}

} // namespace

// The canvas is redrawn after the change is recorded, so the visibility change shows at once.
void PXCanvasViewController::didShowLayer(bool visible, int64_t index) {
    auto current = painting();
    auto layer = layerAt(current, index, "didShowLayer");
    if (!layer) return;
    layer->setVisible(visible);
    if (hideOptBtn) hideOptBtn->setSelected(!layer->visible());
    recordAnyChange();
    if (canvas_) canvas_->drawView();
}

void PXCanvasViewController::willDeleteLayer(int64_t index) {
    // The index is stored without a check; the delete confirmation checks it against the list when
    // the answer comes.
    layerSetIndex = index;
    showAlert(1005, "Confirm", "Delete layer?", "Cancel", {"Yes"});
}

void PXCanvasViewController::didAddLayerBackground(int64_t index) {
    // Told before the picker opens, as a hidden layer's transform is.
    if (canvas_ && canvas_->refusesPhotoForHiddenLayer(index)) return;
    // Picker destination 0, together with the layer index, tells the photo result where to go;
    // backgroundLayerIndex keeps the same index.
    imagePickerInfo = sys::Dictionary{{"imagePickerDestination", sys::Value(int64_t(0))},
                                      {"layerIndex", sys::Value(index)}};
    backgroundLayerIndex = index;
    showPhotoBrowser();
}

void PXCanvasViewController::didLayerSetting(int64_t index) {
    auto layer = layerAt(painting(), index, "didLayerSetting");
    if (!layer || !layersSettingView) return;
    // The tag is set before showSheetLayerState runs, because that method reads the layer back
    // through the tag.
    layersSettingView->setTag(index);
    backgroundLayerIndex = index;
    layerSettingTitleLabel->setText(layerNumberTitle(index));
    showSheetLayerState();
    layersSettingView->setHidden(false);
}

void PXCanvasViewController::showSheetLayerState() {
    if (!layersSettingView) return;
    auto layer = layerAt(painting(), layersSettingView->tag(), "showSheetLayerState");
    if (!layer) return;
    opacitySlider->setValue(layer->opacity());
    hideOptBtn->setSelected(!layer->visible());
    const std::pair<int32_t, std::shared_ptr<ui::ImageView>> marks[] = {
        {kWDBlendModeNormal, normlSelected},
        {kWDBlendModeMultiply, multiSelected},
        {kWDBlendModeScreen, screenSelected},
    };
    // The marks are only rewritten when the layer's mode is one of the three rows.
    const bool known = std::any_of(std::begin(marks), std::end(marks), [&](const auto& mark) {
        return mark.first == layer->blendMode();
    });
    // A layer in any other mode leaves the marks as they were.
    if (known)
        for (const auto& [mode, mark] : marks)
            mark->setImage(mode == layer->blendMode() ? bundleImageNamed(kCheckMark) : nullptr);
}

// A setting of the sheet's layer changed other than through the control
// being used (an undo or redo, most often): the controls follow the layer.
// A drag of the opacity thumb is left alone; it sets the value it shows.
void PXCanvasViewController::sheetLayerSettingChanged(const sys::Notification& note) {
    // opacityDragStart_ holds a value only from the first change of a drag until its end, which is
    // how a drag in progress is recognised.
    if (!layersSettingView || layersSettingView->isHidden() || opacityDragStart_) return;
    const auto layer = note.userInfo().get("layer").objectAs<WDLayer>();
    if (layer && layer == layerAt(painting(), layersSettingView->tag(), "sheetLayerSettingChanged"))
        showSheetLayerState();
}

// ---- The settings sheet ----

namespace {

std::shared_ptr<WDLayer> sheetLayer(const PXCanvasViewController& screen, const char* what) {
    if (!screen.layersSettingView) return nullptr;
    return layerAt(screen.painting(), screen.layersSettingView->tag(), what);
}

} // namespace

void PXCanvasViewController::selectedLayerBlendMode(ui::Button& sender) {
    auto layer = sheetLayer(*this, "selectedLayerBlendMode");
    if (!layer) return;
    const int32_t mode = blendModeForTag(sender.tag());
    // The mode is set only when it differs, but the marks are always updated and a change is
    // always recorded.
    if (layer->blendMode() != mode) layer->setBlendMode(mode);
    // The check goes to the row that was tapped, compared by address with each row.
    for (const auto& [row, mark] :
         {std::pair{normalOptBtn, normlSelected}, std::pair{multiOptBtn, multiSelected},
          std::pair{screenOptBtn, screenSelected}})
        mark->setImage(row.get() == &sender ? bundleImageNamed(kCheckMark) : nullptr);
    recordAnyChange();
}

void PXCanvasViewController::opacityValueChanged(ui::Slider& slider) {
    auto layer = sheetLayer(*this, "opacityValueChanged");
    if (!layer) return;
    // Only a drag's first change saves the opacity from before the drag; later changes keep that
    // value.
    if (!opacityDragStart_) opacityDragStart_ = layer->opacity();
    layer->changedOpacity(float(slider.value()));
    if (!layerCollectionView) return;
    const int64_t tag = layersSettingView->tag();
    // Only rows on screen that belong to this layer get the new thumbnail while the drag runs.
    for (const auto& cell : layerCollectionView->visibleCells())
        if (auto row = std::dynamic_pointer_cast<PXLayerCell>(cell); row && row->layerTag() == tag)
            row->setLayerThumbnail(layer->thumbnail());
}

// The drag shows its opacities without undo; at its end the whole change
// becomes one undo step and one change record, as every other layer
// setting of the sheet is. A drag that ends where it began records nothing.
void PXCanvasViewController::opacityChangedDone() {
    const auto start = opacityDragStart_;
    opacityDragStart_.reset();
    auto layer = sheetLayer(*this, "opacityChangedDone");
    // Example: a drag from 0.8 to 0.3 puts 0.8 back without undo, then sets 0.3 through
    // setOpacity, so the step runs from 0.8 to 0.3.
    if (!layer || !start || layer->opacity() == *start) return;
    const float opacity = layer->opacity();
    layer->changedOpacity(*start);
    layer->setOpacity(opacity);
    recordAnyChange();
}

void PXCanvasViewController::clickHideLayer(ui::Button& button) {
    auto layer = sheetLayer(*this, "clickHideLayer");
    if (!layer) return;
    // The button flips first, and the layer's visibility is then taken as its inverse.
    button.setSelected(!button.isSelected());
    layer->setVisible(!button.isSelected());
    recordAnyChange();
    if (canvas_) canvas_->drawView();
    reloadLayerList();
}

void PXCanvasViewController::clickOptLayerDuplicate() {
    auto current = painting();
    if (!current || !layersSettingView) return;
    // The layer cap is checked before asking, so a full painting never reaches the confirmation.
    if (current->layers().size() >= WDPainting::kMaxLayers) {
        showAlert(0, "Invalid to duplicate layer",
                  "No more than 10 layers, you can merge layers already drawn", "OK");
        return;
    }
    layerSetIndex = layersSettingView->tag();
    showAlert(1008, "Confirm", "Duplicate layer?", "Cancel", {"Yes"});
}

void PXCanvasViewController::clickOptLayerMergeDown() {
    // The bottom layer, tag 0, has nothing below it, so no alert is raised; the confirmation
    // checks again when answered.
    if (!layersSettingView || layersSettingView->tag() == 0) return;
    layerSetIndex = layersSettingView->tag();
    showAlert(1009, "Confirm", "Merge down the layer?", "Cancel", {"Yes"});
}

void PXCanvasViewController::clickOptLayerDelete() {
    if (!layersSettingView) return;
    layerSetIndex = layersSettingView->tag();
    showAlert(1005, "Confirm", "Delete layer?", "Cancel", {"Yes"});
}

void PXCanvasViewController::clickOptLayerTransform() {
    auto current = painting();
    auto layer = sheetLayer(*this, "clickOptLayerTransform");
    if (!layer) return;
    layersSettingView->setHidden(true);
    // The sheet closes either way; a hidden layer only gets the tip, with no wet-paint commit and
    // no transformation.
    if (!layer->visible()) {
        showTip(sys::localized("Layer was hided!"));
        return;
    }
    commitWetPaint();
    // The transform index is set to the sheet's layer before the canvas begins transforming.
    current->setTransformLayerIndex(layersSettingView->tag());
    if (canvas_) canvas_->beginLayerTransformation();
}

void PXCanvasViewController::addLayerBackground() {
    if (layersSettingView) didAddLayerBackground(layersSettingView->tag());
}

void PXCanvasViewController::closeLayerSetting() {
    if (layersSettingView) layersSettingView->setHidden(true);
    showInterfaceAnim(true);
}

void PXCanvasViewController::clickAddLayer() {
    auto current = painting();
    if (!current) return;
    if (current->layers().size() >= WDPainting::kMaxLayers) {
        showAlert(0, "Invalid to add layer",
                  "No more than 10 layers, you can merge layers already drawn", "OK");
        return;
    }
    commitWetPaint();
    // Without an active layer the new one goes on top.
    const uint64_t active = current->indexOfActiveLayer();
    // The new layer goes just above the active one: with 3 layers and layer 1 active, it goes to
    // index 2. An active index at or past the list's size puts it on top, at 3.
    const uint64_t index =
        active < current->layers().size() ? active + 1 : uint64_t(current->layers().size());
    changeDocument(*current, WDAddLayer::addLayerAtIndex(index));
    reloadLayerList();
}

// ---- The transform buttons ----

void PXCanvasViewController::setIsLayerTransform(bool transform) {
    // The flag and the three buttons' visibility are always set together.
    isLayerTransform = transform;
    for (const auto& button : {transBtn, transCancelBtn, transDoneBtn})
        if (button) button->setHidden(!transform);
}

void PXCanvasViewController::clickTransReset() {
    // Resets the sheet's layer, not the active one, to the identity transform.
    if (auto layer = sheetLayer(*this, "clickTransReset"))
        layer->setTransform(gfx::AffineTransform::identity());
}

void PXCanvasViewController::clickTransClose() {
    // Closing resets the sheet's layer's transform first, then sends the transform index back to
    // the active layer and shows the interface.
    clickTransReset();
    setIsLayerTransform(false);
    if (auto current = painting()) {
        current->setTouchingTransform(false);
        current->setTransformLayerIndex(int64_t(current->indexOfActiveLayer()));
    }
    showInterfaceAnim(true);
}

void PXCanvasViewController::clickTransDone() {
    if (auto layer = sheetLayer(*this, "clickTransDone"))
        layer->transformUndoBits(layer->transform(), true);
    // Runs after the commit through transformUndoBits, leaving the transformation as closing does.
    clickTransClose();
}
