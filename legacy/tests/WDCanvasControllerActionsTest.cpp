// The older painting screen's edit actions on real pixels: each layer
// operation records one change that one undo takes back, the step's name
// over the canvas, and which menu and sheet rows are on.

#include "app/PXMessageShower.h"
#include "base/PictureChoice.h"
#include "base/ProgressHUD.h"
#include "base/WDColor.h"
#include "canvas/WDFullTransformerOverlay.h"
#include "document/WDAddLayer.h"
#include "engine/TextureSize.h"
#include "legacy/WDColorBalanceController.h"
#include "legacy/WDHueSaturationController.h"
#include "legacy/tests/CanvasControllerFixture.h"
#include "legacy/tests/CmykJpeg.h"
#include "legacy/widgets/WDBlockingView.h"
#include "legacy/widgets/WDMenu.h"
#include "legacy/widgets/WDModalTitleBar.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Paths.h"
#include "platform/sys/UndoManager.h"
#include "platform/sys/UserDefaults.h"
#include "platform/sys/testing/RequiredTool.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PortalFileChooser.h"
#include "platform/ui/testing/FindView.h"
#include "platform/ui/testing/PrivateSessionBus.h"
#include "platform/ui/testing/StandInPortal.h"

#include <fstream>

namespace legacytest {
namespace {

class CanvasControllerActionsTest : public CanvasControllerTest {
protected:
    void SetUp() override { ui::Clipboard::setImage(nullptr); }
    void TearDown() override {
        ui::Clipboard::setImage(nullptr);
        CanvasControllerTest::TearDown();
    }
    // Opened for editing on a painting whose active layer holds a picture
    // that every operation changes: one quarter of one colour, the rest
    // clear.
    void openHalfPainted(const ui::DeviceProfile& profile) {
        startHost(profile);
        auto document = makePainting("Actions", 2);
        ASSERT_TRUE(document);
        openScreen(document);
        ASSERT_EQ(screen->interfaceMode(), WDCanvasController::Editing);
        painting = screen->painting();
        layer = painting->activeLayer();
        // Most of the layer cleared by hand, outside the journal, so that flips
        // and fills show.
        auto data = layer->imageData();
        ASSERT_TRUE(data);
        sys::Data bytes(*data);
        const auto width = size_t(painting->width());
        const auto height = size_t(painting->height());
        for (size_t y = 0; y < height; ++y)
            for (size_t x = 0; x < width; ++x)
                if (x >= width / 2 || y >= height / 2)
                    for (size_t c = 0; c < 4; ++c)
                        bytes[(y * width + x) * 4 + c] = 0;
        layer->setImageData(std::make_shared<const sys::Data>(std::move(bytes)));
        host->advance(0.1);
    }
    [[nodiscard]] sys::Data pixels() const { return *layer->imageData(); }
    [[nodiscard]] size_t records() const { return recorded; }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
};

TEST_F(CanvasControllerActionsTest, EachLayerOperationRecordsOneUndoableChange) {
    openHalfPainted(padProfile());
    WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(0.9f, 0.2f, 0.1f, 1));
    const struct {
        const char* name;
        void (WDCanvasController::*action)();
    } cases[] = {
        {"Clear Layer", &WDCanvasController::clearLayer},
        {"Fill Layer", &WDCanvasController::fillLayer},
        {"Desaturate", &WDCanvasController::desaturateLayer},
        {"Invert Color", &WDCanvasController::invertLayer},
        {"Flip Horizontally", &WDCanvasController::flipHorizontally},
        {"Flip Vertically", &WDCanvasController::flipVertically},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sys::Data before = pixels();
        const size_t recordsBefore = records();
        (screen.get()->*c.action)();
        host->advance(0.1);
        EXPECT_EQ(records(), recordsBefore + 1);
        EXPECT_NE(pixels(), before);
        EXPECT_EQ(painting->undoManager()->undoActionName(), c.name);
        EXPECT_TRUE(screen->undoItem()->isEnabled());

        screen->undo();
        host->advance(0.1);
        EXPECT_EQ(records(), recordsBefore + 2) << "the undo is a change record too";
        EXPECT_EQ(pixels(), before);
        ASSERT_TRUE(screen->existingActionNameView());
        EXPECT_EQ(screen->existingActionNameView()->titleLabel()->text(), "Undo");
        EXPECT_EQ(screen->existingActionNameView()->messageLabel()->text(), c.name);
        EXPECT_TRUE(screen->redoItem()->isEnabled());
        // The name fades and the screen forgets its view.
        host->advance(2);
        EXPECT_FALSE(screen->existingActionNameView());
    }
}

TEST_F(CanvasControllerActionsTest, UndoWithNothingToUndoRecordsNothing) {
    openHalfPainted(padProfile());
    while (painting->undoManager()->canUndo()) {
        screen->undo();
        host->advance(0.1);
    }
    EXPECT_FALSE(screen->undoItem()->isEnabled());
    const size_t before = records();
    screen->undo();
    host->advance(0.1);
    EXPECT_EQ(records(), before);
}

TEST_F(CanvasControllerActionsTest, UndoOnScreenRestoresThePicture) {
    openHalfPainted(padProfile());
    screen->hideInterface();
    host->advance(0.5);
    // The middle of each quarter of the painting on the screen.
    const gfx::Rect shown =
        screen->canvas()->convertRectFromDocument({0, 0, painting->width(), painting->height()});
    std::vector<gfx::Point> quarters;
    for (const double fx : {0.25, 0.75})
        for (const double fy : {0.25, 0.75})
            quarters.push_back(
                {shown.minX() + fx * shown.width(), shown.minY() + fy * shown.height()});
    auto colours = [&] {
        const auto image = frame();
        std::vector<std::array<int, 4>> seen;
        for (const auto& at : quarters)
            seen.push_back(pixel(image, int(at.x), int(at.y)));
        return seen;
    };
    const auto before = colours();
    screen->clearLayer();
    host->advance(0.5);
    EXPECT_NE(colours(), before);
    screen->undo();
    host->advance(0.5);
    EXPECT_EQ(colours(), before);
}

TEST_F(CanvasControllerActionsTest, LockedOrHiddenLayerTurnsLayerRowsOff) {
    openHalfPainted(padProfile());
    ui::Clipboard::setImage(picture(4, 4));
    screen->showGearMenu(screen->gearItem()->activeView());
    ASSERT_TRUE(screen->visibleMenu());
    auto enabledTitles = [&] {
        std::vector<std::string> titles;
        for (const auto& item : screen->visibleMenu()->items())
            if (!item->isSeparator() && item->isEnabled()) titles.push_back(item->title());
        return titles;
    };
    EXPECT_EQ(enabledTitles().size(), 10u);
    screen->hidePopovers();
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "hidden");
        if (locked)
            layer->setLocked(true);
        else
            layer->setVisible(false);
        screen->showGearMenu(screen->gearItem()->activeView());
        EXPECT_EQ(enabledTitles(), std::vector<std::string>{"Paste Image"});
        screen->hidePopovers();
        ui::Clipboard::setImage(nullptr);
        screen->showGearMenu(screen->gearItem()->activeView());
        EXPECT_TRUE(enabledTitles().empty()) << "paste follows the pasteboard";
        screen->hidePopovers();
        ui::Clipboard::setImage(picture(4, 4));
        layer->setLocked(false);
        layer->setVisible(true);
    }
}

TEST_F(CanvasControllerActionsTest, TheAdjustmentRowsRunTheirPanelsOverTheCanvas) {
    openHalfPainted(padProfile());
    const auto parent = screen->canvas()->superview();
    ASSERT_NE(parent, nullptr);
    auto panelFor = [&](const std::string& title) -> std::shared_ptr<WDColorAdjustmentController> {
        if (title == "Color Balance…") return screen->colorBalancePanel();
        return screen->hueAndSaturationPanel();
    };
    for (const std::string title :
         {"Hue and Saturation…", "Color Balance…", "Hue and Saturation…"}) {
        SCOPED_TRACE(title);
        const auto earlier = panelFor(title);
        screen->showGearMenu(screen->gearItem()->activeView());
        ASSERT_TRUE(screen->visibleMenu());
        std::shared_ptr<WDMenuItem> row;
        for (const auto& item : screen->visibleMenu()->items())
            if (item->title() == title) row = item;
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->label(), nullptr);
        tapOn(row->label());
        host->advance(0.5);
        const auto panel = panelFor(title);
        ASSERT_NE(panel, nullptr);
        if (earlier) {
            EXPECT_EQ(panel, earlier) << "made once, shown again";
        }
        EXPECT_EQ(panel->painting(), painting);
        EXPECT_EQ(panel->view()->superview(), parent) << "it floats over the canvas";
        EXPECT_TRUE(screen->interfaceHidden()) << "the interface hides while it runs";
        const size_t records = recorded;
        panel->cancel();
        host->advance(1);
        EXPECT_EQ(panel->view()->superview(), nullptr);
        EXPECT_FALSE(screen->interfaceHidden());
        EXPECT_EQ(recorded, records) << "a cancel records nothing";
    }
}

// A panel resting by the right or bottom edge comes back inside when the
// screen turns or the window shrinks; where the user left it stays stored.
TEST_F(CanvasControllerActionsTest, AdjustmentPanelsComeBackInsideAfterATurnOrAResize) {
    openHalfPainted(padProfile());
    struct Case {
        const char* what;
        bool balance;
        gfx::Size to;
    };
    const Case cases[] = {
        {"hue and saturation, turned to portrait", false, {768, 1024}},
        {"colour balance, turned to portrait", true, {768, 1024}},
        {"hue and saturation, window made smaller", false, {800, 600}},
        {"colour balance, window made narrower only", true, {900, 768}},
    };
    const gfx::Size landscape{1024, 768};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = c.balance ? "color balance" : "hue/saturation";
        // Stored at the bottom right corner of the landscape screen.
        sys::UserDefaults::standard().setString("{2000, 2000}", key);
        if (c.balance)
            screen->showColorBalance();
        else
            screen->showHueAndSaturation();
        const std::shared_ptr<WDColorAdjustmentController> panel =
            c.balance ? std::shared_ptr<WDColorAdjustmentController>(screen->colorBalancePanel())
                      : screen->hueAndSaturationPanel();
        ASSERT_NE(panel, nullptr);
        host->advance(0.5);
        const gfx::Size size = panel->view()->frame().size;
        ASSERT_EQ(panel->view()->frame().origin, (gfx::Point{landscape.width - 5 - size.width,
                                                             landscape.height - 5 - size.height}));
        const std::string stored = *sys::UserDefaults::standard().stringForKey(key);

        host->resize(c.to);
        // The host lays the window out for its next frame.
        ASSERT_TRUE(frame());
        host->advance(1);
        EXPECT_EQ(screen->view()->bounds().size, c.to);
        EXPECT_EQ(panel->view()->superview(), screen->view());
        EXPECT_EQ(panel->view()->frame().origin,
                  (gfx::Point{std::min(landscape.width, c.to.width) - 5 - size.width,
                              std::min(landscape.height, c.to.height) - 5 - size.height}))
            << "pulled 5 points inside the edges it crossed";
        EXPECT_EQ(*sys::UserDefaults::standard().stringForKey(key), stored)
            << "only the user's drags are remembered";
        // Back within reach: its Cancel button answers a tap.
        app->window->layoutIfNeeded();
        const gfx::Rect bar = panel->navBar_->frame();
        host->tap(panel->view()->frame().origin + gfx::Point{bar.minX() + 30, bar.midY()});
        host->runUntilIdle();
        EXPECT_FALSE(panel->isViewLoaded()) << "cancelled";
        EXPECT_FALSE(screen->interfaceHidden());
        sys::UserDefaults::standard().removeObjectForKey(key);
        host->resize(landscape);
        host->advance(1);
        EXPECT_FALSE(panel->isViewLoaded()) << "a turn does not bring back a closed panel";
    }
}

// The overlay that keeps a panel modal follows the window as it grows: a
// tap in the new area bounces the panel instead of reaching the screen.
TEST_F(CanvasControllerActionsTest, TheModalOverlayFollowsAGrowingWindow) {
    openHalfPainted(padProfile());
    sys::UserDefaults::standard().removeObjectForKey("hue/saturation");
    screen->showHueAndSaturation();
    const auto panel = screen->hueAndSaturationPanel();
    ASSERT_NE(panel, nullptr);
    host->advance(0.5);
    const gfx::Point before = panel->view()->frame().origin;
    host->resize({1280, 960});
    ASSERT_TRUE(frame());
    host->advance(1);
    EXPECT_EQ(panel->view()->frame().origin, before) << "a panel inside stays put";
    ASSERT_NE(panel->blockingView(), nullptr);
    EXPECT_EQ(panel->blockingView()->frame(), (gfx::Rect{0, 0, 1280, 960}));
    host->tap({1200, 900});
    host->runUntilIdle();
    EXPECT_EQ(panel->view()->transform(), gfx::AffineTransform::scale(0.9f, 0.9f));
    host->advance(1);
    EXPECT_TRUE(screen->interfaceHidden());
    panel->cancel();
    sys::UserDefaults::standard().removeObjectForKey("hue/saturation");
}

TEST_F(CanvasControllerActionsTest, PhoneGearSheetOffersOnlyPlacingOnALockedLayer) {
    openHalfPainted(phoneProfile());
    ui::Clipboard::setImage(picture(4, 4));
    auto titles = [&] {
        std::vector<std::string> shown;
        const auto& sheet = screen->gearSheet()->platformSheet();
        for (int64_t i = 0; i < sheet->numberOfButtons(); ++i)
            shown.push_back(sheet->buttonTitleAtIndex(i));
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        host->advance(1);
        return shown;
    };
    screen->showGearSheet();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Place Photo", "Paste Image", "Clear Layer",
                                                  "Fill Layer", "Desaturate", "Invert Color",
                                                  "Transform Layer", "Cancel"}));
    EXPECT_FALSE(screen->gearSheet()) << "forgotten once dismissed";
    layer->setLocked(true);
    screen->showGearSheet();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Place Photo", "Paste Image", "Cancel"}));
}

TEST_F(CanvasControllerActionsTest, ViewingModeTurnsPasteOff) {
    openHalfPainted(padProfile());
    ui::Clipboard::setImage(picture(4, 4));
    EXPECT_TRUE(screen->canPasteImage());
    screen->setEditing(false, false);
    EXPECT_FALSE(screen->canPasteImage());
    screen->showGearMenu(screen->gearItem()->activeView());
    for (const auto& item : screen->visibleMenu()->items())
        if (item->title() == "Paste Image") {
            EXPECT_FALSE(item->isEnabled());
        }
}

TEST_F(CanvasControllerActionsTest, PastingPlacesAnImageAndIgnoresAnEmptyOne) {
    openHalfPainted(padProfile());
    ui::Clipboard::setImage(picture(0, 0));
    screen->pasteImage();
    host->runUntilIdle();
    EXPECT_FALSE(screen->canvas()->photoPlacementMode());
    ui::Clipboard::setImage(picture(30, 20));
    screen->pasteImage();
    host->runUntilIdle();
    EXPECT_TRUE(screen->canvas()->photoPlacementMode());
    screen->canvas()->cancelPhotoPlacement();
}

// Another program's picture may take long to read: the working panel shows
// at once, drawn before the read, which comes in the next turn and asks
// for no more than a texture holds (a huge picture is shrunk as it is
// read); then the picture is placed and the panel goes.
TEST_F(CanvasControllerActionsTest, APasteReadsToATexturesSideUnderTheWorkingPanel) {
    openHalfPainted(padProfile());
    std::vector<std::optional<gfx::PixelSize>> asked;
    ui::Clipboard::connectImages(
        {nullptr,
         [&](std::optional<gfx::PixelSize> fit) -> sys::Expected<gfx::ImagePtr> {
             asked.push_back(fit);
             return picture(30, 20);
         },
         [] { return true; }});
    const auto root = screen->ui::ViewController::view();
    screen->pasteImage();
    EXPECT_TRUE(asked.empty()) << "read only once the panel is drawn";
    ASSERT_EQ(ProgressHUD::allHUDsForView(root).size(), 1u);
    EXPECT_EQ(ProgressHUD::allHUDsForView(root)[0]->alpha(), 1) << "shown at once, not faded in";
    EXPECT_FALSE(screen->canvas()->photoPlacementMode());
    host->advance(1);
    const int side = int(maxTextureSide());
    EXPECT_EQ(asked, (std::vector<std::optional<gfx::PixelSize>>{gfx::PixelSize{side, side}}));
    EXPECT_TRUE(screen->canvas()->photoPlacementMode());
    EXPECT_TRUE(ProgressHUD::allHUDsForView(root).empty());
    screen->canvas()->cancelPhotoPlacement();
    ui::Clipboard::connectImages({});
}

// The clipboard's picture is wider than a texture may be: it is fitted and
// placed, and Accept leaves it in the layer instead of emptying it.
TEST_F(CanvasControllerActionsTest, APastedPictureLongerThanATextureIsPlaced) {
    openHalfPainted(padProfile());
    gfx::Bitmap wide(5000, 400, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 5000; ++x) {
            uint8_t* p = wide.pixel(x, y);
            p[0] = 0, p[1] = 200, p[2] = 0, p[3] = 255;
        }
    ui::Clipboard::setImage(gfx::Image::create(std::move(wide)));
    screen->pasteImage();
    host->runUntilIdle();
    ASSERT_TRUE(screen->canvas()->photoPlacementMode());
    EXPECT_TRUE(screen->canvas()->photoTexture());
    const size_t before = records();
    screen->canvas()->fullTransformOverlay()->accept();
    host->advance(1);
    EXPECT_GT(records(), before);
    // The picture lies across the middle of the layer it was placed in.
    const auto target = painting->layers()[size_t(screen->canvas()->backgroundLayerIndex())];
    const sys::Data after = *target->imageData();
    const auto width = size_t(painting->width()), height = size_t(painting->height());
    const size_t centre = ((height / 2) * width + width / 2) * 4;
    EXPECT_EQ(after[centre + 1], 200);
    EXPECT_EQ(after[centre + 3], 255);
}

std::shared_ptr<ui::AlertView> shownAlert() {
    for (const auto& window : ui::Application::shared().windows())
        if (auto alert = ui::testing::findView<ui::AlertView>(window); alert && alert->isVisible())
            return alert;
    return nullptr;
}

// When the clipboard's picture cannot be had, the person is told why.
TEST_F(CanvasControllerActionsTest, APasteWithNoPictureToBeHadIsTold) {
    openHalfPainted(padProfile());
    const struct {
        ui::Clipboard::Trouble trouble;
        const char* message;
    } cases[] = {
        {ui::Clipboard::TooLarge, "The picture on the clipboard is too large to paste."},
        {ui::Clipboard::DoesNotDecode, "The picture on the clipboard could not be read."},
        {ui::Clipboard::NoAnswer, "The program that copied the picture did not hand it over."},
        {ui::Clipboard::CutShort, "The program that copied the picture stopped handing it over."},
        {ui::Clipboard::NoPicture, "There is no picture on the clipboard any more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ui::Clipboard::connectImages(
            {nullptr,
             [&](std::optional<gfx::PixelSize>) -> sys::Expected<gfx::ImagePtr> {
                 return ui::Clipboard::trouble(c.trouble, "test");
             },
             [] { return true; }});
        const sys::Data before = pixels();
        screen->pasteImage();
        host->advance(0.5);
        EXPECT_FALSE(screen->canvas()->photoPlacementMode());
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Cannot Paste Image");
        EXPECT_EQ(alert->message(), c.message);
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        host->advance(0.5);
        EXPECT_EQ(pixels(), before);
    }
    ui::Clipboard::connectImages({});
}

// A file the desktop's chooser gave: a large picture is read shrunk to the
// side a placed photo keeps and placed; one that does not decode is told,
// with the reason where the reader knows it, and changes nothing.
TEST_F(CanvasControllerActionsTest, APhotoFileFromTheDesktopIsPlacedOrToldWhyNot) {
    openHalfPainted(padProfile());
    const auto folder = sys::Paths::temporary() / "place-photo-file";
    std::filesystem::create_directories(folder);
    const auto write = [&](const char* name, const std::string& bytes) {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    gfx::Bitmap tall(600, 3000, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < tall.height(); ++y)
        for (int x = 0; x < tall.width(); ++x) {
            uint8_t* p = tall.pixel(x, y);
            p[0] = 0, p[1] = 0, p[2] = 200, p[3] = 255;
        }
    const auto png = gfx::Image::create(std::move(tall))->encodePNG();
    ASSERT_TRUE(png);
    screen->placePhotoFile(write("tall.png", std::string(png->begin(), png->end())));
    ASSERT_TRUE(screen->canvas()->photoPlacementMode());
    EXPECT_LE(screen->canvas()->photoSize().height, WDCanvasController::kMaxPhotoSide);
    screen->canvas()->fullTransformOverlay()->cancel();
    host->advance(1);

    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } refused[] = {
        {"print.jpg", legacytest::cmykJPEG(), "CMYK pictures are not supported."},
        {"broken.png", "\x89PNG\r\n\x1a\n not really", "The picture could not be read."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const sys::Data before = pixels();
        const size_t recordsBefore = records();
        screen->placePhotoFile(write(c.name, c.bytes));
        host->advance(0.5);
        EXPECT_FALSE(screen->canvas()->photoPlacementMode());
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Cannot Place Photo");
        EXPECT_EQ(alert->message(), c.message);
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        host->advance(0.5);
        EXPECT_EQ(pixels(), before);
        EXPECT_EQ(records(), recordsBefore);
    }
}

// The older screen places photos and pasted pictures into the canvas's
// photo layer, the bottom one. A photo placed there while it is hidden
// would vanish at Accept: Place Photo and Paste Image say why before
// anything opens, and a photo whose layer was hidden while it was being
// chosen is refused when it arrives, told as a stroke on a hidden layer
// is. Shown again, the layer takes the photo.
TEST_F(CanvasControllerActionsTest, AHiddenPhotoLayerTakesNoPhotoAndSaysWhy) {
    openHalfPainted(padProfile());
    const auto bottom = painting->layers().front();
    ASSERT_EQ(screen->canvas()->backgroundLayerIndex(), 0);
    bottom->setVisible(false);
    const sys::Data before = *bottom->imageData();
    ui::Clipboard::setImage(picture(4, 4));
    const std::string hided = sys::localized("Layer was hided!");
    const auto tipText = [] {
        auto tip = PXMessageShower::Shower().tipLabel();
        return tip ? tip->text() : std::string();
    };
    const auto expectRefused = [&](const char* road) {
        SCOPED_TRACE(road);
        EXPECT_EQ(tipText(), hided);
        EXPECT_FALSE(screen->canvas()->photoPlacementMode());
        EXPECT_FALSE(screen->popoverVisible());
        EXPECT_EQ(*bottom->imageData(), before);
        PXMessageShower::Shower().showTip("");
    };

    screen->showPhotoBrowser(screen->albumItem()->activeView());
    host->advance(0.5);
    expectRefused("Place Photo");
    screen->pasteImage();
    host->advance(0.5);
    expectRefused("Paste Image");
    screen->placePickedPhoto(picture(40, 30));
    host->advance(0.5);
    expectRefused("a photo chosen meanwhile");

    // The note a stroke on a hidden layer gets, on this screen too.
    painting->setActiveLayerAtIndex(0);
    screen->canvas()->showCannotEditMessage();
    EXPECT_EQ(tipText(), hided);

    bottom->setVisible(true);
    screen->placePickedPhoto(picture(40, 30));
    EXPECT_TRUE(screen->canvas()->photoPlacementMode());
    screen->canvas()->fullTransformOverlay()->cancel();
    host->advance(1);
}

// The note that the photo layer is hidden is read whole whichever road
// led to it: chosen from the gear menu, which closes as its row is let go,
// it shows as long as through the photo button, and over the painting.
TEST_F(CanvasControllerActionsTest, TheHiddenPhotoLayerNoteOutlivesTheMenuThatLedToIt) {
    openHalfPainted(padProfile());
    painting->layers().front()->setVisible(false);
    ui::Clipboard::setImage(picture(4, 4));
    const std::string hided = sys::localized("Layer was hided!");
    const double scale = ui::Screen::main().scale();
    const auto centre = [](const ui::ViewPtr& view) {
        return view->convertRectToView(view->bounds(), nullptr).center();
    };
    const auto unnoted = host->renderFrame();
    ASSERT_TRUE(unnoted);
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "Paste Image in the gear menu" : "the photo button");
        if (fromMenu) {
            screen->showGearMenu(screen->gearItem()->activeView());
            ASSERT_TRUE(screen->visibleMenu());
            std::shared_ptr<WDMenuItem> row;
            for (const auto& item : screen->visibleMenu()->items())
                if (item->title() == "Paste Image") row = item;
            ASSERT_TRUE(row && row->label());
            host->tap(centre(row->label()));
        } else {
            host->tap(centre(screen->albumItem()->activeView()));
        }
        // Read at 0.8 s and at 1.5 s of its 2 s, the menu long gone.
        double shown = 0;
        for (const double at : {0.8, 1.5}) {
            SCOPED_TRACE(at);
            host->advance(at - shown);
            shown = at;
            EXPECT_FALSE(screen->popoverVisible());
            const auto tip = PXMessageShower::Shower().tipLabel();
            ASSERT_TRUE(tip) << "the note is gone";
            EXPECT_EQ(tip->text(), hided);
            ASSERT_TRUE(tip->window()) << "the note left the screen";
            // Its dark band shows over the painting.
            const auto frame = host->renderFrame();
            ASSERT_TRUE(frame);
            const gfx::Rect r = tip->convertRectToView(tip->bounds(), nullptr);
            const int x = int(r.midX() * scale), y = int((r.minY() + 8) * scale);
            const auto band = pixel(*frame, x, y), beneath = pixel(*unnoted, x, y);
            EXPECT_LT(band[0] + 10, beneath[0]) << band[0] << " over " << beneath[0];
        }
        host->advance(2.1 - shown);
        EXPECT_FALSE(PXMessageShower::Shower().tipLabel()) << "the note outstays its time";
    }
}

// The desktop has a portal that never answers: Place Photo shows that it
// waits, then the screen's own picker with a word on why, over it.
TEST_F(CanvasControllerActionsTest, PlacePhotoWaitsVisiblyThenSaysWhyItsOwnPickerShows) {
    PENTIMO_REQUIRE_TEST_TOOL(ui::PortalFileChooser::isBuiltIn(), "libportal, built in");
    PENTIMO_REQUIRE_TEST_TOOL(ui::testing::PrivateSessionBus::available(), "dbus-daemon");
    openHalfPainted(padProfile());
    ui::testing::PrivateSessionBus bus(true);
    ASSERT_TRUE(bus.started());
    ui::testing::PictureRoadOver road(bus);

    const auto root = screen->ui::ViewController::view();
    screen->showPhotoBrowser(screen->albumItem()->activeView());
    EXPECT_EQ(ProgressHUD::allHUDsForView(root).size(), 1u);
    ASSERT_TRUE(turnMainLoopUntil([&] { return screen->popoverVisible(); }, 30));
    EXPECT_TRUE(ProgressHUD::allHUDsForView(root).empty());
    auto tip = PXMessageShower::Shower().tipLabel();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text(), kPictureChooserFailedTip);
    // Nothing of the window is drawn over the tip.
    const auto window = tip->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->subviews().back(), tip);
    screen->hidePopovers();
}

// The desktop's portal answers its version but never the chooser it is
// asked for: the waiting panel goes within moments, and the next Place
// Photo gives the silent ask up (the desktop is told to close its chooser)
// and shows the screen's own picker, once, with a word on why.
TEST_F(CanvasControllerActionsTest, PlacePhotoAfterAChooserThatNeverShowsGetsItsOwnPicker) {
    PENTIMO_REQUIRE_TEST_TOOL(ui::PortalFileChooser::isBuiltIn(), "libportal, built in");
    PENTIMO_REQUIRE_TEST_TOOL(ui::testing::PrivateSessionBus::available(), "dbus-daemon");
    openHalfPainted(padProfile());
    ui::testing::PrivateSessionBus bus(false);
    ASSERT_TRUE(bus.started());
    ui::testing::StandInPortal portal(bus);
    ASSERT_TRUE(portal.started());
    ui::testing::PictureRoadOver road(bus);

    const auto root = screen->ui::ViewController::view();
    screen->showPhotoBrowser(screen->albumItem()->activeView());
    ASSERT_TRUE(portal.waitForChooserRequests(1));
    EXPECT_EQ(ProgressHUD::allHUDsForView(root).size(), 1u);
    host->advance(kPictureChooserWaitSeconds + 1);
    EXPECT_TRUE(ProgressHUD::allHUDsForView(root).empty())
        << "the waiting panel outlasts a chooser that never shows";

    screen->showPhotoBrowser(screen->albumItem()->activeView());
    EXPECT_TRUE(screen->popoverVisible()) << "the Place Photo after the panel went was dropped";
    auto tip = PXMessageShower::Shower().tipLabel();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text(), kPictureChooserFailedTip);
    EXPECT_TRUE(portal.waitForClosedRequests(1)) << "the desktop's chooser was left open";
    ui::PortalFileChooser::waitForRequests();
    host->advance(1);
    EXPECT_TRUE(screen->popoverVisible()) << "the ask given up answered after all";
    EXPECT_EQ(portal.chooserRequests(), 1);
    screen->hidePopovers();
}

} // namespace
} // namespace legacytest
