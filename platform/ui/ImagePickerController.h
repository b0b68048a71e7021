#pragma once

#include "platform/gfx/AreaReducer.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Colour.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class ActivityIndicator;
class Button;
class CollectionView;
class Label;
class ImagePickerController;

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // The chosen pictures; there are no library assets on a desktop, so the
    // asset list is empty, and pictures come at full resolution. The default
    // passes the first picture on as a single image.
    virtual void imagePickerControllerDidFinishPickingPhotos(
        ImagePickerController& picker, const std::vector<gfx::ImagePtr>& photos,
        const std::vector<std::string>& assets, bool isSelectOriginalPhoto);
    virtual void imagePickerControllerDidFinishPickingImage(ImagePickerController&,
                                                            const gfx::ImagePtr&) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController&) {}
};

// Picks pictures from the person's pictures folder (see PicturesFolder.h)
// or from a given folder: a grid of four columns, the folder's subfolders
// first (by name; a tap opens one, Back returns), then its pictures oldest
// first by modification time, each cell with its name under it, and a
// Cancel button. Thumbnails are decoded at the cells' size on a worker, so
// opening a folder of large photos shows it at once; a file that turns out
// not to decode (damaged, too large for the image codecs) is then left out.
// Only PNG and JPEG files are offered (no animated images), hidden files and
// folders are not. With a maximum of one picture a tap picks it; with more,
// taps mark pictures in the theme colour, Done picks the marked ones in the
// order they were marked, and once the maximum is marked the other pictures
// are covered and cannot be chosen. A picked picture is read in the turn
// after the pick, with a spinner turning in the middle of the picker
// meanwhile; one larger than kPickedSide is shrunk to it as it is read. The
// picker does not close itself; its delegate does.
class ImagePickerController : public ViewController {
public:
    static constexpr int kColumns = 4;
    static constexpr double kBarHeight = 44;
    // The height of the name under each thumbnail.
    static constexpr double kNameHeight = 20;

    // One thing the grid shows.
    struct Entry {
        std::filesystem::path path;
        std::string name;
        bool isFolder = false;
    };
    // The largest side the screens that take a picked picture keep.
    static constexpr int kPickedSide = 2048;

    explicit ImagePickerController(std::weak_ptr<ImagePickerControllerDelegate> delegate,
                                   std::filesystem::path folder = {});
    ~ImagePickerController() override;

    [[nodiscard]] std::shared_ptr<ImagePickerControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    // The folder the picker starts in, and the one it shows now.
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
    [[nodiscard]] const std::filesystem::path& shownFolder() const { return shown_; }
    // The PNG and JPEG files of a folder, oldest first (then by name).
    [[nodiscard]] static std::vector<std::filesystem::path>
    picturesInFolder(const std::filesystem::path& folder);
    // The visible subfolders of a folder, by name.
    [[nodiscard]] static std::vector<std::filesystem::path>
    subfoldersOfFolder(const std::filesystem::path& folder);

    // Settings, made before the view loads.
    [[nodiscard]] size_t maxImagesCount() const { return maxImages_; }
    // At least one.
    void setMaxImagesCount(size_t count);
    [[nodiscard]] int columnNumber() const { return columns_; }
    // At least one.
    void setColumnNumber(int columns);
    [[nodiscard]] bool sortAscendingByModificationDate() const { return ascending_; }
    void setSortAscendingByModificationDate(bool ascending) { ascending_ = ascending; }
    // The colour of the bar's buttons and of the marks.
    [[nodiscard]] const Colour& iconThemeColour() const { return theme_; }
    void setIconThemeColour(const Colour& colour) { theme_ = colour; }
    // What covers the pictures that cannot be chosen.
    [[nodiscard]] const Colour& cannotSelectLayerColour() const { return cover_; }
    void setCannotSelectLayerColour(const Colour& colour) { cover_ = colour; }

    // What the grid shows, once the view is loaded: subfolders, then
    // pictures.
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
    // The thumbnail decoded for an entry's picture so far, or nothing.
    [[nodiscard]] gfx::ImagePtr thumbnailForEntry(size_t index) const;
    // The pixel size thumbnails are decoded to fit (the cells' side at the
    // screen's scale); zero before the first layout.
    [[nodiscard]] gfx::PixelSize thumbnailFit() const { return fit_; }
    // Blocks until the worker has decoded every thumbnail asked for so far;
    // they reach the grid on the main run loop's next turns.
    void waitForThumbnailDecoding();
    [[nodiscard]] const std::shared_ptr<CollectionView>& grid() const { return grid_; }
    [[nodiscard]] const std::shared_ptr<Button>& backButton() const { return backButton_; }
    // Turns while a picked picture is read.
    [[nodiscard]] const std::shared_ptr<ActivityIndicator>& readingIndicator() const {
        return reading_;
    }
    // The marked entries' indices, in the order they were marked.
    [[nodiscard]] const std::vector<size_t>& markedIndices() const { return marked_; }
    // Whether a tap on the entry would pick or mark it (false for folders).
    [[nodiscard]] bool canChoosePictureAtIndex(size_t index) const;
    // What a tap on an entry, on Back, on Done and on Cancel do.
    void pickPictureAtIndex(size_t index);
    void openFolder(std::filesystem::path folder);
    void goBack();
    void done();
    void cancel();

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    class Grid;
    struct Decoder;
    void showFolder(std::filesystem::path folder);
    void requestThumbnails();
    void thumbnailDecoded(uint64_t generation, const std::filesystem::path& path,
                          gfx::ImagePtr thumbnail);
    void finishWith(const std::vector<size_t>& indices);
    void readPicked(const std::vector<std::filesystem::path>& paths);
    void refreshMarks();
    void refreshBar();

    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    std::filesystem::path folder_;
    std::filesystem::path shown_;
    size_t maxImages_ = 1;
    int columns_ = kColumns;
    bool ascending_ = true;
    Colour theme_{0, 0.478, 1, 1};
    Colour cover_ = Colour::grey(1, 0.8);
    std::vector<Entry> entries_;
    std::map<std::filesystem::path, gfx::ImagePtr> thumbnails_;
    gfx::PixelSize fit_{0, 0};
    // Bumped whenever the thumbnails asked for so far no longer apply.
    uint64_t generation_ = 0;
    std::shared_ptr<Decoder> decoder_;
    std::vector<size_t> marked_;
    std::shared_ptr<CollectionView> grid_;
    std::shared_ptr<Grid> source_;
    ViewPtr bar_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Button> doneButton_;
    std::shared_ptr<ActivityIndicator> reading_;
    bool finished_ = false;
};

} // namespace ui
