#include "legacy/ColorPickerInterfaceFiles.h"

#include "legacy/InterfaceFile.h"
#include "legacy/WDColorPickerController.h"
#include "legacy/widgets/WDSwatches.h"
#include "platform/ui/Screen.h"
#include "screens/WDColorComparator.h"
#include "screens/WDColorSlider.h"
#include "screens/WDColorSquare.h"
#include "screens/WDColorWheel.h"

#include <initializer_list>
#include <mutex>

namespace {

// The tablet layout: the ring round the square, then the comparator (a
// round picture of its own) beside the alpha slider, and two rows of
// swatches.
ui::ViewPtr padPicker(WDColorPickerController& owner) {
    auto root = ui::View::create({{0, 0}, WDColorPickerController::kSize});
    owner.colorWheel = WDColorWheel::create({10, 10, 300, 300});
    owner.colorSquare = WDColorSquare::create({85, 85, 150, 150});
    owner.colorComparator = WDColorComparator::create({10, 322, 64, 64});
    owner.alphaSlider = WDColorSlider::create({86, 337, 224, 34});
    owner.swatches = std::make_shared<WDSwatches>(gfx::Rect{25, 404, 270, 90});
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{
             owner.colorWheel, owner.colorSquare, owner.colorComparator, owner.alphaSlider,
             owner.swatches})
        root->addSubview(v);
    return root;
}

// The phone layouts, the screen's size: two halves the picker's matrix
// arranges, the ring round the square, and the comparator with the alpha
// slider over the swatches.
ui::ViewPtr phonePicker(WDColorPickerController& owner) {
    const gfx::Size size = ui::Screen::main().bounds().size;
    auto root = ui::View::create({{0, 0}, size});
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    owner.firstCell = ui::View::create({0, 0, 300, 300});
    owner.colorWheel = WDColorWheel::create({0, 0, 300, 300});
    owner.colorSquare = WDColorSquare::create({75, 75, 150, 150});
    owner.firstCell->addSubview(owner.colorWheel);
    owner.firstCell->addSubview(owner.colorSquare);
    owner.secondCell = ui::View::create({0, 0, 300, 300});
    auto sliderRow = ui::View::create({0, 50, 300, 64});
    owner.colorComparator = WDColorComparator::create({0, 0, 64, 64});
    owner.alphaSlider = WDColorSlider::create({76, 15, 224, 34});
    sliderRow->addSubview(owner.colorComparator);
    sliderRow->addSubview(owner.alphaSlider);
    owner.swatches = std::make_shared<WDSwatches>(gfx::Rect{15, 130, 270, 90});
    owner.secondCell->addSubview(sliderRow);
    owner.secondCell->addSubview(owner.swatches);
    root->addSubview(owner.firstCell);
    root->addSubview(owner.secondCell);
    return root;
}

} // namespace

void registerColorPickerInterfaceFiles() {
    static std::once_flag once;
    std::call_once(once, [] {
        InterfaceFile::registerBuilder<WDColorPickerController>("ColorPicker", padPicker);
        InterfaceFile::registerBuilder<WDColorPickerController>("ColorPicker~iphone", phonePicker);
        InterfaceFile::registerBuilder<WDColorPickerController>("ColorPicker~iphone5", phonePicker);
    });
}
