#pragma once

// The export panel: four format buttons in a matrix, the chosen one marked
// and remembered, and the tool bar's "Email" (pictures only) and "Send to
// Dropbox", which hand the chosen format to the painting browser.

#include "legacy/widgets/WDImageButton.h"
#include "legacy/widgets/WDMatrix.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class WDBrowserController;

class WDExportController : public ui::ViewController {
public:
    static constexpr int kFormatCount = 4;

    WDExportController();

    [[nodiscard]] std::shared_ptr<WDBrowserController> browserController() const {
        return browser_.lock();
    }
    void setBrowserController(const std::shared_ptr<WDBrowserController>& browser) {
        browser_ = browser;
    }
    // The stored choice (an index off the table reads as the first).
    [[nodiscard]] static int preferredFormatIndex();
    [[nodiscard]] static std::string stringForPreferredFormat();
    [[nodiscard]] static std::string formatNameAt(int index);

    [[nodiscard]] std::shared_ptr<WDImageButton> imageButtonWithImage(const std::string& image,
                                                                      int tag);
    void select(WDImageButton& button);
    void email();
    void sendToDropbox();
    void cancel();
    void enableToolbarItems();
    [[nodiscard]] std::vector<ui::BarButtonItem::Ptr> toolbarItems() const override;
    [[nodiscard]] std::shared_ptr<WDMatrix> matrix();
    [[nodiscard]] const ui::BarButtonItem::Ptr& emailItem() const { return email_; }
    [[nodiscard]] const ui::BarButtonItem::Ptr& dropboxItem() const { return dropbox_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                          double duration) override;

private:
    std::weak_ptr<WDBrowserController> browser_;
    ui::BarButtonItem::Ptr email_;
    ui::BarButtonItem::Ptr dropbox_;
};
