/*
 * Checks PXImagePicker against a throwaway directory built for each test: three tiny PNGs of
 * widths 1, 2 and 3 with staggered modification times, a GIF stub and a file that is not a
 * picture. TearDown deletes the directory again. settle lays the picker out, waits for thumbnail
 * decoding and runs the loop, and only then are the listed entries inspected. Names show the order
 * of the entries, and the pixel widths of the delivered images show which files were picked.
 */
#include "screens/PXImagePicker.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keeps the photos from the latest finished pick; the other arguments are ignored.
class Picked : public ui::ImagePickerControllerDelegate {
public:
    std::vector<gfx::ImagePtr> images;
    void imagePickerControllerDidFinishPickingPhotos(ui::ImagePickerController&,
                                                     const std::vector<gfx::ImagePtr>& photos,
                                                     const std::vector<std::string>&,
                                                     bool) override {
        images = photos;
    }
};

class PXImagePickerTest : public ui::testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // mkdtemp replaces the trailing XXXXXX in the buffer itself, so afterwards the string
        // holds the created path. It returns nullptr on failure.
        std::string pattern = (fs::temp_directory_path() / "pentimo-picker-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        // Three PNGs of one pixel width each (1, 2, 3 wide), written newest
        // first, a GIF and a damaged PNG.
        const auto now = fs::file_time_type::clock::now();
        // c.png gets width 1 and is 10 hours old, a.png width 2 and 9 hours, b.png width 3 and 8
        // hours. Oldest-first order is then c, a, b, unlike the name order a, b, c, which shows
        // the sort is by date.
        const char* names[] = {"c.png", "a.png", "b.png"};
        for (int i = 0; i < 3; ++i) {
            gfx::Bitmap bitmap(i + 1, 1, gfx::PixelFormat::RGBA8);
            auto png = gfx::Image::create(std::move(bitmap))->encodePNG();
            std::ofstream(dir / names[i], std::ios::binary)
                .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
            fs::last_write_time(dir / names[i], now - std::chrono::hours(10 - i));
        }
        // Only a six-byte header is written, so this file gives no usable thumbnail.
        std::ofstream(dir / "moving.gif") << "GIF89a";
        std::ofstream(dir / "broken.png") << "not a picture";
    }
    void TearDown() override {
        // The view controller is released first, then the directory is removed, and only then is
        // the window fixture torn down.
        root.reset();
        fs::remove_all(dir);
        WindowFixture::TearDown();
    }
    // Lays the picker out and lets its thumbnails arrive: what does not
    // decode is then left out.
    void settle(ui::ImagePickerController& picker) {
        window->layoutIfNeeded();
        picker.waitForThumbnailDecoding();
        advance(0);
    }
    static std::vector<std::string> names(const ui::ImagePickerController& picker) {
        std::vector<std::string> out;
        for (const auto& entry : picker.entries())
            out.push_back(entry.name);
        return out;
    }
    // Each generated PNG has its own width, so the widths name the pictures that were delivered.
    std::vector<int> widths(const std::vector<gfx::ImagePtr>& images) {
        std::vector<int> out;
        for (const auto& image : images)
            out.push_back(int(image->pixelWidth()));
        return out;
    }

    fs::path dir;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<Picked> delegate = std::make_shared<Picked>();
};

TEST_F(PXImagePickerTest, ListsThePicturesOldestFirstAndPicksOne) {
    // The plain factory allows one image, four columns, oldest-first sorting and full-screen
    // presentation. It takes the given delegate.
    auto picker = PXImagePicker::imagePickerWithDelegate(delegate, dir);
    EXPECT_EQ(picker->maxImagesCount(), 1u);
    EXPECT_EQ(picker->columnNumber(), 4);
    EXPECT_TRUE(picker->sortAscendingByModificationDate());
    EXPECT_EQ(picker->iconThemeColour(), (ui::Colour{31.0 / 255, 185.0 / 255, 34.0 / 255, 1}));
    EXPECT_EQ(picker->cannotSelectLayerColour(), ui::Colour::grey(1, 0.8));
    EXPECT_EQ(picker->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    EXPECT_EQ(picker->delegate(), delegate);

    root->presentViewController(picker, false);
    settle(*picker);
    // Only the three decodable PNGs are listed; the GIF stub and broken.png are left out.
    EXPECT_EQ(names(*picker), (std::vector<std::string>{"c.png", "a.png", "b.png"}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(picker->thumbnailForEntry(i)->pixelWidth(), int(i) + 1);
    auto cell = picker->grid()->cellForItemAtIndexPath(ui::IndexPath::forItem(2));
    ASSERT_NE(cell, nullptr);
    // Four columns share the 1024-point window width less 6 points. Integer division gives 254,
    // and the tolerance of 1 allows a fractional width.
    EXPECT_NEAR(cell->frame().width(), (1024 - 6) / 4, 1);
    // With room for only one image, a single tap on item 2 (b.png, width 3) picks it and delivers
    // it at once.
    tapAt(cell->convertRectToView(cell->bounds(), nullptr).center());
    EXPECT_EQ(widths(delegate->images), (std::vector<int>{3}));

    // A picker made without a delegate reports none.
    EXPECT_EQ(PXImagePicker::imagePicker()->delegate(), nullptr);
}

TEST_F(PXImagePickerTest, WithRoomForTwoTheRestIsCoveredOnceTwoAreMarked) {
    auto picker = PXImagePicker::imagePickerWithMaxCount(2, delegate, dir);
    root->presentViewController(picker, false);
    settle(*picker);
    ASSERT_EQ(picker->entries().size(), 3u);
    // Marking item 2 and then item 0 fills both places without calling the delegate. Item 1 is
    // then blocked, while marked item 0 can still be chosen so it can be unmarked.
    picker->pickPictureAtIndex(2);
    picker->pickPictureAtIndex(0);
    EXPECT_TRUE(delegate->images.empty()) << "marking is not picking";
    EXPECT_FALSE(picker->canChoosePictureAtIndex(1));
    EXPECT_TRUE(picker->canChoosePictureAtIndex(0));
    // This pick on blocked item 1 has no effect. The marks stay {2, 0}, kept in the order they
    // were made.
    picker->pickPictureAtIndex(1);
    EXPECT_EQ(picker->markedIndices(), (std::vector<size_t>{2, 0}));

    window->layoutIfNeeded();
    // The covered picture shows the white veil; the marked ones do not.
    auto covered = picker->grid()->cellForItemAtIndexPath(ui::IndexPath::forItem(1));
    auto marked = picker->grid()->cellForItemAtIndexPath(ui::IndexPath::forItem(0));
    ASSERT_TRUE(covered && marked);
    // The cover is the cell's topmost view.
    const auto coverOf = [](const std::shared_ptr<ui::CollectionViewCell>& c) {
        const auto& views = c->contentView()->subviews();
        return views.back();
    };
    EXPECT_FALSE(coverOf(covered)->isHidden());
    // The cover's colour is the picker's cannot-select colour, grey(1, 0.8).
    EXPECT_EQ(coverOf(covered)->backgroundColour(), ui::Colour::grey(1, 0.8));
    EXPECT_TRUE(coverOf(marked)->isHidden());

    // Unmarking frees a place again.
    picker->pickPictureAtIndex(2);
    EXPECT_TRUE(picker->canChoosePictureAtIndex(1));
    picker->pickPictureAtIndex(1);
    picker->done();
    // The loop is run so the images given by done reach the delegate. They arrive in mark order:
    // c.png (width 1), then a.png (width 2).
    advance(0);
    EXPECT_EQ(widths(delegate->images), (std::vector<int>{1, 2}));
}

} // namespace
