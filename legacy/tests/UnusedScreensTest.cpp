/*
 * Tests three screens on the simulated widget harness: the tips screen with its cards and detail
 * page, the paged intro view, and the photo picker that hands a picture to the canvas. Each
 * fixture writes its resources (a tips plist and pictures of fixed pixel sizes) into an
 * OwnResources folder during SetUp. It then installs the screen in the test window and drives
 * layout and the animation clock with layoutWindows and advance. The expected frames are derived
 * from the phone screen's 320 × 480 points or, for the picker, from a 1024-point-wide window.
 * TearDown clears the root controller so the screens are released before the harness.
 */
#include "legacy/tests/LegacyTestSupport.h"

#include "app/PXCanvasViewController.h"
#include "legacy/GalleryViewController.h"
#include "legacy/PXDetailTableCell.h"
#include "legacy/PXHelpingTipCell.h"
#include "legacy/PXHelpingViewController.h"
#include "legacy/PXScrollView.h"
#include "legacy/QvIntroView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

namespace {

using legacytest::OwnResources;
using legacytest::PhoneWidgetTest;
using legacytest::WidgetTest;

// Tips over pictures of known sizes: a paragraph, two pictures, an entry
// that is neither, and entries whose keys hold the wrong kind of value.
constexpr const char* kTips = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>Tips</key>
  <array>
    <dict>
      <key>tip-title</key><string>First</string>
      <key>tip-img</key><string>wide</string>
      <key>tip-intro</key><string>Intro one</string>
      <key>tip-content</key>
      <array>
        <dict><key>label</key><string>Centred words</string>
              <key>font-size</key><integer>20</integer>
              <key>content-mode</key><integer>1</integer></dict>
        <dict><key>img</key><string>wide</string></dict>
        <dict><key>img</key><string>small</string></dict>
        <dict><key>other</key><string>x</string></dict>
        <dict><key>label</key><integer>3</integer></dict>
        <dict><key>img</key><true/></dict>
        <dict><key>label</key><string>Left words</string>
              <key>font-size</key><integer>17</integer></dict>
      </array>
    </dict>
    <dict>
      <key>tip-title</key><string>Second</string>
      <key>tip-img</key><string>small</string>
      <key>tip-intro</key><string>Intro two</string>
      <key>tip-content</key>
      <array><dict><key>img</key><string>small</string></dict></array>
    </dict>
  </array>
</dict>
</plist>
)";

// kTips gives two tips: the first has seven content entries (three valid ones, four malformed),
// the second has one picture.
class PXHelpingViewControllerTest : public PhoneWidgetTest {
protected:
    void SetUp() override {
        PhoneWidgetTest::SetUp();
        resources.addText("helping.plist", kTips);
        resources.addPicture("wide.png", {600, 300}, gfx::Color{1, 0, 0, 1});
        resources.addPicture("small.jpg", {200, 100}, gfx::Color{0, 0, 1, 1});
        tips = std::make_shared<PXHelpingViewController>();
        nav = ui::NavigationController::create(tips);
        window->setRootViewController(nav);
        // Layout runs again after 0.5 s of simulated time so the tests read frames once the first
        // layout's animations have advanced.
        layoutWindows();
        advance(0.5);
        layoutWindows();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        PhoneWidgetTest::TearDown();
    }
    // A missing height comes back as -1, so it is never mistaken for the 0 given to empty rows.
    double rowHeight(int64_t row) {
        return tips
            ->tableViewHeightForRowAtIndexPath(*tips->tableView(), ui::IndexPath::forRow(row))
            .value_or(-1);
    }
    // Null if the row's cell is not a PXDetailTableCell.
    std::shared_ptr<PXDetailTableCell> row(int64_t r) {
        return std::dynamic_pointer_cast<PXDetailTableCell>(
            tips->tableViewCellForRowAtIndexPath(*tips->tableView(), ui::IndexPath::forRow(r)));
    }
    OwnResources resources;
    std::shared_ptr<PXHelpingViewController> tips;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(PXHelpingViewControllerTest, CardsAreLaidOutForTheScreenWidth) {
    EXPECT_EQ(tips->tips().size(), 2u);
    EXPECT_TRUE(tips->prefersStatusBarHidden());
    EXPECT_FALSE(nav->isNavigationBarHidden());
    ASSERT_TRUE(tips->navigationItem().rightBarButtonItem());
    const auto& cards = tips->collectionView();
    ASSERT_TRUE(cards);
    auto first = cards->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(0));
    auto second = cards->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(1));
    ASSERT_TRUE(first && second);
    // Cards are 320 − 2 × 16 = 288 wide and 320 tall with 16-point insets, so the second card
    // starts at 16 + 320 + 30 with a 30-point gap.
    EXPECT_EQ(first->frame, (gfx::Rect{16, 16, 288, 320}));
    EXPECT_EQ(second->frame, (gfx::Rect{16, 16 + 320 + 30, 288, 320}));

    auto card = std::dynamic_pointer_cast<PXHelpingTipCell>(
        cards->cellForItemAtIndexPath(ui::IndexPath::forItem(0)));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel()->text(), "First");
    EXPECT_EQ(card->introLabel()->text(), "Intro one");
    EXPECT_EQ(card->detailLabel()->text(), "Details");
    ASSERT_TRUE(card->imageView()->image());
    EXPECT_EQ(card->imageView()->image()->size(), (gfx::Size{600, 300}));
    EXPECT_EQ(card->titleLabel()->frame(), (gfx::Rect{0, 0, 288, 32}));
    const gfx::Rect picture = card->imageView()->frame();
    // The picture is 0.84 × 288 = 241.92 wide and centred, so its x is (288 − 241.92) / 2 = 23.04.
    // It is 160 tall and sits under the 32-point title.
    EXPECT_NEAR(picture.minX(), (288 - 0.84 * 288) / 2, 1e-9);
    EXPECT_NEAR(picture.width(), 0.84 * 288, 1e-9);
    EXPECT_EQ(picture.minY(), 32);
    EXPECT_EQ(picture.height(), 160);
    // The 80-wide detail label is centred at (288 − 80) / 2 = 104 and sits on the card's bottom 32
    // points, at 320 − 32 = 288.
    EXPECT_EQ(card->detailLabel()->frame(), (gfx::Rect{104, 288, 80, 32}));
}

TEST_F(PXHelpingViewControllerTest, DetailRowsSizeTheirTextAndPicturesToTheScreen) {
    tips->collectionViewDidSelectItemAtIndexPath(*tips->collectionView(),
                                                 ui::IndexPath::forItem(0));
    ASSERT_TRUE(tips->detailView());
    EXPECT_FALSE(tips->detailView()->isHidden());
    // The table fills the space between a 44-point bar and the 50-point back button at 480 − 50 =
    // 430, giving a height of 386.
    EXPECT_EQ(tips->tableView()->frame(), (gfx::Rect{0, 44, 320, 480 - 50 - 44}));
    EXPECT_EQ(tips->backButton()->frame(), (gfx::Rect{0, 430, 320, 50}));
    // All seven entries get rows, the malformed ones included.
    EXPECT_EQ(tips->tableView()->numberOfRowsInSection(0), 7);

    // A 600 × 300 picture becomes 290 × 145 at (15, 5); 200 × 100 is centred.
    EXPECT_EQ(rowHeight(1), 150);
    EXPECT_EQ(row(1)->pictureView()->frame(), (gfx::Rect{15, 5, 290, 145}));
    EXPECT_EQ(rowHeight(2), 100);
    EXPECT_EQ(row(2)->pictureView()->frame(), (gfx::Rect{60, 0, 200, 100}));
    EXPECT_EQ(row(2)->paragraphLabel()->frame(), (gfx::Rect{}));
    // Neither key, or keys that hold no text: empty rows.
    for (int64_t r : {3, 4, 5})
        EXPECT_EQ(rowHeight(r), 0) << r;

    // Paragraphs: centred with content-mode 1, else from x 10, below y 10.
    auto centred = row(0)->paragraphLabel();
    EXPECT_EQ(centred->text(), "Centred words");
    EXPECT_EQ(centred->frame().minY(), 10);
    EXPECT_NEAR(centred->frame().midX(), 160, 0.01);
    // A paragraph row is its label's height plus the 10-point offset above it.
    EXPECT_EQ(rowHeight(0), centred->frame().height() + 10);
    EXPECT_EQ(row(0)->pictureView()->frame(), (gfx::Rect{}));
    auto left = row(6)->paragraphLabel();
    EXPECT_EQ(left->frame().minX(), 10);
    EXPECT_EQ(left->font().pointSize(), 17);

    // Back hides the page; another card reuses it with its own rows.
    const ui::ViewPtr page = tips->detailView();
    // The back button only hides the detail page. Selecting card 1 afterwards shows the same view
    // again, now with that tip's single row.
    tips->backButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(page->isHidden());
    tips->collectionViewDidSelectItemAtIndexPath(*tips->collectionView(),
                                                 ui::IndexPath::forItem(1));
    EXPECT_EQ(tips->detailView(), page);
    EXPECT_FALSE(page->isHidden());
    EXPECT_EQ(tips->tableView()->numberOfRowsInSection(0), 1);
}

TEST_F(PXHelpingViewControllerTest, AMissingTipsListShowsNoCards) {
    // Without the plist a newly built screen loads no tips and shows zero cards instead of
    // failing.
    std::filesystem::remove(resources.folder() / "helping.plist");
    auto empty = std::make_shared<PXHelpingViewController>();
    auto other = ui::NavigationController::create(empty);
    window->setRootViewController(other);
    layoutWindows();
    EXPECT_TRUE(empty->tips().empty());
    EXPECT_EQ(empty->collectionView()->numberOfItemsInSection(0), 0);
}

class QvIntroViewTest : public PhoneWidgetTest {
protected:
    void SetUp() override {
        PhoneWidgetTest::SetUp();
        for (const char* name : {"Intro_1.png", "Intro_2.png", "Intro_3.png"})
            resources.addPicture(name, {560, 800}, gfx::Color{1, 1, 1, 1});
        resources.addPicture("btn_dismiss@2x.png", {90, 90}, gfx::Color{0, 0, 0, 1});
    }
    OwnResources resources;
};

TEST_F(QvIntroViewTest, ThreePagesWithACloseButtonInEachPicturesCorner) {
    auto intro = QvIntroView::create({0, 0, 320, 480});
    window->addSubview(intro);
    EXPECT_EQ(intro->introNames(), (std::vector<std::string>{"Intro_1", "Intro_2", "Intro_3"}));
    const auto& pager = intro->scrollView();
    // Three pages across the 320-wide view give a content width of 960, and the height is 0, so
    // the pager only scrolls sideways.
    EXPECT_EQ(pager->contentSize(), (gfx::Size{960, 0}));
    EXPECT_TRUE(pager->isPagingEnabled());
    // Made with a frame: the plain scroll view's content-touch settings.
    EXPECT_TRUE(pager->canCancelContentTouches());
    EXPECT_FALSE(pager->delaysContentTouches());
    const auto& pages = pager->subviews();
    int page = 0;
    for (const ui::ViewPtr& p : pages) {
        if (p->frame().size != gfx::Size{320, 480}) continue; // the indicators
        EXPECT_EQ(p->frame().minX(), 320 * page);
        ASSERT_EQ(p->subviews().size(), 2u);
        // Pictures of 560 × 800 pixels are 280 × 400 points.
        EXPECT_EQ(p->subviews()[0]->frame(), (gfx::Rect{20, 40, 280, 400}));
        EXPECT_EQ(p->subviews()[1]->center(), (gfx::Point{277.5, 62.5}));
        ++page;
    }
    EXPECT_EQ(page, 3);

    // Hidden until shown; then it fades in.
    EXPECT_TRUE(intro->contentView()->isHidden());
    intro->show();
    advance(QvIntroView::kFadeDuration / 2);
    EXPECT_GT(intro->contentView()->presentedAlpha(), 0);
    EXPECT_LT(intro->contentView()->presentedAlpha(), 1);
    advance(QvIntroView::kFadeDuration);
    EXPECT_EQ(intro->contentView()->alpha(), 1);

    // A drag that starts on a close button pages instead of pressing it.
    dragAlong({277.5, 62.5}, {27.5, 62.5}, 8);
    advance(1);
    EXPECT_EQ(pager->contentOffset().x, 320);
    EXPECT_EQ(intro->superview(), window);

    // The close button fades it out, then it leaves.
    tapAt({277.5, 62.5});
    advance(QvIntroView::kFadeDuration + 0.1);
    EXPECT_EQ(intro->superview(), nullptr);
    EXPECT_TRUE(intro->contentView()->isHidden());
}

TEST_F(QvIntroViewTest, AButtonInsideThePagerNeverKeepsATouchFromADrag) {
    // A PXScrollView made without a frame has the same touch settings and cancels touches in any
    // content view, buttons included.
    auto pager = std::make_shared<PXScrollView>();
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto plain = ui::View::create();
    EXPECT_TRUE(pager->touchesShouldCancelInContentView(*button));
    EXPECT_TRUE(pager->touchesShouldCancelInContentView(*plain));
    EXPECT_TRUE(pager->canCancelContentTouches());
    EXPECT_FALSE(pager->delaysContentTouches());
}

class GalleryViewControllerTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Eight 160 × 120 pictures whose red channel is 0.1 × i, so the chosen picture can be
        // recognised from one pixel.
        for (int i = 1; i <= 8; ++i)
            resources.addPicture("nature" + std::to_string(i) + ".jpg", {160, 120},
                                 gfx::Color{0.1 * i, 0.5, 0.2, 1});
        main = std::make_shared<ui::ViewController>();
        canvas = std::make_shared<PXCanvasViewController>();
        nav = ui::NavigationController::create(main);
        nav->setNavigationBarHidden(true, false);
        window->setRootViewController(nav);
        layoutWindows();
        picker = std::make_shared<GalleryViewController>();
        picker->setController(canvas);
        picker->setShareIndex(2);
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        WidgetTest::TearDown();
    }
    std::shared_ptr<ui::CollectionViewCell> tile(int64_t item) {
        return picker->photosCollectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(item));
    }
    OwnResources resources;
    std::shared_ptr<ui::ViewController> main;
    std::shared_ptr<PXCanvasViewController> canvas;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<GalleryViewController> picker;
};

TEST_F(GalleryViewControllerTest, TilesSlideInOneAfterAnotherAndTheSharedOneWaitsForTheTransition) {
    EXPECT_EQ(canvas->shareIndex(), 1);
    nav->pushViewController(picker, true);
    layoutWindows();
    const auto& list = picker->photosCollectionView();
    ASSERT_TRUE(list);
    // The list sits under a 50-point top strip and fills the rest of the 1024 × 768 screen.
    EXPECT_EQ(list->frame(), (gfx::Rect{0, 50, 1024, 768 - 50}));
    ASSERT_EQ(list->visibleCells().size(), 8u);
    EXPECT_FALSE(picker->transitionDone());

    // Each tile starts below the list and waits index × 0.3 ÷ 8 s; tile 2
    // starts at once with its picture hidden.
    const double starts[] = {0, 0.0375, 0, 0.1125, 0.15, 0.1875, 0.225, 0.2625};
    for (int i = 0; i < 8; ++i) {
        auto cell = tile(i);
        ASSERT_TRUE(cell);
        EXPECT_NE(cell->transform(), gfx::AffineTransform::identity()) << i;
        EXPECT_EQ(cell->tag(), i);
        EXPECT_EQ(cell->contentView()->subviews().front()->isHidden(), i == 2) << i;
    }
    double at = 0;
    const auto moved = [&](int i) {
        auto cell = tile(i);
        return cell->transform() == gfx::AffineTransform::identity();
    };
    // Each check falls 0.005 s after a start time. Every tile should count as moved, meaning its
    // transform is the identity, exactly when its start is at or before the current time.
    for (double next : {0.0, 0.0375, 0.1125, 0.15, 0.1875, 0.225, 0.2625}) {
        advance(next - at + 0.005);
        at = next + 0.005;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(moved(i), starts[i] <= at) << "tile " << i << " at " << at;
    }
    // The shared tile's picture shows once the transition has ended.
    advance(ui::NavigationController::kPushDuration);
    EXPECT_TRUE(picker->transitionDone());
    EXPECT_FALSE(tile(2)->contentView()->subviews().front()->isHidden());

    // Once shown, a reload puts the tiles in place without sliding.
    picker->clickToReload();
    advance(0.01);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(tile(i)->transform(), gfx::AffineTransform::identity()) << i;

    // Choosing the fourth photo hands it over and goes back.
    picker->collectionViewDidSelectItemAtIndexPath(*list, ui::IndexPath::forItem(3));
    EXPECT_EQ(canvas->shareIndex(), 3);
    ASSERT_TRUE(canvas->image());
    EXPECT_EQ(canvas->image()->size(), (gfx::Size{160, 120}));
    const uint8_t* p = canvas->image()->bitmap().pixel(10, 10);
    EXPECT_NEAR(p[0], 0.4 * 255, 3);
    advance(1);
    EXPECT_EQ(nav->topViewController(), main);
}

TEST_F(GalleryViewControllerTest, TheTravellingViewIsTheSharedTilesPlaceInThePicker) {
    picker->setShareIndex(3);
    picker->view()->setFrame({0, 0, 1024, 768});
    picker->view()->layoutIfNeeded();
    auto place = picker->viewForSharedViewTransition();
    ASSERT_TRUE(place);
    auto slot = picker->photosCollectionView()->layoutAttributesForItemAtIndexPath(
        ui::IndexPath::forItem(3));
    ASSERT_TRUE(slot);
    // The view used for the shared transition is item 3's slot in the list, moved down by the
    // list's 50-point top offset.
    EXPECT_EQ(place->frame(), slot->frame.offsetBy(0, 50));
}

} // namespace
