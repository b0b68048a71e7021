#pragma once

// The pages of legacyui: each widget or screen of the older interface in
// its states. Pages are grouped by the file that makes them; every group is
// listed once, in the table of LegacyPages.cpp.

#include "platform/ui/Colour.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Label;
}

namespace legacyui {

struct Page {
    std::string name;  // also the screenshot's file name
    std::string title; // shown in the index
    std::function<ui::ViewControllerPtr()> make;
};

// Every page, group after group.
[[nodiscard]] const std::vector<Page>& pages();

// The groups (one per file of pages).
[[nodiscard]] std::vector<Page> widgetPages();
[[nodiscard]] std::vector<Page> screenPages();
[[nodiscard]] std::vector<Page> paintingPages();
[[nodiscard]] std::vector<Page> panelPages();

// A page's controller: its views are built once the view has loaded, and
// `appeared` runs each time it has appeared (to open a popover, a sheet).
class PageController : public ui::ViewController {
public:
    std::function<void(PageController&)> build;
    std::function<void(PageController&)> appeared;
    // Delegates and data sources the page's views hold weakly.
    std::vector<std::shared_ptr<void>> keep;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Where the content starts, under the navigation bar.
    [[nodiscard]] double top() const;
};

[[nodiscard]] std::shared_ptr<PageController> makePage(std::string title);
// A caption of dark text, wrapped.
[[nodiscard]] std::shared_ptr<ui::Label> caption(const gfx::Rect& frame, const std::string& text);

// The index of every page, with a swatch the window check looks for.
[[nodiscard]] ui::ViewControllerPtr makeIndex();
inline constexpr gfx::Rect kSwatch{20, 64, 40, 40};
inline constexpr ui::Colour kSwatchColour{0.15, 0.55, 0.35, 1};

} // namespace legacyui
