/*
 * Builds the shape chooser screen: a horizontal row of class buttons in a scroll view above a
 * vertical grid of pictures. viewDidLoad reads every class's picture names and every class title
 * from the shape brush's generator, and makes one button per title whose tag is its index into
 * allClasses_. A tap on a button runs selectedClass, which swaps cellArray_ to that class's names,
 * reloads the grid and slides the red indicator under the button. The grid's data source reads
 * cellArray_ and marks the cell the canvas screen last recorded. A tap on a cell goes through
 * choosePictureAtRow, which writes the choice to the shared shape record and the canvas screen and
 * then dismisses.
 */
#include "screens/PXShapesViewController.h"

#include "screens/PXShapeCell.h"

#include "app/PXCanvasViewController.h"
#include "base/DeviceData.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "canvas/PartFill.h"
#include "platform/gfx/Text.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace {

constexpr double kNavigationBarHeight = 44;
constexpr double kIndicatorHeight = 2;
constexpr double kClassSwitchDuration = 0.1;

// Turns a value holding an array into its strings. Anything other than an array yields an empty
// list, and a non-string item becomes an empty string, so positions still match the array's
// indices.
std::vector<std::string> stringsOf(const sys::Value& value) {
    std::vector<std::string> out;
    if (const auto* array = value.array())
        for (const auto& item : *array)
            out.push_back(item.stringValue().value_or(""));
    return out;
}

// Null when there is no shape brush. In that case viewDidLoad builds no class buttons and the grid
// stays empty.
std::shared_ptr<WDStampGenerator> shapeGenerator() {
    auto brush = WDActiveState::sharedInstance().shapeBrush();
    return brush ? brush->generator() : nullptr;
}

} // namespace

PXShapesViewController::PXShapesViewController() { setPrefersStatusBarHidden(true); }

void PXShapesViewController::viewDidLoad() {
    const auto& root = view();
    root->setBackgroundColour(ui::Colour::white());
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(true);
    // Button and grid callbacks hold this weak handle, so they don't own the controller, and each
    // does nothing once the controller is gone.
    const std::weak_ptr<PXShapesViewController> weak =
        std::static_pointer_cast<PXShapesViewController>(shared_from_this());
    // Cancel only dismisses, so the shape record is left as it was.
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Cancel, [weak](auto&) {
            if (auto chooser = weak.lock()) chooser->clickDone();
        }));
    setTitle(sys::localized("Select Sticker"));

    const ui::Screen& screen = ui::Screen::main();
    const bool pad = screen.userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
    const gfx::Rect sb = screen.bounds();
    // g is the gap between class titles and r is the row height. Phones whose shorter screen side
    // is under 321 get a row of 40 instead of 45.
    const double g = pad ? 40 : 20;
    const double r = pad ? 50 : (std::min(sb.width(), sb.height()) < 321 ? 40 : 45);
    const double fontSize = pad ? 18 : 14;
    const gfx::Size size = root->bounds().size;
    const auto* device = DeviceData::Instance().get();

    // The class row sits below the top safe-area inset plus the navigation bar, and it is r tall.
    scrollView_ = std::make_shared<ui::ScrollView>(
        gfx::Rect{0, device->safeAreaInsets().top + kNavigationBarHeight, size.width, r});

    if (auto generator = shapeGenerator()) {
        for (const auto& classNames : generator->allShapes())
            allClasses_.push_back(stringsOf(classNames));
        const gfx::Font font = gfx::Font::systemFont(fontSize);
        double x = g / 2;
        int64_t tag = 0;
        // Each button is its title width plus g/2 wide, and the next one starts g past the title's
        // end. With g = 20 and titles 50 and 30 wide, the buttons span 10–70 and 80–120, and the
        // content width ends at 130.
        for (const auto& title : generator->shapeTypes()) {
            const std::string text = title.stringValue().value_or("");
            const double t = gfx::measureText(text, font).width;
            auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
            button->setFrame({x, 0, t + g / 2, r});
            button->setTitle(text, ui::ControlStateNormal);
            button->titleLabel()->setFont(font);
            button->setTitleColour(ui::Colour::grey(0.5), ui::ControlStateNormal);
            button->setTitleColour(ui::Colour{1, 0, 0, 1}, ui::ControlStateSelected);
            // The tag is the button's index into allClasses_. selectedClass and the data source
            // both use it as the class number.
            button->setTag(tag++);
            button->addTarget(
                "selectedClass:",
                [weak](ui::Control& sender, const ui::Event*) {
                    auto chooser = weak.lock();
                    auto* b = dynamic_cast<ui::Button*>(&sender);
                    if (chooser && b) chooser->selectedClass(*b);
                },
                ui::ControlEventTouchUpInside);
            // The first button starts as the shown class, so a later tap on it hits
            // selectedClass's early return.
            if (!selectedClassBtn_) selectedClassBtn_ = button;
            classTypeBtns_.push_back(button);
            scrollView_->addSubview(button);
            x += t + g;
        }
        scrollView_->setContentSize({x, r});
    }
    // Starts on the first class's pictures, which matches the first button being selected just
    // below.
    if (!allClasses_.empty()) cellArray_ = allClasses_.front();
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBackgroundColour(ui::Colour::white());
    root->addSubview(scrollView_);
    if (selectedClassBtn_) selectedClassBtn_->setSelected(true);

    // The indicator starts under the first button, or at zero width when there are no classes.
    const gfx::Rect first = selectedClassBtn_ ? selectedClassBtn_->frame() : gfx::Rect{};
    indicator_ =
        ui::View::create({first.minX(), r - kIndicatorHeight, first.width(), kIndicatorHeight});
    indicator_->setBackgroundColour(ui::Colour{1, 0, 0, 1});
    indicator_->setUserInteractionEnabled(false);
    scrollView_->addSubview(indicator_);

    const gfx::EdgeInsets touch = device->safeTouchInsets();
    // Six columns in landscape and three in portrait. side is what the width leaves after the
    // touch insets and one kSpacing per column, split evenly: width 375 with no insets gives (375
    // − 15) / 3 = 120.
    const int columns = size.width > size.height ? 6 : 3;
    const double side =
        float((size.width - touch.left - touch.right - kSpacing * columns) / columns);
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setItemSize({side, side});
    layout->setMinimumInteritemSpacing(kSpacing);
    layout->setMinimumLineSpacing(kSpacing);
    layout->setSectionInset(touch);
    layout->setScrollDirection(ui::ScrollDirection::Vertical);
    // The grid starts at the class row's bottom edge.
    const double y = scrollView_->frame().maxY();
    grid_ = std::make_shared<ui::CollectionView>(
        gfx::Rect{0, y, size.width, size.height - (y - device->safeAreaInsets().bottom)}, layout);
    grid_->setBackgroundColour(ui::Colour::grey(0.94));
    grid_->registerClass(kCellID, [](const gfx::Rect& f) { return PXShapeCell::create(f); });
    root->addSubview(grid_);
    grid_->setDataSource(weak);
    grid_->setDelegate(weak);
    // Draws the class row over the grid.
    root->bringSubviewToFront(scrollView_);

    // A shape chosen last time opens the shapes.
    const size_t start = PartFill::part().partType() != 0 ? 1 : 0;
    // Index 1 is the second class button; with fewer buttons, the first class stays shown. When
    // start is 0 the call returns at once, because that button is already selected.
    if (start < classTypeBtns_.size()) selectedClass(*classTypeBtns_[start]);
}

void PXShapesViewController::clickDone() { dismissViewControllerAnimated(true); }

void PXShapesViewController::selectedClass(ui::Button& button) {
    // A tap on the class already shown does nothing, and a button that isn't in classTypeBtns_ is
    // ignored.
    if (selectedClassBtn_.get() == &button) return;
    const auto found =
        std::find_if(classTypeBtns_.begin(), classTypeBtns_.end(),
                     [&](const std::shared_ptr<ui::Button>& b) { return b.get() == &button; });
    if (found == classTypeBtns_.end()) return;
    if (selectedClassBtn_) selectedClassBtn_->setSelected(false);
    button.setSelected(!button.isSelected());
    selectedClassBtn_ = *found;
    // The tag picks the class, and a tag past allClasses_ leaves the grid empty.
    const auto index = size_t(button.tag());
    cellArray_ = index < allClasses_.size() ? allClasses_[index] : std::vector<std::string>{};
    grid_->reloadData();
    const gfx::Rect b = button.frame();
    const double rowHeight = scrollView_->bounds().height();
    // Slides the indicator under the new button over kClassSwitchDuration seconds, keeping it
    // kIndicatorHeight tall at the row's bottom.
    ui::View::animate(kClassSwitchDuration, 0, ui::AnimationCurve::EaseInOut, [&] {
        indicator_->setFrame({b.minX(), rowHeight - kIndicatorHeight, b.width(), kIndicatorHeight});
    });
}

// The grid has one section, and its count is the shown class's picture count.
int64_t PXShapesViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t) {
    return int64_t(cellArray_.size());
}

std::shared_ptr<ui::CollectionViewCell>
PXShapesViewController::collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                                             const ui::IndexPath& indexPath) {
    // Cells come from the factory registered under kCellID in viewDidLoad, so they are PXShapeCell
    // objects.
    auto cell = std::static_pointer_cast<PXShapeCell>(
        list.dequeueReusableCellWithReuseIdentifier(kCellID, indexPath));
    cell->setPictureNamed(cellArray_[size_t(indexPath.item)]);
    auto screen = controller();
    // A cell is marked only when both the class and the index match what the canvas screen
    // recorded, so the same index in another class stays unmarked. With no canvas screen, nothing
    // is marked.
    const int64_t shownClass = selectedClassBtn_ ? selectedClassBtn_->tag() : 0;
    const bool chosen = screen && screen->selectShapeType == shownClass &&
                        screen->selectShapeIndex == indexPath.item;
    // The list's own selection agrees, so that it keeps the mark on the cell.
    if (chosen)
        list.selectItemAtIndexPath(indexPath, false, ui::CollectionViewScrollPositionNone);
    else
        list.deselectItemAtIndexPath(indexPath, false);
    cell->setSelected(chosen);
    return cell;
}

void PXShapesViewController::collectionViewDidSelectItemAtIndexPath(
    ui::CollectionView&, const ui::IndexPath& indexPath) {
    choosePictureAtRow(indexPath.item);
}

void PXShapesViewController::choosePictureAtRow(int64_t row) {
    const int64_t shownClass = selectedClassBtn_ ? selectedClassBtn_->tag() : 0;
    // The record gets 0 for class 0 and row + 1 for any other class. Row 2 in class 1 stores 3,
    // and that non-zero value makes viewDidLoad open on the second class next time.
    PartFill::part().setPartType(shownClass == 0 ? 0 : row + 1);
    if (auto screen = controller()) {
        screen->setSelectShapeType(shownClass);
        screen->setSelectShapeIndex(row);
    }
    // Closes only after the record and the canvas screen have been updated.
    clickDone();
}
