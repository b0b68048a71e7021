/*
 * Tests the cloud import browser and the import of cloud items into the library, driving the
 * launched app through `browsertest::AppTest`. SetUp clears the stored last-visited path and
 * removes the account's "Daubery" and "Art" folders and the thumbnail cache, so each test starts
 * as a first use. The helpers open the browser from the organize button, wait for a folder's
 * listing, find rows by file name, and write files into the account's local folder. The tests then
 * pass items to `importControllerDidSelectDropboxItems`. They wait until no activity is left
 * before checking the alert, the library and the download folder.
 */
#include "legacy/WDImportController.h"

#include "base/ProgressHUD.h"
#include "legacy/tests/BrowserTestSupport.h"
#include "legacy/tests/CmykJpeg.h"
#include "legacy/widgets/WDActivityManager.h"
#include "platform/sys/UserDefaults.h"
#include "platform/sys/testing/FifoWatch.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <sys/stat.h>

#include <fstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;

class ImportBrowserTest : public browsertest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The stored path is cleared so the browser opens on its default folder rather than one a
        // previous test visited.
        sys::UserDefaults::standard().setObject(sys::Value(), "WDDropboxLastPathVisited");
        // The removals ignore errors, because the folders need not exist yet.
        std::error_code ignored;
        for (const char* folder : {"Daubery", "Art"})
            fs::remove_all(ui::CloudSession::accountFolder() / folder, ignored);
        fs::remove_all(WDImportController::imageCacheDirectory(), ignored);
    }
    // The app launched and linked, the import browser shown from the
    // organize button.
    std::shared_ptr<ui::NavigationController> openImport() {
        // Launches, links the cloud session, and opens the popover from the organize button. The
        // result is null if no popover shows or its content is not a navigation controller.
        launch();
        ui::CloudSession::sharedSession()->linkFromController(nullptr);
        advance(0.1);
        browser()->organizeItem()->trigger();
        advance(1);
        auto popover = browser()->popoverController();
        return std::dynamic_pointer_cast<ui::NavigationController>(
            popover ? popover->contentViewController() : nullptr);
    }
    std::shared_ptr<WDImportController> top(const ui::NavigationController& nav) {
        return std::dynamic_pointer_cast<WDImportController>(nav.topViewController());
    }
    // Turns until the folder's listing is in.
    bool listed(const WDImportController& folder, size_t count) {
        // Both conditions are needed. An empty folder already has the expected count of 0 while
        // its listing is still running, and the stopped spinner marks the listing as done.
        return until([&] {
            advance(0.1);
            return folder.items().size() == count && !folder.spinner()->isAnimating();
        });
    }
    // The browser opened on the program's folder, once its listing of
    // `count` entries is in.
    std::shared_ptr<WDImportController> openListing(size_t count) {
        // Returns null at any failed step, so callers can assert on the result alone.
        auto nav = openImport();
        if (!nav) return nullptr;
        advance(1);
        auto folder = top(*nav);
        if (!folder || !listed(*folder, count)) return nullptr;
        return folder;
    }
    // The row that shows the file of the name.
    static ui::IndexPath rowOf(const WDImportController& folder, const std::string& name) {
        // If no row has the name, the index is one past the last row.
        size_t row = 0;
        while (row < folder.items().size() && folder.items()[row].filename() != name)
            ++row;
        return ui::IndexPath::forRow(int64_t(row));
    }
    // That row's cell, as the browser fills it.
    static std::shared_ptr<ui::TableViewCell> cellOf(WDImportController& folder,
                                                     const std::string& name) {
        return folder.tableViewCellForRowAtIndexPath(*folder.table(), rowOf(folder, name));
    }
    static void put(const std::string& remote, std::string_view bytes) {
        // Writes the bytes at the local path that stands for the remote one, creating missing
        // parent folders first.
        const fs::path file = *ui::CloudSession::localPath(remote);
        fs::create_directories(file.parent_path());
        doctest::writeFile(file, bytes);
    }
    // The PNG with the checksum of its first chunk of the type made wrong.
    static std::string withDamagedChunk(std::string png, const std::string& type) {
        // A PNG chunk is a 4-byte big-endian length, the 4-byte type, that many data bytes, then
        // the CRC. `at + 4 + length` is therefore the first CRC byte, and inverting it breaks the
        // checksum. For example, a type at offset 37 with length 16 has its CRC at 57. If the type
        // is missing or starts before byte 4, the PNG comes back unchanged.
        const size_t at = png.find(type);
        if (at < 4 || at == std::string::npos) return png;
        const auto byte = [&](size_t i) { return uint32_t(uint8_t(png[i])); };
        const uint32_t length =
            byte(at - 4) << 24 | byte(at - 3) << 16 | byte(at - 2) << 8 | byte(at - 1);
        png[at + 4 + length] = char(~png[at + 4 + length]);
        return png;
    }
    static std::string png(gfx::Size size) {
        // Draws a solid green image at scale 1 and encodes it. `value()` assumes the encoding
        // succeeds.
        auto context = gfx::Context::imageContext(size, 1);
        context->setFillColor({0.2, 0.6, 0.3, 1});
        context->fillRect({{0, 0}, size});
        auto bytes = context->makeImage()->encodePNG().value();
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(ImportBrowserTest, FirstUseOpensTheProgramsFolderMadeEmpty) {
    auto nav = openImport();
    ASSERT_NE(nav, nullptr);
    advance(1);
    auto folder = top(*nav);
    ASSERT_NE(folder, nullptr);
    // On first use the browser opens `/Daubery` and creates it. The stack holds the root plus that
    // folder, and with nothing ticked the button reads "Import" and is disabled.
    EXPECT_EQ(folder->remotePath(), "/Daubery");
    EXPECT_TRUE(listed(*folder, 0));
    EXPECT_TRUE(fs::is_directory(ui::CloudSession::accountFolder() / "Daubery"));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(top(*nav) == folder);
    EXPECT_EQ(folder->importButton()->title(), "Import");
    EXPECT_FALSE(folder->importButton()->isEnabled());
}

TEST_F(ImportBrowserTest, AStoredPathRebuildsTheStackAndAMissingOneReturnsToTheRoot) {
    put("/Art/Old/A.png", png({8, 8}));
    // The stored path `/Art/Old` rebuilds one controller per level: `/`, `/Art` and `/Art/Old`.
    sys::UserDefaults::standard().setString("/Art/Old", "WDDropboxLastPathVisited");
    auto nav = openImport();
    ASSERT_NE(nav, nullptr);
    advance(1);
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    std::vector<std::optional<std::string>> paths;
    for (const auto& c : nav->viewControllers())
        paths.push_back(std::static_pointer_cast<WDImportController>(c)->remotePath());
    EXPECT_EQ(paths, (std::vector<std::optional<std::string>>{"/", "/Art", "/Art/Old"}));
    EXPECT_TRUE(listed(*top(*nav), 1));

    // Gone meanwhile: its listing fails with 404 and the root comes back,
    // listing "/".
    browser()->dismissPopoverAnimated(false);
    advance(1);
    // Dismissing the popover leaves the stored path in place. The folder is then deleted before
    // reopening, so the stored path now leads nowhere.
    EXPECT_EQ(sys::UserDefaults::standard().stringForKey("WDDropboxLastPathVisited"), "/Art/Old");
    fs::remove_all(ui::CloudSession::accountFolder() / "Art" / "Old");
    browser()->organizeItem()->trigger();
    advance(1);
    nav = std::dynamic_pointer_cast<ui::NavigationController>(
        browser()->popoverController()->contentViewController());
    ASSERT_TRUE(until([&] {
        advance(0.1);
        return nav->viewControllers().size() == 1;
    }));
    auto root = top(*nav);
    EXPECT_TRUE(root->isRoot());
    EXPECT_TRUE(until([&] {
        advance(0.1);
        return !root->items().empty();
    }));
    // Once the old path is gone, the root's first listed item is the `/Art` folder that is left.
    EXPECT_EQ(root->items().front().path, "/Art");
}

TEST_F(ImportBrowserTest, OnlyKnownTypesTickAndTheButtonCountsThem) {
    put("/Daubery/X.PNG", png({120, 60}));
    put("/Daubery/Y.jpg", png({8, 8}));
    put("/Daubery/notes.txt", "words");
    auto folder = openListing(3);
    ASSERT_NE(folder, nullptr);
    auto& table = *folder->table();
    auto cell = [&](const std::string& name) { return cellOf(*folder, name); };
    // The upper-case PNG extension counts as a known type and gets a black, touchable row. The
    // `.txt` row is drawn in another colour and takes no touches.
    EXPECT_EQ(cell("X.PNG")->textLabel()->textColour(), ui::Colour::black());
    EXPECT_TRUE(cell("X.PNG")->isUserInteractionEnabled());
    EXPECT_NE(cell("notes.txt")->textLabel()->textColour(), ui::Colour::black());
    EXPECT_FALSE(cell("notes.txt")->isUserInteractionEnabled());
    EXPECT_EQ(WDImportController::iconForPathExtension("txt"), "dropbox_icon_unsupported.png");
    EXPECT_EQ(WDImportController::iconForPathExtension("PNG"), "dropbox_icon_generic.png");
    EXPECT_EQ(WDImportController::iconForPathExtension("Daubery"), "dropbox_icon_daubery.png");

    auto tick = [&](const std::string& name) {
        folder->tableViewDidSelectRowAtIndexPath(table, rowOf(*folder, name));
    };
    // Ticking an unknown type adds nothing. Each known tick adds to the count in the button's
    // title, and ticking again removes it.
    tick("notes.txt");
    EXPECT_TRUE(folder->selectedPaths().empty()) << "an unknown type cannot be ticked";
    tick("X.PNG");
    tick("Y.jpg");
    EXPECT_EQ(folder->importButton()->title(), "Import 2");
    EXPECT_TRUE(folder->importButton()->isEnabled());
    EXPECT_EQ(cell("X.PNG")->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    tick("X.PNG");
    tick("Y.jpg");
    EXPECT_EQ(folder->importButton()->title(), "Import");
    EXPECT_FALSE(folder->importButton()->isEnabled());

    // Thumbnails are cached as 40-point PNGs under the path's name.
    const fs::path cached = WDImportController::imageCacheDirectory() / "_Daubery_X.PNG";
    ASSERT_TRUE(until([&] {
        advance(0.1);
        auto image = gfx::Image::decodeFile(cached);
        return image && *image && (*image)->pixelWidth() == int(40 * ui::Screen::main().scale());
    }));
    auto image = gfx::Image::decodeFile(cached).value();
    EXPECT_EQ(image->pixelHeight(), int(40 * ui::Screen::main().scale()));
}

TEST_F(ImportBrowserTest, FilesItCannotReadSayWhy) {
    put("/Daubery/Layers.PSD", "8BPS and the rest of a layered file");
    put("/Daubery/notes.txt", "words");
    put("/Daubery/Print.jpg", legacytest::cmykJPEG());
    // Two `.daubery` files, one of 1024 zero bytes and one empty, are both expected to fail as
    // holding no files.
    put("/Daubery/Empty.daubery", std::string(1024, '\0'));
    put("/Daubery/Nothing.daubery", "");
    // The PNG's IDAT checksum is broken so the import reports a CRC error.
    put("/Daubery/Broken.png", withDamagedChunk(png({8, 8}), "IDAT"));
    auto folder = openListing(6);
    ASSERT_NE(folder, nullptr);
    auto& table = *folder->table();
    auto cell = [&](const std::string& name) { return cellOf(*folder, name); };
    // The second line under a row's name, if the row has one.
    auto secondLine = [](const std::shared_ptr<ui::TableViewCell>& row) {
        // Returns an empty string when the cell has no detail label.
        auto label = row->detailTextLabel();
        return label ? label->text() : std::string();
    };
    // The list greys a PSD file and says why under its name; other rows
    // carry no second line.
    auto psd = cell("Layers.PSD");
    ASSERT_NE(psd, nullptr);
    EXPECT_FALSE(psd->isUserInteractionEnabled());
    EXPECT_EQ(secondLine(psd),
              "PSD files are written for other programs and cannot be opened here");
    for (const char* name : {"notes.txt", "Print.jpg", "Empty.daubery"}) {
        SCOPED_TRACE(name);
        auto other = cell(name);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(secondLine(other), "");
    }
    // On screen the reason reads whole, left to right, inside its row, also
    // after the table filled its rows again from rows without a reason.
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass reloads first, so cells refilled from rows without a reason are laid out
        // again. The checks below then see the state after the reload.
        if (pass == 1) table.reloadData();
        folder->navigationController()->view()->layoutIfNeeded();
        table.layoutIfNeeded();
        for (const auto& shown : table.visibleCells())
            shown->layoutIfNeeded();
    }
    bool seen = false;
    for (const auto& shown : table.visibleCells()) {
        if (secondLine(shown).empty()) continue;
        seen = true;
        // Each row showing a reason must be `kReasonRowHeight` tall, with the whole reason shown,
        // left-aligned, inside the row and below the icon, within 4 points.
        EXPECT_EQ(shown->frame().height(), WDImportController::kReasonRowHeight);
        const auto reason = shown->detailTextLabel();
        EXPECT_FALSE(reason->isTruncated());
        EXPECT_EQ(reason->textAlignment(), gfx::TextAlignment::Left);
        EXPECT_TRUE(shown->bounds().contains(reason->frame()));
        EXPECT_GE(reason->frame().minY(), shown->imageView()->frame().maxY() - 4)
            << "the reason lies under the icon";
    }
    EXPECT_TRUE(seen) << "no row on screen says why";

    // Each import that fails says why.
    const std::vector<std::pair<std::string, std::string>> imports = {
        {"Print.jpg", "Pentimo could not import \u201cPrint.jpg\u201d. CMYK pictures are not "
                      "supported."},
        {"Empty.daubery", "Pentimo could not import \u201cEmpty.daubery\u201d: the packed "
                          "painting holds no files."},
        {"Nothing.daubery", "Pentimo could not import \u201cNothing.daubery\u201d: the packed "
                            "painting holds no files."},
        {"Broken.png", "Pentimo could not import \u201cBroken.png\u201d. It may be corrupt or in a "
                       "format that's not supported (damaged PNG data: IDAT: CRC error)."},
    };
    for (const auto& [name, message] : imports) {
        SCOPED_TRACE(name);
        // Each failing file is imported on its own, and the test waits until no activity is left.
        // It then checks the alert, that the library is still empty, and that no downloaded copy
        // is left behind.
        auto item = ui::CloudClient::metadataFor("/Daubery/" + name, false);
        ASSERT_TRUE(item);
        browser()->importControllerDidSelectDropboxItems(*folder, {*item});
        ASSERT_TRUE(until([&] {
            advance(0.1);
            return browser()->activities()->count() == 0;
        }));
        auto alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Import Problem");
        EXPECT_EQ(alert->message(), message);
        answer(alert, "OK");
        EXPECT_EQ(library->numberOfPaintings(), 0u);
        EXPECT_FALSE(fs::exists(browser()->downloadFolder() / name));
    }
}

// What the cloud folder holds but cannot hand over is told for what it is,
// never as a network failure, and without waiting on it; a packed painting
// the library refuses is told with the library's reason.
TEST_F(ImportBrowserTest, FilesTheFolderCannotHandOverSayWhatIsWrong) {
    // Painting "A" is there so `crowdedPacking("A")` has a painting to pack.
    addPainting("A");
    const fs::path folder = *ui::CloudSession::localPath("/Daubery");
    fs::create_directories(folder);
    // Two named pipes with the extensions of a packed painting and a picture. A read from either
    // could wait forever for a writer.
    ASSERT_EQ(::mkfifo((folder / "Pipe.daubery").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "Pipe.png").c_str(), 0600), 0);

    // The listing asks for the picture's thumbnail: refused, not waited on.
    std::shared_ptr<WDImportController> listing;
    {
        // The watch spans only the listing, which asks for `Pipe.png`'s thumbnail. Going by its
        // failure message, `finish()` returns true if something waited on the pipe.
        sys::testing::FifoWatch watch(folder / "Pipe.png");
        listing = openListing(2);
        EXPECT_FALSE(watch.finish()) << "waited for a writer";
    }
    ASSERT_NE(listing, nullptr);
    put("/Daubery/Crowded.daubery", crowdedPacking("A"));
    const size_t paintings = library->numberOfPaintings();
    const std::vector<std::tuple<std::string, std::string, std::string>> imports = {
        {"Pipe.daubery", "Download Problem",
         "There was a problem downloading \u201cPipe.daubery\u201d: it is a FIFO (a named pipe), "
         "not a regular file."},
        {"Pipe.png", "Download Problem",
         "There was a problem downloading \u201cPipe.png\u201d: it is a FIFO (a named pipe), not "
         "a regular file."},
        {"Crowded.daubery", "Import Problem",
         "Pentimo could not import \u201cCrowded.daubery\u201d: the packed painting holds more "
         "than 1000 files."},
    };
    for (const auto& [name, title, message] : imports) {
        SCOPED_TRACE(name);
        auto item = ui::CloudClient::metadataFor("/Daubery/" + name, false);
        ASSERT_TRUE(item);
        sys::testing::FifoWatch watch(folder / name);
        browser()->importControllerDidSelectDropboxItems(*listing, {*item});
        ASSERT_TRUE(until([&] {
            advance(0.1);
            return browser()->activities()->count() == 0;
        }));
        EXPECT_FALSE(watch.finish()) << "waited for a writer";
        auto alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), title);
        EXPECT_EQ(alert->message(), message);
        answer(alert, "OK");
        // None of the three imports adds a painting: the pipes stop at the download and the
        // crowded packing at the library.
        EXPECT_EQ(library->numberOfPaintings(), paintings);
        EXPECT_FALSE(fs::exists(browser()->downloadFolder() / name));
    }
}

// The bytes this process has written so far, to any file.
uint64_t bytesWritten() {
    // Reads the `wchar` counter of Linux's `/proc/self/io`: the bytes this process has passed to
    // write calls. It returns 0 if the file or key cannot be read.
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

// The regular files under the folder.
std::vector<fs::path> filesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    // Uses the error_code overload, so a missing folder gives an empty list instead of throwing.
    std::error_code missing;
    for (const auto& entry : fs::recursive_directory_iterator(folder, missing))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

// A packed painting of the account is read where it lies: an entry the
// import leaves out, and holes after the archive's end, are never copied
// (to the temporary folder or anywhere else), and the working panel shows
// over the browser while the import runs.
TEST_F(ImportBrowserTest, APackedPaintingIsReadWhereItLiesUnderTheWorkingPanel) {
    addPainting("A");
    launch();
    ui::CloudSession::sharedSession()->linkFromController(nullptr);
    advance(0.1);
    const auto packed = library->packedPainting("A");
    ASSERT_TRUE(packed);
    // 64 MiB, large enough that copying it would show clearly in the write counter.
    constexpr uint64_t kLeftOut = uint64_t(64) << 20;
    // An entry nothing names after the painting's own, its bytes a hole.
    {
        const fs::path file = *ui::CloudSession::localPath("/Daubery/Extra.daubery");
        fs::create_directories(file.parent_path());
        WDTar::Header header;
        // The test goes on only if `prepareHeader` returns a false value for a 64 MiB `notes.bin`
        // entry.
        ASSERT_FALSE(WDTar::prepareHeader(header, "notes.bin", kLeftOut, 0));
        std::ofstream out(file, std::ios::binary);
        // The painting's archive is written without its two closing zero blocks. Then come the new
        // header and a 64 MiB seek, which leaves a hole for the entry's data, and finally two new
        // closing blocks.
        out.write(reinterpret_cast<const char*>(packed->data()),
                  std::streamsize(packed->size() - 2 * WDTar::kBlockSize));
        out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
        out.seekp(std::streamoff(kLeftOut), std::ios::cur);
        const std::string end(2 * WDTar::kBlockSize, '\0');
        out.write(end.data(), std::streamsize(end.size()));
    }
    // The sound archive followed by a hole (`truncate -s +64M`).
    put("/Daubery/Holes.daubery", std::string(packed->begin(), packed->end()));
    // Growing the file past the archive's end adds 64 MiB of zeros after a sound archive.
    fs::resize_file(*ui::CloudSession::localPath("/Daubery/Holes.daubery"),
                    packed->size() + kLeftOut);

    // This controller is never shown. It only serves as the source argument of the import calls.
    auto import = WDImportController::make();
    const auto panels = [&] { return ProgressHUD::allHUDsForView(browser()->view()).size(); };
    for (const std::string name : {"Extra", "Holes"}) {
        SCOPED_TRACE(name);
        auto item = ui::CloudClient::metadataFor("/Daubery/" + name + ".daubery", false);
        ASSERT_TRUE(item);
        const uint64_t before = bytesWritten();
        browser()->importControllerDidSelectDropboxItems(*import, {*item});
        EXPECT_EQ(panels(), 1u) << "the working panel shows from the start";
        ASSERT_TRUE(until([&] {
            advance(0.1);
            return browser()->activities()->count() == 0;
        }));
        // Under 8 MiB written per import shows that neither the left-out entry nor the trailing
        // hole was copied.
        EXPECT_LT(bytesWritten() - before, kLeftOut / 8);
        EXPECT_TRUE(until([&] { return library->paintingExists(name); }));
        const auto left = filesUnder(browser()->downloadFolder());
        // In gtest the streamed message is evaluated only on failure, so `left.front()` is reached
        // only when the list is not empty.
        EXPECT_TRUE(left.empty()) << left.front();
        advance(1);
        EXPECT_EQ(panels(), 0u) << "the panel goes with the last import";
    }
}

TEST_F(ImportBrowserTest, AnItemChosenTwiceDownloadsOnceAndImportsAsAPainting) {
    put("/Daubery/X.PNG", png({120, 60}));
    launch();
    ui::CloudSession::sharedSession()->linkFromController(nullptr);
    advance(0.1);
    auto item = ui::CloudClient::metadataFor("/Daubery/X.PNG", false);
    ASSERT_TRUE(item);
    auto import = WDImportController::make();
    // Choosing the same item twice in a row starts a single activity.
    browser()->importControllerDidSelectDropboxItems(*import, {*item});
    browser()->importControllerDidSelectDropboxItems(*import, {*item});
    EXPECT_EQ(browser()->activities()->count(), 1u);
    ASSERT_TRUE(until([&] {
        advance(0.1);
        return browser()->activities()->count() == 0;
    }));
    EXPECT_TRUE(until([&] { return library->numberOfPaintings() == 1; }));
    EXPECT_FALSE(fs::exists(browser()->downloadFolder() / "X.PNG"));
    // A name that is not a plain file name is never downloaded.
    ui::CloudMetadata hostile = *item;
    // A path ending in `..` names no plain file, so choosing it starts no activity at all.
    hostile.path = "/Daubery/..";
    browser()->importControllerDidSelectDropboxItems(*import, {hostile});
    EXPECT_EQ(browser()->activities()->count(), 0u);
}

} // namespace
