// The more menu: a bubble under the more button with one row per command,
// over a translucent mask that closes it when tapped.

#include "app/PXCanvasViewController.h"

#include "app/PXListRows.h"
#include "app/PXPopperView.h"
#include "base/DeviceTests.h"
#include "engine/WDPainting.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "screens/SetViewController.h"

namespace {

// This count must equal the seven entries of menuItems, because row heights and the total height
// are derived from it.
constexpr int kMenuRows = 7;
// The arrow's depth, which the list leaves free at the bubble's top.
constexpr double kArrowSpace = PXPopperView::kArrowDepth;

} // namespace

PXCanvasViewController::MenuMetrics PXCanvasViewController::menuMetrics() {
    // Each metric takes one of three values by device class, and the edge reserve is the width
    // plus a margin. For example, the first class gets a width of 200, a row height of 70 and a
    // reserve of 230.
    const double width = byDeviceClass(200.0, 140.0, 150.0);
    return {width, byDeviceClass(70.0, 50.0, 55.0), width + byDeviceClass(30.0, 5.0, 10.0)};
}

void PXCanvasViewController::initMenu(gfx::Size size) {
    menuItems = {"menu_new",      "menu_save",    "menu_gallery",        "menu_share",
                 "menu_settings", "menu_helping", "layer_set_background"};
    const MenuMetrics m = menuMetrics();
    const double menuHeight = m.rowHeight * kMenuRows;
    const gfx::Rect more = moreBtn ? moreBtn->frame() : gfx::Rect{};
    // The bubble is centred under the more button but kept at least the edge reserve away from the
    // right edge. For example, a width of 1024 with the button centre at 1000 gives min(794, 900),
    // which is 794.
    const double x = std::min(size.width - m.edgeReserve, more.midX() - m.width / 2);

    // Later layouts only refit the mask and move the bubble. The arrow's position is recomputed as
    // the fraction of the bubble's width at which the button's centre lies, so a centred bubble
    // gives 0.5.
    if (moreMaskView) {
        moreMaskView->setFrame({0, 0, size.width, size.height});
        popperView->setCenter({x + m.width / 2, more.midY() + menuHeight / 2});
        popperView->setArrowPos({0.5 - (popperView->center().x - more.midX()) / m.width, 0});
        return;
    }

    moreMaskView = ui::View::create({0, 0, size.width, size.height});
    moreMaskView->setBackgroundColour(ui::Colour::grey(0, 0.1));
    // The tap closure holds only a weak pointer, so the mask's recognizer does not keep the
    // controller alive. A tap after the controller is gone does nothing.
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->tapMoreMask(r);
    });
    // The rows beneath still get their touches.
    tap->setCancelsTouchesInView(false);
    moreMaskView->addGestureRecognizer(tap);
    view()->addSubview(moreMaskView);
    // The menu is built hidden, and more() shows it.
    moreMaskView->setHidden(true);

    popperView = std::make_shared<PXPopperView>(gfx::Rect{x, more.maxY(), m.width, menuHeight});
    popperView->setBackgroundColour(ui::Colour::clear());
    popperView->setColor(ui::Colour::white());
    // The arrow position set here holds only until the next layout recomputes it.
    popperView->setArrowPos({0.8, 0});
    popperView->setShadowColour(ui::Colour::grey(0.5));
    popperView->setShadowRadius(5);
    popperView->setShadowOpacity(0.3);
    popperView->setShadowOffset({0, 0});
    moreMaskView->addSubview(popperView);

    auto layout = std::make_shared<ui::FlowLayout>();
    // Each row is the list's height divided by seven, so the rows fill the space below the arrow
    // exactly.
    layout->setItemSize({m.width, (menuHeight - kArrowSpace) / kMenuRows});
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    layout->setSectionInset({});
    menuCollectionView = std::make_shared<ui::CollectionView>(
        gfx::Rect{0, kArrowSpace, m.width, menuHeight - kArrowSpace}, layout);
    // Tag 3 makes rowsForTag answer this list with the more-menu rows.
    menuCollectionView->setTag(3);
    menuCollectionView->setDataSource(sharedController());
    menuCollectionView->setDelegate(sharedController());
    menuCollectionView->setBackgroundColour(ui::Colour::clear());
    menuCollectionView->setCornerRadius(4);
    menuCollectionView->setClipsToBounds(true);
    registerMoreMenuCells(*menuCollectionView);
    popperView->addSubview(menuCollectionView);
    menuCollectionView->reloadData();
}

void PXCanvasViewController::more() {
    // Each press of the more button toggles the menu.
    if (moreMaskView) moreMaskView->setHidden(!moreMaskView->isHidden());
}

void PXCanvasViewController::tapMoreMask(ui::GestureRecognizer& /*recognizer*/) {
    // A tap that reaches a closed menu (its row already chose and closed
    // it) must not open it again.
    if (moreMaskView && !moreMaskView->isHidden()) moreMaskView->setHidden(true);
}

void PXCanvasViewController::chooseMenuItem(int64_t row) {
    // The menu closes before any command runs. Without a painting, the active layer index passed
    // on is 0.
    if (moreMaskView) moreMaskView->setHidden(true);
    const auto current = painting();
    const int64_t activeLayer = current ? current->indexOfActiveLayer() : 0;
    // Row numbers follow the order of menuItems, so row 6 imports a picture into the active layer.
    // Any other row only closes the menu.
    switch (row) {
    case 0:
        showPaintingSizesSelectMenu();
        break;
    case 1:
        saveDocument();
        break;
    case 2:
        goSaveToGallerys();
        break;
    case 3:
        share(activeLayer);
        break;
    case 4:
        clickSetting();
        break;
    case 5:
        clickHelping();
        break;
    case 6:
        importPicture(activeLayer);
        break;
    default:
        break;
    }
}

void PXCanvasViewController::clickSetting() {
    // The menu is closed here as well, so this method is also safe to call directly. The settings
    // screen is wrapped in a navigation controller, and both are presented full screen.
    if (moreMaskView) moreMaskView->setHidden(true);
    auto settings = std::make_shared<SetViewController>();
    settings->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    settings->setController(sharedController());
    auto navigation = ui::NavigationController::create(settings);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    presentViewController(navigation, true);
}

void PXCanvasViewController::clickHelping() {
    // The menu closes and the intro is shown.
    if (moreMaskView) moreMaskView->setHidden(true);
    showIntro();
}
