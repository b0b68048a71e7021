/*
 * Gathers every page of legacyui into one list, built once on first use by calling each group
 * function in table order. The index page's table reads that list through IndexList, which is both
 * its data source and its delegate: the row count and titles come from pages(), and a selection
 * pushes a fresh controller from the page's make. PageController runs its `build` hook once the
 * view has loaded and its `appeared` hook after each appearance. top() gives where content may
 * start under the navigation bar.
 */
#include "LegacyPages.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace legacyui {

namespace {

// The one table of groups: a file of pages adds its line here.
using Group = std::vector<Page> (*)();
// The order here is the order of pages in pages() and in the index.
constexpr Group kGroups[] = {
    widgetPages,
    screenPages,
    paintingPages,
    panelPages,
};

// Serves one section: row n is pages()[n].
class IndexList : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Weak because the page's `keep` owns this list; a strong pointer back would keep both alive.
    std::weak_ptr<ui::ViewController> owner;
    int64_t tableViewNumberOfRowsInSection(ui::TableView&, int64_t) override {
        return int64_t(pages().size());
    }
    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
        // Rows are reused under one identifier and made only when none is free.
        auto row = table.dequeueReusableCellWithIdentifier("legacyPage");
        if (!row)
            row =
                std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "legacyPage");
        row->textLabel()->setText(pages()[size_t(ip.row())].title);
        row->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return row;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
        table.deselectRowAtIndexPath(ip, true);
        auto shown = owner.lock();
        auto nav = shown ? shown->navigationController() : nullptr;
        // make() runs on every selection, so each visit pushes a new controller. Nothing happens
        // when the owner is gone or has no navigation controller.
        if (nav) nav->pushViewController(pages()[size_t(ip.row())].make(), true);
    }
};

} // namespace

const std::vector<Page>& pages() {
    // Runs once. Each group's vector is moved into the list, so every group function is called a
    // single time.
    static const std::vector<Page> all = [] {
        std::vector<Page> list;
        for (Group group : kGroups)
            for (Page& p : group())
                list.push_back(std::move(p));
        return list;
    }();
    return all;
}

void PageController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColour(ui::Colour::grey(0.93));
    if (build) build(*this);
}

void PageController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (appeared) appeared(*this);
}

// For example, page inset 0 and screen inset 20 give 20 plus the bar's height.
double PageController::top() const {
    // Before the page is shown its own insets are not known yet; the
    // screen's are.
    const double inset = std::max(safeAreaInsets().top, ui::Screen::main().safeAreaInsets().top);
    return inset + ui::NavigationBar::kHeight;
}

std::shared_ptr<PageController> makePage(std::string title) {
    auto p = std::make_shared<PageController>();
    p->setTitle(std::move(title));
    return p;
}

std::shared_ptr<ui::Label> caption(const gfx::Rect& frame, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setNumberOfLines(0);
    label->setFont(gfx::Font::systemFont(13));
    label->setTextColour(ui::Colour::grey(0.2));
    return label;
}

ui::ViewControllerPtr makeIndex() {
    auto p = makePage("The older interface");
    // Runs from viewDidLoad, when the view's bounds are known.
    p->build = [](PageController& self) {
        const gfx::Rect b = self.view()->bounds();
        auto swatch = ui::View::create(kSwatch);
        swatch->setBackgroundColour(kSwatchColour);
        auto table = std::make_shared<ui::TableView>(
            gfx::Rect{0, self.top() + 50, b.width(), b.height() - self.top() - 50},
            ui::TableViewStyle::Plain);
        table->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        auto list = std::make_shared<IndexList>();
        list->owner = self.shared_from_this();
        // The table holds its data source and delegate weakly, so `keep` is what keeps the list
        // alive.
        self.keep.push_back(list);
        table->setDataSource(list);
        table->setDelegate(list);
        self.view()->addSubview(table);
        // Added after the table so the swatch draws over it; the table itself starts 50 below
        // top().
        self.view()->addSubview(swatch);
        // The caption starts level with the swatch's top and to its right.
        self.view()->addSubview(caption({80, kSwatch.minY(), b.width() - 100, 40},
                                        "Widgets and screens of the older interface"));
    };
    return p;
}

} // namespace legacyui
