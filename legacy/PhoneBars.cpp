/*
 * Builds the older panels' phone bars and places them. Each bar is stretched to a view's width and
 * added to it, the dismiss item has a separate landscape image, and both bars are moved inside a
 * panel's safe area once the orientation is applied.
 */
#include "legacy/PhoneBars.h"

#include "base/BundleImage.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDBarItem.h"

std::shared_ptr<WDBar> addTopBar(ui::View& view) {
    auto bar = WDBar::topBar();
    gfx::Rect frame = bar->frame();
    frame.size.width = view.bounds().width();
    bar->setFrame(frame);
    bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    view.addSubview(bar);
    return bar;
}

std::shared_ptr<WDBar> addBottomBar(ui::View& view) {
    auto bar = WDBar::bottomBar();
    const gfx::Rect b = view.bounds();
    const gfx::Rect own = bar->frame();
    // The bar keeps its own x and height and sits flush on the view's bottom: a view 480 tall and
    // a bar 44 tall give y 436. The flexible top margin keeps it there as the view resizes.
    bar->setFrame({own.minX(), b.height() - own.height(), b.width(), own.height()});
    bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    view.addSubview(bar);
    return bar;
}

std::shared_ptr<WDBarItem> dismissItem(const ui::Control::Action& action) {
    return WDBarItem::barItemWithImageLandscapeImage(
        bundleImageNamed("dismiss.png"), bundleImageNamed("dismissLandscape.png"), action);
}

void placePhoneBars(ui::ViewController& panel, WDBar& top, WDBar& bottom,
                    ui::InterfaceOrientation orientation) {
    top.setOrientation(orientation);
    bottom.setOrientation(orientation);
    // Clear of the screen's rounded corners and sensor housing.
    const gfx::Rect b = panel.view()->bounds();
    const auto safe = panel.safeAreaInsets();
    gfx::Rect frame = top.frame();
    frame.origin.y = safe.top;
    top.setFrame(frame);
    frame = bottom.frame();
    frame.origin.y = b.height() - safe.bottom - frame.height();
    bottom.setFrame(frame);
}
