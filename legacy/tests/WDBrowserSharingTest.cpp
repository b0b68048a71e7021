// The browser's transfers end to end, through injected touches: the export
// panel, the cloud upload after the sign-in, reading the uploads back with
// independent tools, importing them again, and mail.

#include "base/WDColor.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/tests/BlendBandsPainting.h"
#include "legacy/WDExportController.h"
#include "legacy/WDImportController.h"
#include "legacy/tests/BrowserTestSupport.h"
#include "legacy/widgets/WDActivityManager.h"
#include "platform/gfx/Context.h"
#include "platform/sys/UserDefaults.h"
#include "platform/sys/testing/ProgramOutput.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class SharingTest : public browsertest::AppTest {
protected:
    // Each test starts with no stored export format and no remembered cloud path, which is why the
    // first test finds the packed format marked, and with no Daubery folder in the cloud account,
    // so every file the tests find there was uploaded by that test.
    void SetUp() override {
        AppTest::SetUp();
        for (const char* key : {"WDPreferredExportFormat", "WDDropboxLastPathVisited"})
            sys::UserDefaults::standard().setObject(sys::Value(), key);
        // The error_code overload of remove_all keeps a missing folder from throwing; the error is
        // deliberately dropped.
        std::error_code ignored;
        fs::remove_all(ui::CloudSession::accountFolder() / "Daubery", ignored);
    }
    // The browser's mail has been handed over and its composer has gone. A
    // test that mails waits for this: the mailer's answer (its exit, read in
    // the background) arriving after the test would start closing the
    // composer under the next test's clock, and hold back that test's
    // screens until it ended.
    [[nodiscard]] bool mailComposerGone() const {
        const auto nav = browser()->navigationController();
        // Both conditions are needed: the activity list empties when the hand-over ends, but the
        // composer can still be presented; a null navigation controller counts as no composer.
        return browser()->activities()->count() == 0 && nav && !nav->presentedViewController();
    }
    // Two layers of known pixels, 15 × 12: a solid bottom and a top whose
    // red runs across each row.
    static std::shared_ptr<WDPainting> knownPainting(uint8_t blue) {
        auto painting = WDPainting::create({15, 12});
        // The blue channel is the only thing the two library paintings differ by, so A and B
        // flatten to different pixels.
        auto bottom = changetest::solidLayer(painting, {200, 30, blue, 255});
        auto top = changetest::solidLayer(painting, {0, 0, 0, 0});
        // Pixel i sits at column i % 15 and row i / 15; red is column × 8 (0 to 112), green is row
        // × 10 (0 to 110), blue 45 and alpha 128. For example i = 16 is column 1, row 1, giving
        // (8, 10, 45, 128).
        sys::Data bytes(15 * 12 * 4, 0);
        for (size_t i = 0; i < 15 * 12; ++i) {
            bytes[i * 4] = uint8_t((i % 15) * 8);
            bytes[i * 4 + 1] = uint8_t((i / 15) * 10);
            bytes[i * 4 + 2] = 45;
            bytes[i * 4 + 3] = 128;
        }
        top->setImageData(std::make_shared<const sys::Data>(bytes));
        // Index 0 is the bottom of the stack, so the half-transparent top layer is composited over
        // the solid one.
        painting->insertLayer(bottom, 0);
        painting->insertLayer(top, 1);
        // Ending the turn closes the changes made so far, and clearing the undo manager then
        // leaves the painting with no undo steps when it is added.
        changetest::endTurn();
        painting->undoManager()->removeAllActions();
        return painting;
    }
    // A and B in the library, both marked in selection mode.
    void markBoth() {
        addPainting("A", 0, knownPainting(10));
        addPainting("B", 0, knownPainting(60));
        launch();
        // Selection mode must be on before the taps, or tapping a cell would not mark it.
        browser()->setEditing(true, false);
        layoutWindows();
        // The assertion that follows confirms that tapping the first two visible cells marked both
        // paintings.
        for (size_t i : {0u, 1u})
            tap(*browser()->gridView()->visibleCellForIndex(i));
        ASSERT_EQ(browser()->selectedPaintings(), (std::set<std::string>{"A", "B"}));
    }
    // Returns null when the popover shown after a second is not the export panel; every caller
    // asserts on that.
    std::shared_ptr<WDExportController> openExportPanel() {
        browser()->shareItem()->trigger();
        advance(1);
        layoutWindows();
        return std::dynamic_pointer_cast<WDExportController>(
            browser()->currentPopoverViewController());
    }
    // Every transfer over: the activity list empty.
    bool transfersEnd() {
        // Each poll advances the clock by 0.1 s, so background uploads and downloads get time to
        // finish between checks.
        return until([&] {
            advance(0.1);
            return browser()->activities()->count() == 0;
        });
    }
    // The painting flattened over white, read from the library.
    std::optional<Bytes> flattened(const std::string& name) {
        auto document = library->paintingWithName(name);
        // Only an explicit true counts as opened; false or no answer gives no pixels.
        if (!document || doctest::open(*document) != true) return std::nullopt;
        auto painting = document->painting();
        // The pixels come back as 4 bytes per pixel in rows of the painting's width; the PNG test
        // indexes them that way.
        auto pixels = painting->canvasPixelsWithSize(painting->dimensions(), WDColor::whiteColor());
        // The document is closed before the result is checked, so it is closed on both outcomes.
        document->closeWithCompletionHandler({});
        if (!pixels) return std::nullopt;
        return Bytes(pixels->begin(), pixels->end());
    }
};

TEST_F(SharingTest, PhotoshopFilesGoToTheCloudFolderAfterTheSignIn) {
    markBoth();
    auto panel = openExportPanel();
    ASSERT_NE(panel, nullptr);
    auto grid = panel->matrix();
    // Four format cells, in the order the tags below index them: packed, Photoshop, JPEG, PNG.
    ASSERT_EQ(grid->cellViews().size(), 4u);
    auto button = [&](int tag) {
        // The cast assumes every cell is an image button; the tag doubles as the index into the
        // cells.
        return std::static_pointer_cast<WDImageButton>(grid->cellViews()[size_t(tag)]);
    };
    // No preference: the packed painting is marked and mail is off.
    EXPECT_TRUE(button(0)->marked());
    EXPECT_FALSE(panel->emailItem()->isEnabled());
    EXPECT_TRUE(panel->dropboxItem()->isEnabled());
    // A landscape screen lays the four out in one row, evenly spaced.
    ASSERT_EQ(panel->interfaceOrientation(), ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(grid->rows(), 1u);
    EXPECT_EQ(grid->columns(), 4u);
    grid->layoutIfNeeded();
    // The first button's left inset is the gap, so each space between neighbours must equal the
    // margin within a point.
    const double gap = button(0)->frame().minX();
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(button(i)->center().y, button(0)->center().y);
        EXPECT_NEAR(button(i)->frame().minX() - button(i - 1)->frame().maxX(), gap, 1);
    }
    // Marking is exclusive: choosing JPEG unmarks the packed format, and the mail item follows
    // what is marked.
    tap(*button(2));
    EXPECT_TRUE(button(2)->marked());
    EXPECT_FALSE(button(0)->marked());
    EXPECT_TRUE(panel->emailItem()->isEnabled()) << "JPEG may be mailed";
    tap(*button(1));
    EXPECT_FALSE(panel->emailItem()->isEnabled()) << "Photoshop files are not";
    // The last format chosen is stored as the preference at once, without an export.
    EXPECT_EQ(WDExportController::stringForPreferredFormat(), "Photoshop");

    // Unlinked: the sign-in runs by URL first, then the uploads.
    ASSERT_FALSE(ui::CloudSession::sharedSession()->isLinked());
    panel->dropboxItem()->trigger();
    // Triggering the cloud item closes the export panel before any transfer starts.
    EXPECT_EQ(browser()->currentPopoverViewController(), nullptr);
    ASSERT_TRUE(transfersEnd());
    EXPECT_TRUE(ui::CloudSession::sharedSession()->isLinked());
    EXPECT_TRUE(browser()->filesBeingUploaded().empty());
    // A and B are checked in turn with the same reader script, so a failure names the painting.
    for (const std::string name : {"A", "B"}) {
        SCOPED_TRACE(name);
        const fs::path psd = ui::CloudSession::accountFolder() / "Daubery" / (name + ".psd");
        ASSERT_TRUE(fs::exists(psd));
        const fs::path script = fs::path(PENTIMO_DOCUMENT_TESTS_DIR) / "psd_read.py";
        // An empty result means the reader could not run or failed, which the assertion reports as
        // a missing tool.
        auto text = sys::testing::programOutput({"/usr/bin/python3", script.string(), psd.string()},
                                                sys::Paths::temporary() / "browser_psd_read.json");
        ASSERT_TRUE(text) << "python3-psd-tools could not read the file (is it installed?)";
        const auto json = nlohmann::json::parse(*text);
        const auto flat = flattened(name);
        ASSERT_TRUE(flat);
        EXPECT_EQ(json["width"], 15);
        EXPECT_EQ(json["height"], 12);
        ASSERT_EQ(json["layers"].size(), 2u);
        // The file format names every layer alike.
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(json["layers"][i]["name"], "Unnamed");
        // The composite is read as RGBA bytes; equal sizes with the flattened pixels confirm the
        // same 4-byte layout.
        const auto composite = json["composite"].get<Bytes>();
        ASSERT_EQ(composite.size(), flat->size());
        // Each composite pixel is laid over white as c × a + 255 × (1 − a): a value of 200 at
        // alpha 128 gives about 200 × 0.502 + 255 × 0.498 ≈ 227, which must match the library's
        // flattening within 1.
        for (size_t p = 0; p < composite.size(); p += 4) {
            const double a = composite[p + 3] / 255.0;
            for (size_t c = 0; c < 3; ++c)
                ASSERT_NEAR(composite[p + c] * a + 255 * (1 - a), (*flat)[p + c], 1.0) << p;
        }
    }
}

TEST_F(SharingTest, APackedUploadIsAPlainTarThatImportsBackAsANewPainting) {
    markBoth();
    auto panel = openExportPanel();
    ASSERT_NE(panel, nullptr);
    // Linked already: the upload starts at once.
    ui::CloudSession::sharedSession()->linkFromController(nullptr);
    advance(0.1);
    panel->dropboxItem()->trigger();
    ASSERT_TRUE(transfersEnd());
    // With no stored preference the packed format is marked, so the uploads are .daubery files;
    // only A's is inspected.
    const fs::path packed = ui::CloudSession::accountFolder() / "Daubery" / "A.daubery";
    ASSERT_TRUE(fs::exists(packed));
    const fs::path scratch = documents / "untar";
    fs::create_directories(scratch);
    // tar lists entries in archive order, which the next checks rely on: the thumbnail first, then
    // the painting's JSON.
    auto listing = sys::testing::programOutput({"/usr/bin/tar", "-tf", packed.string()},
                                               scratch / "listing.txt");
    ASSERT_TRUE(listing) << "GNU tar could not read the archive";
    std::vector<std::string> names;
    std::istringstream lines(*listing);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "thumbnail.jpg");
    EXPECT_EQ(names[1], "painting.json");
    // The extraction has to succeed as well as the listing, and each listed entry must come out as
    // a regular file.
    ASSERT_TRUE(sys::testing::programOutput(
        {"/usr/bin/tar", "-xf", packed.string(), "-C", scratch.string()}, documents / "tar.out"));
    for (const auto& name : names)
        EXPECT_TRUE(fs::is_regular_file(scratch / name)) << name;
    const std::vector<std::string> expected{"A", "B"};
    // Exporting leaves the library itself unchanged.
    EXPECT_EQ(library->paintingNames(), expected);

    // Imported back through the import browser: the app's own folder, the
    // packed file ticked, downloaded and installed as "A 1".
    browser()->setEditing(false, false);
    browser()->organizeItem()->trigger();
    advance(1);
    // A missing popover gives a null pointer here, which the assertion after the cast catches.
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
        browser()->popoverController() ? browser()->popoverController()->contentViewController()
                                       : nullptr);
    ASSERT_NE(nav, nullptr);
    auto folder = std::dynamic_pointer_cast<WDImportController>(nav->topViewController());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->remotePath(), "/Daubery");
    // The import list fills in the background; at least the two uploaded packed files must appear.
    ASSERT_TRUE(until([&] {
        advance(0.1);
        return folder->items().size() >= 2;
    }));
    size_t row = 0;
    // A linear search by filename; a row equal to the item count means A.daubery was not listed.
    while (row < folder->items().size() && folder->items()[row].filename() != "A.daubery")
        ++row;
    ASSERT_LT(row, folder->items().size());
    // Selecting the row ticks it, and the import button's title counts the ticked items.
    folder->tableViewDidSelectRowAtIndexPath(*folder->table(), ui::IndexPath::forRow(int64_t(row)));
    EXPECT_EQ(folder->importButton()->title(), "Import 1");
    folder->importButton()->trigger();
    ASSERT_TRUE(transfersEnd());
    // The name gets " 1" because a painting called A already exists.
    EXPECT_TRUE(until([&] { return library->paintingExists("A 1"); }));
    EXPECT_EQ(flattened("A 1"), flattened("A"));
    EXPECT_FALSE(fs::exists(browser()->downloadFolder() / "A.daubery")) << "removed once installed";
}

TEST_F(SharingTest, FailedTransfersSayWhichFileAndLeaveNothingBehind) {
    markBoth();
    auto session = ui::CloudSession::sharedSession();
    session->linkFromController(nullptr);
    advance(0.1);
    // Only B's Photoshop upload fails, with status 500; A's goes through.
    session->injectFailure("/Daubery/B.psd", 500);
    // Sent straight to the browser with the format named, no export panel involved.
    browser()->sendToDropbox("Photoshop");
    ASSERT_TRUE(transfersEnd());
    auto alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Upload Problem");
    EXPECT_EQ(alert->message(), "There was a problem uploading \u201cB.psd\u201d. Check your "
                                "network connection and try again.");
    answer(alert, "OK");
    // A failure on one file does not stop or undo the other upload.
    EXPECT_TRUE(fs::exists(ui::CloudSession::accountFolder() / "Daubery" / "A.psd"));
    EXPECT_TRUE(browser()->filesBeingUploaded().empty());

    // A failed download removes its transfer and its partial file.
    auto item = ui::CloudClient::metadataFor("/Daubery/A.psd", false);
    ASSERT_TRUE(item);
    item->path = "/Daubery/Gone.png";
    // A fresh import controller only fills the delegate argument of the call below.
    auto import = WDImportController::make();
    browser()->importControllerDidSelectDropboxItems(*import, {*item});
    ASSERT_TRUE(transfersEnd());
    alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Download Problem");
    EXPECT_EQ(alert->message(), "There was a problem downloading \u201cGone.png\u201d. Check "
                                "your network connection and try again.");
    // The failed download leaves no partial file in the download folder.
    EXPECT_FALSE(fs::exists(browser()->downloadFolder() / "Gone.png"));
}

TEST_F(SharingTest, APickedPictureBecomesANewPaintingAndCancellingClosesThePicker) {
    launch();
    browser()->importFromCamera(*browser()->addItem());
    advance(1);
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(
        browser()->currentPopoverViewController());
    ASSERT_NE(picker, nullptr);
    // A 2000 × 1000 image at scale 1, filled with one colour.
    auto context = gfx::Context::imageContext({2000, 1000}, 1);
    context->setFillColor({0.8, 0.2, 0.1, 1});
    context->fillRect({0, 0, 2000, 1000});
    browser()->imagePickerControllerDidFinishPickingImage(*picker, context->makeImage());
    EXPECT_EQ(browser()->currentPopoverViewController(), nullptr);
    // Scaled to 1024 points on the longer side.
    EXPECT_TRUE(until([&] {
        return library->numberOfPaintings() == 1 &&
               library->dimensionOfPaintingWithName(library->paintingNames()[0]) ==
                   gfx::Size{1024, 512};
    }));
    browser()->importFromCamera(*browser()->addItem());
    advance(1);
    ASSERT_NE(browser()->currentPopoverViewController(), nullptr);
    // The cancel passes the first picker; the check at 279 only shows that some popover was up.
    browser()->imagePickerControllerDidCancel(*picker);
    EXPECT_EQ(browser()->currentPopoverViewController(), nullptr);
}

// A stand-in for xdg-email that writes its arguments, a line each, into a
// file of its own per call. The file gets its name only once it is whole, so
// a test that sees it never reads a call half written.
class FakeMailer {
public:
    // The current PATH is kept so the destructor can restore it.
    explicit FakeMailer(const fs::path& folder) : folder_(folder), oldPath_(std::getenv("PATH")) {
        fs::create_directories(folder_);
        const fs::path script = folder_ / "xdg-email";
        // The shell expands $$ to its own process id, so every call writes a file of its own.
        const std::string call = (folder_ / "call-$$").string();
        // The script prints each argument on its own line into a .part file and renames it to .log
        // only when printf succeeded; the rename within one folder makes the whole file appear at
        // once.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << call
                              << ".part\" && mv \"" << call << ".part\" \"" << call << ".log\"\n";
        // owner_all includes execute, which the shell needs in order to run the script from PATH.
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("PATH", (folder_.string() + ":" + oldPath_).c_str(), 1);
    }
    // Restoring PATH keeps the fake mailer from reaching later tests.
    ~FakeMailer() { ::setenv("PATH", oldPath_.c_str(), 1); }
    // The arguments of each finished call.
    [[nodiscard]] std::vector<std::vector<std::string>> calls() const {
        std::vector<std::vector<std::string>> out;
        // Directory iteration order is unspecified, so the order of the calls returned is not
        // fixed.
        for (const auto& entry : fs::directory_iterator(folder_)) {
            // Skips the script itself and any .part file still being written.
            if (entry.path().extension() != ".log") continue;
            std::ifstream in(entry.path());
            auto& args = out.emplace_back();
            for (std::string line; std::getline(in, line);)
                args.push_back(line);
        }
        return out;
    }

private:
    fs::path folder_;
    std::string oldPath_;
};

TEST_F(SharingTest, MailingAttachesEveryPaintingAndCallsTheMailerOnce) {
    markBoth();
    // The mailer is put in place before the mail is sent, so the browser's lookup through PATH
    // finds it.
    FakeMailer mailer(documents / "mailer");
    auto panel = openExportPanel();
    ASSERT_NE(panel, nullptr);
    // Cell 3 is PNG, one of the formats that may be mailed.
    tap(*panel->matrix()->cellViews()[3]); // PNG
    ASSERT_TRUE(panel->emailItem()->isEnabled());
    panel->emailItem()->trigger();
    ASSERT_TRUE(until([&] {
        advance(0.1);
        // Waiting for the composer as well keeps its closing from running into the next test.
        return !mailer.calls().empty() && mailComposerGone();
    }));
    // One more second lets a second, late mailer call show, so the count below really means once.
    advance(1);
    const auto calls = mailer.calls();
    ASSERT_EQ(calls.size(), 1u);
    const auto& args = calls[0];
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[0], "--utf8");
    EXPECT_EQ(args[2], "Pentimo Paintings");
    std::vector<fs::path> attached;
    // Stopping at i + 1 < size keeps a trailing flag from being read without its value.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--attach") attached.push_back(args[i + 1]);
    ASSERT_EQ(attached.size(), 2u) << "one call with both files";
    // The attachments follow the library order, A first.
    EXPECT_EQ(attached[0].filename(), "A.png");
    EXPECT_EQ(attached[1].filename(), "B.png");
    for (const auto& file : attached) {
        // The decode must both succeed and yield an image.
        auto decoded = gfx::Image::decodeFile(file);
        ASSERT_TRUE(decoded && *decoded) << file;
        EXPECT_EQ((*decoded)->pixelWidth(), 15);
        EXPECT_EQ((*decoded)->pixelHeight(), 12);
    }
}

// The browser's PNG exports, mailed and sent to the cloud folder, keep
// every layer's paint: a multiply, a screen and an exclude layer over a
// bottom layer that covers half the painting, laid over white, are the
// painting over white; over the bottom layer they are those pixels exactly.
TEST_F(SharingTest, PNGExportsLaidOverWhiteAreThePaintingOverWhite) {
    auto painting = WDPainting::create({48, 36});
    const auto samples = painttest::addBlendBands(painting);
    // As with the known painting: the turn is ended and the undo history cleared before it enters
    // the library.
    changetest::endTurn();
    painting->undoManager()->removeAllActions();
    addPainting("A", 0, painting);
    launch();
    browser()->setEditing(true, false);
    layoutWindows();
    tap(*browser()->gridView()->visibleCellForIndex(0));
    ASSERT_EQ(browser()->selectedPaintings(), (std::set<std::string>{"A"}));

    FakeMailer mailer(documents / "mailer");
    auto panel = openExportPanel();
    ASSERT_NE(panel, nullptr);
    tap(*panel->matrix()->cellViews()[3]); // PNG
    panel->emailItem()->trigger();
    ASSERT_TRUE(until([&] {
        advance(0.1);
        return !mailer.calls().empty() && mailComposerGone();
    }));
    advance(1);
    std::vector<fs::path> files;
    for (const auto& args : mailer.calls())
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--attach") files.push_back(args[i + 1]);
    // One selected painting gives exactly one attachment.
    ASSERT_EQ(files.size(), 1u);

    // Mailing closed the panel, so it is opened again; the PNG chosen before is still the
    // preference, so the cloud gets A.png.
    panel = openExportPanel();
    ASSERT_NE(panel, nullptr);
    panel->dropboxItem()->trigger();
    ASSERT_TRUE(transfersEnd());
    files.push_back(ui::CloudSession::accountFolder() / "Daubery" / "A.png");

    const auto flat = flattened("A");
    ASSERT_TRUE(flat);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        auto decoded = gfx::Image::decodeFile(file);
        ASSERT_TRUE(decoded && *decoded);
        ASSERT_EQ((*decoded)->pixelWidth(), 48);
        for (const auto& sample : samples) {
            SCOPED_TRACE(testing::Message() << "(" << sample.x << ", " << sample.y << ")");
            const uint8_t* saved = (*decoded)->bitmap().pixel(sample.x, sample.y);
            // The flattened bytes are rows of 48 pixels, 4 bytes each: sample (2, 1) starts at (1
            // × 48 + 2) × 4 = 200.
            const uint8_t* white = flat->data() + (size_t(sample.y) * 48 + sample.x) * 4;
            // Each saved pixel laid over white must be within 3 per channel of the painting
            // flattened over white.
            EXPECT_LE(painttest::largestDifference(painttest::overWhite(saved), white), 3);
            if (sample.overBottom) {
                // Where the bottom layer covers, all four saved channels must equal the flattened
                // bytes.
                EXPECT_TRUE(std::equal(saved, saved + 4, white));
            }
        }
    }
}

TEST_F(SharingTest, AMailStoppedByAMissingPaintingCallsNothingAndLeavesNoTransfer) {
    markBoth();
    FakeMailer mailer(documents / "mailer");
    // B goes behind the browser's back.
    fs::remove_all(library->pathForName("B"));
    sys::UserDefaults::standard().setInteger(3, "WDPreferredExportFormat");
    browser()->emailPaintings("PNG");
    ASSERT_TRUE(until([&] {
        advance(0.1);
        return browser()->activities()->count() == 0;
    }));
    // Two more seconds leave room for a late mailer call, so none at all can be asserted, not even
    // for A.
    advance(2);
    EXPECT_TRUE(mailer.calls().empty());
    EXPECT_EQ(browser()->activityIndicator(), nullptr);
}

// Every import alert names the program as Pentimo.
TEST_F(SharingTest, ImportAlertsNameTheProgram) {
    launch();
    // Each entry pairs a member function with the reason its alert must end with.
    const std::vector<std::pair<void (WDBrowserController::*)(const std::string&), std::string>>
        alerts = {
            {&WDBrowserController::showImportErrorMessage,
             "It may be corrupt or in a format that's not supported."},
            {&WDBrowserController::showImportTooLargeMessage,
             "The resolution is too high for this device."},
            {&WDBrowserController::showImportMemoryWarningMessage,
             "There is not enough available memory."},
        };
    for (const auto& [show, why] : alerts) {
        SCOPED_TRACE(why);
        (browser().get()->*show)("A.daubery");
        auto alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Import Problem");
        // The message is the program's fixed opening with the quoted file name, then the reason.
        EXPECT_EQ(alert->message(), "Pentimo could not import \u201cA.daubery\u201d. " + why);
        answer(alert, "OK");
    }
    // The reason is passed without a final full stop; the expected message at 448 has one added.
    browser()->showImportUnsupportedMessage("B.jpg", "CMYK pictures are not supported");
    auto alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(),
              "Pentimo could not import \u201cB.jpg\u201d. CMYK pictures are not supported.");
    answer(alert, "OK");
}

} // namespace
