// The two bars of the older painting screen: the item lists of the top bar
// for each mode, the bottom bar with its controls, and which items are on.

#include "base/BundleImage.h"
#include "base/ImageAdditions.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "canvas/WDStylusManager.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "legacy/BrushSize.h"
#include "legacy/WDCanvasController.h"
#include "legacy/widgets/WDBarSlider.h"
#include "legacy/widgets/WDColorWell.h"
#include "legacy/widgets/WDToolButton.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/sys/Localized.h"
#include "platform/sys/UndoManager.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

// The bar item's control as the sender the showing operations take.
ui::ViewPtr senderView(ui::Control& control) { return control.shared_from_this(); }

// The bars' white items, shadowed as they are, vanish over a light
// painting: the painting screen lays them on a translucent dark strip,
// which reads over any painting and still shows it through.
constexpr ui::Colour kBarTint{0, 0, 0, 0.5};

} // namespace

// Builds the top bar on first call and keeps only a weak reference, so the root view's subview
// list owns it; once the bar leaves the view, the next call builds a fresh one. The bar keeps its
// own height and is stretched to the root view's width.
WDBar& WDCanvasController::topBar() {
    if (auto bar = topBar_.lock()) return *bar;
    const auto& root = ui::ViewController::view();
    auto bar = WDBar::topBar();
    gfx::Rect frame = bar->frame();
    frame.size.width = root->bounds().width();
    bar->setFrame(frame);
    bar->setBackgroundColour(kBarTint);
    root->addSubview(bar);
    topBar_ = bar;
    return *bar;
}

// Built lazily like the top bar, and pinned to the bottom edge by setting its y to the root height
// minus its own height: a root 768 high and a bar 44 high give y 724. Unlike the top bar, it takes
// touches and spaces its flexible items at 32.
WDBar& WDCanvasController::bottomBar() {
    if (auto bar = bottomBar_.lock()) return *bar;
    const auto& root = ui::ViewController::view();
    auto bar = WDBar::bottomBar();
    const gfx::Rect frame = bar->frame();
    bar->setFrame({{frame.minX(), root->bounds().height() - frame.height()},
                   {root->bounds().width(), frame.height()}});
    bar->setBackgroundColour(kBarTint);
    root->addSubview(bar);
    bar->setDefaultFlexibleSpacing(32);
    bar->setIgnoreTouches(false);
    bottomBar_ = bar;
    return *bar;
}

// Builds the action item and stores it in actionItem_, replacing any earlier one. A disabled item
// gets an empty action, so it does nothing even if it is enabled later. An enabled item opens an
// action sheet on a phone, and elsewhere a menu anchored to the tapped control.
std::shared_ptr<WDBarItem> WDCanvasController::makeActionItem(bool enabled) {
    ui::Control::Action action;
    if (enabled) {
        const auto weak = weakSelf();
        // The closure holds the controller weakly so the bar item does not keep it alive; a tap
        // after the controller is gone is ignored.
        action = [weak](ui::Control& sender, const ui::Event*) {
            auto strong = weak.lock();
            if (!strong) return;
            if (strong->runningOnPhone())
                strong->showActionSheet();
            else
                strong->showActionMenu(senderView(sender));
        };
    }
    auto item = WDBarItem::barItemWithImageLandscapeImage(
        relevantImageNamed("action.png"), relevantImageNamed("actionLandscape.png"), action);
    item->setEnabled(enabled);
    actionItem_ = item;
    return item;
}

// While the painting loads, the top bar offers only the way back to the gallery and a greyed
// action item, which the flexible item pushes to the right edge.
WDBar::Items WDCanvasController::loadingTopBarItems() {
    const auto weak = weakSelf();
    return {WDBarItem::fixedItemWithWidth(5),
            WDBarItem::backButtonWithTitle(sys::localized("Gallery"),
                                           [weak](ui::Control&, const ui::Event*) {
                                               if (auto strong = weak.lock()) strong->goBack();
                                           }),
            WDBarItem::flexibleItem(), makeActionItem(false)};
}

// Same layout as the loading bar, with the last entry swapped for an enabled action item; this
// relies on the action item staying last in loadingTopBarItems.
WDBar::Items WDCanvasController::replayTopBarItems() {
    auto items = loadingTopBarItems();
    items.back() = makeActionItem(true);
    return items;
}

// Replaces blueToothItem_ on each call, so the field refers to the item most recently placed in a
// bar.
std::shared_ptr<WDBarItem> WDCanvasController::blueToothBarItem() {
    const auto weak = weakSelf();
    blueToothItem_ = WDBarItem::barItemWithImageLandscapeImage(
        bundleImageNamed("BlueTooth.png"), bundleImageNamed("BlueToothLandscape.png"),
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto strong = weak.lock()) strong->showBlueToothPanel(senderView(sender));
        });
    return blueToothItem_;
}

// The list is built once and cached in editingTopBarItems_, and later calls return the cache. A
// change in stylus Bluetooth state after the first build is therefore only picked up if
// editingTopBarItems_ is reset. enableItems still runs on every call, so enabled states stay
// current.
WDBar::Items WDCanvasController::editingTopBarItems() {
    if (!editingTopBarItems_) {
        const auto weak = weakSelf();
        // This one spacer object is pushed into the list several times.
        const auto space = WDBarItem::fixedItemWithWidth(5);
        WDBar::Items items{space,
                           WDBarItem::backButtonWithTitle(sys::localized("Gallery"),
                                                          [weak](ui::Control&, const ui::Event*) {
                                                              if (auto strong = weak.lock())
                                                                  strong->goBack();
                                                          }),
                           WDBarItem::flexibleItem()};
        const bool blueTooth = WDStylusManager::sharedStylusManager().isBlueToothEnabled();
        // Cleared before the build, so that when Bluetooth is off no item from an earlier build
        // stays referenced.
        blueToothItem_.reset();
        // On a phone the tool buttons go in the top bar, since the phone's bottom bar list leaves
        // them out. Elsewhere the tools go in the bottom bar and the top bar gets the photo album
        // item instead.
        if (runningOnPhone()) {
            addToolButtons(WDActiveState::sharedInstance().tools(), items);
            if (blueTooth) {
                items.push_back(space);
                items.push_back(blueToothBarItem());
                items.push_back(space);
            } else {
                // Without the Bluetooth item, a 15-wide gap separates the last tool from the
                // action item.
                items.push_back(WDBarItem::fixedItemWithWidth(15));
            }
        } else {
            if (blueTooth) {
                items.push_back(blueToothBarItem());
                items.push_back(space);
            }
            // albumItem_ is only set on this branch; on a phone it stays empty and enableItems
            // skips it.
            albumItem_ = WDBarItem::barItemWithImage(
                relevantImageNamed("album.png"), [weak](ui::Control& sender, const ui::Event*) {
                    if (auto strong = weak.lock()) strong->showPhotoBrowser(senderView(sender));
                });
            items.push_back(albumItem_);
            items.push_back(space);
        }
        // The action item ends the list, as it does in the loading and replay bars.
        items.push_back(makeActionItem(true));
        editingTopBarItems_ = std::move(items);
    }
    enableItems();
    return *editingTopBarItems_;
}

// Appends one 36×36 button per tool, in the given order. Only the button whose tool is active at
// build time is marked selected; nothing here updates the marks when the tool changes later.
void WDCanvasController::addToolButtons(const std::vector<std::shared_ptr<WDTool>>& tools,
                                        WDBar::Items& items) {
    const auto active = WDActiveState::sharedInstance().activeTool();
    for (const auto& tool : tools) {
        auto button = std::make_shared<WDToolButton>(gfx::Rect{0, 0, 36, 36});
        // Held weakly so the button does not keep its tool alive; tapping a button whose tool is
        // gone does nothing.
        std::weak_ptr<WDTool> weakTool = tool;
        button->addTarget(
            "chooseTool:",
            [weakTool](ui::Control&, const ui::Event*) {
                if (auto chosen = weakTool.lock())
                    WDActiveState::sharedInstance().setActiveTool(chosen);
            },
            ui::ControlEventTouchUpInside);
        button->setTool(tool);
        button->setSelected(tool == active);
        items.push_back(WDBarItem::barItemWithView(button));
    }
}

// Rebuilds every bottom bar item and overwrites the stored item fields on each call, so
// refreshLayerItem, undoStatusDidChange and the brush size methods act on the newest bar. A phone
// gets well, brush, undo, redo, gear and layers, separated by flexible space; other devices also
// get the tool buttons and the size slider.
WDBar::Items WDCanvasController::bottomBarItems() {
    const auto weak = weakSelf();
    // Turns a no-argument member function into a control action that holds the controller weakly.
    auto call = [weak](void (WDCanvasController::*method)()) {
        return [weak, method](ui::Control&, const ui::Event*) {
            if (auto strong = weak.lock()) ((*strong).*method)();
        };
    };
    // Like call, but for members that take the tapped control, so the panel they open can anchor
    // to it.
    auto callWithSender = [weak](void (WDCanvasController::*method)(const ui::ViewPtr&)) {
        return [weak, method](ui::Control& sender, const ui::Event*) {
            if (auto strong = weak.lock()) ((*strong).*method)(senderView(sender));
        };
    };
    const bool phone = runningOnPhone();
    undoItem_ = WDBarItem::barItemWithImageLandscapeImage(bundleImageNamed("undo.png"),
                                                          bundleImageNamed("undoLandscape.png"),
                                                          call(&WDCanvasController::undo));
    redoItem_ = WDBarItem::barItemWithImageLandscapeImage(bundleImageNamed("redo.png"),
                                                          bundleImageNamed("redoLandscape.png"),
                                                          call(&WDCanvasController::redo));
    layerItem_ =
        WDBarItem::barItemWithImage(layerImage(), callWithSender(&WDCanvasController::showLayers));
    brushItem_ = WDBarItem::barItemWithImageLandscapeImage(
        bundleImageNamed("style.png"), bundleImageNamed("styleLandscape.png"),
        callWithSender(&WDCanvasController::showBrushPanel));
    // On a phone the gear opens a sheet with no anchor; elsewhere it opens a menu anchored to the
    // gear control.
    gearItem_ = WDBarItem::barItemWithImageLandscapeImage(
        bundleImageNamed("gear.png"), bundleImageNamed("gearLandscape.png"),
        phone ? ui::Control::Action(call(&WDCanvasController::showGearSheet))
              : ui::Control::Action(callWithSender(&WDCanvasController::showGearMenu)));

    // The well is 66 wide on tablets and 44 on phones.
    colorWell_ = std::make_shared<WDColorWell>(gfx::Rect{0, 0, phone ? 44.0 : 66.0, 44});
    colorWell_->setColor(WDActiveState::sharedInstance().paintColor());
    colorWell_->addTarget("showColorPicker:", callWithSender(&WDCanvasController::showColorPicker),
                          ui::ControlEventTouchUpInside);
    const auto wellItem = WDBarItem::barItemWithView(colorWell_);

    // The slider is made on phones too, but only the tablet list places it; the brush size methods
    // still update it on a phone.
    brushSlider_ = WDBarSlider::create({0, 0, 290, 44});
    const auto sliderItem = WDBarItem::barItemWithView(brushSlider_);
    // Lets the slider item stretch to fill the bar's spare width.
    sliderItem->setFlexibleContent(true);
    // The slider starts at the active brush's size; with no brush it keeps its initial value.
    if (auto brush = WDActiveState::sharedInstance().brush())
        showChosenBrushSize(*brushSlider_, *brush);
    brushSlider_->addTarget(
        "takeBrushSizeFrom:",
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto strong = weak.lock())
                strong->takeBrushSizeFrom(static_cast<WDBarSlider&>(sender));
        },
        ui::ControlEventValueChanged);
    // Touching the slider closes any open popover before the drag begins.
    brushSlider_->addTarget("brushSliderBegan:", call(&WDCanvasController::brushSliderBegan),
                            ui::ControlEventTouchDown);

    auto flexible = [] { return WDBarItem::flexibleItem(); };
    if (phone)
        return {wellItem,  flexible(), brushItem_, flexible(), undoItem_, flexible(),
                redoItem_, flexible(), gearItem_,  flexible(), layerItem_};
    // Tablet layout: the well and the tools, then brush and slider, then undo, redo, gear and
    // layers kept close together by 5-wide gaps.
    WDBar::Items items{wellItem, flexible()};
    addToolButtons(WDActiveState::sharedInstance().tools(), items);
    const auto space = WDBarItem::fixedItemWithWidth(5);
    for (const auto& item :
         WDBar::Items{flexible(), brushItem_, flexible(), sliderItem, flexible(), undoItem_, space,
                      redoItem_, space, gearItem_, space, layerItem_})
        items.push_back(item);
    return items;
}

// Draws the layer button's icon. In phone landscape it is a single 19×19 rounded square in a 23×23
// image; otherwise a second square sits behind it, up and to the left, in a 25×30 image. The front
// square shows the active layer's number, counted from 1.
gfx::ImagePtr WDCanvasController::layerImage() const {
    const bool landscape = phoneLandscapeMode();
    const gfx::Size size = landscape ? gfx::Size{23, 23} : gfx::Size{25, 30};
    auto context = gfx::Context::imageContext(size, ui::Screen::main().scale());
    const gfx::Color white{1, 1, 1, 1};
    gfx::Rect shapeRect{3, 3, 19, 19};
    if (!landscape) {
        // Moves all later drawing up 2 points, so the back square set at y 6 lands at y 4 and the
        // front one at y 8.
        context->translate(0, -2);
        gfx::Path back;
        back.addRoundedRect({1, 6, 19, 19}, 3);
        context->setStrokeColor(white);
        context->setLineWidth(2);
        context->strokePath(back);
        // The front square sits 4 right and 4 down of the back one.
        shapeRect = {5, 10, 19, 19};
    }
    gfx::Path shape;
    shape.addRoundedRect(shapeRect, 3);
    if (!landscape) {
        // The front square cuts the back one where they overlap.
        context->setBlendMode(gfx::BlendMode::Clear);
        context->fillPath(shape);
        // The wide clear stroke also erases a band around the front square, leaving a gap between
        // its outline and the back square.
        context->setLineWidth(5);
        context->strokePath(shape);
    }
    context->setBlendMode(gfx::BlendMode::Normal);
    // A faint fill of 10% white inside the front square.
    context->setFillColor({1, 1, 1, 0.1});
    context->fillPath(shape);
    context->setStrokeColor(white);
    context->setLineWidth(2);
    context->strokePath(shape);
    if (const auto current = painting()) {
        // indexOfActiveLayer counts from 0, so the bottom layer shows 1. With no active layer the
        // icon also shows 1.
        const uint64_t number = current->activeLayer() ? current->indexOfActiveLayer() + 1 : 1;
        context->setFillColor(white);
        gfx::Rect textRect = shapeRect;
        // The number is nudged down 1 point and clipped to the square, so a long number cannot
        // spill past the outline.
        textRect.origin.y += 1;
        context->save();
        context->clipToRect(textRect);
        context->drawTextInRect(std::to_string(number), textRect, gfx::Font::boldSystemFont(13),
                                gfx::TextAlignment::Center);
        context->restore();
    }
    return context->makeImage();
}

// Redraws only once the bottom bar has been built.
void WDCanvasController::refreshLayerItem() {
    if (layerItem_) layerItem_->setImage(layerImage());
}

// The slider value is rounded to a whole size before it reaches the active brush, so 12.6 becomes
// 13. With no brush the change is dropped.
void WDCanvasController::takeBrushSizeFrom(WDBarSlider& slider) {
    if (auto brush = WDActiveState::sharedInstance().brush())
        setChosenBrushSize(*brush, std::round(slider.value()));
}

void WDCanvasController::brushSliderBegan() { hidePopovers(); }

// Moves the active brush size one step down and mirrors the result on the slider when one exists;
// without a brush nothing happens.
void WDCanvasController::decrementBrushSize() {
    auto brush = WDActiveState::sharedInstance().brush();
    if (!brush) return;
    stepChosenBrushSize(*brush, false);
    if (brushSlider_) showChosenBrushSize(*brushSlider_, *brush);
}

// The upward counterpart of decrementBrushSize.
void WDCanvasController::incrementBrushSize() {
    auto brush = WDActiveState::sharedInstance().brush();
    if (!brush) return;
    stepChosenBrushSize(*brush, true);
    if (brushSlider_) showChosenBrushSize(*brushSlider_, *brush);
}

// Copies the active brush's size into the slider, for a brush that changed outside the slider.
void WDCanvasController::showActiveBrushSize() {
    if (!brushSlider_) return;
    if (auto brush = WDActiveState::sharedInstance().brush())
        showChosenBrushSize(*brushSlider_, *brush);
}

// False when there is no painting or no active layer.
bool WDCanvasController::activeLayerEditable() const {
    const auto current = painting();
    const auto layer = current ? current->activeLayer() : nullptr;
    return layer && layer->editable();
}

// The album item is on only in editing mode and when the painting can add a layer. On a phone the
// gear item is on when a layer can be added or the active layer is editable. With no painting both
// are off, and the gear item is left alone on other devices.
void WDCanvasController::enableItems() {
    const auto current = painting();
    const bool canAdd = current && current->canAddLayer();
    if (albumItem_) albumItem_->setEnabled(isEditing() && canAdd);
    if (runningOnPhone() && gearItem_) gearItem_->setEnabled(canAdd || activeLayerEditable());
}

// Each item follows its own stack; with no painting or no undo manager, both are off.
void WDCanvasController::undoStatusDidChange() {
    const auto current = painting();
    const auto* undoManager = current ? current->undoManager() : nullptr;
    if (undoItem_) undoItem_->setEnabled(undoManager && undoManager->canUndo());
    if (redoItem_) redoItem_->setEnabled(undoManager && undoManager->canRedo());
}
