#pragma once

#include "platform/gfx/Image.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ui {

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

// Picks one picture of a folder (the photo library's, by default): a grid of
// four columns, oldest first by modification time, with a Cancel button.
// Files that do not decode (damaged, too large for the image codecs) are
// left out. The picker does not close itself; its delegate does.
class ImagePickerController : public ViewController {
public:
    static constexpr int kColumns = 4;
    static constexpr double kBarHeight = 44;

    explicit ImagePickerController(std::weak_ptr<ImagePickerControllerDelegate> delegate,
                                   std::filesystem::path folder = {});

    [[nodiscard]] std::shared_ptr<ImagePickerControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
    // The PNG and JPEG files of a folder, oldest first (then by name).
    [[nodiscard]] static std::vector<std::filesystem::path>
    picturesInFolder(const std::filesystem::path& folder);

    // The pictures offered, once the view is loaded.
    [[nodiscard]] const std::vector<gfx::ImagePtr>& pictures() const { return pictures_; }
    [[nodiscard]] const std::shared_ptr<CollectionView>& grid() const { return grid_; }
    // What a tap on a picture and on Cancel do.
    void pickPictureAtIndex(size_t index);
    void cancel();

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    class Grid;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    std::filesystem::path folder_;
    std::vector<gfx::ImagePtr> pictures_;
    std::shared_ptr<CollectionView> grid_;
    std::shared_ptr<Grid> source_;
    ViewPtr bar_;
    bool finished_ = false;
};

} // namespace ui
