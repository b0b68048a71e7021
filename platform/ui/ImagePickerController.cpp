/*
 * Presents a picture chooser for a folder: its subfolders first, then its pictures, in a grid that
 * the Grid adapter feeds from entries_ and marked_. Thumbnails are decoded one by one on a serial
 * worker queue and handed back on the main queue, tagged with generation_ so that results for an
 * old folder or cell size are dropped. A tap opens a folder or picks a picture. With a limit of
 * one this finishes at once; otherwise it toggles a mark until Done. Finishing reads the picked
 * files at reduced size on a later main-queue turn and reports them to the delegate, while
 * cancelling reports a cancel.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/gfx/PictureFile.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PicturesFolder.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ui {

namespace {

// kSpacing is the gap between cells in both directions, kMarkSide is the side of the round mark,
// and kButtonWidth is the width of each bar button.
constexpr double kSpacing = 2;
constexpr double kMarkSide = 24;
constexpr double kButtonWidth = 80;

// A folder drawn as a tab over a body, in the system's folder blue.
class FolderGlyph : public View {
public:
    explicit FolderGlyph(const gfx::Rect& frame) : View(frame) {
        // The clear background means only the two drawn shapes show.
        setBackgroundColour(Colour::clear());
    }
    void drawRect(gfx::Context& context, const gfx::Rect&) override {
        const gfx::Rect b = bounds();
        // For 100×100 bounds: w is 70 and h is 50.4, placed at x 15 and y 24.8. The tab is 29.4 by
        // 15.12 and the body starts 7.056 lower, so the body, drawn second, covers all of the tab
        // but its top.
        const double w = b.width() * 0.7, h = w * 0.72;
        const double x = (b.width() - w) / 2, y = (b.height() - h) / 2;
        gfx::Path tab;
        tab.addRoundedRect({x, y, w * 0.42, h * 0.3}, h * 0.06);
        context.setFillColor({0.33, 0.6, 0.88, 1});
        context.fillPath(tab);
        gfx::Path body;
        body.addRoundedRect({x, y + h * 0.14, w, h * 0.86}, h * 0.06);
        context.setFillColor({0.45, 0.7, 0.95, 1});
        context.fillPath(body);
    }
};

class PictureCell : public CollectionViewCell {
public:
    // The subviews are only created here. They join the content view on the first layout.
    explicit PictureCell(const gfx::Rect& frame) : CollectionViewCell(frame) {
        image = std::make_shared<ImageView>(gfx::Rect{});
        image->setContentMode(ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        image->setBackgroundColour(Colour::grey(0.9));
        folder = std::make_shared<FolderGlyph>(gfx::Rect{});
        name = std::make_shared<Label>(gfx::Rect{});
        name->setFont(gfx::Font::systemFont(11));
        name->setTextAlignment(gfx::TextAlignment::Center);
        name->setLineBreakMode(LineBreakMode::TruncateMiddle);
        name->setTextColour(Colour::grey(0.2));
        mark = View::create({0, 0, kMarkSide, kMarkSide});
        mark->setCornerRadius(kMarkSide / 2);
        mark->setBorderColour(Colour::white());
        mark->setBorderWidth(2);
        mark->setHidden(true);
        cover = View::create({});
        cover->setHidden(true);
    }
    void layoutSubviews() override {
        CollectionViewCell::layoutSubviews();
        // The image having no superview marks the first layout. cover is added last, so it lies
        // over everything else in the cell.
        if (!image->superview()) {
            for (const ViewPtr& v : {ViewPtr(image), ViewPtr(folder), ViewPtr(name), mark, cover})
                contentView()->addSubview(v);
        }
        const gfx::Rect b = bounds();
        // Cells are side by side plus kNameHeight, so this square is side by side with the name
        // strip under it; heights too small clamp to zero.
        const gfx::Rect square{0, 0, b.width(), std::max(0.0, b.height() - kNameHeight())};
        image->setFrame(square);
        folder->setFrame(square);
        name->setFrame({2, square.height(), std::max(0.0, b.width() - 4), kNameHeight()});
        mark->setFrame({b.width() - kMarkSide - 4, 4, kMarkSide, kMarkSide});
        cover->setFrame(b);
    }
    void showEntry(const ImagePickerController::Entry& entry, const gfx::ImagePtr& thumbnail) {
        name->setText(entry.name);
        folder->setHidden(!entry.isFolder);
        image->setHidden(entry.isFolder);
        image->setImage(thumbnail);
    }
    // Marked: the theme-coloured mark shows. Unchoosable: the cover shows.
    void show(bool marked, bool choosable, const Colour& theme, const Colour& coverColour) {
        mark->setHidden(!marked);
        mark->setBackgroundColour(theme);
        cover->setHidden(choosable);
        cover->setBackgroundColour(coverColour);
    }
    static constexpr double kNameHeight() { return ImagePickerController::kNameHeight; }

    std::shared_ptr<ImageView> image;
    std::shared_ptr<FolderGlyph> folder;
    std::shared_ptr<Label> name;
    ViewPtr mark;
    ViewPtr cover;
};

// The extension is lowered before comparing, so "A.JPG" matches. A name with no extension gives an
// empty string and does not match.
bool isPictureName(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

// Dot-names count as hidden, and so does a path with an empty filename.
bool isHidden(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.empty() || name.front() == '.';
}

// Lowers byte by byte, giving the key that sorts folders without regard to case.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

void ImagePickerControllerDelegate::imagePickerControllerDidFinishPickingPhotos(
    ImagePickerController& picker, const std::vector<gfx::ImagePtr>& photos,
    const std::vector<std::string>&, bool) {
    // By default only the first photo goes on to the single-picture callback, and an empty list
    // reports nothing.
    if (!photos.empty()) imagePickerControllerDidFinishPickingImage(picker, photos.front());
}

// One worker decodes the thumbnails in the order asked; what it makes goes
// to the picker on the main queue, if the picker is still there.
struct ImagePickerController::Decoder {
    // A serial queue runs the decodes one at a time, in the order they were queued.
    std::shared_ptr<sys::Queue> queue = sys::Queue::createSerial("image picker thumbnails");
};

class ImagePickerController::Grid : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    explicit Grid(ImagePickerController& picker) : picker_(picker) {}
    int64_t collectionViewNumberOfItemsInSection(CollectionView&, int64_t) override {
        return int64_t(picker_.entries_.size());
    }
    std::shared_ptr<CollectionViewCell>
    collectionViewCellForItemAtIndexPath(CollectionView& cv, const IndexPath& ip) override {
        // The static cast relies on loadView registering PictureCell under this identifier.
        auto cell = std::static_pointer_cast<PictureCell>(
            cv.dequeueReusableCellWithReuseIdentifier("pictureCellID", ip));
        const auto index = size_t(ip.item);
        cell->showEntry(picker_.entries_[index], picker_.thumbnailForEntry(index));
        const auto& marked = picker_.marked_;
        const bool folder = picker_.entries_[index].isFolder;
        // Folders are never covered. A picture is covered once the limit is reached, unless it is
        // one of the marked ones.
        cell->show(std::find(marked.begin(), marked.end(), index) != marked.end(),
                   folder || picker_.canChoosePictureAtIndex(index), picker_.theme_,
                   picker_.cover_);
        return cell;
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        const auto index = size_t(ip.item);
        // An index out of range goes to pickPictureAtIndex, which ignores it.
        if (index < picker_.entries_.size() && picker_.entries_[index].isFolder)
            picker_.openFolder(picker_.entries_[index].path);
        else
            picker_.pickPictureAtIndex(index);
    }

private:
    ImagePickerController& picker_;
};

ImagePickerController::ImagePickerController(std::weak_ptr<ImagePickerControllerDelegate> delegate,
                                             std::filesystem::path folder)
    : delegate_(std::move(delegate)),
      folder_(folder.empty() ? picturesFolder() : std::move(folder)), shown_(folder_),
      decoder_(std::make_shared<Decoder>()) {
    setTitle(sys::localized("Photos"));
    setPreferredContentSize({400, 560});
}

ImagePickerController::~ImagePickerController() = default;

// The file list is oldest first by modification time, with ties broken by path. If the folder
// cannot be opened, the list is empty. An entry whose type or time cannot be read is skipped.
std::vector<std::filesystem::path>
ImagePickerController::picturesInFolder(const std::filesystem::path& folder) {
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code entryError;
        if (isHidden(entry.path())) continue;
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

// Subfolders sort by lowered name and then by path, so "b", "A" and "c" come out as A, b, c.
std::vector<std::filesystem::path>
ImagePickerController::subfoldersOfFolder(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::filesystem::path>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code entryError;
        if (isHidden(entry.path()) || !entry.is_directory(entryError)) continue;
        found.emplace_back(lowered(entry.path().filename().string()), entry.path());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> out;
    for (auto& [key, path] : found)
        out.push_back(std::move(path));
    return out;
}

void ImagePickerController::setMaxImagesCount(size_t count) {
    // A count of zero becomes one.
    maxImages_ = std::max<size_t>(1, count);
}

// At least one column keeps the cell-size division in viewWillLayoutSubviews from dividing by
// zero.
void ImagePickerController::setColumnNumber(int columns) { columns_ = std::max(1, columns); }

// This gives null for an index out of range or a picture not yet decoded.
gfx::ImagePtr ImagePickerController::thumbnailForEntry(size_t index) const {
    if (index >= entries_.size()) return nullptr;
    const auto found = thumbnails_.find(entries_[index].path);
    return found == thumbnails_.end() ? nullptr : found->second;
}

void ImagePickerController::showFolder(std::filesystem::path folder) {
    // Taken by value: the caller's path may be one of the entries cleared
    // below.
    shown_ = std::move(folder);
    const std::filesystem::path& folderShown = shown_;
    entries_.clear();
    marked_.clear();
    thumbnails_.clear();
    // The new generation makes decodes still queued for the previous folder drop their results.
    ++generation_;
    for (const auto& sub : subfoldersOfFolder(folderShown))
        entries_.push_back({sub, sub.filename().string(), true});
    auto pictures = picturesInFolder(folderShown);
    // With ascending_ off, the newest pictures come first.
    if (!ascending_) std::reverse(pictures.begin(), pictures.end());
    for (const auto& picture : pictures)
        entries_.push_back({picture, picture.filename().string(), false});
    requestThumbnails();
    refreshBar();
    // The Done button is disabled because the marks were just cleared.
    if (doneButton_) doneButton_->setEnabled(false);
    if (grid_) grid_->reloadData();
}

void ImagePickerController::requestThumbnails() {
    // Until a layout has set fit_, nothing is queued. The first layout queues the decodes itself.
    if (fit_.width <= 0 || fit_.height <= 0) return;
    const std::weak_ptr<ImagePickerController> weak =
        std::static_pointer_cast<ImagePickerController>(shared_from_this());
    const uint64_t generation = generation_;
    const gfx::PixelSize fit = fit_;
    for (const Entry& entry : entries_) {
        if (entry.isFolder) continue;
        // Each picture gets its own job, which captures the generation, size and path by value.
        // The weak reference means queued work does not keep the picker alive.
        decoder_->queue->async([weak, generation, fit, path = entry.path] {
            auto decoded = gfx::decodePictureFileToFit(path, fit);
            gfx::ImagePtr thumbnail;
            if (decoded)
                thumbnail = *decoded;
            else
                sys::logf("Skipping a picture that does not decode: %s",
                          decoded.error().description().c_str());
            // The result crosses back to the main queue. A failed decode arrives as a null
            // thumbnail.
            sys::Queue::main().async([weak, generation, path, thumbnail] {
                if (auto self = weak.lock()) self->thumbnailDecoded(generation, path, thumbnail);
            });
        });
    }
}

void ImagePickerController::thumbnailDecoded(uint64_t generation, const std::filesystem::path& path,
                                             gfx::ImagePtr thumbnail) {
    // The entry is found again by path, since earlier failed decodes may have shifted the indices.
    if (generation != generation_) return;
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& e) { return e.path == path; });
    if (found == entries_.end()) return;
    if (!thumbnail) {
        // What does not decode is not offered; marks after it move down.
        const auto index = size_t(found - entries_.begin());
        entries_.erase(found);
        // If marks are {2, 5} and entry 3 fails, they become {2, 4}. A mark on the removed entry
        // itself is dropped.
        std::erase(marked_, index);
        for (size_t& m : marked_)
            if (m > index) --m;
        if (grid_) grid_->reloadData();
        return;
    }
    thumbnails_[path] = std::move(thumbnail);
    if (!grid_) return;
    const auto index = int64_t(found - entries_.begin());
    // Only a cell the grid hands back for this item is refreshed; other cells pick the thumbnail
    // up when they are next configured.
    if (auto cell = std::static_pointer_cast<PictureCell>(
            grid_->cellForItemAtIndexPath(IndexPath::forItem(index))))
        cell->showEntry(*found, thumbnails_[path]);
}

void ImagePickerController::waitForThumbnailDecoding() {
    // The empty job runs after every decode queued before it, so this blocks until those decodes
    // are done. Their main-queue deliveries may still be waiting to run.
    decoder_->queue->sync([] {});
}

void ImagePickerController::loadView() {
    auto root = View::create({{0, 0}, preferredContentSize()});
    root->setBackgroundColour(Colour::white());
    bar_ = View::create({0, 0, root->bounds().width(), kBarHeight});
    bar_->setBackgroundColour(Colour::grey(0.97));
    title_ = std::make_shared<Label>(gfx::Rect{});
    title_->setFont(gfx::Font::boldSystemFont(17));
    title_->setTextAlignment(gfx::TextAlignment::Center);
    title_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    bar_->addSubview(title_);
    auto cancelButton = Button::buttonWithType(ButtonType::Custom);
    cancelButton->setFrame({8, 0, kButtonWidth, kBarHeight});
    cancelButton->setTitle(sys::localized("Cancel"), ControlStateNormal);
    cancelButton->setTitleColour(theme_, ControlStateNormal);
    cancelButton->addTarget(
        "cancel", [this](Control&, const Event*) { cancel(); }, ControlEventTouchUpInside);
    bar_->addSubview(cancelButton);
    backButton_ = Button::buttonWithType(ButtonType::Custom);
    backButton_->setFrame({8 + kButtonWidth, 0, kButtonWidth, kBarHeight});
    backButton_->setTitle(sys::localized("Back"), ControlStateNormal);
    backButton_->setTitleColour(theme_, ControlStateNormal);
    backButton_->addTarget(
        "back", [this](Control&, const Event*) { goBack(); }, ControlEventTouchUpInside);
    bar_->addSubview(backButton_);
    // Only multiple picks need a Done button; with a limit of one a tap finishes at once.
    if (maxImages_ > 1) {
        doneButton_ = Button::buttonWithType(ButtonType::Custom);
        doneButton_->setFrame({root->bounds().width() - 88, 0, kButtonWidth, kBarHeight});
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
    // The bar is added after the grid and the spinner last, so they draw above the grid.
    root->addSubview(bar_);
    reading_ = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::Grey);
    root->addSubview(reading_);
    grid_->setDataSource(source_);
    grid_->setDelegate(source_);
    setView(root);
    // This fills the grid for the starting folder. Thumbnails wait for the first layout to fix
    // their size.
    showFolder(shown_);
}

void ImagePickerController::viewWillLayoutSubviews() {
    const gfx::Rect b = view()->bounds();
    const double top = safeAreaInsets().top;
    // The bar sits just below the top safe-area inset, and the grid fills the rest beneath it.
    bar_->setFrame({0, top, b.width(), kBarHeight});
    reading_->setCenter({b.width() / 2, b.height() / 2});
    refreshBar();
    grid_->setFrame({0, top + kBarHeight, b.width(), std::max(0.0, b.height() - top - kBarHeight)});
    // At width 400 with 4 columns the side is floor((400 − 6) / 4) = 98, so each item is 98 by 98
    // + kNameHeight.
    const double side = std::floor((b.width() - kSpacing * (columns_ - 1)) / columns_);
    auto layout = std::static_pointer_cast<FlowLayout>(grid_->collectionViewLayout());
    if (layout->itemSize().width != side) layout->setItemSize({side, side + kNameHeight});
    // Thumbnails are decoded for the cells' pixels; larger cells ask again.
    const int pixels = std::max(1, int(std::ceil(side * Screen::main().scale())));
    if (pixels > fit_.width) {
        fit_ = {pixels, pixels};
        ++generation_;
        thumbnails_.clear();
        requestThumbnails();
    }
}

void ImagePickerController::refreshBar() {
    const bool atTop = shown_ == folder_;
    if (backButton_) backButton_->setHidden(atTop);
    if (!title_ || !bar_) return;
    title_->setText(atTop ? title() : shown_.filename().string());
    // Between the buttons on the left (Cancel, and Back below the top) and
    // the room kept for Done on the right.
    const double left = 16 + (atTop ? 1 : 2) * kButtonWidth;
    const double right = 16 + kButtonWidth;
    title_->setFrame({left, 0, std::max(0.0, bar_->bounds().width() - left - right), kBarHeight});
}

void ImagePickerController::openFolder(std::filesystem::path folder) {
    // Once the picker is finished or cancelled, folder taps do nothing.
    if (finished_) return;
    showFolder(std::move(folder));
}

void ImagePickerController::goBack() {
    // Back never climbs above the starting folder.
    if (finished_ || shown_ == folder_) return;
    showFolder(shown_.parent_path());
}

bool ImagePickerController::canChoosePictureAtIndex(size_t index) const {
    if (index >= entries_.size() || entries_[index].isFolder) return false;
    // With a limit of 3 and 3 marked, only those 3 stay choosable, so they can still be unmarked.
    return marked_.size() < maxImages_ ||
           std::find(marked_.begin(), marked_.end(), index) != marked_.end();
}

void ImagePickerController::pickPictureAtIndex(size_t index) {
    if (finished_ || index >= entries_.size() || entries_[index].isFolder) return;
    // With a single pick, the tap finishes at once. Otherwise it toggles a mark, and a tap beyond
    // the limit changes nothing. marked_ keeps the order of the taps.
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
    // The whole grid reloads because reaching or leaving the limit changes the cover on every
    // unmarked cell.
    if (doneButton_) doneButton_->setEnabled(!marked_.empty());
    if (grid_) grid_->reloadData();
}

void ImagePickerController::done() {
    if (finished_ || marked_.empty()) return;
    finishWith(marked_);
}

void ImagePickerController::finishWith(const std::vector<size_t>& indices) {
    // Paths are taken now, since the entries may change before the read runs.
    std::vector<std::filesystem::path> paths;
    for (size_t index : indices)
        paths.push_back(entries_[index].path);
    // A large picture takes a moment to read: the spinner, drawn at the end
    // of this turn, shows that the pick is under way, and the read starts in
    // the next. Taps meanwhile pick nothing more.
    finished_ = true;
    if (reading_) reading_->startAnimating();
    const std::weak_ptr<ImagePickerController> weak =
        std::static_pointer_cast<ImagePickerController>(shared_from_this());
    // The weak reference lets the picker go away before the read, in which case nothing is read.
    sys::Queue::main().async([weak, paths = std::move(paths)] {
        if (auto self = weak.lock()) self->readPicked(paths);
    });
}

void ImagePickerController::readPicked(const std::vector<std::filesystem::path>& paths) {
    std::vector<gfx::ImagePtr> photos;
    // Files are read one after another on the main queue, and photos keep the order of the paths,
    // minus those that fail.
    for (const auto& path : paths) {
        // The screens that take a picked picture reduce it to kPickedSide:
        // a larger one is shrunk as it is read, never held at full size.
        auto image = gfx::decodePictureFileForFit(path, {kPickedSide, kPickedSide});
        if (!image) {
            sys::logf("Cannot pick a picture that does not decode: %s",
                      image.error().description().c_str());
            continue;
        }
        photos.push_back(*image);
    }
    if (reading_) reading_->stopAnimating();
    // Nothing that decodes: the picker stays open for another choice.
    if (photos.empty()) {
        finished_ = false;
        return;
    }
    // On success finished_ stays set, so further taps, Back and Cancel do nothing.
    if (auto d = delegate())
        d->imagePickerControllerDidFinishPickingPhotos(*this, photos, {}, true);
}

void ImagePickerController::cancel() {
    // The delegate hears of the cancel only once, and later picks, Done and Back are ignored.
    if (finished_) return;
    finished_ = true;
    if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
}

} // namespace ui
