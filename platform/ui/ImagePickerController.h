#pragma once

#include "platform/gfx/Image.h"
#include "platform/ui/Colour.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class CollectionView;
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

// Picks pictures of a folder (the photo library's, by default): a grid of
// four columns, oldest first by modification time, with a Cancel button.
// Files that do not decode (damaged, too large for the image codecs) are
// left out, and only PNG and JPEG files are offered (no animated images).
// With a maximum of one picture a tap picks it; with more, taps mark
// pictures in the theme colour, Done picks the marked ones in the order they
// were marked, and once the maximum is marked the other pictures are
// covered and cannot be chosen. The picker does not close itself; its
// delegate does.
class ImagePickerController : public ViewController {
public:
    static constexpr int kColumns = 4;
    static constexpr double kBarHeight = 44;
    // The largest side the screens that take a picked picture keep.
    static constexpr int kPickedSide = 2048;

    explicit ImagePickerController(std::weak_ptr<ImagePickerControllerDelegate> delegate,
                                   std::filesystem::path folder = {});

    [[nodiscard]] std::shared_ptr<ImagePickerControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
    // The PNG and JPEG files of a folder, oldest first (then by name).
    [[nodiscard]] static std::vector<std::filesystem::path>
    picturesInFolder(const std::filesystem::path& folder);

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

    // The pictures offered, once the view is loaded.
    [[nodiscard]] const std::vector<gfx::ImagePtr>& pictures() const { return pictures_; }
    [[nodiscard]] const std::shared_ptr<CollectionView>& grid() const { return grid_; }
    // The marked pictures' indices, in the order they were marked.
    [[nodiscard]] const std::vector<size_t>& markedIndices() const { return marked_; }
    // Whether a tap on the picture would pick or mark it.
    [[nodiscard]] bool canChoosePictureAtIndex(size_t index) const;
    // What a tap on a picture, on Done and on Cancel do.
    void pickPictureAtIndex(size_t index);
    void done();
    void cancel();

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    class Grid;
    void finishWith(const std::vector<size_t>& indices);
    void refreshMarks();

    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    std::filesystem::path folder_;
    size_t maxImages_ = 1;
    int columns_ = kColumns;
    bool ascending_ = true;
    Colour theme_{0, 0.478, 1, 1};
    Colour cover_ = Colour::grey(1, 0.8);
    std::vector<gfx::ImagePtr> pictures_;
    std::vector<size_t> marked_;
    std::shared_ptr<CollectionView> grid_;
    std::shared_ptr<Grid> source_;
    ViewPtr bar_;
    std::shared_ptr<Button> doneButton_;
    bool finished_ = false;
};

} // namespace ui
