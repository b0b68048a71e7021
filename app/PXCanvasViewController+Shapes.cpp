// The shape tool: its button selects it, opens the sticker and shape
// chooser, or takes the button's slot back from a free brush; the chooser's
// answer equips the tool with the chosen picture.

#include "app/PXCanvasViewController.h"

#include "app/PXToolButton.h"
#include "base/BundleImage.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "canvas/PXCompasses.h"
#include "canvas/PXRulerView.h"
#include "canvas/PartFill.h"
#include "canvas/PartView.h"
#include "canvas/WDCanvas.h"
#include "platform/sys/Log.h"
#include "platform/ui/NavigationController.h"
#include "screens/PXShapesViewController.h"

namespace {

// Distance, in points, that the shape button sinks while its picture is swapped. The button then
// rises back to the centre it had before the tap.
constexpr double kSlotDrop = 60;
// Seconds for each half of the dip, so one swap takes 0.4 s in all.
constexpr double kSlotStepDuration = 0.2;

} // namespace

// A tag of 0 means the button is the shape tool. Any other tag (didSelectFreeBrush sets 1 for
// types 2080 and 2081) means a free brush holds the slot and the button must be swapped back.
void PXCanvasViewController::clickShapeBtn() {
    if (!shapeTool) return;
    WDActiveState& state = WDActiveState::sharedInstance();
    if (shapeTool->tag() == 0) {
        // The first tap on an unselected shape tool only equips the shape brush. A tap while it is
        // already selected opens the chooser.
        if (!shapeTool->isSelected()) {
            didSelectBrush(state.shapeBrush());
            return;
        }
        auto chooser = std::make_shared<PXShapesViewController>();
        chooser->setController(sharedController());
        auto navigation = ui::NavigationController::create(chooser);
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
        presentViewController(navigation, true);
        return;
    }

    // A free brush holds the slot: the button dips, comes back as the shape
    // tool and rises again; it becomes the shape tool at once.
    const gfx::Point c = shapeTool->center();
    // The completion holds the button weakly, so a button removed during the dip is left alone.
    // The generator is read now, so the icons restored are those of the shape brush at the time of
    // the tap.
    const std::weak_ptr<PXToolButton> weakButton = shapeTool;
    const auto generator = state.shapeBrush() ? state.shapeBrush()->generator() : nullptr;
    ui::View::animate(
        kSlotStepDuration, 0, ui::AnimationCurve::EaseInOut,
        [&] {
            shapeTool->setCenter({c.x, c.y + kSlotDrop});
        },
        [weakButton, generator, c](bool) {
            auto button = weakButton.lock();
            if (!button) return;
            if (generator) {
                // Each icon name is optional. A missing name leaves that state's current image on
                // the button.
                if (const auto& name = generator->iconImageName())
                    button->setImage(bundleImageNamed(*name), ui::ControlStateNormal);
                if (const auto& name = generator->iconImageSelectedName())
                    button->setImage(bundleImageNamed(*name), ui::ControlStateSelected);
            }
            ui::View::animate(kSlotStepDuration, 0, ui::AnimationCurve::EaseInOut,
                              [&] { button->setCenter(c); });
        });
    // Tag and selection are reset before the dip ends, so a second tap during the animation takes
    // the tag-0 path and only equips the shape brush.
    shapeTool->setTag(0);
    shapeTool->setSelected(false);
    if (auto compasses = compassesView()) compasses->setHidden(true);
    if (auto ruler = rulerView()) ruler->setHidden(true);
}

// allShapes() holds one array of picture names per class, indexed by selectShapeType. For example,
// class 1 with index 3 needs at least two classes and four pictures in classes[1]. Otherwise only
// a warning is logged.
void PXCanvasViewController::setSelectShapeIndex(int64_t index) {
    // Stored before validation, so it keeps the index even when the lookup below fails.
    selectShapeIndex = index;
    WDActiveState& state = WDActiveState::sharedInstance();
    const auto brush = state.shapeBrush();
    const auto generator = brush ? brush->generator() : nullptr;
    if (!generator) return;
    const auto& classes = generator->allShapes();
    const sys::Array* pictures = selectShapeType >= 0 && size_t(selectShapeType) < classes.size()
                                     ? classes[size_t(selectShapeType)].array()
                                     : nullptr;
    if (!pictures || index < 0 || size_t(index) >= pictures->size()) {
        sys::logf("Warning: no shape picture %lld in class %lld.", static_cast<long long>(index),
                  static_cast<long long>(selectShapeType));
        return;
    }
    // An entry that is not a string yields an empty name.
    const std::string name = (*pictures)[size_t(index)].stringValue().value_or("");
    // Both states use one picture. The selected look is the plain image, and the normal look is a
    // gray version of it.
    generator->setIconImageName(name);
    generator->setIconImageSelectedName(name);
    const gfx::ImagePtr image = bundleImageNamed(name);
    if (shapeTool) {
        shapeTool->setImage(PartView::getGrayImage(image, true), ui::ControlStateNormal);
        shapeTool->setImage(image, ui::ControlStateSelected);
    }
    if (canvas() && canvas()->shapeView()) {
        canvas()->shapeView()->setImage(image);
        canvas()->shapeView()->setPartType(PartFill::part().partType());
    }
    // Equipping the shape brush again makes the new picture take effect at once.
    didSelectBrush(brush);
}
