/*
 * Builds the view gallery: twelve pages, each made by a factory that returns a PageController
 * whose build callback lays out its views once the view loads. pages() lists each factory with a
 * short name and a title, and makeIndex makes the table that lists those titles and pushes the
 * chosen page onto the index's navigation controller with showcase false. Data sources, delegates
 * and popovers go into the page's keep vector, so they live as long as the page. Closures reach
 * the page and the views they change through weak pointers. With showcase true, some pages also
 * open their popover, alert, panel or keyboard from the appeared callback.
 */
#include "GalleryPages.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ReorderableFlowLayout.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"

#include <cmath>

namespace gallery {

namespace {

using ui::Colour;

Colour hue(double h) {
    const double r = 0.5 + 0.4 * std::cos(6.2832 * h);
    const double g = 0.5 + 0.4 * std::cos(6.2832 * (h - 1.0 / 3));
    const double b = 0.5 + 0.4 * std::cos(6.2832 * (h - 2.0 / 3));
    return {r, g, b, 1};
}

// A page: built once, with something to do each time it appears.
class PageController : public ui::ViewController {
public:
    // Runs once from viewDidLoad, with the controller's view already there to add subviews to.
    std::function<void(PageController&)> build;
    // Runs from every viewDidAppear; a page that wants a single effect keeps its own flag.
    std::function<void(PageController&)> appeared;
    // Holds the objects that the page's views were given as data source or delegate, so they live
    // as long as the page; a shared_ptr<void> holds any type and still destroys it as its own
    // type.
    std::vector<std::shared_ptr<void>> keep; // data sources and delegates

    // The grey ground is set before build runs, so a build may paint over it, as the popover's
    // chooser does with white.
    void viewDidLoad() override {
        view()->setBackgroundColour(Colour::grey(0.93));
        if (build) build(*this);
    }
    void viewDidAppear(bool) override {
        if (appeared) appeared(*this);
    }
    // The y where content below the navigation bar starts: the top safe-area inset plus the bar's
    // height. Pages place their first views from here.
    [[nodiscard]] double top() const { return safeAreaInsets().top + ui::NavigationBar::kHeight; }
};

std::shared_ptr<PageController> page(std::string title) {
    auto p = std::make_shared<PageController>();
    p->setTitle(std::move(title));
    return p;
}

std::shared_ptr<ui::Label> caption(const gfx::Rect& frame, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setNumberOfLines(0);
    return label;
}

// Coloured squares in a grid; the reorderable list uses it too.
class Squares : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    explicit Squares(int count) : count_(count) {}
    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t) override {
        return count_;
    }
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& ip) override {
        auto cell = cv.dequeueReusableCellWithReuseIdentifier("squareCellID", ip);
        cell->setBackgroundColour(ip.item == 0 && reorderable ? Colour::grey(0.8)
                                                              : hue(double(ip.item) / count_));
        cell->setCornerRadius(6);
        return cell;
    }
    // Read on every cell request, so it must be set before the view first asks for cells.
    bool reorderable = false;

private:
    int count_;
};

class ActiveCell : public ui::CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;
    // Draws a 3-wide blue border while the cell is active and none otherwise; the colour is set
    // either way.
    void setActive(bool active) override {
        CollectionViewCell::setActive(active);
        setBorderWidth(active ? 3 : 0);
        setBorderColour(Colour{0, 0.478, 1, 1});
    }
    // A selected cell shows at 60% opacity.
    void setSelected(bool selected) override {
        CollectionViewCell::setSelected(selected);
        setAlpha(selected ? 0.6 : 1);
    }
};

// Finishes every drag at once, as a list without confirmations would.
class DropAtOnce : public ui::ReorderableFlowLayoutDelegate {
public:
    void collectionViewLayoutWillEndDraggingItemAtIndexPath(ui::CollectionView&,
                                                            ui::ReorderableFlowLayout& layout,
                                                            const ui::IndexPath&) override {
        // Ends the drag from inside will-end, so the drop finishes at once without waiting for a
        // confirmation.
        layout.endedDragCallBack();
    }
};

class Settings : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int64_t numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    // Three sections with one, two and three rows, six in all, matching the six names below.
    int64_t tableViewNumberOfRowsInSection(ui::TableView&, int64_t s) override { return s + 1; }
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&,
                                                                int64_t s) override {
        // Section s indexes these three titles, which holds for 0 to 2 as the section count
        // allows.
        static const char* titles[] = {"Canvas", "Interface", "About"};
        return titles[s];
    }
    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
        // Reuses a cell under "settingCell" or makes one with that identifier, so later calls can
        // reuse it.
        auto cell = table.dequeueReusableCellWithIdentifier("settingCell");
        if (!cell)
            cell =
                std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "settingCell");
        static const char* rows[] = {"Orientation",   "Auto-hide", "Remember colour",
                                     "Tell a friend", "Feedback",  "Rate"};
        // Flattens section and row into the six names: section 0 gives 0, section 1 rows 0 and 1
        // give 1 and 2, and section 2 rows 0 to 2 give 3 to 5. Section 2 row 1, for example, is
        // "Feedback".
        const int64_t index = ip.section == 0 ? 0 : ip.section == 1 ? 1 + ip.row() : 3 + ip.row();
        cell->textLabel()->setText(rows[index]);
        cell->textLabel()->setFont(gfx::Font::systemFont(15));
        // Only Interface rows get a switch; the others set null, so a reused cell drops a switch
        // it carried before.
        cell->setAccessoryView(
            ip.section == 1 ? std::make_shared<ui::Switch>(gfx::Rect{0, 0, 51, 31}) : nullptr);
        // Likewise, the disclosure arrow is set or cleared on every call.
        cell->setAccessoryType(ip.section == 2 ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                               : ui::TableViewCellAccessoryType::None);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
        // Rows do not stay selected; the deselection is animated.
        table.deselectRowAtIndexPath(ip, true);
    }
};

class Index : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Weak, because the page holds this index in keep; a strong link back would keep both alive.
    std::weak_ptr<ui::ViewController> owner;
    int64_t tableViewNumberOfRowsInSection(ui::TableView&, int64_t) override {
        // One row per gallery page, in the order of pages().
        return int64_t(pages().size());
    }
    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("pageCell");
        if (!cell)
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "pageCell");
        cell->textLabel()->setText(pages()[size_t(ip.row())].title);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
        table.deselectRowAtIndexPath(ip, true);
        // A tap does nothing once the page is gone or when it has no navigation controller;
        // otherwise the chosen page is built with showcase false and pushed.
        auto controller = owner.lock();
        if (auto nav = controller ? controller->navigationController() : nullptr)
            nav->pushViewController(pages()[size_t(ip.row())].make(false), true);
    }
};

ui::ViewControllerPtr navigationPage(bool) {
    auto p = page("Navigation");
    // Done pops this page from its navigation controller, reaching the page through a weak pointer
    // so the bar item's action does not hold it.
    p->build = [](PageController& self) {
        self.navigationItem().setRightBarButtonItem(ui::BarButtonItem::withSystemItem(
            ui::BarButtonSystemItem::Done, [weak = std::weak_ptr<ui::ViewController>(
                                                self.shared_from_this())](ui::BarButtonItem&) {
                if (auto s = weak.lock())
                    if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
            }));
        // Two items with no action, only to show the plain and bordered styles side by side.
        self.navigationItem().setLeftBarButtonItems(
            {ui::BarButtonItem::withTitle("Plain", ui::BarButtonItemStyle::Plain, {}),
             ui::BarButtonItem::withTitle("Bordered", ui::BarButtonItemStyle::Bordered, {})});
        self.view()->addSubview(caption({20, self.top() + 20, 600, 60},
                                        "A bar over the content, items at both sides; Done pops."));
    };
    return p;
}

ui::ViewControllerPtr popoverPage(bool showcase) {
    auto p = page("Popover");
    p->build = [showcase](PageController& self) {
        // At build time the bar spans the view's width, 44 up from the bottom; the mask keeps it
        // full width and at the bottom as the view resizes.
        auto bar = std::make_shared<ui::Toolbar>(
            gfx::Rect{0, self.view()->bounds().height() - 44, self.view()->bounds().width(), 44});
        bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({0, 0, 44, 44});
        button->setBackgroundColour(Colour{0.2, 0.5, 0.9, 1});
        button->setCornerRadius(22);
        // Flexible spaces on both sides centre the round button in the bar.
        bar->setItems({ui::BarButtonItem::flexibleSpace(),
                       ui::BarButtonItem::withCustomView(button),
                       ui::BarButtonItem::flexibleSpace()});
        self.view()->addSubview(bar);
        auto chooser = page("Brushes");
        // The size the popover is asked to show; the chooser sits inside a navigation controller,
        // so it appears under that controller's bar.
        chooser->setPreferredContentSize({350, 576});
        chooser->build = [](PageController& c) {
            c.view()->setBackgroundColour(Colour::white());
            c.view()->addSubview(caption({20, 64, 310, 60}, "350 x 576 content under a 44 bar"));
        };
        auto nav = ui::NavigationController::create(chooser);
        auto popover = ui::PopoverController::create(nav);
        // Held by the page as well as by open, so the popover outlives any one press.
        self.keep.push_back(popover);
        // Weak, because the button's own action holds open; a strong button there would make the
        // button hold itself.
        std::weak_ptr<ui::Button> weakButton = button;
        auto open = [popover, weakButton] {
            auto b = weakButton.lock();
            if (!b) return;
            // A press while the popover shows closes it rather than presenting it again.
            if (popover->isPopoverVisible()) {
                popover->dismissPopoverAnimated(true);
                return;
            }
            // Anchors to the button's bounds inset by 10 on each side, with the arrow pointing up
            // or down.
            popover->presentPopoverFromRect(
                b->bounds().insetBy(10, 10), b,
                ui::PopoverArrowDirectionUp | ui::PopoverArrowDirectionDown, true);
        };
        button->addTarget(
            "open", [open](ui::Control&, const ui::Event*) { open(); },
            ui::ControlEventTouchUpInside);
        self.view()->addSubview(
            caption({20, self.top() + 20, 600, 60},
                    "The round button of the bottom bar opens a popover above it."));
        if (showcase)
            self.appeared = [open, done = false](PageController&) mutable {
                if (!done) open();
                done = true;
            };
    };
    return p;
}

ui::ViewControllerPtr alertViewPage(bool showcase) {
    auto p = page("Alert view");
    p->build = [showcase](PageController& self) {
        auto result = caption({20, self.top() + 80, 600, 30}, "");
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({20, self.top() + 20, 200, 44});
        button->setBackgroundColour(Colour{0.2, 0.5, 0.9, 1});
        button->setTitle("Merge layers?", ui::ControlStateNormal);
        // Writes the alert's tag and the pressed button's index into the result label, which it
        // holds weakly.
        class Report : public ui::AlertViewDelegate {
        public:
            std::weak_ptr<ui::Label> label;
            void alertViewDidDismissWithButtonIndex(ui::AlertView& a, int64_t i) override {
                if (auto l = label.lock())
                    l->setText("Tag " + std::to_string(a.tag()) + ": button " + std::to_string(i));
            }
        };
        auto report = std::make_shared<Report>();
        report->label = result;
        // Kept by the page, because every alert that show makes is given this report.
        self.keep.push_back(report);
        auto show = [report] {
            // Each press makes a new alert with tag 1004, which the report echoes as "Tag 1004:
            // button " followed by the index.
            auto alert =
                ui::AlertView::create("Confirm", "Merge two layers?", report, "Cancel", {"Merge"});
            alert->setTag(1004);
            alert->show();
        };
        button->addTarget(
            "show", [show](ui::Control&, const ui::Event*) { show(); },
            ui::ControlEventTouchUpInside);
        self.view()->addSubview(button);
        self.view()->addSubview(result);
        // With showcase, the alert opens on every appearance of the page.
        if (showcase) self.appeared = [show](PageController&) { show(); };
    };
    return p;
}

ui::ViewControllerPtr alertControllerPage(bool showcase) {
    auto p = page("Alert controller");
    p->build = [showcase](PageController& self) {
        auto result = caption({20, self.top() + 80, 600, 30}, "");
        std::weak_ptr<ui::ViewController> weak = self.shared_from_this();
        // Presents from the page found through the weak pointer, and does nothing once the page is
        // gone.
        auto show = [weak, result] {
            auto owner = weak.lock();
            if (!owner) return;
            auto alert =
                ui::AlertController::alertControllerWithTitle("Import Picture", std::nullopt);
            // Four actions, one destructive and one cancel; each writes "Chose " and its title
            // into the result label.
            for (auto [title, style] :
                 {std::pair{"Reference Figure", ui::AlertActionStyle::Default},
                  std::pair{"Import To Current Layer", ui::AlertActionStyle::Default},
                  std::pair{"Delete", ui::AlertActionStyle::Destructive},
                  std::pair{"Cancel", ui::AlertActionStyle::Cancel}})
                alert->addAction(
                    ui::AlertAction::actionWithTitle(title, style, [result](ui::AlertAction& a) {
                        result->setText("Chose " + a.title());
                    }));
            owner->presentViewController(alert, true);
        };
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({20, self.top() + 20, 200, 44});
        button->setBackgroundColour(Colour{0.2, 0.5, 0.9, 1});
        button->setTitle("Import…", ui::ControlStateNormal);
        button->addTarget(
            "show", [show](ui::Control&, const ui::Event*) { show(); },
            ui::ControlEventTouchUpInside);
        self.view()->addSubview(button);
        self.view()->addSubview(result);
        if (showcase) self.appeared = [show](PageController&) { show(); };
    };
    return p;
}

ui::ViewControllerPtr scrollPage(bool) {
    auto p = page("Scroll view");
    p->build = [](PageController& self) {
        // Four pages side by side, each the scroll view's own size, so the content is 2400 x 400
        // and each page fills the view exactly.
        const double w = 600, h = 400;
        auto scroll = std::make_shared<ui::ScrollView>(gfx::Rect{20, self.top() + 20, w, h});
        scroll->setPagingEnabled(true);
        scroll->setContentSize({4 * w, h});
        for (int i = 0; i < 4; ++i) {
            // Page i starts at i x 600 and takes hue(i / 4), giving four colours a quarter turn
            // apart.
            auto pageView = ui::View::create({i * w, 0, w, h});
            pageView->setBackgroundColour(hue(i / 4.0));
            pageView->addSubview(
                caption({20, 20, 300, 30}, "Page " + std::to_string(i + 1) + " of 4"));
            scroll->addSubview(pageView);
        }
        self.view()->addSubview(scroll);
        self.view()->addSubview(caption({640, self.top() + 20, 300, 90},
                                        "Swipe between four pages; the wheel scrolls too."));
    };
    return p;
}

ui::ViewControllerPtr collectionPage(bool) {
    auto p = page("Collection view");
    p->build = [](PageController& self) {
        // 80 x 80 squares, with an inset of 10 around the section and a header space 20 high.
        auto layout = std::make_shared<ui::FlowLayout>();
        layout->setItemSize({80, 80});
        layout->setSectionInset({10, 10, 10, 10});
        layout->setHeaderReferenceSize({0, 20});
        const gfx::Rect b = self.view()->bounds();
        // Fills the view below top(), and the mask makes it follow the view's size.
        auto grid = std::make_shared<ui::CollectionView>(
            gfx::Rect{0, self.top(), b.width(), b.height() - self.top()}, layout);
        grid->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        // Registers ActiveCell under the identifier that Squares dequeues, so the grid's cells
        // show the active border and the selected fade.
        grid->registerCellClass<ActiveCell>("squareCellID");
        // 200 squares, each at hue(item / 200), going once around the colour wheel.
        auto squares = std::make_shared<Squares>(200);
        self.keep.push_back(squares);
        self.view()->addSubview(grid);
        grid->setDataSource(squares);
        grid->setDelegate(squares);
    };
    return p;
}

ui::ViewControllerPtr reorderPage(bool) {
    auto p = page("Reorderable list");
    p->build = [](PageController& self) {
        auto layout = std::make_shared<ui::ReorderableFlowLayout>();
        // Rows 280 wide and 70 high, 4 apart, in a list as wide as one row.
        layout->setItemSize({280, 70});
        layout->setMinimumLineSpacing(4);
        auto list =
            std::make_shared<ui::CollectionView>(gfx::Rect{20, self.top() + 20, 280, 600}, layout);
        list->registerCellClass<ActiveCell>("squareCellID");
        // Seven rows; reorderable makes the first one grey.
        auto squares = std::make_shared<Squares>(7);
        squares->reorderable = true;
        auto drop = std::make_shared<DropAtOnce>();
        self.keep.push_back(squares);
        self.keep.push_back(drop);
        self.view()->addSubview(list);
        list->setDataSource(squares);
        // The drop delegate goes to the layout, not the list, which gets only its data source.
        layout->setDelegate(drop);
        self.view()->addSubview(caption({320, self.top() + 20, 400, 120},
                                        "Hold a row (not the first) to lift it; the middle of "
                                        "another row marks it, its edges make room."));
    };
    return p;
}

ui::ViewControllerPtr tablePage(bool) {
    auto p = page("Table view");
    p->build = [](PageController& self) {
        const gfx::Rect b = self.view()->bounds();
        // Grouped style, filling the view below top().
        auto table = std::make_shared<ui::TableView>(
            gfx::Rect{0, self.top(), b.width(), b.height() - self.top()},
            ui::TableViewStyle::Grouped);
        table->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        // Settings answers as both data source and delegate, and the page keeps it.
        auto settings = std::make_shared<Settings>();
        self.keep.push_back(settings);
        self.view()->addSubview(table);
        table->setDataSource(settings);
        table->setDelegate(settings);
    };
    return p;
}

ui::ViewControllerPtr toolbarPage(bool) {
    auto p = page("Toolbar");
    p->build = [](PageController& self) {
        auto bar = std::make_shared<ui::Toolbar>(
            gfx::Rect{0, self.top() + 40, self.view()->bounds().width(), 44});
        bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        // Flexible spaces push Cancel and Done to the ends and hold Cut and Fill in the middle, 20
        // apart; the titled items have no action.
        bar->setItems({ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Cancel),
                       ui::BarButtonItem::flexibleSpace(),
                       ui::BarButtonItem::withTitle("Cut", ui::BarButtonItemStyle::Bordered, {}),
                       ui::BarButtonItem::fixedSpace(20),
                       ui::BarButtonItem::withTitle("Fill", ui::BarButtonItemStyle::Bordered, {}),
                       ui::BarButtonItem::flexibleSpace(),
                       ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Done)});
        self.view()->addSubview(bar);
    };
    return p;
}

ui::ViewControllerPtr textFieldPage(bool showcase) {
    auto p = page("Text field");
    p->build = [showcase](PageController& self) {
        auto field = std::make_shared<ui::TextField>(gfx::Rect{20, self.top() + 20, 400, 40});
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->setPlaceholder("Type here");
        // Shown with the keyboard while the field edits; its Done button ends the editing.
        auto accessory = ui::View::create({0, 0, 100, 44});
        accessory->setBackgroundColour(Colour::white());
        accessory->setShadowOpacity(0.4);
        accessory->setShadowRadius(4);
        auto done = ui::Button::buttonWithType(ui::ButtonType::Custom);
        done->setFrame({20, 4, 60, 36});
        done->setBackgroundColour(Colour{101 / 255.0, 218 / 255.0, 120 / 255.0, 1});
        done->setCornerRadius(4);
        done->setTitle("Done", ui::ControlStateNormal);
        // Weak, because the field holds the accessory and, through it, the Done action.
        std::weak_ptr<ui::TextField> weak = field;
        done->addTarget(
            "done",
            [weak](ui::Control&, const ui::Event*) {
                if (auto f = weak.lock()) f->resignFirstResponder();
            },
            ui::ControlEventTouchUpInside);
        accessory->addSubview(done);
        field->setInputAccessoryView(accessory);
        auto changes = caption({20, self.top() + 80, 600, 30}, "0 changes");
        // n lives in the mutable closure and grows by one on every editing change, so three
        // changes show "3 changes".
        field->addTarget(
            "count",
            [changes, n = 0](ui::Control&, const ui::Event*) mutable {
                changes->setText(std::to_string(++n) + " changes");
            },
            ui::ControlEventEditingChanged);
        self.view()->addSubview(field);
        self.view()->addSubview(changes);
        // Each appearance focuses the field and inserts "Pentimo" into it.
        if (showcase)
            self.appeared = [weak](PageController&) {
                if (auto f = weak.lock()) {
                    f->becomeFirstResponder();
                    f->insertText("Pentimo");
                }
            };
    };
    return p;
}

ui::ViewControllerPtr pickerPage(bool) {
    // Shows the picked image's pixel size and dismisses the picker; cancelling only dismisses it.
    class Report : public ui::ImagePickerControllerDelegate {
    public:
        std::weak_ptr<ui::Label> label;
        void imagePickerControllerDidFinishPickingImage(ui::ImagePickerController& picker,
                                                        const gfx::ImagePtr& image) override {
            if (auto l = label.lock())
                l->setText("Picked " + std::to_string(image->pixelWidth()) + " x " +
                           std::to_string(image->pixelHeight()));
            picker.dismissViewControllerAnimated(true);
        }
        void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override {
            picker.dismissViewControllerAnimated(true);
        }
    };
    auto p = page("Image picker");
    p->build = [](PageController& self) {
        auto result = caption({20, self.top() + 80, 600, 30}, "");
        auto report = std::make_shared<Report>();
        report->label = result;
        self.keep.push_back(report);
        std::weak_ptr<ui::ViewController> weak = self.shared_from_this();
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({20, self.top() + 20, 260, 44});
        button->setBackgroundColour(Colour{0.2, 0.5, 0.9, 1});
        button->setTitle("Pick from the pictures folder", ui::ControlStateNormal);
        // Each press presents a fresh picker from the page, with the report that the page also
        // keeps.
        button->addTarget(
            "pick",
            [weak, report](ui::Control&, const ui::Event*) {
                if (auto owner = weak.lock())
                    owner->presentViewController(
                        std::make_shared<ui::ImagePickerController>(report), true);
            },
            ui::ControlEventTouchUpInside);
        self.view()->addSubview(button);
        self.view()->addSubview(result);
    };
    return p;
}

ui::ViewControllerPtr savePanelPage(bool showcase) {
    auto p = page("Save panel");
    p->build = [showcase](PageController& self) {
        std::weak_ptr<ui::ViewController> weak = self.shared_from_this();
        auto result = caption({20, self.top() + 80, 600, 30}, "");
        auto show = [weak, result] {
            auto owner = weak.lock();
            if (!owner) return;
            // Two items to share: the bytes 'h' 'i' as Greeting.txt, and a plain text.
            auto panel = std::make_shared<ui::SavePanel>(
                std::vector<ui::SharedItem>{ui::SharedItem::withData({'h', 'i'}, "Greeting.txt"),
                                            ui::SharedItem::withText("Pentimo")});
            // Presented as a popover anchored on the page's view at the rectangle given below.
            panel->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
            panel->popoverPresentationController().setSourceView(owner->view());
            panel->popoverPresentationController().setSourceRect({20, 120, 200, 44});
            // Reports "Saved (" with the chosen activity, or "Cancelled" when the panel finished
            // without saving.
            panel->setCompletionWithItemsHandler(
                [result](const std::string& activity, bool completed) {
                    result->setText(completed ? "Saved (" + activity + ")" : "Cancelled");
                });
            owner->presentViewController(panel, true);
        };
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({20, self.top() + 20, 200, 44});
        button->setBackgroundColour(Colour{0.2, 0.5, 0.9, 1});
        button->setTitle("Share…", ui::ControlStateNormal);
        button->addTarget(
            "share", [show](ui::Control&, const ui::Event*) { show(); },
            ui::ControlEventTouchUpInside);
        self.view()->addSubview(button);
        self.view()->addSubview(result);
        if (showcase) self.appeared = [show](PageController&) { show(); };
    };
    return p;
}

} // namespace

const std::vector<Page>& pages() {
    // Built on the first call only. The order here is the index's row order, and each entry gives
    // a short name, the title that the index shows and the page's factory.
    static const std::vector<Page> all = {
        {"navigation", "Navigation bar and items", navigationPage},
        {"popover", "Popover from a bottom bar", popoverPage},
        {"alert-view", "Alert view", alertViewPage},
        {"alert-controller", "Alert controller", alertControllerPage},
        {"scroll-view", "Scroll view with pages", scrollPage},
        {"collection-view", "Collection view", collectionPage},
        {"reorderable-list", "Reorderable list", reorderPage},
        {"table-view", "Grouped table view", tablePage},
        {"toolbar", "Toolbar", toolbarPage},
        {"text-field", "Text field and accessory", textFieldPage},
        {"image-picker", "Image picker", pickerPage},
        {"save-panel", "Save panel", savePanelPage},
    };
    return all;
}

ui::ViewControllerPtr makeIndex() {
    auto p = page("Pentimo view gallery");
    p->build = [](PageController& self) {
        // A swatch at kSwatch in kSwatchColour, added after the table so it is drawn above it.
        auto swatch = ui::View::create(kSwatch);
        swatch->setBackgroundColour(kSwatchColour);
        const gfx::Rect b = self.view()->bounds();
        // The table starts 50 below top() and fills the rest of the view.
        auto table = std::make_shared<ui::TableView>(
            gfx::Rect{0, self.top() + 50, b.width(), b.height() - self.top() - 50},
            ui::TableViewStyle::Plain);
        table->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        auto index = std::make_shared<Index>();
        // owner is weak in Index, so this back link does not keep the page alive.
        index->owner = self.shared_from_this();
        self.keep.push_back(index);
        self.view()->addSubview(table);
        self.view()->addSubview(swatch);
        table->setDataSource(index);
        table->setDelegate(index);
    };
    return p;
}

} // namespace gallery
