// Saving the painting, writing layers into the photo library, the export
// sheet and the share panel, on the main screen of a headless host. Files
// are read back with an independent PNG reader.

#include "app/tests/LayersPanelFixture.h"
#include "app/tests/PilReader.h"
#include "engine/tests/BlendBandsPainting.h"

#include "base/ProgressHUD.h"
#include "document/WDDocument.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Screen.h"
#include "screens/PXShareCell.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace apptest {
namespace {

namespace fs = std::filesystem;

// Opaque primaries, so each band's colour reads back from a file exactly, with nothing to round.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

class SavingSharingTest : public LayersPanelTest {
protected:
    void SetUp() override {
        // The library's files are looked for under this folder, named through XDG_PICTURES_DIR and
        // emptied first, so numbered files from an earlier run can't be counted.
        pictures_ = sys::Paths::temporary() / "pictures";
        fs::remove_all(pictures_);
        ::setenv("XDG_PICTURES_DIR", pictures_.c_str(), 1);
        // Authorization is reset both before and after each test, so a status forced by one test
        // never reaches the next.
        ui::PhotoLibrary::resetAuthorizationForTesting();
    }
    void TearDown() override {
        ui::PhotoLibrary::resetAuthorizationForTesting();
        ::unsetenv("XDG_PICTURES_DIR");
        fs::remove_all(pictures_);
        // The base fixture's teardown runs last, after this fixture's own cleanup.
        LayersPanelTest::TearDown();
    }

    // Red, green and blue layers, bottom first, each over the left half of
    // its third of the painting's height and transparent elsewhere.
    void makeThreeLayers() {
        auto current = painting();
        // Layers are added at the top until there are three; only layers 0 to 2 are then filled.
        while (current->layers().size() < 3)
            changeDocument(*current, WDAddLayer::addLayerAtIndex(current->layers().size()));
        const gfx::Size size = current->dimensions();
        const Rgba colours[] = {kRed, kGreen, kBlue};
        // Band i spans y from i·h/3 to (i+1)·h/3 across the left half. For a 1024 × 768 painting,
        // band 1 covers x 0 to 512 and y 256 to 512.
        for (size_t i = 0; i < 3; ++i)
            layer(i)->fillRectWithColor(
                {0, double(i) * size.height / 3, size.width / 2, size.height / 3},
                colourOf(colours[i]));
        host->advance(1);
    }
    // A pixel in the middle of band i, as (x, y) from the top-left.
    [[nodiscard]] std::pair<int, int> inBand(size_t i) const {
        const gfx::Size size = painting()->dimensions();
        // For 1024 × 768 this gives (256, 128), (256, 384) and (256, 640) for bands 0, 1 and 2.
        return {int(size.width / 4), int((double(i) + 0.5) * size.height / 3)};
    }
    // A pixel no layer paints.
    [[nodiscard]] std::pair<int, int> unpainted() const {
        const gfx::Size size = painting()->dimensions();
        // For 1024 × 768 this is (768, 384), right of every band's half-width fill.
        return {int(size.width * 3 / 4), int(size.height / 2)};
    }

    [[nodiscard]] std::vector<fs::path> libraryFiles() const {
        std::vector<fs::path> files;
        // Files are numbered from 1, and the scan stops at the first missing number, so a gap
        // hides every later file.
        for (int n = 1;; ++n) {
            const fs::path file = pictures_ / "Pentimo" / ("Pentimo " + std::to_string(n) + ".png");
            if (!fs::exists(file)) break;
            files.push_back(file);
        }
        return files;
    }
    [[nodiscard]] size_t hudCount() const {
        // This counts the HUDs on the screen's view; the tests read 1 as one HUD for a run and 0
        // as taken down.
        return ProgressHUD::allHUDsForView(screen->view()).size();
    }
    [[nodiscard]] std::shared_ptr<ui::SavePanel> shownSheet() const {
        // The sheet may be presented by the screen or by the window's root controller. The first
        // SavePanel found is returned, or null if there is none.
        for (auto presenter : {std::static_pointer_cast<ui::ViewController>(screen),
                               app->window->rootViewController()})
            if (auto sheet =
                    std::dynamic_pointer_cast<ui::SavePanel>(presenter->presentedViewController()))
                return sheet;
        return nullptr;
    }
    // Puts a colour in the same int vector form as PilImage::pixels, so the two compare directly.
    static std::vector<int> rgba(const Rgba& c) { return {c.r, c.g, c.b, c.a}; }

    fs::path pictures_;
};

TEST_F(SavingSharingTest, AllLayersGoToTheLibraryBottomFirstUnderOneHUD) {
    start(ui::DeviceProfile::pad());
    makeThreeLayers();
    screen->saveImagesToAlbum(screen->layerImages());
    // Counted straight after the call, before the host advances, while the run is still under way.
    EXPECT_EQ(hudCount(), 1u) << "one HUD for the whole run";
    host->advance(2);
    EXPECT_EQ(hudCount(), 0u);
    EXPECT_EQ(screen->lastTip(), "Image Saved Success!");

    const auto files = libraryFiles();
    ASSERT_EQ(files.size(), 3u);
    // One point per band, so pixels[band] is that band's pixel in every file.
    const auto images = readWithPil(files, {inBand(0), inBand(1), inBand(2)});
    ASSERT_TRUE(images) << "python3-pil could not read the files (is it installed?)";
    const Rgba colours[] = {kRed, kGreen, kBlue};
    const gfx::Size size = painting()->dimensions();
    // File i holds layer i, since the files are numbered in the order they are written; each file
    // must show its own colour in its band and zeros in the other two.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& image = (*images)[i];
        EXPECT_EQ(image.mode, "RGBA");
        EXPECT_EQ(image.width, int(size.width));
        EXPECT_EQ(image.height, int(size.height));
        for (size_t band = 0; band < 3; ++band) {
            const std::vector<int> expected =
                band == i ? rgba(colours[i]) : std::vector<int>{0, 0, 0, 0};
            EXPECT_EQ(image.pixels[band], expected) << "band " << band;
        }
    }
}

TEST_F(SavingSharingTest, TheExportSheetWritesOverWhiteOverTransparencyAndTheUsersLayer) {
    start(ui::DeviceProfile::pad());
    makeThreeLayers();
    // Wet paint: a scratch layer stands in for the person's layer, which
    // stays the stored one.
    painting()->setActiveLayerAtIndex(2);
    // Layer 2 is active, but layer 0 is the stored one. The layer export must therefore show red
    // in band 0 and nothing in band 2, not layer 2's blue.
    painting()->setStoreActiveLayer(layer(0));

    const fs::path shared = sys::Paths::temporary() / "shared";
    fs::remove_all(shared);
    std::vector<fs::path> files;
    // Each title opens a sheet with one item, which is saved and the sheet cancelled; files
    // therefore follows the order of the titles.
    for (const char* title :
         {"Share With White Background Painting", "Share With Transparent Background Painting",
          "Share With Current Transparent Background Layer"}) {
        SCOPED_TRACE(title);
        screen->exportPainting(0);
        choose(title);
        auto sheet = shownSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->items().size(), 1u);
        auto written = sheet->saveToFolder(shared);
        ASSERT_TRUE(written.ok());
        ASSERT_EQ(written.value().size(), 1u);
        files.push_back(written.value().front());
        sheet->cancel();
        host->advance(1);
    }
    // The fourth point lies outside every band, so pixels[3] shows the background alone.
    const auto images = readWithPil(files, {inBand(0), inBand(1), inBand(2), unpainted()});
    ASSERT_TRUE(images);
    EXPECT_EQ((*images)[0].minAlpha, 255) << "over white nothing is transparent";
    EXPECT_EQ((*images)[0].pixels[3], (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ((*images)[1].minAlpha, 0);
    EXPECT_EQ((*images)[1].pixels[3], (std::vector<int>{0, 0, 0, 0}));
    // Blue band 2 is the top layer, so in the transparent export it keeps its full colour.
    EXPECT_EQ((*images)[1].pixels[2], rgba(kBlue));
    // The layer export is the person's red layer, not the stand-in.
    EXPECT_EQ((*images)[2].pixels[0], rgba(kRed));
    EXPECT_EQ((*images)[2].pixels[2], (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(SavingSharingTest, AnEmptyListTipsAndCompletesOnce) {
    start(ui::DeviceProfile::pad());
    int completions = 0;
    // An empty list and a null pointer each count as nothing to save: each completes once, tips
    // success and writes no file.
    screen->saveImages(std::make_shared<std::vector<gfx::ImagePtr>>(), [&] { ++completions; });
    screen->saveImages(nullptr, [&] { ++completions; });
    host->advance(1);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(screen->lastTip(), "Image Saved Success!");
    EXPECT_TRUE(libraryFiles().empty());
}

TEST_F(SavingSharingTest, AFileInTheFoldersPlaceFailsTheFirstImageAndStops) {
    start(ui::DeviceProfile::pad());
    makeThreeLayers();
    fs::create_directories(pictures_);
    // A regular file sits where the album folder would be made, so the first image can't be
    // written.
    std::ofstream(pictures_ / "Pentimo") << "in the way";
    int completions = 0;
    screen->saveImages(screen->layerImages(), [&] { ++completions; });
    host->advance(2);
    // One completion, and the file is left as it was: the run stops at the first failure instead
    // of going on to the other two layers.
    EXPECT_EQ(completions, 1);
    // rfind with position 0 is true only when the tip starts with the failure prefix.
    EXPECT_EQ(screen->lastTip().rfind("Image Saved Failed: ", 0), 0u) << screen->lastTip();
    EXPECT_TRUE(fs::is_regular_file(pictures_ / "Pentimo"));

    // This path shows a HUD, so the failure must also remove it.
    screen->saveImagesToAlbum(screen->layerImages());
    host->advance(2);
    EXPECT_EQ(hudCount(), 0u) << "the failure takes the HUD down";
}

TEST_F(SavingSharingTest, WithoutAccessNothingIsWrittenAndNoHUDShows) {
    start(ui::DeviceProfile::pad());
    using Status = ui::PhotoAuthorizationStatus;
    struct Case {
        Status status, answer;
        bool writes;
    };
    // status is the current authorization and answer is what a prompt would return. Only
    // NotDetermined answered with Authorized writes; Restricted and Denied refuse even though the
    // answer would allow it.
    for (const Case& c : {Case{Status::NotDetermined, Status::Denied, false},
                          Case{Status::Restricted, Status::Authorized, false},
                          Case{Status::Denied, Status::Authorized, false},
                          Case{Status::NotDetermined, Status::Authorized, true}}) {
        SCOPED_TRACE(int(c.status));
        fs::remove_all(pictures_);
        ui::PhotoLibrary::setAuthorizationForTesting(c.status, c.answer);
        const size_t layers = screen->layerImages()->size();
        screen->saveImagesToAlbum(screen->layerImages());
        if (!c.writes) {
            // A refused run shows no HUD at all, not even before the host advances.
            EXPECT_EQ(hudCount(), 0u);
        }
        host->advance(2);
        EXPECT_EQ(libraryFiles().size(), c.writes ? layers : 0u);
        EXPECT_EQ(screen->lastTip(),
                  c.writes ? "Image Saved Success!" : "Unauthorized access to photo album");
        // The same pair is set again, so the single-image save starts from the case's status.
        ui::PhotoLibrary::setAuthorizationForTesting(c.status, c.answer);
        screen->saveImageToPhotoAlbum(layer(0)->image());
        host->advance(1);
        // When writing is allowed, the single image adds one more numbered file after the layers.
        EXPECT_EQ(libraryFiles().size(), c.writes ? layers + 1 : 0u);
    }
}

TEST_F(SavingSharingTest, TheMenuSaveTipsItsResult) {
    start(ui::DeviceProfile::pad());
    makeThreeLayers();
    screen->saveDocument();
    EXPECT_EQ(hudCount(), 1u);
    // Saving finishes later; the main loop is turned until a tip appears, giving up after 20, then
    // one more second lets the HUD go.
    ASSERT_TRUE(turnMainLoopUntil([&] { return !screen->lastTip().empty(); }, 20));
    host->advance(1);
    EXPECT_EQ(screen->lastTip(), "Document saved success!");
    EXPECT_EQ(hudCount(), 0u);
    EXPECT_FALSE(screen->document()->hasUnsavedChanges());
}

class SharePanelTest : public SavingSharingTest {
protected:
    void openPanel() {
        // After a half-second advance, layout is forced on both the screen and the panel, so the
        // frames and cells the tests read are final.
        screen->share(0);
        host->advance(0.5);
        screen->view()->layoutIfNeeded();
        ASSERT_NE(screen->shareCollectionView, nullptr);
        screen->shareCollectionView->layoutIfNeeded();
    }
    // A tap at a height inside the panel, in the panel's coordinates.
    void tapPanelAt(double y) {
        const auto& panel = screen->shareCollectionView;
        // The panel's bounds are converted to window coordinates (a null view), the space tapAt
        // works in.
        const gfx::Rect frame = panel->convertRectToView(panel->bounds(), nullptr);
        tapAt({frame.midX(), frame.minY() + y});
        host->advance(0.5);
    }
    // Taps the row at the height and saves what the sheet it opens offers
    // into a fresh folder of the name; the sheet is then cancelled.
    std::vector<fs::path> shareRowAt(double y, const std::string& folder) {
        tapPanelAt(y);
        auto sheet = shownSheet();
        EXPECT_NE(sheet, nullptr);
        // With no sheet, or a failed write, the result is an empty list, and the failed
        // expectation is recorded.
        if (!sheet) return {};
        const fs::path shared = sys::Paths::temporary() / folder;
        fs::remove_all(shared);
        auto written = sheet->saveToFolder(shared);
        EXPECT_TRUE(written.ok());
        sheet->cancel();
        host->advance(1);
        return written.ok() ? written.value() : std::vector<fs::path>{};
    }
};

// Frames are compared to 1e-4, since pad frames are fractional, such as 281.6.
void expectNear(const gfx::Rect& actual, const gfx::Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-4);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-4);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4);
}

TEST_F(SharePanelTest, PadPanelRowsAndTheRowUnderATap) {
    start(ui::DeviceProfile::pad());
    makeThreeLayers();
    openPanel();
    const auto panel = screen->shareCollectionView;
    expectNear(panel->frame(), {281.6, 107.52, 460.8, 552.96});
    EXPECT_EQ(panel->tag(), 9);
    for (int64_t row = 0; row < 4; ++row) {
        auto cell = std::dynamic_pointer_cast<PXShareCell>(
            panel->cellForItemAtIndexPath(ui::IndexPath::forItem(row)));
        ASSERT_NE(cell, nullptr) << row;
        // Four rows of 138.24 fill the 552.96-high panel, so the row edges lie at 138.24, 276.48
        // and 414.72.
        EXPECT_NEAR(cell->frame().height(), 138.24, 1e-4);
        EXPECT_EQ(cell->isSelected(), row == 0);
    }
    // Just above the last quarter: row 2, the current layer, to the sheet.
    tapPanelAt(414.7);
    // Tapping a row closes the panel.
    EXPECT_EQ(screen->shareCollectionView, nullptr);
    auto sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->items().size(), 1u);
    EXPECT_EQ(sheet->items().front().text, "Layer.png");
    sheet->cancel();
    host->advance(1);

    // Just inside the last quarter: every layer into the library.
    openPanel();
    // 414.8 lies past 414.72, in row 3, which writes every layer to the library and opens no
    // sheet.
    tapPanelAt(414.8);
    host->advance(2);
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_EQ(libraryFiles().size(), 3u);
}

// The run's result tip shows over the painting alone: the run's HUD, which
// lies where the tip does, is gone when the tip comes, not fading under it.
TEST_F(SharePanelTest, AllLayersEndsWithItsTipAndNoHUDUnderIt) {
    start(ui::DeviceProfile::pad());
    makeThreeLayers();
    openPanel();
    const auto& panel = screen->shareCollectionView;
    const gfx::Rect frame = panel->convertRectToView(panel->bounds(), nullptr);
    // Ten points above the panel's bottom falls in the last row, the all-layers one.
    host->tap({frame.midX(), frame.maxY() - 10});
    // The host advances one step at a time, at most 120, and stops the moment the tip appears, so
    // a HUD still fading at that moment is caught.
    for (int step = 0; step < 120 && screen->lastTip() != "Image Saved Success!"; ++step)
        host->advance(host::HeadlessHost::kStep);
    ASSERT_EQ(screen->lastTip(), "Image Saved Success!");
    for (const auto& view : screen->view()->subviews())
        EXPECT_TRUE(dynamic_cast<ProgressHUD*>(view.get()) == nullptr)
            << "a HUD is still drawn under the tip";
    EXPECT_EQ(libraryFiles().size(), 3u);
}

TEST_F(SharePanelTest, OutsideClosesWithoutSharingAndRowZeroSharesOverWhite) {
    start(ui::DeviceProfile::pad());
    makeThreeLayers();
    openPanel();
    // (20, 20) lies outside the panel, whose frame starts at x 281.6 and y 107.52.
    tapAt({20, 20});
    host->advance(0.5);
    EXPECT_EQ(screen->shareCollectionView, nullptr);
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_TRUE(libraryFiles().empty());

    openPanel();
    // y = 60 falls in row 0, the share over white. Band 2's opaque blue stays blue there, and no
    // pixel is transparent.
    const auto images = readWithPil(shareRowAt(60, "shared-white"), {inBand(0), inBand(2)});
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 1u);
    EXPECT_EQ(images->front().minAlpha, 255);
    EXPECT_EQ(images->front().pixels[1], rgba(kBlue));
}

// A transparent share, and its preview in the panel, laid over white are
// what the canvas shows: a multiply, a screen and an exclude layer keep
// their paint over a bottom layer that covers half the painting. Over the
// bottom layer the pixels are those of the white share exactly.
TEST_F(SharePanelTest, TheTransparentShareAndItsPreviewLaidOverWhiteAreWhatTheCanvasShows) {
    start(ui::DeviceProfile::pad());
    const auto samples = painttest::addBlendBands(painting());
    host->advance(1);
    std::vector<std::pair<int, int>> points;
    std::vector<Rgba> shown;
    for (const auto& sample : samples) {
        points.emplace_back(sample.x, sample.y);
        // The canvas is read on screen at the centre of each sample's pixel.
        shown.push_back(shownAt(onScreen({sample.x + 0.5, sample.y + 0.5})));
    }

    openPanel();
    // The panel's preview for row 1, the transparent share.
    const auto preview = screen->shareRowImage(1);
    ASSERT_TRUE(preview);
    // y = 200 falls in row 1, between 138.24 and 276.48.
    const auto images = readWithPil(shareRowAt(200, "shared-transparent"), points);
    const auto white = painting()->imageWithBackgroundColor(WDColor::whiteColor());
    ASSERT_TRUE(white);
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 1u);
    for (size_t p = 0; p < samples.size(); ++p) {
        const auto& sample = samples[p];
        SCOPED_TRACE(testing::Message() << "(" << sample.x << ", " << sample.y << ")");
        const uint8_t seen[4] = {uint8_t(shown[p].r), uint8_t(shown[p].g), uint8_t(shown[p].b),
                                 uint8_t(shown[p].a)};
        const auto& straight = images->front().pixels[p];
        ASSERT_EQ(straight.size(), 4u);
        uint8_t saved[4];
        for (size_t c = 0; c < 4; ++c)
            saved[c] = uint8_t(c == 3 ? straight[3] : (straight[c] * straight[3] + 127) / 255);
        // Laid over white, the saved file and the preview must each be within 3 levels of what the
        // canvas shows.
        EXPECT_LE(painttest::largestDifference(painttest::overWhite(saved), seen), 3);
        EXPECT_LE(painttest::largestDifference(
                      painttest::overWhite(preview->bitmap().pixel(sample.x, sample.y)), seen),
                  3);
        const Rgba kept{saved[0], saved[1], saved[2], saved[3]};
        // Where the bottom layer covers, the saved pixel must equal the white-background painting
        // with no tolerance.
        if (sample.overBottom) {
            EXPECT_TRUE(near(kept, pixelOf(*white, sample.x, sample.y), 0))
                << kept << " against " << pixelOf(*white, sample.x, sample.y);
        }
    }
}

TEST_F(SharePanelTest, PhonePanelFrame) {
    start(ui::DeviceProfile::phone());
    openPanel();
    // The 300-wide panel is centred on the 375-wide phone screen: (375 − 300) / 2 = 37.5.
    expectNear(screen->shareCollectionView->frame(), {37.5, 226, 300, 360});
    tapAt({5, 5});
    // A tap outside closes the phone panel at once, with no advance.
    EXPECT_EQ(screen->shareCollectionView, nullptr);
}

TEST_F(SharePanelTest, NoItemAndNoFileShareNothingOrWarn) {
    start(ui::DeviceProfile::pad());
    screen->shareImage(std::nullopt);
    EXPECT_EQ(shownSheet(), nullptr);
    screen->shareURL({});
    EXPECT_EQ(shownSheet(), nullptr);
    // A path to a file that doesn't exist still presents a sheet, unlike no item or an empty path;
    // the sheet is cancelled afterwards.
    screen->shareURL(sys::Paths::temporary() / "missing.png");
    EXPECT_NE(shownSheet(), nullptr);
    shownSheet()->cancel();
    host->advance(1);
}

} // namespace
} // namespace apptest
