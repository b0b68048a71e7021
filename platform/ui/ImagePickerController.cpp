#include "platform/ui/ImagePickerController.h"
#include "platform/gfx/PictureFile.h"

#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoLibrary.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

constexpr double kSpacing = 2;
constexpr double kMarkSide = 24;

class PictureCell : public CollectionViewCell {
public:
    explicit PictureCell(const gfx::Rect& frame) : CollectionViewCell(frame) {
        image = std::make_shared<ImageView>(bounds());
        image->setContentMode(ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        image->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        mark = View::create({0, 0, kMarkSide, kMarkSide});
        mark->setCornerRadius(kMarkSide / 2);
        mark->setBorderColour(Colour::white());
        mark->setBorderWidth(2);
        mark->setHidden(true);
        cover = View::create(bounds());
        cover->setHidden(true);
        setBackgroundColour(Colour::grey(0.9));
    }
    void layoutSubviews() override {
        CollectionViewCell::layoutSubviews();
        if (!image->superview()) {
            contentView()->addSubview(image);
            contentView()->addSubview(mark);
            contentView()->addSubview(cover);
        }
        image->setFrame(bounds());
        mark->setFrame({bounds().width() - kMarkSide - 4, 4, kMarkSide, kMarkSide});
        cover->setFrame(bounds());
    }
    // Marked: the theme-coloured mark shows. Unchoosable: the cover shows.
    void show(bool marked, bool choosable, const Colour& theme, const Colour& coverColour) {
        mark->setHidden(!marked);
        mark->setBackgroundColour(theme);
        cover->setHidden(choosable);
        cover->setBackgroundColour(coverColour);
    }
    std::shared_ptr<ImageView> image;
    ViewPtr mark;
    ViewPtr cover;
};

bool isPictureName(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

} // namespace

void ImagePickerControllerDelegate::imagePickerControllerDidFinishPickingPhotos(
    ImagePickerController& picker, const std::vector<gfx::ImagePtr>& photos,
    const std::vector<std::string>&, bool) {
    if (!photos.empty()) imagePickerControllerDidFinishPickingImage(picker, photos.front());
}

class ImagePickerController::Grid : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    explicit Grid(ImagePickerController& picker) : picker_(picker) {}
    int64_t collectionViewNumberOfItemsInSection(CollectionView&, int64_t) override {
        return int64_t(picker_.pictures_.size());
    }
    std::shared_ptr<CollectionViewCell>
    collectionViewCellForItemAtIndexPath(CollectionView& cv, const IndexPath& ip) override {
        auto cell = std::static_pointer_cast<PictureCell>(
            cv.dequeueReusableCellWithReuseIdentifier("pictureCellID", ip));
        const auto index = size_t(ip.item);
        cell->image->setImage(picker_.pictures_[index]);
        const auto& marked = picker_.marked_;
        cell->show(std::find(marked.begin(), marked.end(), index) != marked.end(),
                   picker_.canChoosePictureAtIndex(index), picker_.theme_, picker_.cover_);
        return cell;
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        picker_.pickPictureAtIndex(size_t(ip.item));
    }

private:
    ImagePickerController& picker_;
};

ImagePickerController::ImagePickerController(std::weak_ptr<ImagePickerControllerDelegate> delegate,
                                             std::filesystem::path folder)
    : delegate_(std::move(delegate)),
      folder_(folder.empty() ? PhotoLibrary::folder() : std::move(folder)) {
    setTitle(sys::localized("Photos"));
    setPreferredContentSize({400, 560});
}

std::vector<std::filesystem::path>
ImagePickerController::picturesInFolder(const std::filesystem::path& folder) {
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || !isPictureName(entry.path())) continue;
        const auto time = entry.last_write_time(entryError);
        if (entryError) continue;
        found.emplace_back(time, entry.path());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> out;
    for (auto& [time, path] : found)
        out.push_back(std::move(path));
    return out;
}

void ImagePickerController::setMaxImagesCount(size_t count) {
    maxImages_ = std::max<size_t>(1, count);
}

void ImagePickerController::setColumnNumber(int columns) { columns_ = std::max(1, columns); }

void ImagePickerController::loadView() {
    pictures_.clear();
    marked_.clear();
    auto paths = picturesInFolder(folder_);
    if (!ascending_) std::reverse(paths.begin(), paths.end());
    for (const auto& path : paths) {
        // The screens that take a picked picture reduce it to kPickedSide:
        // a larger JPEG is decoded straight at a reduced scale.
        auto image = gfx::decodePictureFileForFit(path, {kPickedSide, kPickedSide});
        if (!image) {
            sys::logf("Skipping a picture that does not decode: %s",
                      image.error().description().c_str());
            continue;
        }
        pictures_.push_back(*image);
    }

    auto root = View::create({{0, 0}, preferredContentSize()});
    root->setBackgroundColour(Colour::white());
    bar_ = View::create({0, 0, root->bounds().width(), kBarHeight});
    bar_->setBackgroundColour(Colour::grey(0.97));
    auto title = std::make_shared<Label>(bar_->bounds());
    title->setText(this->title());
    title->setFont(gfx::Font::boldSystemFont(17));
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setAutoresizingMask(AutoresizingFlexibleWidth);
    bar_->addSubview(title);
    auto cancelButton = Button::buttonWithType(ButtonType::Custom);
    cancelButton->setFrame({8, 0, 80, kBarHeight});
    cancelButton->setTitle(sys::localized("Cancel"), ControlStateNormal);
    cancelButton->setTitleColour(theme_, ControlStateNormal);
    cancelButton->addTarget(
        "cancel", [this](Control&, const Event*) { cancel(); }, ControlEventTouchUpInside);
    bar_->addSubview(cancelButton);
    if (maxImages_ > 1) {
        doneButton_ = Button::buttonWithType(ButtonType::Custom);
        doneButton_->setFrame({root->bounds().width() - 88, 0, 80, kBarHeight});
        doneButton_->setAutoresizingMask(AutoresizingFlexibleLeftMargin);
        doneButton_->setTitle(sys::localized("Done"), ControlStateNormal);
        doneButton_->setTitleColour(theme_, ControlStateNormal);
        doneButton_->setTitleColour(Colour::grey(0.6), ControlStateDisabled);
        doneButton_->setEnabled(false);
        doneButton_->addTarget(
            "done", [this](Control&, const Event*) { done(); }, ControlEventTouchUpInside);
        bar_->addSubview(doneButton_);
    }

    auto layout = std::make_shared<FlowLayout>();
    layout->setMinimumInteritemSpacing(kSpacing);
    layout->setMinimumLineSpacing(kSpacing);
    grid_ = std::make_shared<CollectionView>(
        gfx::Rect{0, kBarHeight, root->bounds().width(), root->bounds().height() - kBarHeight},
        layout);
    grid_->registerCellClass<PictureCell>("pictureCellID");
    source_ = std::make_shared<Grid>(*this);
    root->addSubview(grid_);
    root->addSubview(bar_);
    grid_->setDataSource(source_);
    grid_->setDelegate(source_);
    setView(root);
}

void ImagePickerController::viewWillLayoutSubviews() {
    const gfx::Rect b = view()->bounds();
    const double top = safeAreaInsets().top;
    bar_->setFrame({0, top, b.width(), kBarHeight});
    grid_->setFrame({0, top + kBarHeight, b.width(), std::max(0.0, b.height() - top - kBarHeight)});
    const double side = std::floor((b.width() - kSpacing * (columns_ - 1)) / columns_);
    auto layout = std::static_pointer_cast<FlowLayout>(grid_->collectionViewLayout());
    if (layout->itemSize().width != side) layout->setItemSize({side, side});
}

bool ImagePickerController::canChoosePictureAtIndex(size_t index) const {
    if (index >= pictures_.size()) return false;
    return marked_.size() < maxImages_ ||
           std::find(marked_.begin(), marked_.end(), index) != marked_.end();
}

void ImagePickerController::pickPictureAtIndex(size_t index) {
    if (finished_ || index >= pictures_.size()) return;
    if (maxImages_ == 1) return finishWith({index});
    const auto found = std::find(marked_.begin(), marked_.end(), index);
    if (found != marked_.end())
        marked_.erase(found);
    else if (marked_.size() < maxImages_)
        marked_.push_back(index);
    else
        return;
    refreshMarks();
}

void ImagePickerController::refreshMarks() {
    if (doneButton_) doneButton_->setEnabled(!marked_.empty());
    if (grid_) grid_->reloadData();
}

void ImagePickerController::done() {
    if (finished_ || marked_.empty()) return;
    finishWith(marked_);
}

void ImagePickerController::finishWith(const std::vector<size_t>& indices) {
    finished_ = true;
    std::vector<gfx::ImagePtr> photos;
    for (size_t index : indices)
        photos.push_back(pictures_[index]);
    if (auto d = delegate())
        d->imagePickerControllerDidFinishPickingPhotos(*this, photos, {}, true);
}

void ImagePickerController::cancel() {
    if (finished_) return;
    finished_ = true;
    if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
}

} // namespace ui
