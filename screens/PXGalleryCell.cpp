/*
 * Builds and updates one gallery tile: a thumbnail under a dimming mask, three translucent rows
 * for size and times, and delete and share buttons in the bottom corners. create() has to be used
 * instead of the constructor alone, because it attaches the subviews and wires the buttons through
 * weak pointers, so a button never keeps a released tile alive. setTag() switches between the
 * new-painting look (tag 0) and a painting tile, and each setter rewrites its subview at once.
 * Share goes straight to the delegate; delete first shows an alert whose Delete button reaches the
 * delegate.
 */
#include "screens/PXGalleryCell.h"

#include "base/BundleImage.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "screens/PXGalleryCellDelegate.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <iterator>
#include <map>
#include <numbers>

namespace {

// Used as both the buttons' distance from the tile's edges and the icon's padding inside each
// button.
constexpr double kButtonInset = 5;
// The wobble swings between -pi/8 and +pi/8 radians, each swing lasting kWobbleDuration seconds,
// autoreversed kWobbleRepeats times.
constexpr double kWobbleAngle = std::numbers::pi / 8;
constexpr double kWobbleDuration = 0.08;
constexpr int kWobbleRepeats = 3;

std::shared_ptr<ui::Label> topLabel(const gfx::Rect& frame, const gfx::Font& font,
                                    const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColour(ui::Colour::grey(1, 0.6));
    label->setFont(font);
    label->setText(text);
    return label;
}

std::shared_ptr<ui::Button> cornerButton(const gfx::Rect& frame, const char* imageName) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setImage(PXGalleryCell::icon(imageName), ui::ControlStateNormal);
    button->setImageEdgeInsets({kButtonInset, kButtonInset, kButtonInset, kButtonInset});
    button->setHidden(true);
    return button;
}

// Formats seconds since 1970 as local date and time; if localtime_r fails, the text is the
// localised Unknown.
std::string localTime(double time) {
    const auto seconds = std::time_t(time);
    std::tm parts{};
    if (!localtime_r(&seconds, &parts)) return sys::localized("Unknown");
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

} // namespace

std::shared_ptr<PXGalleryCell> PXGalleryCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXGalleryCell>(frame);
    // Subviews can only be attached once the cell is owned.
    const auto& content = cell->contentView();
    content->setBackgroundColour(ui::Colour::white());
    // Added in this order, so the mask lies over the thumbnail and the labels and buttons lie over
    // both.
    for (const ui::ViewPtr& part :
         {ui::ViewPtr(cell->imageView_), cell->maskView_, ui::ViewPtr(cell->dimensionLabel_),
          ui::ViewPtr(cell->createLabel_), ui::ViewPtr(cell->modifyLabel_),
          ui::ViewPtr(cell->deleteBtn_), ui::ViewPtr(cell->shareBtn_)})
        content->addSubview(part);
    std::weak_ptr<PXGalleryCell> weak = cell;
    cell->deleteBtn_->addTarget(
        "clickDelete",
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) self->clickDelete();
        },
        ui::ControlEventTouchUpInside);
    cell->shareBtn_->addTarget(
        "clickShare",
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) self->clickShare();
        },
        ui::ControlEventTouchUpInside);
    return cell;
}

PXGalleryCell::PXGalleryCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    const double w = frame.width();
    const double h = frame.height();
    setShadowColour(ui::Colour::black());
    setShadowOffset({0, 0});
    setShadowOpacity(0.4);
    setShadowRadius(3);

    imageView_ = std::make_shared<ui::ImageView>(bounds());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    maskView_ = ui::View::create(bounds());
    maskView_->setBackgroundColour(ui::Colour::clear());

    const std::string unknown = sys::localized("Unknown");
    // The rows stack at y 0, 12 and 22 with heights 12, 10 and 10, filling the tile's top 32
    // points.
    dimensionLabel_ = topLabel({0, 0, w, 12}, gfx::Font::boldSystemFont(10), "");
    createLabel_ = topLabel({0, 12, w, 10}, gfx::Font::systemFont(6),
                            sys::localized("Created At") + ": " + unknown);
    modifyLabel_ = topLabel({0, 22, w, 10}, gfx::Font::systemFont(6),
                            sys::localized("Modified At") + ": " + unknown);

    const double s = buttonSide();
    deleteBtn_ = cornerButton({kButtonInset, h - kButtonInset - s, s, s}, "gallery_delete");
    shareBtn_ = cornerButton({w - kButtonInset - s, h - kButtonInset - s, s, s}, "paint_share");
}

gfx::ImagePtr PXGalleryCell::icon(const std::string& name) {
    // Read on the main thread only, as every view is.
    static std::map<std::string, gfx::ImagePtr, std::less<>> icons;
    // operator[] inserts an empty entry on first use, so a name the bundle cannot supply is looked
    // up again on each call.
    gfx::ImagePtr& icon = icons[name];
    if (!icon) icon = bundleImageNamed(name);
    return icon;
}

PXGalleryCell::~PXGalleryCell() { sys::logDebug("-[PXGalleryCell dealloc]"); }

double PXGalleryCell::buttonSide() {
    const auto& screen = ui::Screen::main();
    if (screen.userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad) return 50;
    const gfx::Size size = screen.bounds().size;
    return std::min(size.width, size.height) < 321 ? 40 : 45;
}

std::string PXGalleryCell::ageText(double age) {
    struct Unit {
        double below;
        int64_t seconds;
        const char* key;
    };
    static constexpr Unit kUnits[] = {
        {3600, 60, "minutes ago"},          {86400, 3600, "hours ago"},
        {604800, 86400, "days ago"},        {2592000, 604800, "weeks ago"},
        {31536000, 2592000, "mounths ago"}, {INFINITY, 31536000, "years ago"},
    };
    // Written as !(age >= 60) so that ages under a minute, negative ages and NaN all read Just
    // now.
    if (!(age >= 60)) return sys::localized("Just now");
    // Whole seconds, then whole units; an absurd age stays a count of years.
    const auto whole = int64_t(std::min(age, 9.0e18));
    const Unit* unit = std::begin(kUnits);
    // Stops at the first unit whose bound the age is below, with years as the catch-all; 7200
    // seconds passes 3600 and stops at hours, giving 7200 / 3600 = 2.
    while (unit + 1 != std::end(kUnits) && !(age < unit->below))
        ++unit;
    return std::to_string(whole / unit->seconds) + sys::localized(unit->key);
}

std::string PXGalleryCell::timeText(const std::string& labelKey, double time, double now) {
    const std::string name = sys::localized(labelKey);
    // The age is measured from now, which both setters pass as the clock at the moment of the
    // call; it is not refreshed afterwards.
    if (time == 0 || !std::isfinite(time)) return name + ": " + sys::localized("Unknown");
    return name + ": " + localTime(time) + " (" + ageText(now - time) + ")";
}

std::string PXGalleryCell::directionWord(int32_t direction) {
    switch (direction) {
    case 1:
    case 2:
        return sys::localized("Portrait");
    case 3:
    case 4:
        return sys::localized("Landscape");
    // Any value outside 1 to 4, including the field's initial 0, reads Device.
    default:
        return sys::localized("Device");
    }
}

double PXGalleryCell::secondsSince1970() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void PXGalleryCell::setTag(int64_t tag) {
    ui::View::setTag(tag);
    const bool newPainting = tag == 0;
    if (newPainting) {
        contentView()->setBorderWidth(1);
        contentView()->setBorderColour(ui::Colour::grey(0.7));
        const gfx::Rect content = contentView()->bounds();
        imageView_->setFrame({content.midX() - kNewPaintingImageSide / 2,
                              content.midY() - kNewPaintingImageSide / 2, kNewPaintingImageSide,
                              kNewPaintingImageSide});
    } else {
        contentView()->setBorderWidth(0);
        contentView()->setBorderColour(ui::Colour::clear());
        imageView_->setFrame(bounds());
    }
    // This shows the delete button on every painting tile, so setShowDelete has to come after
    // setTag for the button to follow showDelete_.
    for (const ui::ViewPtr& part :
         {ui::ViewPtr(deleteBtn_), ui::ViewPtr(shareBtn_), ui::ViewPtr(dimensionLabel_),
          ui::ViewPtr(createLabel_), ui::ViewPtr(modifyLabel_)})
        part->setHidden(newPainting);
}

void PXGalleryCell::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    imageView_->setImage(image_);
}

void PXGalleryCell::setStatus(int32_t status) {
    status_ = status;
    const bool marked = status == 1;
    deleteBtn_->setSelected(marked);
    maskView_->setBackgroundColour(marked ? ui::Colour::grey(0.5, 0.5) : ui::Colour::clear());
}

void PXGalleryCell::setShowDelete(bool show) {
    showDelete_ = show;
    // On the new-painting tile the delete button stays hidden whatever is asked.
    if (tag() != 0) deleteBtn_->setHidden(!show);
}

void PXGalleryCell::setDimension(gfx::Size dimension) {
    dimension_ = dimension;
    updateDimensionLabel();
}

void PXGalleryCell::setPaintingDirection(int32_t direction) {
    paintingDirection_ = direction;
    updateDimensionLabel();
}

void PXGalleryCell::updateDimensionLabel() {
    // Sizes are truncated to whole numbers: a 1024.7 by 768 size reads "1024 X 768 (" followed by
    // the direction word and the localised Edit, with nothing between them.
    dimensionLabel_->setText(std::to_string(int64_t(dimension_.width)) + " X " +
                             std::to_string(int64_t(dimension_.height)) + " (" +
                             directionWord(paintingDirection_) + sys::localized("Edit") + ")");
}

void PXGalleryCell::setCreatedTime(double time) {
    // A non-finite time is stored as 0, which timeText shows as Unknown.
    createdTime_ = std::isfinite(time) ? time : 0;
    createLabel_->setText(timeText("Created At", createdTime_, secondsSince1970()));
}

void PXGalleryCell::setModifiedTime(double time) {
    modifiedTime_ = std::isfinite(time) ? time : 0;
    modifyLabel_->setText(timeText("Modified At", modifiedTime_, secondsSince1970()));
}

void PXGalleryCell::animateDeletion() {
    if (tag() == 0) return;
    deleteBtn_->setHidden(false);
    auto button = deleteBtn_;
    // Earlier animations are dropped and the tilt is set to -angle without animation, so each run
    // starts from the same place; the completion restores the identity transform whether or not
    // the animation finished.
    deleteBtn_->removeAllAnimations();
    ui::View::performWithoutAnimation(
        [&] { button->setTransform(gfx::AffineTransform::rotation(-kWobbleAngle)); });
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::Linear;
    options.autoreverse = true;
    options.repeatCount = kWobbleRepeats;
    ui::View::animateWithOptions(
        kWobbleDuration, 0, options,
        [button] { button->setTransform(gfx::AffineTransform::rotation(kWobbleAngle)); },
        [button](bool) { button->setTransform(gfx::AffineTransform()); });
}

void PXGalleryCell::finishDeletion() { deleteBtn_->setHidden(true); }

void PXGalleryCell::clickShare() {
    if (auto target = delegate()) target->toShare(*this);
}

void PXGalleryCell::clickDelete() {
    // The tile passes itself as the alert's delegate and keeps only a weak pointer to the alert.
    auto alert =
        ui::AlertView::create(sys::localized("Delete painting?"),
                              sys::localized("Once deleted, these paintings cannot be recovered."),
                              std::static_pointer_cast<PXGalleryCell>(shared_from_this()),
                              sys::localized("Cancel"), {sys::localized("Delete")});
    alert->setTag(kDeleteAlertTag);
    deleteAlert_ = alert;
    alert->show();
}

void PXGalleryCell::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int64_t button) {
    // Only button index 1 of this tile's delete alert reaches the delegate; any other alert or
    // button does nothing.
    if (alert.tag() != kDeleteAlertTag || button != 1) return;
    if (auto target = delegate()) target->deleteGalleryCell(*this);
}
