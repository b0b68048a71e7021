// Importing a picture through the picker screen: into a layer through the
// canvas's placement, or as a floating reference; the library's answers
// for a picture it has to fetch; references on a resized screen.

#include "app/tests/LayersPanelFixture.h"

#include "app/PXImageRequestResult.h"
#include "base/PictureChoice.h"
#include "base/ProgressHUD.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/tests/PngBuilder.h"
#include "platform/sys/Localized.h"
#include "platform/sys/testing/PeakResident.h"
#include "platform/sys/testing/RequiredTool.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/PortalFileChooser.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/testing/PrivateSessionBus.h"
#include "platform/ui/testing/StandInPortal.h"
#include "screens/PXButton.h"
#include "screens/PXImageReferenceView.h"
#include "screens/PXLayerCell.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace apptest {
namespace {

namespace fs = std::filesystem;

gfx::ImagePtr solidImage(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    gfx::Bitmap bitmap(width, height, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = red;
            p[1] = green;
            p[2] = blue;
            p[3] = 255;
        }
    return gfx::Image::create(std::move(bitmap));
}

class ImportPictureTest : public LayersPanelTest {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_PICTURES_DIR");
        oldPictures_ = old ? std::optional<std::string>(old) : std::nullopt;
        pictures_ = fs::path(std::getenv("PENTIMO_HOME")) / "import-pictures";
        fs::remove_all(pictures_);
        ::setenv("XDG_PICTURES_DIR", pictures_.c_str(), 1);
        fs::create_directories(pictures_);
    }
    void TearDown() override {
        LayersPanelTest::TearDown();
        if (oldPictures_)
            ::setenv("XDG_PICTURES_DIR", oldPictures_->c_str(), 1);
        else
            ::unsetenv("XDG_PICTURES_DIR");
        fs::remove_all(pictures_);
    }
    // Pictures in the person's pictures folder, oldest first in the order
    // given.
    void addPictures(const std::vector<std::pair<std::string, gfx::ImagePtr>>& pictures) {
        const auto now = fs::file_time_type::clock::now();
        int age = int(pictures.size());
        for (const auto& [name, image] : pictures) {
            const fs::path file = pictures_ / name;
            auto png = image->encodePNG();
            ASSERT_TRUE(png.ok());
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
            fs::last_write_time(file, now - std::chrono::hours(age--));
        }
    }
    [[nodiscard]] std::shared_ptr<ui::ImagePickerController> shownPicker() const {
        auto root = app->window->rootViewController();
        return std::dynamic_pointer_cast<ui::ImagePickerController>(
            root->presentedViewController());
    }
    // Taps the picker's picture at the index.
    void pickInPicker(size_t index) {
        auto picker = shownPicker();
        ASSERT_NE(picker, nullptr);
        host->advance(1);
        picker->view()->layoutIfNeeded();
        picker->grid()->layoutIfNeeded();
        auto cell = picker->grid()->cellForItemAtIndexPath(ui::IndexPath::forItem(int64_t(index)));
        ASSERT_NE(cell, nullptr);
        tapAt(centreOf(*cell));
        host->advance(1);
    }
    void importThroughMenu(const std::string& choice) {
        screen->importPicture(int64_t(painting()->indexOfActiveLayer()));
        choose(choice);
        host->advance(1);
    }

    // Three references of different shapes, then every top button: no
    // reference over it, and a tap at its centre reaches it.
    void expectTopButtonsClearOfReferences() {
        for (const auto& picture :
             {solidImage(600, 1200, 0, 128, 0), solidImage(500, 500, 0, 0, 255),
              solidImage(1200, 300, 200, 0, 0)}) {
            screen->imagePickerInfo =
                sys::Dictionary{{"imagePickerDestination", sys::Value(int64_t(1))}};
            screen->imagePickerDoneWithImage(picture);
        }
        host->advance(1);
        screen->view()->layoutIfNeeded();
        ASSERT_EQ(screen->imageReferenceFigureViews.size(), 3u);
        for (const auto& button : {screen->undoBtn, screen->redoBtn, screen->clearBtn,
                                   screen->filterBtn, screen->layerBtn, screen->moreBtn}) {
            ASSERT_NE(button, nullptr);
            for (const auto& reference : screen->imageReferenceFigureViews)
                EXPECT_FALSE(reference->frame().intersects(button->frame()))
                    << "a reference covers the top button at x " << button->frame().minX();
            const auto hit = screen->view()->hitTest(button->center(), nullptr);
            EXPECT_TRUE(hit && hit->isDescendantOfView(button.get()))
                << "a tap misses the top button at x " << button->frame().minX();
        }
    }

    fs::path pictures_;
    std::optional<std::string> oldPictures_;
};

TEST_F(ImportPictureTest, APictureGoesIntoTheChosenLayerAtMost2048PixelsLong) {
    start(ui::DeviceProfile::pad());
    addPictures({{"large.png", solidImage(4000, 3000, 255, 0, 0)},
                 {"small.png", solidImage(1000, 800, 0, 0, 255)}});
    auto current = painting();
    changeDocument(*current, WDAddLayer::addLayerAtIndex(current->layers().size()));
    host->advance(1);
    const size_t target = current->layers().size() - 1;
    current->setActiveLayerAtIndex(target);
    ASSERT_TRUE(layer(target)->isClear());

    importThroughMenu("Import To Current Layer");
    ASSERT_TRUE(screen->imagePickerInfo.contains("imagePickerDestination"));
    EXPECT_EQ(screen->imagePickerInfo.find("imagePickerDestination")->int64Value(), 0);
    pickInPicker(0);
    EXPECT_EQ(shownPicker(), nullptr);
    const auto& photo = screen->canvas()->photo();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->pixelWidth(), 2048);
    EXPECT_EQ(photo->pixelHeight(), 1536);
    EXPECT_EQ(screen->canvas()->backgroundLayerIndex(), int64_t(target));
    EXPECT_TRUE(screen->imagePickerInfo.empty());

    const int32_t before = changes();
    screen->canvas()->placePhoto();
    host->advance(1);
    EXPECT_GT(changes(), before);
    EXPECT_FALSE(layer(target)->isClear());

    // A picture within the limit keeps its size.
    importThroughMenu("Import To Current Layer");
    pickInPicker(1);
    ASSERT_NE(screen->canvas()->photo(), nullptr);
    EXPECT_EQ(screen->canvas()->photo()->pixelWidth(), 1000);
    EXPECT_EQ(screen->canvas()->photo()->pixelHeight(), 800);
    screen->canvas()->cancelPhotoPlacement();
}

TEST_F(ImportPictureTest, PickedSizesKeepTheirAspectWithinTheLimit) {
    const struct {
        gfx::Size in, out;
    } cases[] = {
        {{4000, 3000}, {2048, 1536}}, {{1000, 800}, {1000, 800}},   {{3000, 4000}, {1536, 2048}},
        {{2048, 2048}, {2048, 2048}}, {{4096, 4096}, {2048, 2048}}, {{2049, 10}, {2048, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PXCanvasViewController::pickedPictureSize(c.in), c.out) << c.in.width;
}

TEST_F(ImportPictureTest, NothingIsPlacedInALayerThatDoesNotExistOrFromNoPicture) {
    start(ui::DeviceProfile::pad());
    // No picture: the destination waits for the next one.
    screen->didAddLayerBackground(0);
    screen->hidePopovers();
    screen->dismissViewControllerAnimated(false);
    host->advance(1);
    screen->imagePickerDoneWithImage(nullptr);
    EXPECT_FALSE(screen->imagePickerInfo.empty());

    screen->imagePickerInfo = sys::Dictionary{{"imagePickerDestination", sys::Value(int64_t(0))},
                                              {"layerIndex", sys::Value(int64_t(99))}};
    screen->imagePickerDoneWithImage(solidImage(10, 10, 0, 255, 0));
    EXPECT_EQ(screen->canvas()->photo(), nullptr);
}

TEST_F(ImportPictureTest, ReferencesFitTheirBoxStayFourAndGoWhenRemoved) {
    start(ui::DeviceProfile::pad());
    addPictures({{"tall.png", solidImage(600, 1200, 0, 128, 0)}});
    importThroughMenu("Reference Figure");
    pickInPicker(0);
    ASSERT_EQ(screen->imageReferenceFigureViews.size(), 1u);
    const auto first = screen->imageReferenceFigureViews[0];
    // At the right edge, just below the row of top buttons.
    EXPECT_EQ(first->frame(), (gfx::Rect{864, 76, 150, 300}));
    // Just below the menu's mask.
    const auto& views = screen->view()->subviews();
    const auto mask = std::find(views.begin(), views.end(), screen->moreMaskView);
    ASSERT_NE(mask, views.end());
    ASSERT_NE(mask, views.begin());
    EXPECT_EQ(*(mask - 1), first);
    EXPECT_TRUE(screen->imagePickerInfo.empty());

    for (int i = 0; i < 4; ++i) {
        screen->imagePickerInfo =
            sys::Dictionary{{"imagePickerDestination", sys::Value(int64_t(1))}};
        screen->imagePickerDoneWithImage(solidImage(500, 500, 0, 0, 255));
    }
    ASSERT_EQ(screen->imageReferenceFigureViews.size(), 4u);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(screen->imageReferenceFigureViews[3]->frame().size, (gfx::Size{300, 300}));

    // A long press asks; Remove takes the picture away.
    const auto last = screen->imageReferenceFigureViews[3];
    screen->referenceViewDidLongPress(*last);
    choose("Remove");
    EXPECT_EQ(last->superview(), nullptr);
    EXPECT_EQ(screen->imageReferenceFigureViews.size(), 3u);
}

// However many references come and whatever their shape, every top button
// stays in sight and takes its taps.
TEST_F(ImportPictureTest, ReferencesCoverNoTopButtonOnAPad) {
    start(ui::DeviceProfile::pad());
    expectTopButtonsClearOfReferences();
}

TEST_F(ImportPictureTest, ReferencesCoverNoTopButtonOnAPhone) {
    start(ui::DeviceProfile::phone());
    expectTopButtonsClearOfReferences();
}

TEST_F(ImportPictureTest, AReferenceKeepsItsSizeWhileTheWindowTurns) {
    start(ui::DeviceProfile::pad());
    screen->imagePickerInfo = sys::Dictionary{{"imagePickerDestination", sys::Value(int64_t(1))}};
    screen->imagePickerDoneWithImage(solidImage(600, 1200, 0, 128, 0));
    ASSERT_EQ(screen->imageReferenceFigureViews.size(), 1u);
    const auto reference = screen->imageReferenceFigureViews[0];
    host->advance(1);
    const gfx::Size size = reference->bounds().size;
    ASSERT_EQ(size, (gfx::Size{150, 300}));
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        host->resize({768, 1024});
        host->advance(1);
        EXPECT_EQ(reference->bounds().size, size) << "portrait";
        host->resize({1024, 768});
        host->advance(1);
        EXPECT_EQ(reference->bounds().size, size) << "landscape";
    }
    // Its place follows the window's shape and stays on screen.
    EXPECT_TRUE(screen->view()->bounds().contains(reference->center()));
}

TEST_F(ImportPictureTest, TheLibrarysAnswersGiveTheTipThePreviewOrNothing) {
    start(ui::DeviceProfile::pad());
    screen->addReferenceFigure();
    host->advance(1);
    if (auto picker = shownPicker()) picker->cancel();
    host->advance(1);
    ASSERT_EQ(shownPicker(), nullptr);

    PXImageRequestResult cancelled;
    cancelled.cancelled = true;
    screen->imageRequestDidAnswer(cancelled);
    host->advance(0.1);
    EXPECT_EQ(screen->lastTip(), sys::localized("Image Pick Was Cancelled"));

    // No preview: the failure offers only Cancel.
    PXImageRequestResult failed;
    failed.error = "offline";
    screen->imageRequestDidAnswer(failed);
    host->advance(0.1);
    auto alert = shownChoices();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->actions().size(), 1u);
    EXPECT_NE(alert->message()->find("offline"), std::string::npos);
    choose(sys::localized("Cancel"));

    // With a preview the failure offers it; choosing it makes a reference.
    PXImageRequestResult preview;
    preview.degraded = true;
    preview.image = solidImage(40, 20, 200, 0, 0);
    screen->imageRequestDidAnswer(preview);
    failed.inCloud = true;
    screen->imageRequestDidAnswer(failed);
    host->advance(0.1);
    alert = shownChoices();
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_NE(alert->message()->find(sys::localized("Image Pick Failed With iCloud Tip")),
              std::string::npos);
    EXPECT_FALSE(screen->imagePickerInfo.empty());
    choose(sys::localized("Use The Small Degraded Picture"));
    ASSERT_EQ(screen->imageReferenceFigureViews.size(), 1u);
    EXPECT_EQ(screen->imageReferenceFigureViews[0]->frame().size, (gfx::Size{300, 150}));
    EXPECT_TRUE(screen->imagePickerInfo.empty());
}

TEST_F(ImportPictureTest, ReferencesKeepTheirRelativePlaceOnANewSize) {
    start(ui::DeviceProfile::pad());
    for (int i = 0; i < 2; ++i) {
        screen->imagePickerInfo =
            sys::Dictionary{{"imagePickerDestination", sys::Value(int64_t(1))}};
        screen->imagePickerDoneWithImage(solidImage(100, 100, 0, 0, 255));
    }
    auto& references = screen->imageReferenceFigureViews;
    references[0]->setCenter({900, 384});
    // Dragged partly off the screen: clamped onto the new edge.
    references[1]->setCenter({1100, -40});
    host->resize({768, 1024});
    host->advance(1);
    EXPECT_NEAR(references[0]->center().x, 675, 1e-3);
    EXPECT_NEAR(references[0]->center().y, 512, 1e-3);
    EXPECT_EQ(references[1]->center(), (gfx::Point{768, 0}));
}

TEST_F(ImportPictureTest, ACanvasTapTogglesTheInterface) {
    start(ui::DeviceProfile::pad());
    ui::TapGestureRecognizer tap;
    ASSERT_FALSE(screen->interfaceHidden());
    screen->oneTap(tap);
    EXPECT_TRUE(screen->interfaceHidden());
    screen->oneTap(tap);
    EXPECT_FALSE(screen->interfaceHidden());
}

// A picture file dropped on the window asks the same question as the more
// menu's import, and each answer takes the dropped picture without a picker.
TEST_F(ImportPictureTest, ADroppedPictureGoesWhereThePersonChooses) {
    start(ui::DeviceProfile::pad());
    const fs::path file = pictures_ / "dropped.png";
    auto png = solidImage(3000, 1500, 0, 255, 0)->encodePNG();
    ASSERT_TRUE(png.ok());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));

    screen->importDroppedPicture(file);
    choose("Reference Figure");
    EXPECT_EQ(shownPicker(), nullptr) << "no picker for a dropped picture";
    ASSERT_EQ(screen->imageReferenceFigureViews.size(), 1u);
    EXPECT_EQ(screen->imageReferenceFigureViews[0]->frame().size, (gfx::Size{300, 150}));
    EXPECT_TRUE(screen->imagePickerInfo.empty());

    auto current = painting();
    screen->importDroppedPicture(file);
    choose("Import To Current Layer");
    EXPECT_EQ(shownPicker(), nullptr);
    const auto& photo = screen->canvas()->photo();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->pixelWidth(), 2048) << "brought within the picked pictures' size";
    EXPECT_EQ(photo->pixelHeight(), 1024);
    EXPECT_EQ(screen->canvas()->backgroundLayerIndex(), int64_t(current->indexOfActiveLayer()));
    EXPECT_TRUE(screen->imagePickerInfo.empty());
}

// A picture far larger than the import keeps is shrunk as it is read: its
// full size is never held, on the way to the choice or after it.
TEST_F(ImportPictureTest, ADroppedHugePictureIsNeverHeldAtItsFullSize) {
    start(ui::DeviceProfile::pad());
    const fs::path file = pictures_ / "huge.png";
    const auto png = gfx::testing::buildClearPng(6000, 6000); // 144 MB of pixels at full size
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    host->advance(1);
    const double before = sys::testing::peakResidentBytes(true);
    if (before < 0) GTEST_SKIP() << "no peak resident figure here";
    screen->importDroppedPicture(file);
    choose("Import To Current Layer");
    const double growth = sys::testing::peakResidentBytes() - before;
    const auto& photo = screen->canvas()->photo();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->pixelWidth(), 2048);
    EXPECT_EQ(photo->pixelHeight(), 2048);
    EXPECT_LT(growth, 64.0 * (1 << 20)) << "the peak grew by " << growth / (1 << 20) << " MiB";
    screen->canvas()->cancelPhotoPlacement();
}

// A dropped file that is no picture after all says so and changes nothing.
TEST_F(ImportPictureTest, ADroppedFileThatDoesNotDecodeIsRefused) {
    start(ui::DeviceProfile::pad());
    const fs::path file = pictures_ / "fake.png";
    std::ofstream(file) << "not a picture";
    screen->importDroppedPicture(file);
    auto choices = shownChoices();
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->title(), sys::localized("Image Pick Failed"));
    EXPECT_TRUE(screen->imagePickerInfo.empty());
    EXPECT_TRUE(screen->imageReferenceFigureViews.empty());
}

// A picture imported into a hidden layer would vanish at Accept. Each road
// there says why instead, as a stroke on a hidden layer does: the menu's
// import, the bottom row's picture button and a layer sheet's Add
// Background before any picker opens, a dropped picture at its choice, and
// a picture whose layer was hidden while it was being chosen when it
// arrives. Nothing is placed and the layers keep their pixels; a reference
// still comes, and once the layer shows again the picture goes in.
TEST_F(ImportPictureTest, AHiddenLayerTakesNoPictureAndSaysWhy) {
    start(ui::DeviceProfile::pad());
    addPictures({{"small.png", solidImage(200, 100, 0, 0, 255)}});
    const fs::path dropped = pictures_ / "small.png";
    makeFiveLayers();
    painting()->setActiveLayerAtIndex(2);
    const auto target = layer(2);
    target->setVisible(false);
    layer(0)->setVisible(false);
    const sys::Data targetPixels = *target->imageData();
    const sys::Data bottomPixels = *layer(0)->imageData();
    const std::string hided = sys::localized("Layer was hided!");

    const auto expectRefused = [&](const char* road) {
        SCOPED_TRACE(road);
        EXPECT_EQ(screen->lastTip(), hided);
        EXPECT_EQ(shownPicker(), nullptr);
        EXPECT_FALSE(screen->canvas()->photoPlacementMode());
        EXPECT_TRUE(screen->imagePickerInfo.empty());
        EXPECT_EQ(*target->imageData(), targetPixels);
        EXPECT_EQ(*layer(0)->imageData(), bottomPixels);
        // Whatever a failed refusal let through, gone before the next road.
        if (auto picker = shownPicker()) picker->dismissViewControllerAnimated(false);
        if (screen->canvas()->photoPlacementMode()) screen->canvas()->cancelPhotoPlacement();
        screen->imagePickerInfo.clear();
        host->advance(1);
        screen->showTip("");
    };

    importThroughMenu("Import To Current Layer");
    expectRefused("the menu");

    openPanel();
    // The bottom row, scrolled into sight: its picture button.
    screen->layerCollectionView->scrollToItemAtIndexPath(
        ui::IndexPath::forItem(5), ui::CollectionViewScrollPositionCenteredVertically, false);
    auto bottomRow = std::dynamic_pointer_cast<PXLayerCell>(cellAt(5));
    ASSERT_NE(bottomRow, nullptr);
    tapAt(centreOf(*bottomRow->backgroundButton()));
    host->advance(1);
    expectRefused("the bottom row's picture button");
    screen->didLayerSetting(2);
    screen->addLayerBackground();
    expectRefused("the layer sheet's Add Background");
    screen->setIsLayersShow(false);
    host->advance(1);

    screen->importDroppedPicture(dropped);
    choose("Import To Current Layer");
    expectRefused("a dropped picture");

    target->setVisible(true);
    importThroughMenu("Import To Current Layer");
    ASSERT_NE(shownPicker(), nullptr);
    target->setVisible(false);
    pickInPicker(0);
    expectRefused("hidden while the picture was chosen");

    importThroughMenu("Reference Figure");
    pickInPicker(0);
    EXPECT_EQ(screen->imageReferenceFigureViews.size(), 1u);

    target->setVisible(true);
    importThroughMenu("Import To Current Layer");
    pickInPicker(0);
    EXPECT_TRUE(screen->canvas()->photoPlacementMode());
    screen->canvas()->cancelPhotoPlacement();
}

// The desktop has a portal that never answers: while it is asked the screen
// shows that it waits (and a second ask meanwhile starts nothing more);
// then the screen's own picker comes, with a word on why.
TEST_F(ImportPictureTest, WhileTheDesktopIsAskedTheScreenShowsItWaits) {
    PENTIMO_REQUIRE_TEST_TOOL(ui::PortalFileChooser::isBuiltIn(), "libportal, built in");
    PENTIMO_REQUIRE_TEST_TOOL(ui::testing::PrivateSessionBus::available(), "dbus-daemon");
    start(ui::DeviceProfile::pad());
    ui::testing::PrivateSessionBus bus(true);
    ASSERT_TRUE(bus.started());
    ui::testing::PictureRoadOver road(bus);

    screen->addReferenceFigure();
    EXPECT_EQ(ProgressHUD::allHUDsForView(screen->view()).size(), 1u);
    screen->addReferenceFigure();
    EXPECT_EQ(ProgressHUD::allHUDsForView(screen->view()).size(), 1u) << "one wait, one ask";
    EXPECT_EQ(shownPicker(), nullptr);

    ASSERT_TRUE(turnMainLoopUntil([&] { return shownPicker() != nullptr; }, 30));
    EXPECT_TRUE(ProgressHUD::allHUDsForView(screen->view()).empty());
    EXPECT_EQ(screen->lastTip(), sys::localized(kPictureChooserFailedTip));
    shownPicker()->dismissViewControllerAnimated(false);
}

// The desktop's portal answers its version but never the chooser it is
// asked for. The waiting panel goes within moments; the next ask, through
// the menu, gives the silent one up (the desktop is told to close its
// chooser), shows the screen's own picker with a word on why, and the
// picture chosen there arrives. The ask given up never answers after.
TEST_F(ImportPictureTest, AChooserThatNeverShowsLeavesTheNextAskTheScreensOwnPicker) {
    PENTIMO_REQUIRE_TEST_TOOL(ui::PortalFileChooser::isBuiltIn(), "libportal, built in");
    PENTIMO_REQUIRE_TEST_TOOL(ui::testing::PrivateSessionBus::available(), "dbus-daemon");
    start(ui::DeviceProfile::pad());
    addPictures({{"small.png", solidImage(200, 100, 0, 0, 255)}});
    ui::testing::PrivateSessionBus bus(false);
    ASSERT_TRUE(bus.started());
    ui::testing::StandInPortal portal(bus);
    ASSERT_TRUE(portal.started());
    ui::testing::PictureRoadOver road(bus);

    importThroughMenu("Reference Figure");
    ASSERT_TRUE(portal.waitForChooserRequests(1));
    EXPECT_EQ(ProgressHUD::allHUDsForView(screen->view()).size(), 1u);
    host->advance(kPictureChooserWaitSeconds + 1);
    EXPECT_TRUE(ProgressHUD::allHUDsForView(screen->view()).empty())
        << "the waiting panel outlasts a chooser that never shows";

    importThroughMenu("Reference Figure");
    ASSERT_NE(shownPicker(), nullptr) << "the ask after the panel went was dropped";
    EXPECT_EQ(screen->lastTip(), sys::localized(kPictureChooserFailedTip));
    EXPECT_TRUE(portal.waitForClosedRequests(1)) << "the desktop's chooser was left open";
    ui::PortalFileChooser::waitForRequests();
    host->advance(1);
    pickInPicker(0);
    EXPECT_EQ(shownPicker(), nullptr);
    EXPECT_EQ(screen->imageReferenceFigureViews.size(), 1u);
    EXPECT_EQ(portal.chooserRequests(), 1);
}

} // namespace
} // namespace apptest
