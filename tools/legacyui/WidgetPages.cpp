// Pages of the older interface's widgets: bars, the bar slider, the menu,
// the action sheet, the tool button, the badges and unlock controls, the
// small views and the transfers.

#include "LegacyPages.h"

#include "base/ImageAdditions.h"
#include "canvas/WDTool.h"
#include "legacy/widgets/WDActionNameView.h"
#include "legacy/widgets/WDActionSheet.h"
#include "legacy/widgets/WDActivity.h"
#include "legacy/widgets/WDActivityController.h"
#include "legacy/widgets/WDActivityManager.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDBarItem.h"
#include "legacy/widgets/WDBarSlider.h"
#include "legacy/widgets/WDBlockingView.h"
#include "legacy/widgets/WDEtchedLine.h"
#include "legacy/widgets/WDHueShifter.h"
#include "legacy/widgets/WDMatrix.h"
#include "legacy/widgets/WDMenu.h"
#include "legacy/widgets/WDMenuItem.h"
#include "legacy/widgets/WDModalTitleBar.h"
#include "legacy/widgets/WDPaletteBackgroundView.h"
#include "legacy/widgets/WDProgressView.h"
#include "legacy/widgets/WDToolButton.h"
#include "legacy/widgets/WDUnlockSlider.h"
#include "legacy/widgets/WDUnlockView.h"
#include "platform/gfx/Path.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"

namespace legacyui {

namespace {

using ui::Colour;

// The ground darkPanel paints under the white bar pictures.
constexpr Colour kDark{0.22, 0.25, 0.3, 1};

// A backdrop for white drawings (the older screens lie over a painting).
ui::ViewPtr darkPanel(const gfx::Rect& frame) {
    // Only the width follows the page; the height stays as given.
    auto panel = ui::View::create(frame);
    panel->setBackgroundColour(kDark);
    panel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    return panel;
}

// "undo" becomes "undo.png" and "undoLandscape.png"; the item is given an empty action.
std::shared_ptr<WDBarItem> imageItem(const char* name) {
    const std::string landscape = std::string(name) + "Landscape.png";
    return WDBarItem::barItemWithImageLandscapeImage(relevantImageNamed(std::string(name) + ".png"),
                                                     relevantImageNamed(landscape), {});
}

// The older painting screen's bars: a top bar with a back button, a title
// and buttons, a bottom bar with a flexible-content slider, and a bar with
// a disabled item.
Page barsPage() {
    return {
        "bars", "Bars and bar items", [] {
            // The title shown in the navigation bar; the index shows the Page's own title.
            auto p = makePage("Bars");
            p->build = [](PageController& self) {
                const double w = self.view()->bounds().width();
                // Everything below is placed from here, 10 under the navigation bar.
                const double top = self.top() + 10;
                // The bars keep to the panel, whatever height the page takes.
                const ui::ViewPtr panel = darkPanel({0, top, w, 260});
                // Bars are added to the panel, so their frames are relative to it: y 0, 70, 140
                // and 200 inside its 260 points.
                self.view()->addSubview(panel);

                auto titled = WDBar::topBar();
                // Full panel width, 44 high, at the panel's top.
                titled->setFrame({0, 0, w, 44});
                titled->addEdge();
                // The flexible item pushes undo, redo and gear to the right, and the fixed item
                // leaves a gap of 10 before gear.
                titled->setItems({WDBarItem::backButtonWithTitle("Gallery", {}),
                                  WDBarItem::flexibleItem(), imageItem("undo"), imageItem("redo"),
                                  WDBarItem::fixedItemWithWidth(10), imageItem("gear")});
                titled->setTitle("Untitled Painting");
                panel->addSubview(titled);

                // The slider's own frame is 200 wide; the item built from it is marked as flexible
                // content.
                auto slider = WDBarSlider::create({0, 0, 200, 44});
                slider->setValue(24);
                auto sliderItem = WDBarItem::barItemWithView(slider);
                sliderItem->setFlexibleContent(true);
                auto bottom = WDBar::bottomBar();
                bottom->setFrame({0, 70, w, 44});
                // A flexible item on each side of the slider item.
                bottom->setItems({imageItem("action"), WDBarItem::flexibleItem(), sliderItem,
                                  WDBarItem::flexibleItem(), imageItem("style")});
                panel->addSubview(bottom);

                auto disabled = imageItem("album");
                // Disabled after the item is made; the caption names it the second of the centred
                // pair.
                disabled->setEnabled(false);
                auto centred = WDBar::bottomBar();
                centred->setFrame({0, 140, w, 44});
                // Flexible items on both sides centre the two image items.
                centred->setItems({WDBarItem::flexibleItem(), imageItem("BlueTooth"), disabled,
                                   WDBarItem::flexibleItem()});
                panel->addSubview(centred);

                // The bar of a phone turned to landscape, 32 high.
                auto turned = WDBar::bottomBar();
                // Given a 44-high frame like the others; only the orientation set below differs.
                turned->setFrame({0, 200, w, 44});
                turned->setItems({imageItem("undo"), WDBarItem::flexibleItem(), imageItem("gear")});
                turned->setOrientation(ui::InterfaceOrientation::LandscapeLeft);
                panel->addSubview(turned);

                // 10 under the panel, which ends at top + 260.
                self.view()->addSubview(caption(
                    {20, top + 270, w - 40, 60},
                    "Top bar with back button and title; bottom bar with a flexible-content "
                    "slider; two items centred, the second disabled; on a phone the last "
                    "bar is in landscape mode (32 points, landscape pictures)."));
            };
            return p;
        }};
}

Page sliderPage() {
    return {"bar-slider", "Bar slider", [] {
                auto p = makePage("Bar slider");
                p->build = [](PageController& self) {
                    // Capped at 420 so the sliders keep a fixed length on wide pages.
                    const double w = std::min(self.view()->bounds().width(), 420.0);
                    // The first slider sits 140 below top(); with a step of 54 they land at 140,
                    // 194, 248 and 302, and the last ends at 346, inside the 360-high panel.
                    const double top = self.top() + 140;
                    self.view()->addSubview(
                        darkPanel({0, self.top(), self.view()->bounds().width(), 360}));
                    double y = top;
                    std::shared_ptr<WDBarSlider> last;
                    // `last` ends as the slider for 128.75, the one that shows the bubble.
                    for (float value : {1.0f, 47.76f, 512.0f, 128.75f}) {
                        last = WDBarSlider::create({20, y, w - 40, 44});
                        last->setValue(value);
                        self.view()->addSubview(last);
                        y += 54;
                    }
                    // The bubble over the last one, as while dragging.
                    last->showOverlayAtPoint({last->thumbRect().midX(), last->bounds().midY()});
                    // At top() + 370, 10 under the 360-high panel.
                    self.view()->addSubview(caption(
                        {20, self.top() + 370, self.view()->bounds().width() - 40, 40},
                        "Values 1, 47.76, 512 and 128.75 (a quarter, the ends, the middle); the "
                        "last one shows its bubble as during a drag."));
                };
                return p;
            }};
}

std::shared_ptr<WDMenu> sampleMenu() {
    auto item = [](const char* title) { return WDMenuItem::itemWithTitle(title, {}); };
    // Held apart so it can be disabled once the menu exists.
    auto disabled = item("Paste");
    auto icon = WDMenuItem::itemWithTitleImage("Share", relevantImageNamed("action.png"), {});
    // Nine items: seven titled rows and two separators.
    WDMenu::Items items = {
        item("Undo"),     item("Redo"), WDMenuItem::separatorItem(), item("Copy"),
        disabled,         icon,         WDMenuItem::separatorItem(), item("Clear Layer"),
        item("Duplicate")};
    // The menu is made from the items before Paste is disabled.
    auto menu = WDMenu::create(items);
    disabled->setEnabled(false);
    // Index 1 is Redo, counting from Undo at 0.
    menu->setIndexOfSelectedItem(1);
    return menu;
}

Page menuPage() {
    return {"menu", "Pop-up menu", [] {
                auto p = makePage("Pop-up menu");
                p->build = [](PageController& self) {
                    self.view()->addSubview(
                        caption({20, self.top() + 20, 300, 60},
                                "Seven rows, two separators; Redo highlighted, Paste disabled."));
                };
                // Has no guard, so each appearance builds a new menu and popover and adds another
                // popover to `keep`.
                p->appeared = [](PageController& self) {
                    auto menu = sampleMenu();
                    auto content = std::make_shared<ui::ViewController>();
                    // The menu itself is the content's view, and the popover takes its size from
                    // the menu's frame.
                    content->setView(menu);
                    content->setPreferredContentSize(menu->frame().size);
                    auto popover = ui::PopoverController::create(content);
                    menu->setPopover(popover);
                    // Kept so that the popover outlives this hook.
                    self.keep.push_back(popover);
                    // The arrow points up from a 44 × 44 square 80 under top().
                    popover->presentPopoverFromRect({40, self.top() + 80, 44, 44}, self.view(),
                                                    ui::PopoverArrowDirectionUp, false);
                };
                return p;
            }};
}

Page sheetPage() {
    return {"action-sheet", "Action sheet", [] {
                auto p = makePage("Action sheet");
                p->build = [](PageController& self) {
                    self.view()->addSubview(caption(
                        {20, self.top() + 20, 300, 60},
                        "Three buttons with tags and Cancel: a popover on a tablet (no Cancel), "
                        "rising from the bottom on a phone."));
                };
                // No guard: each appearance makes and shows a new sheet and keeps it.
                p->appeared = [](PageController& self) {
                    auto sheet = WDActionSheet::sheet();
                    for (const char* title : {"Add Photo", "Duplicate Layer", "Merge Down"})
                        sheet->addButtonWithTitle(title, {});
                    // Cancel is added after the three titled buttons; the caption says a tablet
                    // popover leaves it out.
                    sheet->addCancelButton();
                    self.keep.push_back(sheet);
                    // Shown through the platform sheet from a 44 × 44 square, without animation.
                    sheet->platformSheet()->showFromRect({200, self.top() + 100, 44, 44},
                                                         self.view(), false);
                };
                return p;
            }};
}

// A tool with the bar pictures of the older painting screen.
class PictureTool : public WDTool {
public:
    // The tool only answers the picture names it was built with.
    PictureTool(std::string icon, std::string landscape)
        : icon_(std::move(icon)), landscape_(std::move(landscape)) {}
    std::optional<std::string> iconName() const override { return icon_; }
    std::optional<std::string> landscapeIconName() const override { return landscape_; }

private:
    std::string icon_, landscape_;
};

Page toolButtonPage() {
    return {
        "tool-button", "Tool buttons", [] {
            auto p = makePage("Tool buttons");
            p->build = [](PageController& self) {
                const double top = self.top() + 20;
                self.view()->addSubview(darkPanel({0, top, self.view()->bounds().width(), 160}));
                // Portrait and landscape picture names for each of three tools.
                const char* names[][2] = {{"style.png", "styleLandscape.png"},
                                          {"gear.png", "gearLandscape.png"},
                                          {"undo.png", "undoLandscape.png"}};
                double x = 30;
                // Six buttons in one row, portrait first: x = 30, 86, 142, 198, 254, 310.
                for (bool landscape : {false, true})
                    for (int i = 0; i < 3; ++i) {
                        auto tool = std::make_shared<PictureTool>(names[i][0], names[i][1]);
                        // Kept in the page's `keep`, alongside the button that uses it.
                        self.keep.push_back(tool);
                        // Made at the origin and moved by offset below, after the landscape mode
                        // is set, so whatever size that mode gives is kept.
                        auto button = std::make_shared<WDToolButton>(gfx::Rect{0, 0, 36, 36});
                        button->setTool(tool);
                        button->setPhoneLandscapeMode(landscape);
                        // Index 1, the gear, is selected in both trios.
                        button->setSelected(i == 1);
                        button->setFrame(button->frame().offsetBy(x, top + 40));
                        self.view()->addSubview(button);
                        x += 56;
                    }
                // 10 under the 160-high panel.
                self.view()->addSubview(caption(
                    {20, top + 170, 320, 40},
                    "Portrait (36 points) then landscape (32 × 28); the middle ones selected."));
            };
            return p;
        }};
}

Page badgesPage() {
    return {"badges", "Action name and unlock controls", [] {
                auto p = makePage("Badges and unlock");
                p->build = [](PageController& self) {
                    const double w = self.view()->bounds().width();
                    const double top = self.top() + 10;
                    self.view()->addSubview(darkPanel({0, top, w, 300}));
                    auto undo = WDActionNameView::create({20, top + 20, 180, 60});
                    // The undo badge and the connection badge sit side by side, 10 apart.
                    undo->setUndoActionName("Brush Stroke");
                    self.view()->addSubview(undo);
                    auto connected = WDActionNameView::create({210, top + 20, 180, 60});
                    // A long name, to show the badge shrinking it.
                    connected->setConnectedDeviceName("A stylus with a very long name indeed");
                    self.view()->addSubview(connected);
                    // Kept up for the picture instead of fading after 0.666 s.
                    sys::RunLoop::main().cancelPerforms(undo.get());
                    // Cancels what is queued for each badge on the main run loop.
                    sys::RunLoop::main().cancelPerforms(connected.get());
                    // Its own frame size is kept; only its position moves.
                    auto strip = WDUnlockView::unlockView();
                    strip->setFrame(strip->frame().offsetBy(20, top + 110));
                    self.view()->addSubview(strip);
                    auto slider = WDUnlockSlider::unlockSlider();
                    slider->setFrame(slider->frame().offsetBy(20, top + 190));
                    self.view()->addSubview(slider);
                    // 10 under the 300-high panel.
                    self.view()->addSubview(caption(
                        {20, top + 310, w - 40, 40},
                        "Undo and connection badges (a long name shrinks); the swipe strip; the "
                        "slide-to-edit slider."));
                };
                return p;
            }};
}

Page smallViewsPage() {
    return {
        "small-views", "Small views", [] {
            auto p = makePage("Small views");
            p->build = [](PageController& self) {
                // Capped at 420; the column of views uses this width, and the blocking view takes
                // what lies right of it.
                const double w = std::min(self.view()->bounds().width(), 420.0);
                const double top = self.top() + 20;
                // Starts at top() and runs 480 high, behind everything else on the page.
                auto photo = ui::View::create({0, top - 20, self.view()->bounds().width(), 480});
                photo->setBackgroundColour(Colour{0.55, 0.62, 0.7, 1});
                self.view()->addSubview(photo);

                // The title bar, 44 high, rounds its top corners, and the panel, starting 44
                // lower, rounds its bottom ones, so the two meet as one shape.
                auto bar = WDModalTitleBar::createFromInterfaceFile({20, top, w - 40, 44});
                bar->setCornerRadius(10);
                bar->setRoundedCorners(gfx::TopLeft | gfx::TopRight);
                auto panel =
                    WDPaletteBackgroundView::createFromInterfaceFile({20, top + 44, w - 40, 156});
                panel->setCornerRadius(10);
                panel->setRoundedCorners(gfx::BottomLeft | gfx::BottomRight);
                self.view()->addSubview(panel);
                // Added after the panel so the bar draws over the panel's edge.
                self.view()->addSubview(bar);
                auto shifter = WDHueShifter::createFromInterfaceFile({40, top + 70, w - 80, 40});
                // The second shifter is never given a value; it shows whatever creation leaves.
                shifter->setFloatValue(0.35f);
                self.view()->addSubview(shifter);
                // 2 high, between the first shifter (ending at top + 110) and the second (starting
                // at top + 145).
                auto line = std::make_shared<WDEtchedLine>(gfx::Rect{40, top + 130, w - 80, 2});
                self.view()->addSubview(line);
                auto plainShifter =
                    WDHueShifter::createFromInterfaceFile({40, top + 145, w - 80, 40});
                self.view()->addSubview(plainShifter);

                // A matrix of four cells, two by two.
                auto matrix = std::make_shared<WDMatrix>(gfx::Rect{20, top + 220, w - 40, 200});
                matrix->setBackgroundColour(Colour::grey(0.95));
                std::vector<ui::ViewPtr> cells;
                for (int i = 0; i < 4; ++i) {
                    auto cell = ui::View::create({0, 0, 100, 70});
                    // Cell 0 is (0.2, 0.5, 0.8) and cell 3 is (0.8, 0.5, 0.35).
                    cell->setBackgroundColour(Colour{0.2 + 0.2 * i, 0.5, 0.8 - 0.15 * i, 1});
                    cell->setCornerRadius(6);
                    cells.push_back(cell);
                }
                // Two rows and two columns are set before the four cells are handed over.
                matrix->setRows(2);
                matrix->setColumns(2);
                matrix->setCellViews(cells);
                self.view()->addSubview(matrix);

                // A blocking view with its spotlight on the matrix's first cell.
                auto blocking = std::make_shared<WDBlockingView>(
                    gfx::Rect{w, top - 20, self.view()->bounds().width() - w, 480});
                // In the blocking view's own coordinates: its horizontal middle, 240 down, with 60
                // as the second argument.
                blocking->setShadowCenter({blocking->bounds().midX(), 240}, 60);
                self.view()->addSubview(blocking);
                // 10 under the 420-high matrix, which starts at top + 220.
                self.view()->addSubview(
                    caption({20, top + 430, w - 40, 40},
                            "A modal title bar and panel (rounded top and bottom), hue shifters at "
                            "0.35 and 0 with an etched line, a 2 × 2 matrix; right, a spotlight."));
            };
            return p;
        }};
}

Page transfersPage() {
    return {"transfers", "Transfers", [] {
                auto p = makePage("Transfers");
                p->build = [](PageController& self) {
                    // The manager and the controller both go into the page's `keep`.
                    auto manager = std::make_shared<WDActivityManager>();
                    self.keep.push_back(manager);
                    auto controller = std::make_shared<WDActivityController>();
                    controller->setActivityManager(manager);
                    self.keep.push_back(controller);
                    const double top = self.top() + 20;
                    // The width comes from the controller's own table size.
                    controller->view()->setFrame(
                        {20, top, WDActivityController::kTableSize.width, 200});
                    self.view()->addSubview(controller->view());
                    struct Row {
                        const char* path;
                        int type;
                        float progress;
                    };
                    // One row of each kind. Each activity's progress is set by its path right
                    // after it is added.
                    for (Row r : {Row{"/tmp/Downloads/Harbour.pentimo", WDActivity::Download, 0.3f},
                                  Row{"/tmp/Sunset.psd", WDActivity::Upload, 0.75f},
                                  Row{"/tmp/Downloads/Sketch.pentimo", WDActivity::Import, 0},
                                  Row{"/tmp/Portrait.png", WDActivity::Export, 1.0f}}) {
                        manager->addActivity(WDActivity::activityWithFilePath(r.path, r.type));
                        manager->updateProgressForFilepath(r.path, r.progress);
                    }
                    // The painting screen's decorated pie, on a dark ground.
                    self.view()->addSubview(darkPanel({20, top + 220, 320, 80}));
                    double x = 40;
                    // Four pies at x = 40, 110, 180 and 250, each 50 wide, inside the dark panel
                    // that spans x = 20 to 340.
                    for (float progress : {0.0f, 0.25f, 0.6f, 0.9f}) {
                        auto pie = WDProgressView::create({x, top + 235, 50, 50});
                        pie->setDecoratedStyle(true);
                        pie->setProgress(progress);
                        self.view()->addSubview(pie);
                        x += 70;
                    }
                    // 10 under the 80-high dark panel.
                    self.view()->addSubview(caption(
                        {20, top + 310, 320, 40},
                        "The Activity list (download, upload, import with a spinner, export) and "
                        "the decorated pie at 0, 25, 60 and 90 %."));
                };
                return p;
            }};
}

} // namespace

// The order of this group's pages in the index.
std::vector<Page> widgetPages() {
    return {barsPage(),       sliderPage(), menuPage(),       sheetPage(),
            toolButtonPage(), badgesPage(), smallViewsPage(), transfersPage()};
}

} // namespace legacyui
