/*
 * Shows the tips from helping.plist as a scrolling column of cards; tapping a card opens a detail
 * page of paragraphs and pictures. viewDidLoad loads the "Tips" array, which feeds the collection
 * view. Selecting a card copies that tip's "tip-content" array into details_, which feeds the
 * table on a detail page built lazily over the cards and hidden by its Back button. Text is looked
 * up in the "helping" localization table, and pictures come from the bundle as PNG or JPEG. The
 * controller must be owned by a shared_ptr, because it hands itself to its views through
 * shared_from_this.
 */
#include "legacy/PXHelpingViewController.h"

#include "base/BundleImage.h"
#include "legacy/PXDetailTableCell.h"
#include "legacy/PXHelpingTipCell.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

constexpr const char* kTable = "helping";
constexpr ui::Colour kBlue{0, 0.478, 1, 1};

// Any read or parse failure is logged and yields an empty dictionary, so the browser shows no
// cards instead of failing.
sys::Dictionary loadTips() {
    const auto file = sys::Paths::resources() / "helping.plist";
    auto text = sys::FileIO::read(file);
    if (!text) {
        sys::logf("The tips list %s cannot be read", file.c_str());
        return {};
    }
    auto parsed = sys::PropertyList::parse(*text);
    if (!parsed || !parsed->dictionary()) {
        sys::logf("The tips list %s is not a dictionary", file.c_str());
        return {};
    }
    return *parsed->dictionary();
}

// A missing key and a non-string value both give an empty string, which tipImageNamed treats as no
// picture.
std::string stringIn(const sys::Dictionary& entry, std::string_view key) {
    const sys::Value* value = entry.find(key);
    const std::string* text = value ? value->string() : nullptr;
    return text ? *text : std::string();
}

// What a detail entry shows: a paragraph when "label" is text, a picture
// when (without "label") "img" is; anything else shows nothing.
enum class DetailKind { Paragraph, Picture, Nothing };

// A "label" key decides on its own: a non-string label shows nothing even when "img" is present.
DetailKind kindOf(const sys::Dictionary& entry) {
    if (const sys::Value* label = entry.find("label"))
        return label->string() ? DetailKind::Paragraph : DetailKind::Nothing;
    if (const sys::Value* image = entry.find("img"))
        return image->string() ? DetailKind::Picture : DetailKind::Nothing;
    return DetailKind::Nothing;
}

} // namespace

PXHelpingViewController::PXHelpingViewController() { setPrefersStatusBarHidden(true); }

gfx::ImagePtr PXHelpingViewController::tipImageNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    // PNG is tried before JPEG, so a name with both files shows the PNG.
    if (gfx::ImagePtr png = bundleImageNamed(name + ".png")) return png;
    return bundleImageNamed(name + ".jpg");
}

void PXHelpingViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::ViewPtr& root = view();
    root->setBackgroundColour(ui::Colour::white());
    if (auto nav = navigationController()) nav->navigationBar()->setTranslucent(true);
    // The Done button holds the controller weakly, so the bar button does not keep it alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Done, [weak](auto&) {
            if (auto self = std::static_pointer_cast<PXHelpingViewController>(weak.lock()))
                self->clickDone();
        }));
    setTitle(sys::localized("Helping", kTable));

    // Card sizes come from the root's width at load time. For W 375, each card is 337.5 wide and
    // 375 tall, with 18.75-point insets and 30 points between rows.
    const double W = root->bounds().width();
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setItemSize({0.9 * W, W});
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(30);
    layout->setSectionInset({0.05 * W, 0.05 * W, 0.05 * W, 0.05 * W});
    collectionView_ = std::make_shared<ui::CollectionView>(root->bounds(), layout);
    collectionView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                         ui::AutoresizingFlexibleHeight);
    collectionView_->setBackgroundColour(ui::Colour::white());
    collectionView_->registerClass(
        kCardIdentifier, [](const gfx::Rect& frame) { return PXHelpingTipCell::create(frame); });
    auto self = std::static_pointer_cast<PXHelpingViewController>(shared_from_this());
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    root->addSubview(collectionView_);

    // A missing or non-array "Tips" leaves tips_ empty, and the collection view shows nothing.
    tipsDictionary_ = loadTips();
    if (const sys::Value* list = tipsDictionary_.find("Tips"); list && list->array())
        tips_ = *list->array();
}

void PXHelpingViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The navigation bar is shown while the browser is on screen and hidden again when it leaves.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    // Reloading here picks up the tips loaded at the end of viewDidLoad, after the data source was
    // set.
    if (collectionView_) collectionView_->reloadData();
}

void PXHelpingViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, animated);
}

void PXHelpingViewController::clickDone() { dismissViewControllerAnimated(true); }

int64_t PXHelpingViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&,
                                                                      int64_t) {
    return int64_t(tips_.size());
}

std::shared_ptr<ui::CollectionViewCell>
PXHelpingViewController::collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                                              const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<PXHelpingTipCell>(
        list.dequeueReusableCellWithReuseIdentifier(kCardIdentifier, ip));
    // A cell of another class, or an index outside tips_, is returned unfilled.
    if (!cell || ip.item < 0 || size_t(ip.item) >= tips_.size()) return cell;
    const sys::Dictionary* tip = tips_[size_t(ip.item)].dictionary();
    // A tip that is not a dictionary is read through an empty one, giving an empty title, no
    // picture and an empty introduction.
    const sys::Dictionary none;
    const sys::Dictionary& entry = tip ? *tip : none;
    cell->setTitle(sys::localized(stringIn(entry, "tip-title"), kTable));
    cell->setImage(tipImageNamed(stringIn(entry, "tip-img")));
    cell->setIntro(sys::localized(stringIn(entry, "tip-intro"), kTable));
    return cell;
}

void PXHelpingViewController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                                     const ui::IndexPath& ip) {
    if (ip.item < 0 || size_t(ip.item) >= tips_.size()) return;
    // details_ is cleared first, so a tip without a "tip-content" array opens an empty page rather
    // than the previous tip's details.
    details_.clear();
    if (const sys::Dictionary* tip = tips_[size_t(ip.item)].dictionary())
        if (const sys::Value* content = tip->find("tip-content"); content && content->array())
            details_ = *content->array();
    loadDetails();
}

void PXHelpingViewController::loadDetails() {
    // The page, table and Back button are built on the first selection only. Later selections
    // reuse them and just unhide the page and reload the table.
    if (!detailView_) {
        const gfx::Rect page = view()->bounds();
        detailView_ = ui::View::create(page);
        detailView_->setBackgroundColour(ui::Colour::white());
        detailView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                         ui::AutoresizingFlexibleHeight);
        view()->addSubview(detailView_);

        // The table fills the page from kDetailTop down to the Back button. The button takes the
        // bottom kBackHeight points and stays at the bottom edge as the page resizes.
        tableView_ = std::make_shared<ui::TableView>(
            gfx::Rect{0, kDetailTop, page.width(), page.height() - kBackHeight - kDetailTop},
            ui::TableViewStyle::Plain);
        tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                        ui::AutoresizingFlexibleHeight);
        auto self = std::static_pointer_cast<PXHelpingViewController>(shared_from_this());
        tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
        tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
        detailView_->addSubview(tableView_);

        backButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        backButton_->setFrame({0, page.height() - kBackHeight, page.width(), kBackHeight});
        backButton_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                         ui::AutoresizingFlexibleTopMargin);
        backButton_->setBackgroundColour(ui::Colour::white());
        backButton_->setCornerRadius(8);
        backButton_->setShadowColour(ui::Colour::grey(2.0 / 3));
        backButton_->setShadowOffset({0, 0});
        backButton_->setShadowRadius(5);
        backButton_->setShadowOpacity(0.8);
        backButton_->setTitle(sys::localized("Back", kTable), ui::ControlStateNormal);
        backButton_->setTitleColour(kBlue, ui::ControlStateNormal);
        // The Back button holds the controller weakly, like the Done button, so it does not keep
        // the controller alive.
        std::weak_ptr<ui::ViewController> weak = self;
        backButton_->addTarget(
            "clickBack",
            [weak](ui::Control&, const ui::Event*) {
                if (auto me = std::static_pointer_cast<PXHelpingViewController>(weak.lock()))
                    me->clickBack();
            },
            ui::ControlEventTouchUpInside);
        detailView_->addSubview(backButton_);
    }
    detailView_->setHidden(false);
    tableView_->reloadData();
}

void PXHelpingViewController::clickBack() {
    // Only hides the page. details_ keeps the last tip's entries until another card is selected.
    if (detailView_) detailView_->setHidden(true);
}

const sys::Dictionary* PXHelpingViewController::detailAt(const ui::IndexPath& ip) const {
    // Rows outside details_, and entries that are not dictionaries, give nullptr.
    if (ip.row() < 0 || size_t(ip.row()) >= details_.size()) return nullptr;
    return details_[size_t(ip.row())].dictionary();
}

int64_t PXHelpingViewController::tableViewNumberOfRowsInSection(ui::TableView&, int64_t) {
    return int64_t(details_.size());
}

std::optional<double>
PXHelpingViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
    const sys::Dictionary* entry = detailAt(ip);
    // A row without a dictionary entry gets height 0.
    if (!entry) return 0.0;
    switch (kindOf(*entry)) {
    case DetailKind::Paragraph:
        // Uses the same localized text and font size as the cell (17 when no "font-size" is
        // given), so the row fits its paragraph.
        return PXDetailTableCell::cellHeightForText(
            sys::localized(stringIn(*entry, "label"), kTable),
            entry->get("font-size").doubleValue().value_or(17));
    case DetailKind::Picture:
        return PXDetailTableCell::cellHeightForImage(tipImageNamed(stringIn(*entry, "img")));
    case DetailKind::Nothing:
        break;
    }
    return 0.0;
}

std::shared_ptr<ui::TableViewCell>
PXHelpingViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                        const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<PXDetailTableCell>(
        table.dequeueReusableCellWithIdentifier(PXDetailTableCell::kIdentifier));
    // A fresh cell is made when none can be reused, because this table registers no cell class.
    if (!cell) cell = PXDetailTableCell::create();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const sys::Dictionary* entry = detailAt(ip);
    if (!entry) return cell;
    switch (kindOf(*entry)) {
    case DetailKind::Paragraph: {
        // Any non-zero "content-mode" centres the paragraph; zero or a missing value aligns it
        // left.
        const int mode = entry->get("content-mode").int32Value().value_or(0);
        cell->setTextWithFontSize(sys::localized(stringIn(*entry, "label"), kTable),
                                  entry->get("font-size").doubleValue().value_or(17),
                                  mode != 0 ? 1 : 0);
        break;
    }
    case DetailKind::Picture:
        cell->setImage(tipImageNamed(stringIn(*entry, "img")));
        break;
    case DetailKind::Nothing:
        // The cell is cleared to an empty paragraph, which also removes any picture, so a reused
        // cell does not show an earlier row.
        cell->setTextWithFontSize("", 17, 0);
        break;
    }
    return cell;
}
