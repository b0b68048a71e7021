// The bottom tool bar, its tool buttons and the brush choice.

#include "app/PXCanvasViewController.h"

#include "app/PXMoreDotsView.h"
#include "app/PXOverTouchView.h"
#include "app/PXToolButton.h"
#include "base/AppSettings.h"
#include "base/BundleImage.h"
#include "base/DeviceData.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/PXBrushChooserOwner.h"
#include "brushlib/PXBrushesViewController.h"
#include "brushlib/PXMBrushViewController.h"
#include "canvas/PartView.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDPenTool.h"
#include "canvas/WDTool.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Brush types the tool bar treats apart.
constexpr int32_t kNoAssistTool = -1;
// Brush-type numbers as the active state stores them; a tool button's tag holds one of these.
constexpr int32_t kColorFill = 2002;
constexpr int32_t kText = 2070;
constexpr int32_t kRuler = 2080;
constexpr int32_t kCompasses = 2081;
constexpr int32_t kGradient = 2083;

// Tool types.
constexpr int32_t kPaintingBrush = 0;
constexpr int32_t kEraser = 1;
constexpr int32_t kSmudge = 2;
constexpr int32_t kAssistTool = 3;
constexpr int32_t kShape = 4;

bool isPad() { return ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

// Tolerates a null button, since either bar may lack some buttons.
void setSelected(const std::shared_ptr<PXToolButton>& button, bool selected) {
    if (button) button->setSelected(selected);
}

// Returns the type of the list's first brush, or 0 for an empty list.
int64_t firstBrushType(const WDBrushList& list) {
    return list.empty() ? 0 : list.front()->brushType();
}

// The brush type a tool button starts standing for: the current brush of its
// kind, which the active state keeps from the last run, else the first of
// its list.
int64_t startBrushType(const std::shared_ptr<WDBrush>& current, const WDBrushList& list) {
    return current ? current->brushType() : firstBrushType(list);
}

// The assist button shows the tool it stands for.
void showAssistToolIcons(PXToolButton& button, const WDBrush& brush) {
    // A brush with no generator leaves the button's images as they were. Each state's image is
    // replaced only when its icon name exists.
    if (!brush.generator()) return;
    const auto& generator = *brush.generator();
    if (const auto& icon = generator.iconImageName())
        button.setImage(bundleImageNamed(*icon), ui::ControlStateNormal);
    if (const auto& icon = generator.iconImageSelectedName())
        button.setImage(bundleImageNamed(*icon), ui::ControlStateSelected);
}

// The choosers report to the screen through this; it holds the screen
// weakly, as a chooser holds its root controller.
class ChooserOwner : public PXBrushChooserOwner {
public:
    explicit ChooserOwner(std::weak_ptr<PXCanvasViewController> screen)
        : screen_(std::move(screen)) {}
    void didSelectBrush(const std::shared_ptr<WDBrush>& brush) override {
        if (auto screen = screen_.lock()) screen->didSelectBrush(brush);
    }
    void loadBrushPreview(const std::shared_ptr<WDBrush>& brush, int64_t index) override {
        if (auto screen = screen_.lock()) screen->loadBrushPreview(brush, index);
    }

private:
    std::weak_ptr<PXCanvasViewController> screen_;
};

} // namespace

// ---- The bar -----------------------------------------------------------------

void PXCanvasViewController::initBottomBtns(gfx::Size size) {
    // The first call builds the bar, the four tool buttons, the shape button and the colour well.
    // Later calls only re-centre the existing bar.
    const double W = size.width, H = size.height;
    const double safeBottom = DeviceData::Instance()->safeAreaInsets().bottom;
    if (btmView) {
        // Later layouts keep the bar's size and only centre it again.
        const gfx::Rect button = brushTool->frame();
        const double width = btmView->bounds().width();
        btmView->setCenter(
            {barLeft(size, width) + width / 2,
             H - (button.minY() + button.height()) - safeBottom + btmView->bounds().height() / 2});
        return;
    }

    const gfx::Rect screen = ui::Screen::main().bounds();
    const bool pad = isPad();
    // The bar is the shorter screen side less an inset: 280 on a pad, 20 on a phone narrower than
    // 321 points, and 40 otherwise.
    const double inset = pad ? 280 : (std::min(screen.width(), screen.height()) < 321 ? 20 : 40);
    const double gap = pad ? 20 : 10;
    // Six slots of side b with a gap before each and after the last fill the
    // bar; the bar is as wide in landscape as in portrait.
    const float a = float(std::min(W, H) - inset);
    // Worked example: a 375-point phone gives a = 335 and gap 10, so b = (335 - 70) / 6 ≈ 44.2.
    const float b = (a - 7 * float(gap)) / 6;
    const float x = float(barLeft(size, a));

    // The bar's top is b above the bottom safe inset. Its height of max(safeBottom + 5, 68) + b
    // carries it at least 5 points past the screen's bottom.
    btmView = std::make_shared<PXOverTouchView>(
        gfx::Rect{x, H - b - safeBottom, a, std::max(safeBottom + 5, 68.0) + b});
    // It runs past the screen's bottom edge, so its lower corners are hidden.
    btmView->setBackgroundColour(ui::Colour::grey(1, 0.8));
    btmView->setCornerRadius(b / 2);
    btmView->setBorderWidth(1);
    btmView->setBorderColour(ui::Colour::grey(1.0 / 3));
    view()->addSubview(btmView);

    WDActiveState& state = WDActiveState::sharedInstance();
    // selectedBrush starts as the active state's brush.
    selectedBrush = state.brush();

    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // Slot i starts at gap + i·(b + gap) and 2 points down. With the example numbers, slot 5
    // starts at 281 and ends 10 points short of the bar's width of 335.
    auto slot = [&](int index) { return gfx::Rect{gap + index * (b + gap), 2, b, b}; };
    // Slots 0 to 3 take the brush, eraser, smudge and assist buttons. The assist button's tag
    // starts as the remembered assist tool's type.
    addToolButtons(*btmView, slot, startBrushType(state.currentAssistTool(), state.rulerTools()));

    shapeTool = PXToolButton::buttonWithType(ui::ButtonType::Custom);
    shapeTool->setFrame(slot(4));
    const gfx::ImagePtr sticker = bundleImageNamed("sticker0");
    // The shape button shows a grey copy of the sticker when off and the coloured sticker when
    // selected.
    shapeTool->setImage(PartView::getGrayImage(sticker, true), ui::ControlStateNormal);
    shapeTool->setImage(sticker, ui::ControlStateSelected);
    shapeTool->setIsMore(true);
    shapeTool->addTarget(
        "clickShapeBtn:",
        [weak](ui::Control&, const ui::Event*) {
            if (auto screen = weak.lock()) screen->clickShapeBtn();
        },
        ui::ControlEventTouchUpInside);
    btmView->addSubview(shapeTool);

    colorBtn = makeColorWell(slot(5), b);
    btmView->addSubview(colorBtn);
}

// Example: a view 1024 wide, a bar 744 wide and the panel's left edge at 800. Centred would start
// at 140, but 800 - 744 = 56 is smaller, so the bar starts at 56 and ends at the panel.
double PXCanvasViewController::barLeft(gfx::Size size, double width) const {
    const double centred = (size.width - width) / 2;
    // Centred, unless the shown layers panel would then cover the bar's
    // right end (the shape button and the colour well): then the bar ends
    // where the panel begins. A bar wider than the room beside the panel
    // stays centred.
    const double panelLeft = shownLayersPanelLeft(size);
    return width <= panelLeft ? std::min(centred, panelLeft - width) : centred;
}

// Builds the four tool buttons into slots 0 to 3. The caller supplies the slot geometry, so both
// bar layouts share this code.
void PXCanvasViewController::addToolButtons(PXOverTouchView& bar,
                                            const std::function<gfx::Rect(int)>& slot,
                                            int64_t assistTag) {
    WDActiveState& state = WDActiveState::sharedInstance();
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    auto makeButton = [&](int index, const char* off, const char* on, const WDBrushList& list,
                          const std::shared_ptr<WDBrush>& current) {
        auto button = PXToolButton::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(slot(index));
        button->setImage(bundleImageNamed(off), ui::ControlStateNormal);
        button->setImage(bundleImageNamed(on), ui::ControlStateSelected);
        // Dots mark a button whose list holds more than one brush.
        button->setIsMore(list.size() > 1);
        // A tap on a button that is off goes back to the brush it stands
        // for, also the one chosen in the last run.
        button->setTag(startBrushType(current, list));
        // Off at the start, dots included; the brush button is then chosen.
        button->setSelected(false);
        return button;
    };
    // A tool button's action, sent to the screen while it lives.
    using ButtonAction = void (PXCanvasViewController::*)(PXToolButton&);
    auto action = [weak](ButtonAction method) {
        return [weak, method](ui::Control& sender, const ui::Event*) {
            auto screen = weak.lock();
            // A sender that is not a PXToolButton is ignored.
            auto* button = dynamic_cast<PXToolButton*>(&sender);
            if (screen && button) ((*screen).*method)(*button);
        };
    };

    // The brush button acts on touch down, and a quick second touch down goes to the double-click
    // handler as a repeat. The other buttons act on touch up inside.
    brushTool =
        makeButton(0, "brushes_off", "brushes_on", state.brushesTools(), state.currentBasedBrush());
    brushTool->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    brushTool->addTarget("clickBrushTool:", action(&PXCanvasViewController::clickBrushTool),
                         ui::ControlEventTouchDown);
    brushTool->addTarget(
        "doubleClickBrushTool:", action(&PXCanvasViewController::doubleClickBrushTool),
        ui::ControlEventTouchDownRepeat);
    brushTool->setSelected(true);
    bar.addSubview(brushTool);

    eraserTool =
        makeButton(1, "eraser_off", "eraser_on", state.eraserTools(), state.currentEraserBrush());
    eraserTool->addTarget("clickEraserTool:", action(&PXCanvasViewController::clickEraserTool),
                          ui::ControlEventTouchUpInside);
    bar.addSubview(eraserTool);

    smudgeTool =
        makeButton(2, "smudge_off", "smudge_on", state.smudgeTools(), state.currentSmudgeBrush());
    smudgeTool->addTarget("clickSmudgeTool:", action(&PXCanvasViewController::clickSmudgeTool),
                          ui::ControlEventTouchUpInside);
    bar.addSubview(smudgeTool);

    // The assist button gets no current brush from makeButton; it then takes assistTag, plus that
    // brush's icons when the state knows it.
    rulerTool = makeButton(3, "ruler_off", "ruler_on", state.rulerTools(), nullptr);
    rulerTool->setTag(assistTag);
    if (const auto assist = state.brushWithType(int32_t(assistTag)))
        showAssistToolIcons(*rulerTool, *assist);
    rulerTool->addTarget("clickRulerTool:", action(&PXCanvasViewController::clickRulerTool),
                         ui::ControlEventTouchUpInside);
    bar.addSubview(rulerTool);
}

// The well is its slot inset on each side by a tenth of b, truncated, and made round; b 44.2 gives
// an inset of 4 and a diameter of 36.2. Its tag starts at 0, and longDelay sets it to 1 while the
// interface is hidden.
std::shared_ptr<ui::View> PXCanvasViewController::makeColorWell(const gfx::Rect& slot, double b) {
    WDActiveState& state = WDActiveState::sharedInstance();
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    const double wellInset = std::trunc(b * 0.1);
    auto well = ui::View::create(slot.insetBy(wellInset, wellInset));
    well->setCornerRadius(well->bounds().width() / 2);
    if (const auto& colour = state.paintColor())
        well->setBackgroundColour(
            ui::Colour{colour->red(), colour->green(), colour->blue(), colour->alpha()});
    well->setTag(0);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto screen = weak.lock()) screen->tapColor(r);
    });
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto screen = weak.lock()) screen->doubleTapColor(r);
    });
    doubleTap->setNumberOfTapsRequired(2);
    // A single tap waits for the double tap to fail, so a double tap does not also fire tapColor.
    tap->requireGestureRecognizerToFail(doubleTap);
    auto longPress =
        std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& press) {
            if (auto screen = weak.lock()) screen->longPressInterfaceBtn(press);
        });
    well->addGestureRecognizer(tap);
    well->addGestureRecognizer(doubleTap);
    well->addGestureRecognizer(longPress);
    return well;
}

void PXCanvasViewController::initIphoneBottomBtns() { buildAlternativeBar(false); }

void PXCanvasViewController::initIpadBottomBtns() { buildAlternativeBar(true); }

// Replaces the shown bar and well with a new bar that has a text button in slot 4 where the shape
// button would be. On a pad the sliders go into the bar; on a phone the left slider panel is
// built. On a pad 768 wide: a = 548, b = (274 - 140) / 6 ≈ 22.3, c ≈ 42.3, and the bar starts at x
// 110 with its top c above the view's bottom.
void PXCanvasViewController::buildAlternativeBar(bool pad) {
    const gfx::Size size = view()->bounds().size;
    const double W = size.width, H = size.height;
    const float a = float(pad ? W - 220 : W - 20);
    const float b = pad ? (a / 2 - 140) / 6 : (a - 70) / 6;
    const float c = b + (pad ? 20 : 12);
    const double x0 = pad ? 110 : 10, gap = pad ? 20 : 10;

    // Either bar takes the place of the one shown.
    for (const ui::ViewPtr& old : {ui::ViewPtr(btmView), colorBtn})
        if (old) old->removeFromSuperview();
    btmView = std::make_shared<PXOverTouchView>(gfx::Rect{x0, H - c, a, 2 * c});
    btmView->setBackgroundColour(ui::Colour::grey(1, 0.8));
    btmView->setCornerRadius(0.45 * c);
    btmView->setBorderWidth(1);
    btmView->setBorderColour(ui::Colour::grey(1.0 / 3));
    view()->addSubview(btmView);

    WDActiveState& state = WDActiveState::sharedInstance();
    if (pad) {
        const auto& brushes = state.brushesTools();
        // On a pad the chosen brush starts as the first painting brush, or null for an empty list.
        // On a phone it starts as the active brush.
        selectedBrush = brushes.empty() ? nullptr : brushes.front();
    } else {
        selectedBrush = state.brush();
    }
    const int64_t assistTag = startBrushType(state.currentAssistTool(), state.rulerTools());
    // Buttons sit c - b below the bar's top, which is 20 points on a pad and 12 on a phone.
    auto slot = [&](int index) { return gfx::Rect{gap + index * (b + gap), c - b, b, b}; };
    addToolButtons(*btmView, slot, assistTag);

    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    auto text = PXToolButton::buttonWithType(ui::ButtonType::Custom);
    text->setFrame(slot(4));
    text->setImage(bundleImageNamed("btn_text"), ui::ControlStateNormal);
    text->setImage(bundleImageNamed("btn_text"), ui::ControlStateSelected);
    text->addTarget(
        "clickText:",
        [weak](ui::Control&, const ui::Event*) {
            if (auto screen = weak.lock()) screen->clickText();
        },
        ui::ControlEventTouchUpInside);
    btmView->addSubview(text);
    textBtn = text;

    colorBtn = makeColorWell(slot(5), b);
    btmView->addSubview(colorBtn);

    // Subtracting the well's inset gives slot 5's left edge, so the bar sliders start 20 points
    // past the end of that slot.
    if (pad)
        addBarSliders(colorBtn->frame().minX() - std::trunc(b * 0.1), b, a, c);
    else
        initSliders(size);
}

// ---- Tool button taps --------------------------------------------------------

namespace {

enum class ToolTap { Nothing, OpenChooser, SelectBrush };

// The rule the brush, eraser and smudge buttons share. On a phone whose
// sliders are hidden the first tap only brings them up (and picks the
// button's brush when the button was off); otherwise a tap on the chosen
// button opens its chooser and a tap on another picks its brush.
ToolTap toolTap(PXCanvasViewController& screen, const PXToolButton& button) {
    if (!isPad() && !screen.isShowSlider()) {
        const bool wasSelected = button.isSelected();
        screen.setIsShowSlider(true);
        // The sliders are marked shown before the result returns, so the next tap takes the normal
        // path.
        return wasSelected ? ToolTap::Nothing : ToolTap::SelectBrush;
    }
    return button.isSelected() ? ToolTap::OpenChooser : ToolTap::SelectBrush;
}

} // namespace

void PXCanvasViewController::clickBrushTool(PXToolButton& button) {
    // Every tool tap first warns if an active path holds the canvas.
    tellThePathHoldsTheCanvas();
    switch (toolTap(*this, button)) {
    case ToolTap::Nothing:
        return;
    case ToolTap::OpenChooser:
        return showBrushes(brushTool);
    case ToolTap::SelectBrush: {
        WDActiveState& state = WDActiveState::sharedInstance();
        // The button's tag is the brush type it stands for. The state selects that type, and the
        // result goes through didSelectBrush.
        state.selectBrushWithType(int32_t(button.tag()));
        return didSelectBrush(state.brush());
    }
    }
}

void PXCanvasViewController::doubleClickBrushTool(PXToolButton& /*button*/) {
    // A double touch down on the brush button toggles the slider panel.
    setIsShowSlider(!isShowSlider());
}

void PXCanvasViewController::clickEraserTool(PXToolButton& button) {
    tellThePathHoldsTheCanvas();
    switch (toolTap(*this, button)) {
    case ToolTap::Nothing:
        return;
    case ToolTap::OpenChooser:
        return showErasers(eraserTool);
    case ToolTap::SelectBrush: {
        WDActiveState& state = WDActiveState::sharedInstance();
        state.selectBrushWithType(int32_t(button.tag()));
        return didSelectBrush(state.brush());
    }
    }
}

void PXCanvasViewController::clickSmudgeTool(PXToolButton& button) {
    tellThePathHoldsTheCanvas();
    switch (toolTap(*this, button)) {
    case ToolTap::Nothing:
        return;
    case ToolTap::OpenChooser:
        return showSmudges();
    case ToolTap::SelectBrush:
        // The smudge brush goes straight to the screen; the active state
        // takes it there.
        return didSelectBrush(WDActiveState::sharedInstance().brushWithType(int32_t(button.tag())));
    }
}

// When on, the assist button opens the tool list. When off, it picks the tool its tag names, falls
// back to the ruler, and does nothing if neither exists.
void PXCanvasViewController::clickRulerTool(PXToolButton& button) {
    tellThePathHoldsTheCanvas();
    if (button.isSelected()) {
        showRulers();
        return;
    }
    WDActiveState& state = WDActiveState::sharedInstance();
    auto brush = state.brushWithType(int32_t(button.tag()));
    if (!brush) brush = state.brushWithType(kRuler);
    if (!brush) return;
    // The gradient and text tools are not reopened from here: the chooser is.
    if (brush->brushType() == kGradient || brush->brushType() == kText) {
        showRulers();
        return;
    }
    didSelectBrush(brush);
}

// ---- Choosers ----------------------------------------------------------------

namespace {

// Wraps a list chooser for one tool type in a navigation controller that reports to owner.
std::shared_ptr<ui::NavigationController>
listChooser(const std::shared_ptr<PXBrushChooserOwner>& owner, int32_t toolType,
            std::shared_ptr<WDBrush> current, WDBrushList brushes, std::string_view titleKey) {
    auto chooser = std::make_shared<PXBrushesViewController>();
    chooser->setRootController(owner);
    chooser->setToolType(toolType);
    chooser->setCurrentBrush(std::move(current));
    chooser->setBrushes(std::move(brushes));
    chooser->setToolTitle(sys::localized(titleKey));
    return ui::NavigationController::create(chooser);
}

} // namespace

void PXCanvasViewController::showBrushes(const std::shared_ptr<ui::View>& anchor) {
    if (!chooserOwner) chooserOwner = std::make_shared<ChooserOwner>(sharedController());
    // Unlike the other choosers, the brush chooser is given no list and no current brush here.
    auto chooser = std::make_shared<PXMBrushViewController>();
    chooser->setRootController(chooserOwner);
    chooser->setToolType(kPaintingBrush);
    chooser->setToolTitle(sys::localized("Select Brush"));
    showController(ui::NavigationController::create(chooser), anchor, true);
}

void PXCanvasViewController::showErasers(const std::shared_ptr<ui::View>& anchor) {
    WDActiveState& state = WDActiveState::sharedInstance();
    const WDBrushList& erasers = state.eraserTools();
    // A single eraser is chosen directly without a chooser; an empty list does nothing.
    if (erasers.size() == 1) didSelectBrush(erasers.front());
    if (erasers.size() <= 1) return;
    if (!chooserOwner) chooserOwner = std::make_shared<ChooserOwner>(sharedController());
    showController(
        listChooser(chooserOwner, kEraser, state.currentEraserBrush(), erasers, "Select Eraser"),
        anchor, true);
}

void PXCanvasViewController::showSmudges() {
    WDActiveState& state = WDActiveState::sharedInstance();
    const WDBrushList& smudges = state.smudgeTools();
    // A single smudge is chosen directly; otherwise the chooser always anchors at the smudge
    // button.
    if (smudges.size() == 1) didSelectBrush(smudges.front());
    if (smudges.size() <= 1) return;
    if (!chooserOwner) chooserOwner = std::make_shared<ChooserOwner>(sharedController());
    showController(
        listChooser(chooserOwner, kSmudge, state.currentSmudgeBrush(), smudges, "Select Smudge"),
        smudgeTool, true);
}

void PXCanvasViewController::showRulers() {
    WDActiveState& state = WDActiveState::sharedInstance();
    // The "no assist tool" entry leads the list, made afresh each time.
    auto none = std::make_shared<WDBrush>();
    none->setToolType(kAssistTool);
    none->setBrushType(kNoAssistTool);
    none->setSubType(-1);
    WDBrushList tools{none};
    const WDBrushList& rulers = state.rulerTools();
    tools.insert(tools.end(), rulers.begin(), rulers.end());
    // The list is the placeholder plus every ruler tool, so a size of 2 or less means at most one
    // real tool. That tool is chosen directly; with none, nothing happens.
    if (tools.size() <= 2) {
        if (!rulers.empty()) didSelectBrush(rulers.front());
        return;
    }
    if (!chooserOwner) chooserOwner = std::make_shared<ChooserOwner>(sharedController());
    showController(listChooser(chooserOwner, kAssistTool, state.currentAssistTool(),
                               std::move(tools), "Select Assistive Tool"),
                   rulerTool, true);
}

// ---- The brush choice --------------------------------------------------------

void PXCanvasViewController::loadBrushPreview(const std::shared_ptr<WDBrush>& brush,
                                              int64_t /*index*/) {
    // A preview from a chooser selects the brush at once.
    didSelectBrush(brush);
}

// Lights the buttons for the brush's tool type. Unless a case returns early, it then updates the
// assist button, the colour-fill modes, the slider ranges and selectedBrush, and passes the brush
// to selectBrush. A null brush does nothing; an unknown tool type is logged and ignored.
void PXCanvasViewController::didSelectBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return;
    WDActiveState& state = WDActiveState::sharedInstance();
    const int32_t toolType = brush->toolType();
    const int32_t brushType = brush->brushType();
    // standFor makes a button stand for this brush: its tag takes the brush type and it turns on.
    auto standFor = [brushType](const std::shared_ptr<PXToolButton>& button) {
        if (!button) return;
        button->setTag(brushType);
        button->setSelected(true);
    };

    switch (toolType) {
    case kPaintingBrush:
        standFor(brushTool);
        for (const auto& other : {eraserTool, smudgeTool, shapeTool})
            setSelected(other, false);
        break;
    case kEraser:
        standFor(eraserTool);
        for (const auto& other : {brushTool, smudgeTool, shapeTool})
            setSelected(other, false);
        break;
    case kSmudge:
        standFor(smudgeTool);
        for (const auto& other : {eraserTool, brushTool, shapeTool})
            setSelected(other, false);
        break;
    case kShape:
        for (const auto& other : {brushTool, eraserTool, smudgeTool})
            setSelected(other, false);
        setSelected(shapeTool, true);
        break;
    case kAssistTool: {
        // Any real assist tool puts its icons on the assist button before the per-type handling.
        if (brushType != kNoAssistTool && rulerTool) showAssistToolIcons(*rulerTool, *brush);
        switch (brushType) {
        case kRuler:
        case kCompasses:
            // A guide goes up over the canvas; the brush in use stays.
            showGuideForBrushType(brushType);
            standFor(rulerTool);
            return;
        case kGradient:
            showGuideForBrushType(kNoAssistTool);
            // Wet paint is committed to dry before the gradient tool loads.
            if (auto current = painting(); current && current->isWet()) current->commitWetToDry();
            loadGradientTool();
            standFor(rulerTool);
            return;
        case kText:
            showGuideForBrushType(kNoAssistTool);
            standFor(rulerTool);
            clickText();
            return;
        // The placeholder takes the guide down and unselects the remembered assist tool. If the
        // active brush is itself an assist tool, the button stays on and that brush goes through
        // didSelectBrush again.
        case kNoAssistTool: {
            showGuideForBrushType(kNoAssistTool);
            if (auto assist = state.currentAssistTool()) assist->setSelected(false);
            const auto current = state.brush();
            const bool assistInUse = current && current->toolType() == kAssistTool;
            setSelected(rulerTool, assistInUse);
            if (assistInUse) {
                if (rulerTool) rulerTool->setTag(current->brushType());
                didSelectBrush(current);
            }
            brushChanged();
            return;
        }
        default:
            standFor(rulerTool);
            showGuideForBrushType(kNoAssistTool);
            for (const auto& other : {brushTool, eraserTool, smudgeTool, shapeTool})
                setSelected(other, false);
            break;
        }
        break;
    }
    default:
        sys::logf("Error: NO such brush tool type = %d.", toolType);
        return;
    }

    // Another kind of tool takes the assist button off, unless a guide is
    // up on it. An assist tool in use (a fill, the scissors) keeps it on, so
    // that the next tap on it opens the tool list instead of choosing that
    // tool again.
    const bool guideUp =
        rulerTool && (rulerTool->tag() == kRuler || rulerTool->tag() == kCompasses);
    if (rulerTool && toolType != kAssistTool && !guideUp) rulerTool->setSelected(false);
    // The colour-fill modes are shown only for the fill brush and dismissed for every other brush.
    if (brushType == kColorFill)
        showColorFillModes();
    else
        dismissColorFillModes();
    loadSliderRanges(*brush);
    selectedBrush = brush;
    selectBrush(brush);
}

// Makes the brush active. Guides and the placeholder stop here. Shapes put the selected sticker on
// the canvas's shape view, and other brushes configure the painting. Then the active tool is
// chosen, the brush is stored and remembered, and the canvas is told.
void PXCanvasViewController::selectBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return;
    WDActiveState& state = WDActiveState::sharedInstance();
    const int32_t toolType = brush->toolType();
    const int32_t brushType = brush->brushType();
    if (brushType == kRuler || brushType == kCompasses || brushType == kNoAssistTool) return;

    const auto noted = state.activeTool();
    const auto& tools = state.tools();
    std::shared_ptr<WDTool> tool;
    if (toolType == kShape) {
        setSelected(brushTool, false);
        setSelected(shapeTool, true);
        setIsShowSlider(true);
        if (canvas() && canvas()->shapeView() && shapeTool)
            canvas()->shapeView()->setImage(shapeTool->imageForState(ui::ControlStateSelected));
        // While the pen tool is active the noted tool stays. Otherwise shapes take tools[0],
        // erasers take tools[1], and every other brush takes tools[0].
        tool = state.isToolPen() ? noted : tools[0];
    } else {
        if (auto current = painting()) current->configureBrush(brush);
        setIsShowSlider(true);
        tool = state.isToolPen() ? noted : tools[toolType == kEraser ? 1 : 0];
    }
    state.setActiveTool(tool);
    state.selectBrush(brush);
    // The next start begins with this brush.
    state.rememberBrushType();
    if (canvas()) canvas()->selectBrush(brush);

    // With remembered colours on, every brush except an eraser brings back its own colour.
    if (toolType != kEraser && AppSettings::Instance()->isRememberColor())
        didSelectColor(brush->selectedColor());
    const auto current = painting();
    const auto layer = current ? current->activeLayer() : nullptr;
    // Warns only for an eraser or smudge on a clear layer.
    if (layer && layer->isClear() && (toolType == kEraser || toolType == kSmudge))
        showTip(sys::localized("Layer was clean, operation may not work."));
    // Last, over the tip above: while the path holds the canvas the eraser
    // does not reach the layer at all.
    tellThePathHoldsTheCanvas();
}

void PXCanvasViewController::tellThePathHoldsTheCanvas() {
    // A tool button shows the tool chosen, but while a path is active the
    // pen keeps the canvas (a brush chosen now is the one the path's stroke
    // will use): say so, and how to paint again, or the next drag seems to
    // do nothing.
    const auto current = painting();
    // Speaks only while the pen tool is active with an active path and no path stroke is underway.
    if (WDActiveState::sharedInstance().isToolPen() && current && current->activePenPath() &&
        !strokingPaths_)
        showTip(WDPenTool::pathEditingTip());
}

// Lights buttons for a tool type without touching any brush. only() turns on the chosen button,
// turns the others off, and spares the assist button while a ruler or compass guide is up. The
// assist type turns that button on and, without a guide, the others off. Unknown types change
// nothing.
void PXCanvasViewController::selectToolButtonsForToolType(int64_t toolType) {
    const bool guideUp =
        rulerTool && (rulerTool->tag() == kRuler || rulerTool->tag() == kCompasses);
    auto only = [&](const std::shared_ptr<PXToolButton>& chosen) {
        for (const auto& button : {brushTool, shapeTool, eraserTool, smudgeTool})
            setSelected(button, button == chosen);
        if (!guideUp) setSelected(rulerTool, false);
    };
    switch (toolType) {
    case kPaintingBrush:
        only(brushTool);
        break;
    case kEraser:
        only(eraserTool);
        break;
    case kSmudge:
        only(smudgeTool);
        break;
    case kAssistTool:
        setSelected(rulerTool, true);
        if (!guideUp)
            for (const auto& button : {brushTool, shapeTool, eraserTool, smudgeTool})
                setSelected(button, false);
        break;
    case kShape:
        for (const auto& button : {brushTool, eraserTool, smudgeTool, rulerTool})
            setSelected(button, false);
        setSelected(shapeTool, true);
        break;
    default:
        break;
    }
}
