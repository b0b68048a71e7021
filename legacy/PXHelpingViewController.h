#pragma once

// A help screen of tips: a vertical list of cards (title, picture, short
// introduction); touching one opens its detail page of paragraphs and
// pictures, with "Back" at the bottom. The tips come from the bundle's
// "helping.plist"; their texts are keys of the strings table "helping".
// Meant to be the root of a modally presented navigation controller.

#include "platform/sys/Value.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {
class Button;
}

class PXHelpingViewController : public ui::ViewController,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    static constexpr const char* kCardIdentifier = "helpingCell";
    static constexpr double kBackHeight = 50;
    static constexpr double kDetailTop = 44;

    PXHelpingViewController();

    [[nodiscard]] const sys::Array& tips() const { return tips_; }
    [[nodiscard]] const sys::Array& details() const { return details_; }
    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& collectionView() const {
        return collectionView_;
    }
    [[nodiscard]] const ui::ViewPtr& detailView() const { return detailView_; }
    [[nodiscard]] const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    [[nodiscard]] const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void clickDone();
    void loadDetails();
    void clickBack();

    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView& list,
                                                 int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                         const ui::IndexPath& ip) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& list,
                                                const ui::IndexPath& ip) override;

    int64_t tableViewNumberOfRowsInSection(ui::TableView& table, int64_t section) override;
    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                           const ui::IndexPath& ip) override;

    // A bundle picture by its name without extension: the PNG, else the JPEG.
    [[nodiscard]] static gfx::ImagePtr tipImageNamed(const std::string& name);

private:
    [[nodiscard]] const sys::Dictionary* detailAt(const ui::IndexPath& ip) const;

    sys::Dictionary tipsDictionary_;
    sys::Array tips_;
    sys::Array details_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    ui::ViewPtr detailView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> backButton_;
};
