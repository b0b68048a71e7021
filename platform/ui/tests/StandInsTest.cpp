#include "platform/gfx/Bitmap.h"
#include "platform/gfx/tests/PngBuilder.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/testing/PeakResident.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/MessageComposeViewController.h"
#include "platform/ui/NewFileWriter.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/tests/FakeProgram.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace ui {
namespace {

namespace fs = std::filesystem;

// Builds a w×h picture in which every pixel has the given colour at full alpha, with the bytes
// written in RGBA order.
gfx::ImagePtr solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    gfx::Bitmap bitmap(w, h, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    return gfx::Image::create(std::move(bitmap));
}

// Reads the whole file as raw bytes; binary mode keeps anything from being translated.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the top-left pixel's red, green and blue as ints, so tests can compare them with plain
// integer arrays; the picture needs at least one pixel.
std::array<int, 3> firstPixel(const gfx::Image& image) {
    const uint8_t* p = image.bitmap().pixel(0, 0);
    return {p[0], p[1], p[2]};
}

class StandInsTest : public testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // mkdtemp replaces the trailing XXXXXX in place, which is why the buffer is passed
        // writable and dir is read from it afterwards. ASSERT stops setup if no directory was
        // made.
        std::string pattern = (fs::temp_directory_path() / "pentimo-standins-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        ::setenv("XDG_PICTURES_DIR", dir.c_str(), 1);
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
    }
    void TearDown() override {
        ::unsetenv("XDG_PICTURES_DIR");
        fs::remove_all(dir);
        // Clears the clipboard callbacks that several tests bind to their local vectors by
        // reference. Left connected, a later clipboard write would reach storage that no longer
        // exists.
        Clipboard::connect(nullptr, nullptr);
        WindowFixture::TearDown();
    }
    fs::path dir;
    std::shared_ptr<ViewController> root;
};

TEST_F(StandInsTest, NewFilesNeverReplaceAndNamesMustBePlain) {
    const std::vector<uint8_t> a{'a'}, b{'b', 'b'};
    // The same stem written twice: the first file keeps "Picture.png", the second gets " 2" before
    // the extension, and each keeps its own bytes.
    auto first = writeNewFile(dir / "out", "Picture", "png", a);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->filename(), "Picture.png");
    auto second = writeNewFile(dir / "out", "Picture", "png", b);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second->filename(), "Picture 2.png");
    EXPECT_EQ(readAll(*first), "a");
    EXPECT_EQ(readAll(*second), "bb");
    // A name with a path separator or a parent step, or an empty name, is refused.
    for (const char* bad : {"../escape", "a/b", "", ".."})
        EXPECT_FALSE(writeNewFile(dir, bad, "png", a).ok()) << bad;
    // Nothing left beside the files.
    size_t count = 0;
    // Only the two accepted files are in out, with nothing else written beside them.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "out"))
        ++count;
    EXPECT_EQ(count, 2u);
}

TEST_F(StandInsTest, PhotoLibraryWritesOnePngPerImageIntoThePicturesFolder) {
    EXPECT_EQ(PhotoLibrary::authorizationStatus(), PhotoAuthorizationStatus::Authorized);
    // The photo folder is a fixed subfolder inside the folder that XDG_PICTURES_DIR names.
    EXPECT_EQ(PhotoLibrary::folder(), dir / "Pentimo");
    auto first = PhotoLibrary::saveImage(*solid(4, 3, 255, 0, 0));
    auto second = PhotoLibrary::saveImage(*solid(4, 3, 0, 0, 255));
    ASSERT_TRUE(first.ok() && second.ok());
    // Saved pictures are numbered from 1 in the order they were saved.
    EXPECT_EQ(first->filename(), "Pentimo 1.png");
    EXPECT_EQ(second->filename(), "Pentimo 2.png");
    // A relative setting is not trusted.
    ::setenv("XDG_PICTURES_DIR", "relative/place", 1);
    // A relative XDG_PICTURES_DIR is ignored in favour of a folder under one named Pictures; the
    // variable is put back before the saved file is read.
    EXPECT_EQ(PhotoLibrary::folder().parent_path().filename(), "Pictures");
    ::setenv("XDG_PICTURES_DIR", dir.c_str(), 1);
    // The second save decodes back to its 4×3 size and the blue it was made with.
    auto back = gfx::Image::decodeFile(*second);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ((*back)->size(), (gfx::Size{4, 3}));
    EXPECT_EQ(firstPixel(**back), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(StandInsTest, ImagesStayOnTheProcesssPasteboardBesideTheText) {
    std::vector<std::string> copied;
    // The first callback hears whatever text the clipboard hands on to the desktop; the second
    // callback is left null here.
    Clipboard::connect([&](const std::string& t) { copied.push_back(t); }, nullptr);
    auto picture = solid(3, 2, 255, 0, 0);
    Clipboard::setImage(picture);
    Clipboard::setText("words");
    // The picture comes back as the same pointer, untouched by the later setText.
    EXPECT_EQ(Clipboard::image(), picture);
    EXPECT_EQ(copied, std::vector<std::string>{"words"}) << "the desktop hears only text";
    // Null clears the process's picture.
    Clipboard::setImage(nullptr);
    EXPECT_FALSE(Clipboard::image());
}

// Asked for a size to fit, the process's own picture comes shrunk into it;
// one that fits, or one without pixels, comes as it is.
TEST_F(StandInsTest, ThePasteboardsPictureComesWithinTheSizeAskedFor) {
    const auto picture = solid(300, 200, 0, 0, 255);
    Clipboard::setImage(picture);
    // A 300×200 picture fitted into 60×60 is limited by its width, 60/300 = 0.2, which gives 60×40
    // with the shape kept.
    const auto fitted = Clipboard::readImage(gfx::PixelSize{60, 60});
    ASSERT_TRUE(fitted.ok());
    EXPECT_EQ((*fitted)->pixelWidth(), 60);
    EXPECT_EQ((*fitted)->pixelHeight(), 40);
    EXPECT_EQ(firstPixel(**fitted), (std::array<int, 3>{0, 0, 255}));
    // A limit the picture already fits, such as 300×400, or no limit at all, returns the very same
    // image object.
    EXPECT_EQ(*Clipboard::readImage(gfx::PixelSize{300, 400}), picture);
    EXPECT_EQ(*Clipboard::readImage(), picture);
    // A 0×0 picture has nothing to shrink, so it also comes back as it is.
    const auto empty = gfx::Image::create(gfx::Bitmap(0, 0, gfx::PixelFormat::RGBA8));
    Clipboard::setImage(empty);
    EXPECT_EQ(*Clipboard::readImage(gfx::PixelSize{60, 60}), empty);
    Clipboard::setImage(nullptr);
}

TEST_F(StandInsTest, SavePanelWritesFilesAndCopiesText) {
    std::vector<std::string> copied;
    Clipboard::connect([&](const std::string& t) { copied.push_back(t); }, nullptr);
    // A file on disk for the panel to copy across under its own name.
    std::ofstream(dir / "notes.txt") << "some notes";
    // One item of each kind: a picture saved as a PNG under its title, raw data under its given
    // filename, an existing file that is copied, and text and a URL that go to the clipboard.
    auto panel = std::make_shared<SavePanel>(std::vector<SharedItem>{
        SharedItem::withImage(solid(2, 2, 0, 255, 0), "Painting"),
        SharedItem::withData({'P', 'S', 'D'}, "Painting.psd"),
        SharedItem::withFile(dir / "notes.txt"), SharedItem::withText("hello"),
        SharedItem::withURL("https://example.org/app")});
    panel->setFolder(dir / "first");
    std::vector<std::string> done;
    // Records the activity, whether it completed, and whether the panel was still presented when
    // the handler ran. The expected string lacks " while shown", so the panel is gone before the
    // handler fires.
    panel->setCompletionWithItemsHandler([&](const std::string& activity, bool completed) {
        done.push_back(activity + (completed ? " completed" : " not completed") +
                       (root->presentedViewController() ? " while shown" : ""));
    });
    root->presentViewController(panel, false);
    // The folder field's text overrides the folder set earlier, so the files land in chosen, not
    // first.
    panel->folderField()->setText((dir / "chosen").string());
    panel->save();
    // save() finishes later: nothing is reported until 0.4 seconds have passed.
    EXPECT_TRUE(done.empty());
    advance(0.4);
    EXPECT_EQ(done, (std::vector<std::string>{"SaveToFolder completed"}));
    auto png = gfx::Image::decodeFile(dir / "chosen" / "Painting.png");
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(firstPixel(**png), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(readAll(dir / "chosen" / "Painting.psd"), "PSD");
    EXPECT_EQ(readAll(dir / "chosen" / "notes.txt"), "some notes");
    // The text and the URL are joined by one newline into a single entry, which is handed on
    // through the callback and kept as the clipboard's own text.
    EXPECT_EQ(copied, (std::vector<std::string>{"hello\nhttps://example.org/app"}));
    EXPECT_EQ(Clipboard::text(), "hello\nhttps://example.org/app");

    // Saving again numbers the files instead of replacing them.
    ASSERT_TRUE(panel->saveToFolder(dir / "chosen").ok());
    // Saving into the same folder again adds "Painting 2.png" beside the first file, while the
    // earlier PSD keeps its bytes.
    EXPECT_TRUE(fs::exists(dir / "chosen" / "Painting 2.png"));
    EXPECT_EQ(readAll(dir / "chosen" / "Painting.psd"), "PSD");
}

TEST_F(StandInsTest, SavePanelExcludingTheClipboardKeepsTextOffIt) {
    std::vector<std::string> copied;
    Clipboard::connect([&](const std::string& t) { copied.push_back(t); }, nullptr);
    auto panel = std::make_shared<SavePanel>(std::vector<SharedItem>{
        SharedItem::withImage(solid(2, 2, 0, 255, 0), "Icon"), SharedItem::withText("hello"),
        SharedItem::withURL("https://example.org/app")});
    // Excluding the copy-to-pasteboard activity keeps the text and URL off the clipboard, while
    // the picture is still written.
    panel->setExcludedActivityTypes({ActivityTypePrint, ActivityTypeCopyToPasteboard});
    ASSERT_TRUE(panel->saveToFolder(dir / "out").ok());
    EXPECT_TRUE(copied.empty());
    EXPECT_TRUE(fs::exists(dir / "out" / "Icon.png"));

    // Other exclusions leave the clipboard to the text.
    panel->setExcludedActivityTypes({ActivityTypePrint});
    ASSERT_TRUE(panel->saveToFolder(dir / "out").ok());
    EXPECT_EQ(copied, (std::vector<std::string>{"hello\nhttps://example.org/app"}));
}

// Keeps the photos from the latest pick and the count of asset names, and counts each
// cancellation. assets starts at 99 so the test can see the picker set it.
class Picked : public ImagePickerControllerDelegate {
public:
    std::vector<gfx::ImagePtr> images;
    size_t assets = 99;
    int cancelled = 0;
    void imagePickerControllerDidFinishPickingPhotos(ImagePickerController&,
                                                     const std::vector<gfx::ImagePtr>& photos,
                                                     const std::vector<std::string>& a,
                                                     bool) override {
        images = photos;
        assets = a.size();
    }
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancelled; }
};

// A person opens the picker on their pictures folder: its subfolders first,
// then its pictures oldest first, each named under its thumbnail; the
// thumbnails are decoded small on a worker, the picked picture whole.
TEST_F(StandInsTest, PickerShowsThePicturesFolderWithNamesAndSubfolders) {
    // Ages of 10, 9 and 8 hours for c, a and b make oldest-first order c.png, a.png, b.png, unlike
    // their alphabetical order.
    const auto now = fs::file_time_type::clock::now();
    const auto write = [&](const fs::path& file, const gfx::Image& image, int hoursOld) {
        auto png = image.encodePNG();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
        fs::last_write_time(file, now - std::chrono::hours(hoursOld));
    };
    const std::array<std::array<uint8_t, 3>, 3> colours = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
    const std::array<const char*, 3> names = {"c.png", "a.png", "b.png"};
    for (size_t i = 0; i < 3; ++i)
        write(dir / names[i], *solid(900, 600, colours[i][0], colours[i][1], colours[i][2]),
              int(10 - i));
    // A .png that will not decode, a text file and a dot-file. Only the first is listed, and only
    // until decoding fails.
    std::ofstream(dir / "broken.png") << "not a picture";
    std::ofstream(dir / "readme.txt") << "text";
    std::ofstream(dir / ".secret.png") << "hidden";
    // Two visible folders and a hidden one; the hidden one is left out, and folders are listed
    // before pictures.
    for (const char* folder : {"holiday", "Pentimo", ".cache"})
        fs::create_directories(dir / folder);
    write(dir / "holiday" / "beach.png", *solid(40, 30, 255, 255, 0), 1);

    auto delegate = std::make_shared<Picked>();
    auto picker = std::make_shared<ImagePickerController>(delegate);
    // With XDG_PICTURES_DIR set to dir, the picker opens on dir itself.
    EXPECT_EQ(picker->folder(), dir) << "the person's pictures folder";
    root->presentViewController(picker, false);
    const auto shownNames = [&] {
        std::vector<std::string> out;
        for (const auto& e : picker->entries())
            out.push_back(e.name + (e.isFolder ? "/" : ""));
        return out;
    };
    // Folders come first, then the pictures oldest first; broken.png, written last with the
    // current time, is the newest. readme.txt, .secret.png and .cache are absent.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"holiday/", "Pentimo/", "c.png", "a.png",
                                                      "b.png", "broken.png"}));
    window->layoutIfNeeded();
    // At opening there is no thumbnail yet for entry 2, c.png.
    EXPECT_FALSE(picker->thumbnailForEntry(2)) << "decoded on the worker, not at opening";
    // Waiting for the worker, then advancing by zero so the main loop applies its results, drops
    // broken.png from the list.
    picker->waitForThumbnailDecoding();
    advance(0);
    EXPECT_EQ(shownNames(),
              (std::vector<std::string>{"holiday/", "Pentimo/", "c.png", "a.png", "b.png"}))
        << "what does not decode is left out";
    window->layoutIfNeeded();

    // Four columns across the full-screen picker, a name under each.
    const double side = std::floor((1024 - 6) / 4.0);
    // 1024 − 6 over four columns is 254.5, floored to 254 points a side. The fit in pixels is 254
    // × the screen scale, rounded up.
    EXPECT_EQ(picker->thumbnailFit().width, int(std::ceil(side * Screen::main().scale())));
    // Index 3 is a.png, since holiday, Pentimo and c.png come before it.
    auto cell = picker->grid()->cellForItemAtIndexPath(IndexPath::forItem(3));
    ASSERT_NE(cell, nullptr);
    EXPECT_NEAR(cell->frame().width(), side, 1);
    // Each cell is a square thumbnail with kNameHeight more below it for the name.
    EXPECT_NEAR(cell->frame().height(), side + ImagePickerController::kNameHeight, 1);
    std::vector<std::string> labels;
    // Walks the cell's whole view tree and gathers every label's text, so the check finds the name
    // wherever it sits.
    const std::function<void(const View&)> collect = [&](const View& v) {
        if (auto* label = dynamic_cast<const Label*>(&v)) labels.push_back(label->text());
        for (const auto& sub : v.subviews())
            collect(*sub);
    };
    collect(*cell);
    EXPECT_EQ(labels, std::vector<std::string>{"a.png"});
    const auto thumbnail = picker->thumbnailForEntry(3);
    ASSERT_TRUE(thumbnail);
    // a.png's 900×600 is shrunk to the fit width, so it stays shorter than 600, and it is still
    // green.
    EXPECT_EQ(thumbnail->pixelWidth(), picker->thumbnailFit().width) << "shrunk to the cell";
    EXPECT_LT(thumbnail->pixelHeight(), 600);
    EXPECT_EQ(firstPixel(*thumbnail), (std::array<int, 3>{0, 255, 0}));

    // Into a subfolder and back.
    tapAt(picker->grid()
              ->cellForItemAtIndexPath(IndexPath::forItem(0))
              ->convertRectToView({0, 0, side, side}, nullptr)
              .center());
    // The tap hit the middle of cell 0's thumbnail square, the holiday folder, which opened it and
    // showed the back button.
    EXPECT_EQ(picker->shownFolder(), dir / "holiday");
    EXPECT_EQ(shownNames(), std::vector<std::string>{"beach.png"});
    ASSERT_FALSE(picker->backButton()->isHidden());
    tapAt(
        picker->backButton()->convertRectToView(picker->backButton()->bounds(), nullptr).center());
    EXPECT_EQ(picker->shownFolder(), dir);
    EXPECT_TRUE(picker->backButton()->isHidden());
    // Coming back lists the folder again, so its thumbnails are decoded again before index 3 is
    // tapped.
    picker->waitForThumbnailDecoding();
    advance(0);
    window->layoutIfNeeded();

    auto second = picker->grid()->cellForItemAtIndexPath(IndexPath::forItem(3));
    ASSERT_NE(second, nullptr);
    // Tapping a picture cell finishes the pick with one full-size image and no asset names.
    tapAt(second->convertRectToView(second->bounds(), nullptr).center());
    ASSERT_EQ(delegate->images.size(), 1u);
    EXPECT_EQ(delegate->assets, 0u);
    EXPECT_EQ(delegate->images[0]->pixelWidth(), 900) << "the pick is decoded whole";
    EXPECT_EQ(firstPixel(*delegate->images[0]), (std::array<int, 3>{0, 255, 0}));
    // Cancelling after a pick sends nothing more.
    picker->cancel();
    EXPECT_EQ(delegate->cancelled, 0) << "a finished picker reports nothing more";

    // A fresh picker, loaded with view() and then cancelled, reports one cancellation to the same
    // delegate.
    auto again = std::make_shared<ImagePickerController>(delegate);
    again->view();
    again->cancel();
    EXPECT_EQ(delegate->cancelled, 1);
}

// A picked picture far larger than the screens keep is read in the turn
// after the tap, the spinner turning meanwhile, and shrunk to the picked
// side as it is read: its full size (183 MiB here) is never held.
TEST_F(StandInsTest, AHugePickedPictureIsReadShrunkWhileTheSpinnerTurns) {
    // 8000×6000 pixels at four bytes each is 192,000,000 bytes, the 183 MiB the comment above
    // counts.
    const auto png = gfx::testing::buildClearPng(8000, 6000);
    std::ofstream(dir / "huge.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    auto delegate = std::make_shared<Picked>();
    auto picker = std::make_shared<ImagePickerController>(delegate);
    root->presentViewController(picker, false);
    window->layoutIfNeeded();
    picker->waitForThumbnailDecoding();
    advance(0);
    // The one clear picture is listed, and the reading spinner exists but is idle before any pick.
    ASSERT_EQ(picker->entries().size(), 1u);
    ASSERT_TRUE(picker->readingIndicator());
    EXPECT_FALSE(picker->readingIndicator()->isAnimating());

    // A negative figure means no peak resident size is available here, and the test is skipped.
    const double before = sys::testing::peakResidentBytes(true);
    if (before < 0) GTEST_SKIP() << "no peak resident figure here";
    // The pick returns at once with no image yet and the spinner showing and turning; the read
    // waits for the next turn of the main loop.
    picker->pickPictureAtIndex(0);
    EXPECT_TRUE(delegate->images.empty());
    EXPECT_TRUE(picker->readingIndicator()->isAnimating());
    EXPECT_FALSE(picker->readingIndicator()->isHidden());
    // A turn of the loop does the read, and the growth is measured from the peak taken just before
    // the pick.
    advance(0);
    const double growth = sys::testing::peakResidentBytes() - before;
    EXPECT_FALSE(picker->readingIndicator()->isAnimating());
    ASSERT_EQ(delegate->images.size(), 1u);
    EXPECT_EQ(delegate->images[0]->pixelWidth(), ImagePickerController::kPickedSide);
    // 1536 is three quarters of the picked width, keeping the 8000:6000 shape.
    EXPECT_EQ(delegate->images[0]->pixelHeight(), 1536);
    // The read must peak less than 64 MiB above the starting figure, about a third of the full
    // picture.
    EXPECT_LT(growth, 64.0 * (1 << 20)) << "the peak grew by " << growth / (1 << 20) << " MiB";
}

class MailResult : public MailComposeViewControllerDelegate {
public:
    // Records every result in the order the controller reports them.
    std::vector<MailComposeResult> results;
    void mailComposeControllerDidFinishWithResult(MailComposeViewController&,
                                                  MailComposeResult r) override {
        results.push_back(r);
    }
};

// Turns the main loop, without moving its clock, until done() holds or 20
// seconds of real time ran out: a program's end is heard from a thread.
bool turnUntil(const std::function<bool()>& done) {
    // A real-time deadline, because the clock that advance moves is left alone here and a child
    // process ends on its own schedule.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit)
        if (!sys::RunLoop::main().runOnce()) std::this_thread::yield();
    // done() is checked once more, so a result that arrives right at the deadline still counts.
    return done();
}

// A mail program stand-in first on PATH: it writes a few lines of its own
// to stderr, then waits until the test lets it go (writing to its FIFO) or
// ends at once, with the status it was made with.
class ChattyProgram {
public:
    // Rebuilds its folder from scratch and makes the FIFO the script reads. It writes a shell
    // script that prints five chatter lines to stderr, reads one line from the FIFO when waits is
    // set, and exits with status. Owner permissions make the script executable, and its folder
    // goes first on PATH, so it is found before any program of the same name.
    ChattyProgram(const std::string& name, int status, bool waits)
        : dir_(fs::path(std::getenv("PENTIMO_HOME")) / ("chatty-" + name)),
          oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        gate_ = dir_ / "gate";
        // Reading a FIFO blocks until a writer opens it, which is what keeps a waiting program
        // running.
        EXPECT_EQ(::mkfifo(gate_.c_str(), 0600), 0);
        std::ofstream script(dir_ / name);
        script << "#!/bin/sh\nfor i in 1 2 3 4 5; do echo \"chatter $i\" >&2; done\n";
        if (waits) script << "read line < '" << gate_.string() << "'\n";
        script << "exit " << status << "\n";
        script.close();
        fs::permissions(dir_ / name, fs::perms::owner_all);
        ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    }
    // Puts PATH back as it was and removes the folder holding the script and the FIFO.
    ~ChattyProgram() {
        ::setenv("PATH", oldPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    // Copying is refused because each copy's destructor would reset PATH and delete the same
    // folder.
    ChattyProgram(const ChattyProgram&) = delete;
    ChattyProgram& operator=(const ChattyProgram&) = delete;
    // Lets a waiting program end (blocks until it reads).
    void release() const { std::ofstream(gate_) << "go\n"; }

private:
    fs::path dir_;
    fs::path gate_;
    std::string oldPath_;
};

TEST_F(StandInsTest, MailHandsOneMailtoToTheOpenerAndNeverSaysSent) {
    std::vector<std::string> opened;
    bool opens = true;
    // Every URL the controller opens is recorded, and the opener's answer is whatever opens holds
    // at that moment.
    Application::shared().setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return opens;
    });
    EXPECT_TRUE(MailComposeViewController::canSendMail());
    // Mail can be offered; text messages cannot.
    EXPECT_FALSE(MessageComposeViewController::canSendText());
    auto result = std::make_shared<MailResult>();
    auto mail = std::make_shared<MailComposeViewController>();
    mail->setMailComposeDelegate(result);
    mail->setToRecipients({"support@example.org"});
    mail->setSubject("Pentimo feedback");
    mail->setMessageBody("Hello<br />App:Pentimo &amp; more<br />v1.0", true);
    // Presented animated, the URL goes out only after the presentation, within 0.4 seconds.
    root->presentViewController(mail, true);
    EXPECT_TRUE(opened.empty());
    advance(0.4);
    ASSERT_EQ(opened.size(), 1u);
    // The HTML body becomes plain text before encoding. Each <br /> becomes a newline (%0A) and
    // &amp; becomes & (%26), while spaces and the colon are percent-encoded.
    EXPECT_EQ(opened[0], "mailto:support@example.org?subject=Pentimo%20feedback&body=Hello%0AApp%"
                         "3APentimo%20%26%20more%0Av1.0");
    // A message handed to the opener is reported as Saved.
    EXPECT_EQ(result->results, (std::vector<MailComposeResult>{MailComposeResult::Saved}));
    root->dismissViewControllerAnimated(false);

    // With the opener refusing, an unanimated presentation reports Failed straight away, after a
    // second open attempt.
    opens = false;
    auto failing = std::make_shared<MailComposeViewController>();
    failing->setMailComposeDelegate(result);
    failing->setToRecipients({"support@example.org"});
    root->presentViewController(failing, false);
    EXPECT_EQ(result->results.back(), MailComposeResult::Failed);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(StandInsTest, MailWithAttachmentsGoesToXdgEmailAsArgumentsWithTheFilesUnderTheirNames) {
    auto result = std::make_shared<MailResult>();
    std::vector<std::string> opened;
    Application::shared().setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    {
        // FakeProgram stands in for xdg-email while in scope and records the arguments it was
        // called with.
        testing::FakeProgram email("xdg-email");
        auto mail = std::make_shared<MailComposeViewController>();
        mail->setMailComposeDelegate(result);
        mail->setSubject("Daubery Painting: Harbour; $(id)");
        mail->setToRecipients({"-x@example.org"});
        // Three attachments: a plain name, a name with a parent step, and a repeat of the first
        // name.
        mail->addAttachmentData({1, 2, 3}, "image/png", "Harbour");
        mail->addAttachmentData({4, 5}, "image/png", "../Harbour");
        mail->addAttachmentData({6}, "image/png", "Harbour");
        root->presentViewController(mail, false);
        const auto args = email.arguments();
        ASSERT_EQ(args.size(), 11u);
        // args[0] holds 10, the count of the arguments after it.
        EXPECT_EQ(args[0], "10");
        // The subject goes as a single argument exactly as given, shell characters included.
        EXPECT_EQ(
            std::vector<std::string>(args.begin() + 1, args.begin() + 4),
            (std::vector<std::string>{"--utf8", "--subject", "Daubery Painting: Harbour; $(id)"}));
        EXPECT_EQ(args[4], "--attach");
        EXPECT_EQ(fs::path(args[5]).filename(), "Harbour");
        // A name with a path step is replaced by "attachment", in the same temporary folder as the
        // first file.
        EXPECT_EQ(fs::path(args[7]).filename(), "attachment") << "a path is not a name";
        EXPECT_EQ(fs::path(args[7]).parent_path(), fs::path(args[5]).parent_path());
        EXPECT_EQ(fs::path(args[9]).filename(), "Harbour");
        // The repeated name keeps its name but lives at a different path, so the first file is not
        // overwritten.
        EXPECT_NE(args[9], args[5]) << "a second file of the same name keeps the first";
        // The recipient goes as a mailto: URL, so a leading dash can never be read as an option.
        EXPECT_EQ(args[10], "mailto:-x@example.org") << "a recipient is never an option";
        auto read = [](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        // Each file holds exactly the bytes of its attachment.
        EXPECT_EQ(read(args[5]), std::string("\x01\x02\x03"));
        EXPECT_EQ(read(args[7]), std::string("\x04\x05"));
        EXPECT_EQ(read(args[9]), std::string("\x06"));
        // The result comes only after the program ends, so the run loop is turned for it in real
        // time.
        EXPECT_TRUE(turnUntil([&] { return !result->results.empty(); }));
        EXPECT_EQ(result->results, (std::vector<MailComposeResult>{MailComposeResult::Saved}));
        root->dismissViewControllerAnimated(false);
    }
    // Without xdg-email: failed, and no mailto: without the files either.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    // With PATH pointing nowhere there is no xdg-email to find, and attachments never go into a
    // mailto: URL, so nothing is opened and the mail fails. PATH is restored right after
    // presenting.
    auto mail = std::make_shared<MailComposeViewController>();
    mail->setMailComposeDelegate(result);
    mail->addAttachmentData({1}, "image/png", "A.png");
    root->presentViewController(mail, false);
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(result->results.back(), MailComposeResult::Failed);
    EXPECT_TRUE(opened.empty());
}

// The desktop's opener starts but no mail program takes the message: the
// mail failed, and what the opener wrote while trying stays off our
// terminal. With attachments, xdg-email answers the same way.
TEST_F(StandInsTest, AMailNoProgramTookFailsAndTheOpenersOwnOutputStaysOff) {
    // An empty opener makes the controller start the program found on PATH itself.
    Application::shared().setURLOpener({});
    for (const bool attached : {false, true}) {
        ChattyProgram program(attached ? "xdg-email" : "xdg-open", 3, false);
        auto result = std::make_shared<MailResult>();
        auto mail = std::make_shared<MailComposeViewController>();
        mail->setMailComposeDelegate(result);
        mail->setToRecipients({"support@example.org"});
        if (attached) mail->addAttachmentData({1}, "image/png", "A.png");
        ::testing::internal::CaptureStderr();
        // stderr is captured across the whole attempt, so the program's chatter can be shown not
        // to reach it.
        root->presentViewController(mail, false);
        const bool answered = turnUntil([&] { return !result->results.empty(); });
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(answered) << attached;
        EXPECT_EQ(result->results, (std::vector<MailComposeResult>{MailComposeResult::Failed}))
            << attached;
        EXPECT_EQ(said.find("chatter"), std::string::npos) << said;
        // Beyond having no chatter, the captured stderr may hold at most one line.
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
        root->dismissViewControllerAnimated(false);
    }
}

// An opener that keeps the mail program in front until it closes: after a
// while the message counts as handed over, and the late end changes nothing.
TEST_F(StandInsTest, AMailProgramStillAtItAfterAWhileHasTheMessage) {
    Application::shared().setURLOpener({});
    ChattyProgram program("xdg-open", 3, true);
    auto result = std::make_shared<MailResult>();
    auto mail = std::make_shared<MailComposeViewController>();
    mail->setMailComposeDelegate(result);
    mail->setToRecipients({"support@example.org"});
    root->presentViewController(mail, false);
    // Half a second before kHandOverWait nothing is reported; half a second after it, the mail
    // counts as Saved.
    advance(MailComposeViewController::kHandOverWait - 0.5);
    EXPECT_TRUE(result->results.empty());
    advance(1);
    EXPECT_EQ(result->results, (std::vector<MailComposeResult>{MailComposeResult::Saved}));
    root->dismissViewControllerAnimated(false);
    // Letting the program exit, after the controller is gone, must not add a second result.
    program.release();
    mail.reset();
    advance(0);
    EXPECT_EQ(result->results.size(), 1u);
}

} // namespace
} // namespace ui
