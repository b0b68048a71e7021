// Sharing from the older painting screen: the photo album, the image
// pasteboard, mail through a stand-in xdg-email, and duplicating.

#include "legacy/tests/CanvasControllerFixture.h"

#include "base/WDColor.h"
#include "engine/tests/BlendBandsPainting.h"
#include "legacy/widgets/WDMenu.h"
#include "legacy/widgets/WDProgressView.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/tests/FakeProgram.h"

#include <fstream>
#include <iterator>

namespace legacytest {
namespace {

namespace fs = std::filesystem;

// Exercises the share actions of the older painting screen. These are saving to the photo folder,
// copying to the clipboard, mailing through xdg-email, the action menu and the phone share sheet,
// duplicating, and the tweet link. Each test opens a painting named Harbour in Editing mode with
// openHarbour and calls one share action on the screen. It then checks what that action produced:
// a picture file, a clipboard image, program arguments, a new document or an opened URL. Decoded
// images are compared with samePixels, which allows a small per-channel difference.
class CanvasControllerSharingTest : public CanvasControllerTest {
protected:
    void openHarbour(int records, const ui::DeviceProfile& profile = padProfile()) {
        startHost(profile);
        auto document = makePainting("Harbour", records);
        ASSERT_TRUE(document);
        openScreen(document);
        ASSERT_EQ(screen->interfaceMode(), WDCanvasController::Editing);
    }
    // Images match only when both sizes agree and every channel of every pixel differs by at most
    // 1. For example, 200 against 201 matches but 200 against 202 does not. A size mismatch
    // returns false before any pixel is read.
    static bool samePixels(const gfx::Image& a, const gfx::Image& b) {
        if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
        for (int y = 0; y < a.pixelHeight(); ++y)
            for (int x = 0; x < a.pixelWidth(); ++x)
                for (int c = 0; c < 4; ++c)
                    if (std::abs(int(a.bitmap().pixel(x, y)[c]) - int(b.bitmap().pixel(x, y)[c])) >
                        1)
                        return false;
        return true;
    }
    static std::vector<uint8_t> read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        // Reads the whole file as bytes through stream iterators. A file that cannot be opened
        // gives an empty vector.
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(CanvasControllerSharingTest, PhotosAndPasteboardGetThePaintingsImage) {
    openHarbour(2);
    const auto expected = screen->painting()->image();
    ASSERT_TRUE(expected);
    const auto before = ui::ImagePickerController::picturesInFolder(ui::PhotoLibrary::folder());
    screen->addToPhotoAlbum();
    const auto after = ui::ImagePickerController::picturesInFolder(ui::PhotoLibrary::folder());
    // Exactly one picture is added, and it is taken to be the last entry that picturesInFolder
    // lists.
    ASSERT_EQ(after.size(), before.size() + 1);
    const auto saved = gfx::Image::decodeFile((after.back()));
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(samePixels(**saved, *expected));

    // The clipboard is emptied first so a leftover image cannot pass the check. It is emptied
    // again afterwards so later tests start without one.
    ui::Clipboard::setImage(nullptr);
    screen->copyPainting();
    ASSERT_TRUE(ui::Clipboard::image());
    EXPECT_TRUE(samePixels(*ui::Clipboard::image(), *expected));
    ui::Clipboard::setImage(nullptr);
}

// The attachment is a file: it carries its type in its name, as the
// browser's mail does.
TEST_F(CanvasControllerSharingTest, MailCarriesOneAttachmentNamedAfterThePaintingAndItsType) {
    // No fills: the painting is clear, so the PNG keeps its transparency.
    openHarbour(0);
    for (const bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "JPEG");
        // A new FakeProgram on each pass, so the arguments read below come only from that pass's
        // mail.
        ui::testing::FakeProgram email("xdg-email");
        if (png)
            screen->emailPNG();
        else
            screen->emailJPEG();
        // The composer hands the mail over once it has appeared.
        host->advance(1);
        const auto args = email.arguments();
        // Six arguments are expected. The first must be "5" and the second is not checked,
        // followed by the --subject and --attach pairs.
        ASSERT_EQ(args.size(), 6u);
        EXPECT_EQ(args[0], "5");
        EXPECT_EQ(args[2], "--subject");
        EXPECT_EQ(args[3], "Pentimo Painting: Harbour");
        EXPECT_EQ(args[4], "--attach");
        // The attachment's file name is the painting name plus .png or .jpg, according to the
        // format.
        EXPECT_EQ(fs::path(args[5]).filename(), png ? "Harbour.png" : "Harbour.jpg");
        const auto decoded = gfx::Image::decodeFile((args[5]));
        ASSERT_TRUE(decoded.ok());
        const auto corner = (*decoded)->bitmap().pixel(0, 0);
        if (png) {
            EXPECT_EQ(corner[3], 0) << "transparency kept";
        } else {
            // Over the background colour (white).
            EXPECT_GT(corner[0], 240);
            EXPECT_GT(corner[1], 240);
            EXPECT_GT(corner[2], 240);
        }
        // Answered once xdg-email has ended, or at the latest when the wait
        // for it is over; then the composer goes.
        host->advance(ui::MailComposeViewController::kHandOverWait);
        host->advance(1);
        EXPECT_FALSE(screen->presentedViewController()) << "the composer is dismissed";
    }
}

// The mailed PNG keeps every layer's paint: a multiply, a screen and an
// exclude layer over a bottom layer that covers half the painting, laid
// over white, are the painting over white; over the bottom layer they are
// those pixels exactly.
TEST_F(CanvasControllerSharingTest, AMailedPNGLaidOverWhiteIsThePaintingOverWhite) {
    openHarbour(0);
    // Zero records leave the blend bands as the only paint. addBlendBands returns sample points,
    // each marked with whether it lies over the bottom layer.
    const auto samples = painttest::addBlendBands(screen->painting());
    const auto white = screen->painting()->imageWithBackgroundColor(WDColor::whiteColor());
    ASSERT_TRUE(white);
    ui::testing::FakeProgram email("xdg-email");
    screen->emailPNG();
    host->advance(1);
    const auto args = email.arguments();
    ASSERT_EQ(args.size(), 6u);
    const auto decoded = gfx::Image::decodeFile(args[5]);
    ASSERT_TRUE(decoded.ok());
    for (const auto& sample : samples) {
        SCOPED_TRACE(testing::Message() << "(" << sample.x << ", " << sample.y << ")");
        const uint8_t* saved = (*decoded)->bitmap().pixel(sample.x, sample.y);
        const uint8_t* over = white->bitmap().pixel(sample.x, sample.y);
        // The mailed PNG laid over white must be within 3 per channel of the painting rendered
        // over white.
        EXPECT_LE(painttest::largestDifference(painttest::overWhite(saved), over), 3);
        if (sample.overBottom) {
            // Where the bottom layer covers the pixel, all four bytes of the PNG equal the
            // white-backed rendering exactly.
            EXPECT_TRUE(std::equal(saved, saved + 4, over));
        }
    }
    // Waits out the hand-over so the composer finishes before the test ends.
    host->advance(ui::MailComposeViewController::kHandOverWait);
    host->advance(1);
}

TEST_F(CanvasControllerSharingTest, MenuAndSheetOfferWhatTheDeviceCanDo) {
    openHarbour(1);
    screen->showActionMenu(screen->actionItem()->activeView());
    ASSERT_TRUE(screen->visibleMenu());
    std::vector<std::string> titles;
    for (const auto& item : screen->visibleMenu()->items())
        if (!item->isSeparator()) titles.push_back(item->title());
    // Separators are skipped, so the six titles are compared in menu order.
    EXPECT_EQ(titles, (std::vector<std::string>{"Add to Photos", "Copy to Pasteboard", "Duplicate",
                                                "Tweet", "Email JPEG", "Email PNG"}));
    // A second tap on the item closes the menu.
    screen->showActionMenu(screen->actionItem()->activeView());
    EXPECT_FALSE(screen->popoverVisible());

    // Without a mail program the mail rows are off.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    screen->showActionMenu(screen->actionItem()->activeView());
    for (const auto& item : screen->visibleMenu()->items())
        if (item->title().starts_with("Email")) {
            EXPECT_FALSE(item->isEnabled());
        }
    ::setenv("PATH", path.c_str(), 1);
    screen->hidePopovers();
}

TEST_F(CanvasControllerSharingTest, DuplicateContinuesOnTheCopy) {
    openHarbour(1);
    // A leftover "Harbour 1" is removed so the duplicate is given that name.
    if (library().paintingExists("Harbour 1")) library().deletePaintings({"Harbour 1"});
    const auto original = screen->document();
    screen->duplicatePainting();
    // Canvas input stays off while the copy is being made.
    EXPECT_FALSE(screen->canvas()->isUserInteractionEnabled());
    std::vector<float> seen;
    ASSERT_TRUE(turnMainLoopUntil(
        [&] {
            const float progress = screen->progressIndicator().progress();
            // Only changes in progress are recorded, so seen lists distinct values in order. The
            // expected sequence is 0, then 0.6, then 0.9.
            if (seen.empty() || seen.back() != progress) seen.push_back(progress);
            // Done once the screen has moved to a different document and canvas input is back on.
            return screen->document() != original && screen->canvas()->isUserInteractionEnabled();
        },
        30));
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.6f, 0.9f}));
    EXPECT_EQ(screen->document()->displayName(), "Harbour 1");
    EXPECT_EQ(screen->document()->documentState(), DocumentContainer::State::Normal);
    // The original document is closed once the screen continues on the copy.
    EXPECT_EQ(original->documentState(), DocumentContainer::State::Closed);
    EXPECT_EQ(screen->canvas()->painting(), screen->document()->painting());
    EXPECT_TRUE(screen->existingTopBar()->isUserInteractionEnabled());
    EXPECT_TRUE(screen->existingProgressIndicator()->isHidden());
    host->advance(2);
}

TEST_F(CanvasControllerSharingTest, PhoneShareSheetRows) {
    openHarbour(1, phoneProfile());
    std::vector<std::string> opened;
    // The opener records each URL and reports success without opening anything.
    host->application().setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    screen->showActionSheet();
    ASSERT_TRUE(screen->shareSheet());
    const auto& sheet = screen->shareSheet()->platformSheet();
    std::vector<std::string> titles;
    for (int64_t i = 0; i < sheet->numberOfButtons(); ++i)
        titles.push_back(sheet->buttonTitleAtIndex(i));
    // On a phone the sheet has a single Email row and a Cancel button where the pad menu has two
    // mail items.
    EXPECT_EQ(titles, (std::vector<std::string>{"Add to Photos", "Copy to Pasteboard", "Duplicate",
                                                "Tweet", "Email", "Cancel"}));
    // Cancelling the sheet and letting a second pass removes it from the screen.
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    host->advance(1);
    EXPECT_FALSE(screen->shareSheet());

    // A tweet opens the service's page with the text, without the picture.
    screen->tweetPainting();
    // tweetPainting opens exactly one URL carrying the encoded text and no image.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0],
              "https://twitter.com/intent/tweet?text=Check%20out%20my%20Pentimo%20%23painting%21");
}

} // namespace
} // namespace legacytest
