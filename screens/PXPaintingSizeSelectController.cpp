/*
 * Runs the new-painting size chooser. viewDidLoad gathers the default and custom sizes, marks the
 * last opened one, builds every control through layoutControls, and observes the keyboard. A tap
 * on a row fills the width and height fields and the orientation switch from that row. Typed
 * numbers are parsed by typedInteger, warned about as they change, and checked again on Create,
 * which saves the size and hands it to the delegate once the chooser has been dismissed. A change
 * of size rebuilds the whole control tree while keeping the typed values.
 */
#include "screens/PXPaintingSizeSelectController.h"

#include "base/BundleImage.h"
#include "base/DeviceData.h"
#include "platform/gfx/Text.h"
#include "platform/sys/Localized.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "screens/PXPaintingSizeCell.h"
#include "screens/PXPaintingSizeSelectDelegate.h"
#include "screens/PXSwitchButton.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// The bar docked over the window's bottom edge while a number is typed: its
// clear part lets clicks through to Create, which may lie beneath it; only
// its Done button takes them.
class TouchThroughBar : public ui::View {
public:
    using ui::View::View;
    // A hit on the bar's own clear area becomes nullptr, so the search goes on to whatever lies
    // below. Hits on its subviews, such as Done, are returned unchanged.
    ui::ViewPtr hitTest(gfx::Point point, const ui::Event* event) override {
        ui::ViewPtr hit = ui::View::hitTest(point, event);
        return hit.get() == this ? nullptr : hit;
    }
};

constexpr ui::Colour kBackground{254.0 / 255, 230.0 / 255, 221.0 / 255, 1};
// The tip's fade-out time, passed to the animation as its duration.
constexpr double kTipFade = 2.0;

bool isPad() { return ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

// Compared with 321 to choose the smaller sizes used on the smallest phones.
double shorterScreenSide() {
    const gfx::Size size = ui::Screen::main().bounds().size;
    return std::min(size.width, size.height);
}

// The width and height row: 300 points centred beside the Done button's
// width, level with the swap button at the right. A screen too narrow for
// that (the smallest phones) would push the "Width:" label past its left
// edge and the height field under the swap button: there the row takes the
// room between the edge and the swap button, its parts narrowed in
// proportion (the labels shrink their text to fit).
constexpr double kDimensionRowWidth = 300;
constexpr double kRowMargin = 5;

// For W = 768, x = (768-60-300)/2 = 204, and 204+300 = 504 fits before 708-5, so the row is
// {204,5,300,30}. For W = 320, x = -20, so it falls back to {5,5,250,30}, since 260-10 = 250.
gfx::Rect dimensionRowFrame(double W) {
    const double x = (W - 60 - kDimensionRowWidth) / 2;
    const double swapLeft = W - 40 - 20;
    if (x >= kRowMargin && x + kDimensionRowWidth <= swapLeft - kRowMargin)
        return {x, 5, kDimensionRowWidth, 30};
    return {kRowMargin, 5, std::clamp(swapLeft - 2 * kRowMargin, 0.0, kDimensionRowWidth), 30};
}

// The text is right-aligned, so its colon ends next to the field that follows.
std::shared_ptr<ui::Label> fieldLabel(const gfx::Rect& frame, const std::string& key) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setTextColour(ui::Colour::black());
    label->setTextAlignment(gfx::TextAlignment::Right);
    label->setText(sys::localized(key) + ":");
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    return label;
}

std::shared_ptr<ui::Button> plainButton(const gfx::Rect& frame, const std::string& key,
                                        const ui::Colour& ground, const ui::Colour& text) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setCornerRadius(6);
    button->setBackgroundColour(ground);
    button->setTitle(sys::localized(key), ui::ControlStateNormal);
    button->setTitleColour(text, ui::ControlStateNormal);
    return button;
}

} // namespace

PXPaintingSizeSelectController::PXPaintingSizeSelectController() {
    setPrefersStatusBarHidden(true);
}

PXPaintingSizeSelectController::~PXPaintingSizeSelectController() = default;

// Leading whitespace is skipped, then one sign, then digits up to the first non-digit. So " 12ab"
// gives 12, "4096.5" gives 4096, "" and "-" give 0, and a value too large for int64 saturates at
// INT64_MAX, or at INT64_MIN when negative.
int64_t PXPaintingSizeSelectController::typedInteger(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const int digit = text[at] - '0';
        // Tests value*10+digit > INT64_MAX without overflowing: with digit 7 the limit is
        // (INT64_MAX-7)/10.
        if (value > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// The last opened size is truncated to whole numbers and compared with each entry's shown size,
// which depends on the present orientation. The first match wins; with none, the index stays -1
// and no row is marked.
void PXPaintingSizeSelectController::findMarkedEntry() {
    lastOpenSizeIndex_ = -1;
    const gfx::Size last = DeviceData::Instance()->lastOpenPaintingSize();
    const gfx::Size wanted{double(int64_t(last.width)), double(int64_t(last.height))};
    for (size_t i = 0; i < paintingSizes_.size(); ++i)
        if (PXPaintingSizeCell::shownSize(paintingSizes_[i]) == wanted) {
            lastOpenSizeIndex_ = int64_t(i);
            return;
        }
}

void PXPaintingSizeSelectController::viewDidLoad() {
    auto device = DeviceData::Instance();
    // Default sizes come first and custom ones after, and row indices follow this order.
    paintingSizes_ = device->defaultPaintingSizes();
    for (const auto& custom : device->customPaintingSizes())
        paintingSizes_.push_back(custom);
    // Must come before layoutControls and the reload, because the cells read lastOpenSizeIndex_ to
    // choose which row is checked.
    findMarkedEntry();
    layoutControls();
    std::weak_ptr<PXPaintingSizeSelectController> weak =
        std::static_pointer_cast<PXPaintingSizeSelectController>(shared_from_this());
    auto& centre = sys::NotificationCenter::defaultCenter();
    // The observers hold only a weak pointer, so a notification that arrives after the controller
    // is gone is dropped.
    observations_.push_back(centre.observe(ui::KeyboardWillShowNotification, nullptr,
                                           [weak](const sys::Notification& note) {
                                               if (auto self = weak.lock())
                                                   self->keyboardWillShow(note);
                                           }));
    observations_.push_back(centre.observe(ui::KeyboardWillHideNotification, nullptr,
                                           [weak](const sys::Notification& note) {
                                               if (auto self = weak.lock())
                                                   self->keyboardWillHide(note);
                                           }));
    paintingSizesCollectionView->reloadData();
}

// Builds every control afresh inside a new scroll view, placed for the root's present size, and
// records that size in laidOutSize_. relayoutControls calls it again after removing the old scroll
// view.
void PXPaintingSizeSelectController::layoutControls() {
    const auto& root = view();
    root->setBackgroundColour(kBackground);
    const gfx::Size size = root->bounds().size;
    laidOutSize_ = size;
    const double W = size.width, H = size.height;
    const gfx::EdgeInsets safe = DeviceData::Instance()->safeAreaInsets();
    std::weak_ptr<PXPaintingSizeSelectController> weak =
        std::static_pointer_cast<PXPaintingSizeSelectController>(shared_from_this());

    scrollView = std::make_shared<ui::ScrollView>(root->bounds());
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    root->addSubview(scrollView);

    // For a 768×1024 view: w = (768-36)*0.8 = 585.6 and L = (1024-68)*0.75 = 717, so the list is
    // 537 high.
    const float w = (std::min(float(W), float(H)) - 36.0f) * 0.8f;
    const float L = (std::max(float(W), float(H)) - 68.0f) * 0.75f;
    // Rows are 60 high on a pad, 30 when the shorter screen side is under 321, and 40 otherwise.
    const double itemHeight = isPad() ? 60 : (shorterScreenSide() < 321 ? 30 : 40);
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setItemSize({w, itemHeight});
    layout->setMinimumInteritemSpacing(5);
    layout->setMinimumLineSpacing(5);
    layout->setSectionInset({5, 5, 5, 5});
    layout->setScrollDirection(ui::ScrollDirection::Vertical);
    // The L-high block is centred in the height left by the safe insets, but never above
    // safe.top+20. For 1024 high with no insets: max((1024-717)/2, 20) = 153.5.
    const double listY = std::max((H - L - (safe.top + safe.bottom)) / 2, safe.top + 20);
    const gfx::Rect listFrame{(W - w) / 2, listY, w, L - 180.0};
    paintingSizesCollectionView = std::make_shared<ui::CollectionView>(listFrame, layout);
    paintingSizesCollectionView->setTag(0);
    paintingSizesCollectionView->setBackgroundColour(kBackground);
    paintingSizesCollectionView->setDataSource(weak);
    paintingSizesCollectionView->setDelegate(weak);
    // The identifier must match the one dequeued in collectionViewCellForItemAtIndexPath.
    paintingSizesCollectionView->registerClass(
        "cellID", [](const gfx::Rect& f) { return PXPaintingSizeCell::create(f); });
    scrollView->addSubview(paintingSizesCollectionView);

    auto line = ui::View::create({listFrame.minX(), listFrame.maxY(), w, 1});
    line->setBackgroundColour(ui::Colour::grey(0.667));
    scrollView->addSubview(line);
    auto tip =
        std::make_shared<ui::Label>(gfx::Rect{listFrame.minX(), listFrame.maxY() + 10, w, 20});
    tip->setFont(gfx::Font::systemFont(10));
    tip->setTextAlignment(gfx::TextAlignment::Center);
    tip->setText(sys::localized("Tips: The canvas size is limited to 4096."));
    scrollView->addSubview(tip);

    // A clear full-width band below the tip that holds the width and height row. keyboardWillShow
    // measures it against the keyboard, and the swap button lines up with its top.
    keyboardInputView = ui::View::create({0, tip->frame().maxY() + 5, W, 40});
    keyboardInputView->setBackgroundColour(ui::Colour::clear());
    scrollView->addSubview(keyboardInputView);
    const gfx::Rect row = dimensionRowFrame(W);
    // The scale applied to every x and width in the row: 1 at the full 300 points, and 250/300 ≈
    // 0.83 on a 320-wide screen.
    const double k = row.width() / kDimensionRowWidth;
    dimensionEditView = ui::View::create(row);
    keyboardInputView->addSubview(dimensionEditView);
    // At k = 1 the parts are the width label at 0–60, its field at 65–145, the height label at
    // 155–215 and its field at 220–300.
    widthLabel = fieldLabel({0, 0, 60 * k, 30}, "Width");
    heightLabel = fieldLabel({155 * k, 0, 60 * k, 30}, "Height");
    // The fields start at the last opened size, truncated to whole numbers.
    const gfx::Size last = DeviceData::Instance()->lastOpenPaintingSize();
    // One bar is shared by both fields as their input accessory, so its Done button ends whichever
    // field is being typed in.
    auto accessory = std::make_shared<TouchThroughBar>(gfx::Rect{0, 0, W, 40});
    inputDoneBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    inputDoneBtn->setFrame({W - 70, 2, 60, 36});
    inputDoneBtn->setCornerRadius(4);
    inputDoneBtn->setBackgroundColour(ui::Colour{101.0 / 255, 218.0 / 255, 120.0 / 255, 1});
    inputDoneBtn->setTitle(sys::localized("Done"), ui::ControlStateNormal);
    inputDoneBtn->setTitleColour(ui::Colour::white(), ui::ControlStateNormal);
    inputDoneBtn->addTarget(
        "clickTextInputDone",
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) self->clickTextInputDone();
        },
        ui::ControlEventTouchUpInside);
    accessory->addSubview(inputDoneBtn);
    // Captures k, weak and accessory by reference; it is only called within this function, while
    // they are alive.
    const auto makeField = [&](double x, double value) {
        auto field = std::make_shared<ui::TextField>(gfx::Rect{x * k, 0, 80 * k, 30});
        field->setBackgroundColour(ui::Colour::grey(1, 0.8));
        field->setTextAlignment(gfx::TextAlignment::Center);
        field->setKeyboardType(ui::KeyboardType::DecimalPad);
        field->setText(std::to_string(int64_t(value)));
        field->setInputAccessoryView(accessory);
        field->addTarget(
            "inputTextBegin",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock())
                    self->inputTextBegin(static_cast<ui::TextField&>(sender));
            },
            ui::ControlEventEditingDidBegin);
        field->addTarget(
            "inputTextChanged",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock())
                    self->inputTextChanged(static_cast<ui::TextField&>(sender));
            },
            ui::ControlEventEditingChanged);
        return field;
    };
    customWidthInputField = makeField(65, last.width);
    customHeightInputField = makeField(220, last.height);
    for (const ui::ViewPtr& part : {ui::ViewPtr(widthLabel), ui::ViewPtr(customWidthInputField),
                                    ui::ViewPtr(heightLabel), ui::ViewPtr(customHeightInputField)})
        dimensionEditView->addSubview(part);

    // At x = W-60, the same left edge that dimensionRowFrame keeps the row clear of.
    swapBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    swapBtn->setFrame({W - 40 - 20, keyboardInputView->frame().minY(), 40, 40});
    swapBtn->setImage(bundleImageNamed("swap"), ui::ControlStateNormal);
    swapBtn->addTarget(
        "clickSwapBtn",
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) self->clickSwapBtn();
        },
        ui::ControlEventTouchUpInside);
    scrollView->addSubview(swapBtn);

    const std::string captionText = sys::localized("Screen Orientation") + ":";
    // The label font size is used when it is positive, otherwise the system size. The caption is
    // given the measured width plus 4, so its text fits.
    const double fontSize =
        gfx::Font::kLabelFontSize > 0 ? gfx::Font::kLabelFontSize : gfx::Font::kSystemFontSize;
    const gfx::Size measured = gfx::measureText(captionText, gfx::Font::systemFont(fontSize));
    const double captionY = keyboardInputView->frame().maxY() + 20;
    auto caption = std::make_shared<ui::Label>(
        gfx::Rect{(W - w) / 2, captionY, measured.width + 4, measured.height + 10});
    caption->setFont(gfx::Font::systemFont(fontSize));
    caption->setText(captionText);
    scrollView->addSubview(caption);
    const std::vector<std::string> options = {sys::localized("Landscape"),
                                              sys::localized("Portrait")};
    // Side by side when the two options fit beside the caption; stacked
    // otherwise (a narrow phone), so that neither is cut off; and side by
    // side under the caption where even stacked they would run off the
    // screen's edge (the narrowest phones).
    const double switchWidth = w - caption->frame().width();
    const gfx::Size sideBySide = PXSwitchButton::sizeForOptions(options, false);
    bool stacked = sideBySide.width > switchWidth;
    gfx::Size switchSize = PXSwitchButton::sizeForOptions(options, stacked);
    gfx::Rect switchFrame{caption->frame().maxX() + 5, captionY,
                          stacked ? std::max(switchWidth, switchSize.width) : switchWidth,
                          switchSize.height};
    // Stacked but still past the right edge: the options go back side by side, on their own line
    // under the caption, at least w wide.
    if (stacked && switchFrame.maxX() > W) {
        stacked = false;
        switchSize = sideBySide;
        switchFrame = {caption->frame().minX(), caption->frame().maxY(),
                       std::max(double(w), switchSize.width), switchSize.height};
    }
    landscapePortraitButton = PXSwitchButton::create(switchFrame);
    landscapePortraitButton->setVertical(stacked);
    landscapePortraitButton->setOptions(options);
    // Index 0 is "Landscape", the first option, and is chosen when the view is wider than tall.
    landscapePortraitButton->setSelectIndex(W > H ? 0 : 1);
    scrollView->addSubview(landscapePortraitButton);

    const double buttonWidth = 0.4 * w;
    // The switch may sit below the caption, so the buttons start 30 points under whichever of the
    // two is lower.
    const double controlsBottom =
        std::max(caption->frame().maxY(), landscapePortraitButton->frame().maxY());
    cancelBtn = plainButton({(W - buttonWidth) / 2, controlsBottom + 30, buttonWidth, 40}, "Cancel",
                            ui::Colour::grey(0.667), ui::Colour::black());
    createBtn = plainButton(
        {(W - buttonWidth) / 2, cancelBtn->frame().maxY() + 30, buttonWidth, 40}, "Create",
        ui::Colour{66.0 / 255, 134.0 / 255, 228.0 / 255, 1}, ui::Colour::black());
    cancelBtn->addTarget(
        "clickCancelBtn",
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) self->clickCancelBtn();
        },
        ui::ControlEventTouchUpInside);
    createBtn->addTarget(
        "clickCreateBtn",
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) self->clickCreateBtn();
        },
        ui::ControlEventTouchUpInside);
    scrollView->addSubview(cancelBtn);
    scrollView->addSubview(createBtn);

    // Covers the whole root area and stays hidden until the keyboard shows.
    keyboardMaskView = ui::View::create(root->bounds());
    keyboardMaskView->setBackgroundColour(ui::Colour::grey(0.6, 0.2));
    keyboardMaskView->setHidden(true);
    keyboardMaskView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->tapKeyboardMaskView();
        }));
    // Beneath the controls, not over them: a click on Create, Cancel, the
    // swap button or a size while a number is being typed ends the typing
    // and does what it was meant for at once; a click anywhere else lands
    // on the mask and only ends the typing.
    scrollView->insertSubviewAtIndex(keyboardMaskView, 0);
    // The limits are 20 points inside the safe area at the bottom and at the top.
    fitControlsToHeight(H - safe.bottom - 20, safe.top + 20, itemHeight);
    // Content reaches 60 points past Create, so any overflow that fitControlsToHeight could not
    // remove can still be scrolled into view.
    scrollView->setContentSize({W, createBtn->frame().maxY() + 60});
}

// Runs on every layout pass, but only rebuilds when the size differs from laidOutSize_. The
// scrollView check skips any pass before layoutControls has run.
void PXPaintingSizeSelectController::viewDidLayoutSubviews() {
    // The controls are placed for the size they were made at: a window
    // resized while the chooser shows would leave Create and the swap
    // button outside it.
    if (scrollView && view()->bounds().size != laidOutSize_) relayoutControls();
}

void PXPaintingSizeSelectController::relayoutControls() {
    // Typing ends first, so the fields resign before they are replaced. Their texts and the
    // switch's choice are then carried over into the new controls.
    endTyping();
    const std::string width = customWidthInputField->text();
    const std::string height = customHeightInputField->text();
    const int64_t orientation = landscapePortraitButton->selectIndex();
    scrollView->removeFromSuperview();
    layoutControls();
    customWidthInputField->setText(width);
    customHeightInputField->setText(height);
    landscapePortraitButton->setSelectIndex(orientation);
    paintingSizesCollectionView->reloadData();
    // Scrolls the rebuilt list back to the marked row.
    viewWillAppear(false);
}

// Example: an overflow of 200, a list top 110 below the top limit, rows 40 high (a minimum list
// height of 140) and a list 300 high. The list rises 110 and shrinks 90, and every other part
// rises 200. Overflow beyond both is left for scrolling.
void PXPaintingSizeSelectController::fitControlsToHeight(double bottom, double top,
                                                         double itemHeight) {
    // In a window wider than tall the list's length follows the width, and
    // Create would fall below the window: the list gives up the overflow
    // (it scrolls its sizes anyway), down to a few rows, and first moves up.
    const double overflow = createBtn->frame().maxY() - bottom;
    if (overflow <= 0) return;
    const gfx::Rect list = paintingSizesCollectionView->frame();
    const double raise = std::min(overflow, std::max(0.0, list.minY() - top));
    const double minimumHeight = 3 * (itemHeight + 5) + 5;
    const double shrink = std::min(overflow - raise, std::max(0.0, list.height() - minimumHeight));
    for (const ui::ViewPtr& part : scrollView->subviews()) {
        // The mask spans the whole view and is not moved.
        if (part == keyboardMaskView) continue;
        gfx::Rect frame = part->frame();
        // The list moves up only by raise and gives up shrink from its height, so its bottom rises
        // by raise+shrink, like everything under it.
        if (part == paintingSizesCollectionView) {
            frame = {frame.minX(), frame.minY() - raise, frame.width(), frame.height() - shrink};
        } else {
            frame.origin.y -= raise + shrink;
        }
        part->setFrame(frame);
    }
}

void PXPaintingSizeSelectController::viewWillAppear(bool /*animated*/) {
    // Nothing marked: the list stays where it starts.
    if (lastOpenSizeIndex_ < 0 || !paintingSizesCollectionView) return;
    // Lays the list out first, so the marked item has a position to scroll to.
    paintingSizesCollectionView->layoutIfNeeded();
    paintingSizesCollectionView->scrollToItemAtIndexPath(
        ui::IndexPath::forItem(lastOpenSizeIndex_),
        ui::CollectionViewScrollPositionCenteredVertically, false);
}

int64_t PXPaintingSizeSelectController::collectionViewNumberOfItemsInSection(ui::CollectionView&,
                                                                             int64_t) {
    return int64_t(paintingSizes_.size());
}

std::shared_ptr<ui::CollectionViewCell>
PXPaintingSizeSelectController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& list, const ui::IndexPath& indexPath) {
    // A cell that is not a PXPaintingSizeCell is returned as null; an out-of-range item returns
    // the cell unfilled.
    auto cell = std::dynamic_pointer_cast<PXPaintingSizeCell>(
        list.dequeueReusableCellWithReuseIdentifier("cellID", indexPath));
    if (cell && indexPath.item >= 0 && indexPath.item < int64_t(paintingSizes_.size()))
        cell->setWithDictionary(paintingSizes_[size_t(indexPath.item)],
                                indexPath.item == lastOpenSizeIndex_);
    return cell;
}

void PXPaintingSizeSelectController::collectionViewDidSelectItemAtIndexPath(
    ui::CollectionView&, const ui::IndexPath& indexPath) {
    chooseRow(indexPath.item);
}

// Marks the row and copies its shown size into the fields and the switch. The reload then moves
// the check mark to the new row.
void PXPaintingSizeSelectController::chooseRow(int64_t row) {
    if (row < 0 || row >= int64_t(paintingSizes_.size())) return;
    lastOpenSizeIndex_ = row;
    const gfx::Size size = PXPaintingSizeCell::shownSize(paintingSizes_[size_t(row)]);
    customWidthInputField->setText(std::to_string(int64_t(size.width)));
    customHeightInputField->setText(std::to_string(int64_t(size.height)));
    setSwitchFromSize(int64_t(size.width), int64_t(size.height));
    setDeviceOrientation();
    paintingSizesCollectionView->reloadData();
}

// Example: 1080×1920 selects Portrait (1); 1024×1024 in a 1024×768 view selects Landscape (0),
// since a square follows the view's shape.
void PXPaintingSizeSelectController::setSwitchFromSize(int64_t width, int64_t height) {
    int64_t index = 0;
    if (width < height) {
        index = 1;
    } else if (width == height) {
        const gfx::Size shape = view()->bounds().size;
        index = shape.width > shape.height ? 0 : 1;
    }
    landscapePortraitButton->setSelectIndex(index);
}

// Passes the switch's choice to the device data as a mask value and an orientation value.
void PXPaintingSizeSelectController::setDeviceOrientation() {
    auto device = DeviceData::Instance();
    const bool landscape = landscapePortraitButton->selectIndex() == 0;
    device->setInterfaceOrientationMask(landscape ? 8 : 2);
    device->setInterfaceOrientation(landscape ? 3 : 1);
}

// The switch is recomputed from the swapped texts. Text that does not parse counts as 0: "abc" and
// "10" swapped give 10 by 0, which selects Landscape.
void PXPaintingSizeSelectController::clickSwapBtn() {
    const std::string width = customWidthInputField->text();
    customWidthInputField->setText(customHeightInputField->text());
    customHeightInputField->setText(width);
    setSwitchFromSize(typedInteger(customWidthInputField->text()),
                      typedInteger(customHeightInputField->text()));
    setDeviceOrientation();
}

// Only warns; the text is kept as typed. An emptied field reads as 0 and shows "Invalid
// Dimension".
void PXPaintingSizeSelectController::inputTextChanged(ui::TextField& field) {
    const int64_t value = typedInteger(field.text());
    if (value < 1)
        showTips(sys::localized("Invalid Dimension"));
    else if (value > kMaxSide)
        showTips(sys::localized("Exceeding 4096 are not supported"));
}

// Only a field that is first responder resigns, and its selected flag, which clickTextInputDone
// relies on, is cleared too.
void PXPaintingSizeSelectController::endTyping() {
    for (const auto& field : {customWidthInputField, customHeightInputField}) {
        if (!field->isFirstResponder()) continue;
        field->setSelected(false);
        field->resignFirstResponder();
    }
}

void PXPaintingSizeSelectController::clickCreateBtn() {
    endTyping();
    const int64_t width = typedInteger(customWidthInputField->text());
    const int64_t height = typedInteger(customHeightInputField->text());
    // Both sides must lie within 1…kMaxSide; the first failed check shows its tip and leaves the
    // chooser open.
    if (width < 1 || height < 1) {
        showTips(sys::localized("Invalid Dimension"));
        return;
    }
    if (width > kMaxSide || height > kMaxSide) {
        showTips(sys::localized("Exceeding 4096 are not supported"));
        return;
    }
    const gfx::Size size{double(width), double(height)};
    // The size is saved as typed, before dismissal, whichever orientation the switch shows.
    DeviceData::Instance()->addCustomPaintingSize(size);
    const bool landscape = landscapePortraitButton->selectIndex() == 0;
    // The delegate is copied as a weak pointer, so the completion needs nothing from the
    // controller and skips the call if the delegate is gone.
    std::weak_ptr<PXPaintingSizeSelectDelegate> delegate = delegate_;
    dismissViewControllerAnimated(false, [delegate, size, landscape] {
        if (auto target = delegate.lock()) target->didSelectPaintingSize(size, landscape);
    });
}

void PXPaintingSizeSelectController::clickCancelBtn() {
    endTyping();
    dismissViewControllerAnimated(false);
}

// The selected flag marks the field being typed in, for clickTextInputDone.
void PXPaintingSizeSelectController::inputTextBegin(ui::TextField& field) {
    field.setSelected(true);
}

void PXPaintingSizeSelectController::clickTextInputDone() {
    // The width field when it is marked; otherwise the height field.
    auto& field =
        customWidthInputField->isSelected() ? customWidthInputField : customHeightInputField;
    field->setSelected(false);
    field->resignFirstResponder();
}

void PXPaintingSizeSelectController::keyboardWillShow(const sys::Notification& note) {
    // The mask shows even when the notification carries no usable keyboard frame.
    keyboardMaskView->setHidden(false);
    const auto stored = note.userInfo().get(ui::KeyboardFrameEndUserInfoKey).rectValue();
    if (!stored || stored->size.height <= 0) return;
    const gfx::Rect end{stored->origin.x, stored->origin.y, stored->size.width,
                        stored->size.height};
    const gfx::Rect row =
        keyboardInputView->convertRectToView(keyboardInputView->bounds(), view().get());
    // If the keyboard's top is at or below the row's bottom (both in root coordinates), the row is
    // already clear and nothing scrolls.
    if (end.minY() >= row.maxY()) return;
    // The rect asked for starts at the keyboard's bottom minus the row's height plus 40. With a
    // keyboard at y 700 and 324 high and a 40-high row, that is y = 1024.
    scrollView->scrollRectToVisible(
        {row.minX(), end.minY() + end.height() - row.height() + 40, row.width(), row.height()},
        true);
}

void PXPaintingSizeSelectController::keyboardWillHide(const sys::Notification&) {
    keyboardMaskView->setHidden(true);
}

void PXPaintingSizeSelectController::showTips(const std::string& text) {
    lastTip_ = text;
    const auto& root = view();
    // The label is made once, centred in the root at that time, and sized by device class: 460×200
    // on a pad, 260×120 on the smallest phones, 300×160 otherwise. Later tips reuse it.
    if (!tipLabel) {
        const bool pad = isPad();
        const bool small = shorterScreenSide() < 321;
        const double width = pad ? 460 : (small ? 260 : 300);
        const double height = pad ? 200 : (small ? 120 : 160);
        tipLabel = std::make_shared<ui::Label>(gfx::Rect{(root->bounds().width() - width) / 2,
                                                         (root->bounds().height() - height) / 2,
                                                         width, height});
        tipLabel->setCornerRadius(pad ? 38 : (small ? 26 : 30));
        tipLabel->setFont(gfx::Font::systemFont(pad ? 30 : (small ? 20 : 24)));
        tipLabel->setUserInteractionEnabled(false);
        tipLabel->setClipsToBounds(true);
        tipLabel->setBackgroundColour(ui::Colour::grey(0.2, 0.7));
        tipLabel->setTextColour(ui::Colour::white());
        tipLabel->setTextAlignment(gfx::TextAlignment::Center);
        tipLabel->setNumberOfLines(0);
        root->addSubview(tipLabel);
    }
    tipLabel->setText(text);
    // Stops an earlier fade, so that each new tip starts fully opaque and fades out over kTipFade
    // again.
    tipLabel->removeAllAnimations();
    tipLabel->setAlpha(1);
    auto label = tipLabel;
    ui::View::animate(kTipFade, 0, ui::AnimationCurve::EaseInOut, [label] { label->setAlpha(0); });
}
