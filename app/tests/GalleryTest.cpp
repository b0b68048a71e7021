// The in-screen gallery on the real main screen of a headless host: a
// library of five paintings (the start-up one and four fixtures), the grid's
// geometry and entry, choosing, failing, sharing and deleting tiles, and the
// trash operations called directly.

#include "app/tests/LayersPanelFixture.h"

#include "app/PXGlueShapeView.h"
#include "app/PXPendingImageView.h"
#include "base/ProgressHUD.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "platform/sys/UserDefaults.h"
#include "platform/sys/testing/LogCapture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/TextField.h"
#include "screens/PXGalleryCell.h"
#include "screens/PXPaintingSizeSelectController.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace apptest {
namespace {

namespace fs = std::filesystem;

// One fixture painting: its pixel size and the colour every pixel gets; solid() reads only the
// red, green and blue of the colour.
struct Fixture {
    int width, height;
    Rgba colour;
};
// Four sizes, two wider than tall, one taller than wide and one at 2:1, so each tile's dimension
// tells its painting apart from the others and from the start-up painting.
const Fixture kFixtures[] = {{64, 48, {255, 0, 0, 255}},
                             {80, 40, {0, 255, 0, 255}},
                             {40, 80, {0, 0, 255, 255}},
                             {100, 50, {255, 255, 0, 255}}};

// Builds an RGBA8 bitmap of the fixture's size and fills it row by row, so a 64 by 48 fixture
// writes 3072 pixels of the same colour.
gfx::ImagePtr solid(const Fixture& f) {
    gfx::Bitmap bitmap(f.width, f.height, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = uint8_t(f.colour.r);
            p[1] = uint8_t(f.colour.g);
            p[2] = uint8_t(f.colour.b);
            // Alpha is always written as 255, whatever the fixture's colour carries, so fixtures
            // are fully opaque.
            p[3] = 255;
        }
    return gfx::Image::create(std::move(bitmap));
}

// Starts from the layers panel fixture's main screen and adds helpers that build a known library,
// open the grid, and find tiles and the flying picture views.
class GalleryTest : public LayersPanelTest {
protected:
    WDPaintingManager& library() { return WDPaintingManager::sharedInstance(); }
    // Names in the manager's current order; the tests treat the last one as the painting most
    // recently brought to the front.
    const std::vector<std::string>& names() { return library().paintingNames(); }

    // The start-up painting and four fixtures, nothing else.
    void startWithLibrary(const ui::DeviceProfile& profile) {
        start(profile);
        ASSERT_TRUE(screen->document());
        const std::string own = screen->document()->displayName();
        // Everything except the painting open on the canvas is deleted first, so earlier runs
        // leave nothing behind.
        std::set<std::string> others;
        for (const auto& name : names())
            if (name != own) others.insert(name);
        library().deletePaintings(others);
        for (const auto& fixture : kFixtures)
            ASSERT_TRUE(library().createNewPaintingWithImageImageName(solid(fixture), "Fixture"));
        // Creation is awaited on the main loop: the library must hold exactly five names, and each
        // must already yield a full image, before any test reads tiles.
        ASSERT_TRUE(turnMainLoopUntil(
            [&] {
                if (names().size() != 5) return false;
                for (const auto& name : names())
                    if (!library().getFullImage(name)) return false;
                return true;
            },
            30));
    }
    // Saved, then the grid in place of the canvas.
    void openGallery() {
        // The callback sets the flag only on a successful save, so a failed save stops the test
        // here instead of opening a grid that lacks the current painting.
        bool saved = false;
        screen->saveDocument([&](bool ok) { saved = ok; });
        ASSERT_TRUE(turnMainLoopUntil([&] { return saved; }, 20));
        // Switches the screen from the canvas to the grid; the grid must then exist.
        screen->saveDoneToGallery();
        ASSERT_NE(screen->photosCollectionView, nullptr);
        // Both layouts run now so that tile frames hold their final values before a test measures
        // them.
        screen->view()->layoutIfNeeded();
        screen->photosCollectionView->layoutIfNeeded();
    }
    // Lays the grid out before asking, so the cell for the row exists; the result is null when the
    // grid has no cell at that row or the cell is not a gallery tile.
    [[nodiscard]] std::shared_ptr<PXGalleryCell> tile(int64_t row) {
        screen->photosCollectionView->layoutIfNeeded();
        return std::dynamic_pointer_cast<PXGalleryCell>(
            screen->photosCollectionView->cellForItemAtIndexPath(ui::IndexPath::forItem(row)));
    }
    // Collects the image views placed directly on the screen's view other than its own image view,
    // which are the pictures flying between canvas and grid.
    [[nodiscard]] std::vector<std::shared_ptr<ui::ImageView>> zoomViews() const {
        std::vector<std::shared_ptr<ui::ImageView>> found;
        for (const auto& child : screen->view()->subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(child);
                image && image != screen->imageView)
                found.push_back(image);
        return found;
    }
};

// Six items are the five paintings plus the new-painting tile at row 0; the test checks geometry
// at once, then the flight at 0.3 seconds and again at 0.57.
TEST_F(GalleryTest, PadGridOfSixTilesFliesInAndSettlesBy055Seconds) {
    startWithLibrary(ui::DeviceProfile::pad());
    openGallery();
    const auto& grid = screen->photosCollectionView;
    EXPECT_EQ(grid->tag(), 0);
    EXPECT_EQ(grid->frame(), screen->view()->bounds());
    EXPECT_EQ(screen->view()->subviews().front(), grid) << "lowest subview";
    EXPECT_EQ(screen->document(), nullptr);
    EXPECT_TRUE(screen->canvas()->isHidden());
    // Five library paintings plus one tile for a new painting.
    ASSERT_EQ(grid->numberOfItemsInSection(0), 6);
    EXPECT_EQ(screen->galleryNameAtRow(1), names().back());

    // The flow spreads a full line's spare width over its gaps; the last
    // line keeps the least spacing.
    const double xs[] = {20, 20 + 307 + 31.5, 20 + 2 * (307 + 31.5),
                         20, 20 + 307 + 30,   20 + 2 * (307 + 30)};
    // Tiles are 307 points square; the first line spreads its spare width as gaps of 31.5, the
    // second keeps 30, and the second line starts 307 plus 35 below the first line's top at 35.
    for (int64_t row = 0; row < 6; ++row) {
        auto cell = tile(row);
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->tag(), row);
        EXPECT_DOUBLE_EQ(cell->frame().width(), 307);
        EXPECT_DOUBLE_EQ(cell->frame().minX(), xs[row]) << row;
        EXPECT_DOUBLE_EQ(cell->frame().minY(), row < 3 ? 35 : 35 + 307 + 35) << row;
    }
    // Row 1 shows the painting brought to the front last.
    const gfx::Size last = library().dimensionOfPaintingWithName(names().back());
    EXPECT_EQ(tile(1)->dimension(), last);

    // Partway through the flight, exactly one picture is flying and the tiles have not all
    // arrived.
    host->advance(0.3);
    // The painting put away flies with its stored picture, to the bit.
    {
        const auto flying = zoomViews();
        ASSERT_EQ(flying.size(), 1u);
        auto pending = std::dynamic_pointer_cast<PXPendingImageView>(flying.front());
        ASSERT_NE(pending, nullptr);
        const auto stored = library().getFullImage(names().back());
        const auto shown = pending->picture();
        ASSERT_TRUE(stored && shown);
        EXPECT_TRUE(shown->bitmap() == stored->bitmap());
        EXPECT_EQ(flying.front()->contentMode(), ui::ContentMode::ScaleAspectFit);
    }
    // A tile is in place when the frame it shows equals its layout frame.
    bool allInPlace = true;
    for (int64_t row = 0; row < 6; ++row)
        allInPlace = allInPlace && tile(row)->presentedFrame() == tile(row)->frame();
    EXPECT_FALSE(allInPlace) << "the last tiles are still flying at 0.3 s";
    // 0.3 plus 0.27 is 0.57 seconds, just past the 0.55 the test name promises.
    host->advance(0.27);
    for (int64_t row = 0; row < 6; ++row) {
        EXPECT_EQ(tile(row)->presentedFrame(), tile(row)->frame()) << row;
        EXPECT_FALSE(tile(row)->isHidden()) << row;
    }
    EXPECT_TRUE(screen->transitionDone());
    EXPECT_TRUE(zoomViews().empty()) << "the painting's picture landed in its tile";
}

// On the phone profile the grid has two columns of 151.5-point tiles, 20 points in from each side
// and 44 down from the top.
TEST_F(GalleryTest, PhoneGridHasTwoColumnsInsideTheSafeArea) {
    startWithLibrary(ui::DeviceProfile::phone());
    openGallery();
    auto cell = tile(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->frame().width(), 151.5);
    EXPECT_DOUBLE_EQ(cell->frame().minX(), 20);
    EXPECT_DOUBLE_EQ(cell->frame().minY(), 44);
    // The second column starts at 375 minus the 20-point inset minus the tile width, which is
    // 203.5.
    EXPECT_DOUBLE_EQ(tile(1)->frame().minX(), 375 - 20 - 151.5);
}

// Choosing a tile brings its name to the end of the list, removes the grid, zooms one picture for
// 0.35 seconds and leaves that painting on the canvas.
TEST_F(GalleryTest, ChoosingATileZoomsAndInstallsThatPainting) {
    startWithLibrary(ui::DeviceProfile::pad());
    // Going to the gallery and back is no news at the default log level.
    sys::testing::LogCapture quiet(false);
    openGallery();
    host->advance(1);
    const std::string name = *screen->galleryNameAtRow(2);
    // The tap goes through the host at the tile's centre, as a finger would, rather than calling
    // the selection method.
    tapAt(centreOf(*tile(2)));
    EXPECT_TRUE(screen->transitionDone());
    EXPECT_EQ(names().back(), name) << "brought to the front";
    ASSERT_TRUE(turnMainLoopUntil([&] { return screen->photosCollectionView == nullptr; }, 20));
    ASSERT_EQ(zoomViews().size(), 1u) << "the picture zooms to the screen";
    host->advance(0.35);
    ASSERT_TRUE(screen->document());
    EXPECT_EQ(screen->document()->displayName(), name);
    EXPECT_TRUE(zoomViews().empty());
    EXPECT_FALSE(screen->canvas()->isHidden());

    // The painting's pixels are those of its folder.
    const auto stored = library().getFullImage(name);
    const auto shown = screen->painting()->imageWithBackgroundColor(nullptr);
    ASSERT_TRUE(stored && shown);
    ASSERT_EQ(shown->pixelWidth(), stored->pixelWidth());
    ASSERT_EQ(shown->pixelHeight(), stored->pixelHeight());
    // Only the corner and the centre pixel are compared, each within the tolerance that near()
    // allows.
    for (auto [x, y] :
         {std::pair{0, 0}, std::pair{stored->pixelWidth() / 2, stored->pixelHeight() / 2}})
        EXPECT_TRUE(near(pixelOf(*shown, x, y), pixelOf(*stored, x, y)))
            << pixelOf(*shown, x, y) << " against " << pixelOf(*stored, x, y);
    // None of the gallery's progress notes may reach the log captured above.
    for (const char* note : {"saveDoneToGallery...", "Load gallery...", "Deload gallery..."})
        EXPECT_TRUE(quiet.linesContaining(note).empty()) << note;
}

// Row 0 is the new-painting tile: it presents the size chooser full screen over the still-shown
// grid, and the size created is also kept in the user defaults.
TEST_F(GalleryTest, TheNewPaintingTileOpensTheSizeChooserAndTheChosenSizeOpens) {
    startWithLibrary(ui::DeviceProfile::pad());
    openGallery();
    host->advance(1);
    tapAt(centreOf(*tile(0)));
    host->advance(0.5);
    EXPECT_NE(screen->photosCollectionView, nullptr) << "the gallery stays";
    EXPECT_FALSE(screen->isFromOpen());
    EXPECT_EQ(screen->document(), nullptr);
    auto root = app->window->rootViewController();
    auto chooser =
        std::dynamic_pointer_cast<PXPaintingSizeSelectController>(root->presentedViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);

    // Text is set directly here; the next test types it key by key.
    chooser->customWidthInputField->setText("1234");
    chooser->customHeightInputField->setText("567");
    chooser->clickCreateBtn();
    host->advance(0.1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Custom sizes are stored as an array of dictionaries with "width" and "height"; any entry
    // matching 1234 by 567 counts.
    const sys::Value stored = sys::UserDefaults::standard().objectForKey("CustomPaintingSizes");
    ASSERT_NE(stored.array(), nullptr);
    bool kept = false;
    for (const auto& size : *stored.array())
        if (const auto* entry = size.dictionary())
            kept = kept || (entry->get("width").int64Value() == 1234 &&
                            entry->get("height").int64Value() == 567);
    EXPECT_TRUE(kept);
    ASSERT_TRUE(turnMainLoopUntil([&] { return screen->painting() != nullptr; }, 20));
    host->advance(0.5);
    EXPECT_EQ(screen->photosCollectionView, nullptr) << "the gallery closed";
    EXPECT_EQ(painting()->dimensions(), (gfx::Size{1234, 567}));
}

// A single click on Create must both end editing of the width field and create the painting.
TEST_F(GalleryTest, OneClickOnCreateEndsTheTypingAndCreates) {
    startWithLibrary(ui::DeviceProfile::pad());
    screen->showPaintingSizesSelectMenu();
    host->advance(0.5);
    auto root = app->window->rootViewController();
    auto chooser =
        std::dynamic_pointer_cast<PXPaintingSizeSelectController>(root->presentedViewController());
    ASSERT_NE(chooser, nullptr);
    chooser->view()->layoutIfNeeded();
    // Typed as a person does: the field emptied, then the digits one by one.
    tapAt(centreOf(*chooser->customWidthInputField));
    host->advance(0.5);
    ASSERT_TRUE(chooser->customWidthInputField->isFirstResponder());
    // Backspace and Delete are pressed together so the text empties wherever the caret stands; ten
    // rounds at most, stopping as soon as the field is empty.
    for (int i = 0; i < 10 && !chooser->customWidthInputField->text().empty(); ++i) {
        host->pressKey(ui::EditingKey::Backspace);
        host->pressKey(ui::EditingKey::Delete);
    }
    ASSERT_EQ(chooser->customWidthInputField->text(), "");
    host->typeText("1234");
    host->advance(0.1);
    EXPECT_EQ(chooser->customWidthInputField->text(), "1234");
    // One tap only; the checks below fail if that tap merely ended the typing.
    tapAt(centreOf(*chooser->createBtn));
    host->advance(0.5);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "still open after one click";
    EXPECT_FALSE(chooser->customWidthInputField->isFirstResponder());
    // The new painting takes the typed width.
    EXPECT_TRUE(turnMainLoopUntil(
        [&] { return screen->painting() && painting()->dimensions().width == 1234; }, 20));
}

// A painting with a broken description fails to open with an alert; the grid stays usable and
// another painting still opens.
TEST_F(GalleryTest, ADamagedPaintingAlertsAndTheGridStaysUsable) {
    startWithLibrary(ui::DeviceProfile::pad());
    openGallery();
    host->advance(1);
    const std::string damaged = *screen->galleryNameAtRow(3);
    // Overwrites the painting's description with text that does not parse.
    std::ofstream(library().pathForName(damaged) / "painting.json") << "{ not a painting";
    tapAt(centreOf(*tile(3)));
    ASSERT_TRUE(turnMainLoopUntil([&] { return screen->openFailureAlert() != nullptr; }, 20));
    host->advance(0.5);
    ASSERT_NE(screen->photosCollectionView, nullptr);
    EXPECT_TRUE(screen->photosCollectionView->isUserInteractionEnabled());
    EXPECT_TRUE(zoomViews().empty());
    EXPECT_EQ(screen->document(), nullptr);
    screen->openFailureAlert()->dismissWithClickedButtonIndex(0, false);
    host->advance(1);
    // The tiles follow the order the failed open changed.
    EXPECT_EQ(screen->galleryNameAtRow(1), damaged);
    // The tile now at row 2 must show that painting's dimension, so the cells were reloaded after
    // the reorder.
    EXPECT_EQ(tile(2)->dimension(),
              library().dimensionOfPaintingWithName(*screen->galleryNameAtRow(2)));

    const std::string good = *screen->galleryNameAtRow(2);
    tapAt(centreOf(*tile(2)));
    ASSERT_TRUE(turnMainLoopUntil([&] { return screen->photosCollectionView == nullptr; }, 20));
    host->advance(0.35);
    ASSERT_NE(screen->document(), nullptr);
    EXPECT_EQ(screen->document()->displayName(), good);
}

TEST_F(GalleryTest, DeletingEveryPaintingLeavesTheNewPaintingTile) {
    startWithLibrary(ui::DeviceProfile::pad());
    openGallery();
    host->advance(1);
    // Row 1 is always the current front painting; each deletion drops the count by one, so 6
    // becomes 5 after the first and 1 after the fifth.
    for (int i = 0; i < 5; ++i) {
        const std::string name = *screen->galleryNameAtRow(1);
        screen->deleteGalleryCell(*tile(1));
        host->advance(0.5);
        EXPECT_FALSE(library().paintingExists(name));
        EXPECT_EQ(screen->photosCollectionView->numberOfItemsInSection(0), 5 - i);
    }
    EXPECT_TRUE(names().empty());
    ASSERT_NE(tile(0), nullptr);
    EXPECT_EQ(tile(0)->tag(), 0);
    // A tile no longer in the grid changes nothing.
    auto stray = PXGalleryCell::create({0, 0, 100, 100});
    // A tile created outside the grid matches no row, so neither deleting nor sharing it changes
    // the item count.
    screen->deleteGalleryCell(*stray);
    screen->toShare(*stray);
    EXPECT_EQ(screen->photosCollectionView->numberOfItemsInSection(0), 1);
}

// Sharing offers one item holding the painting's stored picture at its full width; with that file
// removed, nothing is presented.
TEST_F(GalleryTest, SharingATileHandsOnItsStoredPicture) {
    startWithLibrary(ui::DeviceProfile::pad());
    openGallery();
    host->advance(1);
    const std::string name = *screen->galleryNameAtRow(2);
    screen->toShare(*tile(2));
    auto root = app->window->rootViewController();
    // The share panel may be presented by the screen or by the root controller, so both are
    // searched.
    auto sheet = std::dynamic_pointer_cast<ui::SavePanel>(screen->presentedViewController());
    if (!sheet) sheet = std::dynamic_pointer_cast<ui::SavePanel>(root->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->items().size(), 1u);
    ASSERT_TRUE(sheet->items().front().image);
    EXPECT_EQ(sheet->items().front().image->pixelWidth(),
              library().getFullImage(name)->pixelWidth());
    host->advance(0.5);
    sheet->cancel();
    host->advance(1);

    // Without a stored picture there is nothing to share.
    fs::remove(library().pathForName(name) / "image.png");
    // With image.png deleted there is nothing to hand on.
    screen->toShare(*tile(2));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// A save that fails leaves the document, its unsaved extra layer and the canvas in place, and the
// grid is not opened.
TEST_F(GalleryTest, AFailingSaveKeepsThePaintingOnTheCanvas) {
    startWithLibrary(ui::DeviceProfile::pad());
    const auto document = screen->document();
    const size_t layers = painting()->layers().size();
    changeDocument(*painting(), WDAddLayer::addLayerAtIndex(1));
    host->advance(0.1);
    ASSERT_TRUE(document->hasUnsavedChanges());

    // Only the soft limit is changed, and its old value is kept to restore.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t kept = limit.rlim_cur;
    // Going over the file size limit raises SIGXFSZ, which ends the process by default; ignoring
    // it makes the write fail with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // A limit of zero makes every write that would grow a file fail.
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    screen->goSaveToGallerys();
    const bool answered = turnMainLoopUntil(
        [&] { return screen->lastTip() == "Document saved failed! Try again!"; }, 20);
    // Limit and handler are restored before any assertion, because a failed ASSERT returns at once
    // and would leave later tests unable to write.
    limit.rlim_cur = kept;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(answered) << screen->lastTip();
    // The tip is checked above; an alert, if the screen shows one, is closed so the screen can
    // settle.
    if (auto alert = screen->saveFailureAlert()) alert->dismissWithClickedButtonIndex(0, false);
    host->advance(0.5);
    EXPECT_EQ(screen->photosCollectionView, nullptr);
    EXPECT_EQ(screen->document(), document);
    EXPECT_FALSE(screen->canvas()->isHidden());
    EXPECT_EQ(painting()->layers().size(), layers + 1) << "the edit is still there";
}

// Once the grid replaces the canvas there is no document, so neither save path shows a progress
// display.
TEST_F(GalleryTest, WithoutADocumentTheGalleryRoadDoesNothing) {
    startWithLibrary(ui::DeviceProfile::pad());
    openGallery();
    host->advance(1);
    screen->goSaveToGallerys();
    screen->saveDocument();
    EXPECT_TRUE(ProgressHUD::allHUDsForView(screen->view()).empty());
}

// The trash views are not built by the screen; the test builds them.
class GalleryTrashTest : public GalleryTest {
protected:
    // Builds the trash button hidden, plus the count label, the small circle and the glue shape,
    // all at the same 30-point square, and adds them to the screen's view.
    void makeTrashViews() {
        auto root = screen->view();
        screen->galleryGarbageBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
        screen->galleryGarbageBtn->setHidden(true);
        screen->garbageLabel = std::make_shared<ui::Label>(gfx::Rect{500, 600, 30, 30});
        screen->garbageSmallCircleView = ui::View::create({500, 600, 30, 30});
        screen->glueShapeView = std::make_shared<PXGlueShapeView>(gfx::Rect{500, 600, 30, 30});
        // Views are added in this order, so later ones lie above earlier ones.
        for (const ui::ViewPtr& part :
             {ui::ViewPtr(screen->galleryGarbageBtn), ui::ViewPtr(screen->garbageLabel),
              screen->garbageSmallCircleView, ui::ViewPtr(screen->glueShapeView)})
            root->addSubview(part);
    }
};

// Marking tiles counts each tile once and ignores stray ones, blocks choosing a tile behind a
// question, and purges after a confirming answer.
TEST_F(GalleryTrashTest, MarkedTilesArePurgedAfterTheQuestion) {
    startWithLibrary(ui::DeviceProfile::pad());
    openGallery();
    host->advance(1);
    makeTrashViews();
    // A changed press is ignored; only a beginning press toggles the trash mode.
    screen->deleteGalleryWithState(ui::GestureState::Changed);
    EXPECT_TRUE(screen->galleryGarbageBtn->isHidden()) << "only a beginning press toggles";
    screen->deleteGalleryWithState(ui::GestureState::Began);
    EXPECT_FALSE(screen->galleryGarbageBtn->isHidden());
    EXPECT_TRUE(screen->galleryGarbageBtn->isSelected());
    EXPECT_FALSE(tile(1)->deleteButton()->isHidden()) << "the tiles wiggle their delete buttons";

    const std::string first = *screen->galleryNameAtRow(1), third = *screen->galleryNameAtRow(3);
    // Marking tile 3 twice still counts it once, so the count is 2.
    screen->moveToGarbage(*tile(1), true);
    screen->moveToGarbage(*tile(3), true);
    screen->moveToGarbage(*tile(3), true);
    EXPECT_EQ(screen->galleryGarbage_.size(), 2u);
    EXPECT_FALSE(screen->garbageLabel->isHidden());
    EXPECT_EQ(screen->garbageLabel->text(), "2");
    auto stray = PXGalleryCell::create({0, 0, 10, 10});
    screen->moveToGarbage(*stray, true);
    EXPECT_EQ(screen->galleryGarbage_.size(), 2u);

    // Choosing a tile while some are marked asks first.
    screen->collectionViewDidSelectItemAtIndexPath(*screen->photosCollectionView,
                                                   ui::IndexPath::forItem(2));
    // The question carries tag 1007; answering Cancel keeps the grid.
    auto question = shownAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->tag(), 1007);
    EXPECT_EQ(question->title(), "Go To Draw");
    answerAlert("Cancel");
    EXPECT_NE(screen->photosCollectionView, nullptr);

    // The purge question names the count; Delete removes both paintings, so the grid goes from 6
    // items to 4 and the marks and label clear.
    screen->clickPurgeGarbage();
    question = shownAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->tag(), 1006);
    EXPECT_EQ(question->title(), "Delete 2 paintings?");
    answerAlert("Delete");
    EXPECT_FALSE(library().paintingExists(first));
    EXPECT_FALSE(library().paintingExists(third));
    EXPECT_EQ(screen->photosCollectionView->numberOfItemsInSection(0), 4);
    EXPECT_TRUE(screen->galleryGarbage_.empty());
    EXPECT_TRUE(screen->garbageLabel->isHidden());

    // A second beginning press toggles the mode off: the button hides and is deselected.
    screen->deleteGalleryWithState(ui::GestureState::Began);
    EXPECT_TRUE(screen->galleryGarbageBtn->isHidden());
    EXPECT_FALSE(screen->galleryGarbageBtn->isSelected());
    // Unloading the gallery releases the count label and the glue shape.
    screen->deloadGallery();
    EXPECT_EQ(screen->garbageLabel, nullptr);
    EXPECT_EQ(screen->glueShapeView, nullptr);
}

// Dragging the count label moves it by the finger's offset; released within 120 points it springs
// back and keeps the marks, while past 120 it empties the trash.
TEST_F(GalleryTrashTest, TheCountLabelSticksUntilTornOffPast120Points) {
    startWithLibrary(ui::DeviceProfile::pad());
    openGallery();
    host->advance(1);
    makeTrashViews();
    screen->moveToGarbage(*tile(1), true);
    const gfx::Point c0 = screen->garbageLabel->center();
    // The drag starts at 100,100, so 136,148 is an offset of 36 by 48, that is 60 points away.
    screen->moveGarbageLabelWithState(ui::GestureState::Began, {100, 100});
    screen->moveGarbageLabelWithState(ui::GestureState::Changed, {136, 148});
    EXPECT_EQ(screen->garbageLabel->center(), (gfx::Point{c0.x + 36, c0.y + 48}));
    // 60 points away: a circle of radius 8.5 left behind, glued to the label.
    const auto& circle = screen->garbageSmallCircleView;
    EXPECT_FALSE(circle->isHidden());
    EXPECT_DOUBLE_EQ(circle->frame().width(), 17);
    EXPECT_DOUBLE_EQ(circle->cornerRadius(), 8.5);
    EXPECT_EQ(circle->center(), c0);
    EXPECT_EQ(screen->glueShapeView->frame(),
              circle->frame().unionWith(screen->garbageLabel->frame()));
    EXPECT_FALSE(screen->glueShapeView->path().isEmpty());
    // Released at 60 points the label returns to its start, the circle and glue hide, and the glue
    // frame goes back to 30 by 30.
    screen->moveGarbageLabelWithState(ui::GestureState::Ended, {136, 148});
    EXPECT_EQ(screen->galleryGarbage_.size(), 1u) << "kept: not torn off";
    EXPECT_EQ(screen->garbageLabel->center(), c0);
    EXPECT_TRUE(circle->isHidden());
    EXPECT_TRUE(screen->glueShapeView->isHidden());
    EXPECT_EQ(screen->glueShapeView->frame().size, (gfx::Size{30, 30}));

    screen->moveGarbageLabelWithState(ui::GestureState::Began, {100, 100});
    // 121 points straight down, just past 120: the circle and glue hide while dragging, and
    // release empties the trash.
    screen->moveGarbageLabelWithState(ui::GestureState::Changed, {100, 221});
    EXPECT_TRUE(circle->isHidden());
    EXPECT_TRUE(screen->glueShapeView->isHidden());
    screen->moveGarbageLabelWithState(ui::GestureState::Ended, {100, 221});
    EXPECT_TRUE(screen->galleryGarbage_.empty());
    EXPECT_TRUE(screen->garbageLabel->isHidden());
}

// Two views with the same centre give an empty shape; the distance helper gives 5 for a 3-4
// offset; apart, the shape's bounds stay finite.
TEST(GalleryStickyShapeTest, CoincidentCentresGiveNoShapeAndOthersStayFinite) {
    auto small = ui::View::create({10, 10, 20, 20});
    auto big = ui::View::create({10, 10, 20, 20});
    EXPECT_TRUE(PXCanvasViewController::getBezierPathWithSmallCir(*small, *big).isEmpty());
    EXPECT_DOUBLE_EQ(PXCanvasViewController::distanceWithPointA({0, 0}, {3, 4}), 5);

    // The small view spans 10 to 30 and the big one 70 to 100 across, 90 to 120 down; their union
    // starts at 10,10 and measures 90 by 110.
    big->setFrame({70, 90, 30, 30});
    const gfx::Path shape = PXCanvasViewController::getBezierPathWithSmallCir(*big, *small);
    ASSERT_FALSE(shape.isEmpty());
    // With the glue view's origin at the union's corner, the bounds should lie within 0..90 by
    // 0..110, with one point of slack each way.
    const gfx::Rect box = shape.boundingBox();
    EXPECT_TRUE(std::isfinite(box.minX()) && std::isfinite(box.maxY()));
    // In the glue view's coordinates: near the origin of the two frames.
    EXPECT_GE(box.minX(), -1);
    EXPECT_GE(box.minY(), -1);
    EXPECT_LE(box.maxX(), 91);
    EXPECT_LE(box.maxY(), 111);
}

} // namespace
} // namespace apptest
