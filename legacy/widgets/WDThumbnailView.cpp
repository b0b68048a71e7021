/*
 * A tile holds a filename and builds its title field and thumb button on the first setFilename.
 * reload asks the library for the thumbnail asynchronously and fills the title when it arrives,
 * ignoring answers for a name the tile no longer shows. Renames come back through the
 * WDPaintingRenamed notification, and the tile showing the old name takes the new one. When
 * editing ends, the typed name is checked; then either the library is asked to rename or an alert
 * restores the old name.
 */
#include "legacy/widgets/WDThumbnailView.h"

#include "app/FilledFormat.h"
#include "base/DeviceTests.h"
#include "base/ImageAdditions.h"
#include "base/StringAdditions.h"
#include "base/ViewAdditions.h"
#include "document/WDPaintingManager.h"
#include "platform/sys/Localized.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/AlertView.h"

#include <filesystem>

namespace {

// The name without its path extension, as the strip shows it.
std::string shownName(const std::string& name) {
    // Only the last extension is dropped: "a.b.png" is shown as "a.b".
    return std::filesystem::path(name).stem().string();
}

} // namespace

WDThumbnailView::WDThumbnailView(const gfx::Rect& frame, WDPaintingManager* library)
    : ui::View(frame), library_(library) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    // The lambda captures a raw this and relies on the observer being removed in the destructor.
    sys::NotificationCenter::defaultCenter().addObserver(
        this, WDPaintingRenamed, nullptr, [this](const sys::Notification& note) {
            const sys::Value* oldName = note.userInfo().find(WDPaintingOldFilenameKey);
            const sys::Value* newName = note.userInfo().find(WDPaintingNewFilenameKey);
            // Notes with a missing or non-string name are ignored.
            if (!oldName || !newName || !oldName->string() || !newName->string()) return;
            if (*oldName->string() == filename_) setFilename(*newName->string());
        });
}

WDThumbnailView::~WDThumbnailView() {
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

WDPaintingManager& WDThumbnailView::library() const {
    return library_ ? *library_ : WDPaintingManager::sharedInstance();
}

double WDThumbnailView::titleFieldHeight() { return isPhoneIdiom() ? 24 : 30; }

void WDThumbnailView::setFilename(const std::string& name) {
    // A repeated name returns early only once the field exists, so the first call always builds
    // the field and loads.
    if (name == filename_ && titleField_) return;
    filename_ = name;
    if (!titleField_) makeTitleField();
    reload();
}

void WDThumbnailView::makeTitleField() {
    const gfx::Rect b = bounds();
    titleField_ = std::make_shared<ui::TextField>(gfx::Rect{0, 0, b.width(), titleFieldHeight()});
    titleField_->setTextAlignment(gfx::TextAlignment::Center);
    // shared_from_this needs the tile to be owned by a shared_ptr already, so this must not run
    // from the constructor.
    titleField_->setDelegate(std::static_pointer_cast<WDThumbnailView>(shared_from_this()));
    titleField_->setFont(gfx::Font::named("HelveticaNeue-Light", isPhoneIdiom() ? 16 : 20));
    titleField_->setTextColour(ui::Colour::black());
    titleField_->setClearButtonWhileEditing(true);
    titleField_->setBorderStyle(ui::TextBorderStyle::None);
    titleField_->setOpaque(false);
    titleField_->setBackgroundColour(ui::Colour::grey(1, 0.6));
    // The return key ends editing; ending it renames.
    titleField_->addTarget(
        "textEdited", [](ui::Control&, const ui::Event*) {}, ui::ControlEventEditingDidEndOnExit);
    // Weak captures keep the field's targets from holding the tile alive.
    std::weak_ptr<ui::View> weak = shared_from_this();
    titleField_->addTarget(
        "textEditingDidEnd",
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = std::static_pointer_cast<WDThumbnailView>(weak.lock()))
                self->textEditingDidEnd();
        },
        ui::ControlEventEditingDidEnd);
    const double fitted = titleField_->fittingHeight();
    // The strip sits along the bottom, at its fitted height plus 4.
    titleField_->setFrame({0, b.height() - (fitted + 4), b.width(), fitted + 4});
    addSubview(titleField_);
}

void WDThumbnailView::reload() {
    if (!thumbButton_) {
        thumbButton_ = WDThumbButton::thumbButtonWithFrame(bounds());
        std::weak_ptr<ui::View> weak = shared_from_this();
        thumbButton_->setAction([weak](WDThumbButton&, const ui::Event*) {
            if (auto self = std::static_pointer_cast<WDThumbnailView>(weak.lock()))
                self->imageTapped();
        });
        // Index 0 puts the picture behind the title strip and any indicators.
        insertSubviewAtIndex(thumbButton_, 0);
    }
    // A tile reused for another painting drops the old picture and shows the new name at once,
    // while the thumbnail loads.
    if (thumbButton_->image()) {
        clear();
        reloadFilenameFields();
    }
    std::weak_ptr<ui::View> weak = shared_from_this();
    // The name is copied at request time so the callback can tell whether the tile has moved on.
    const std::string asked = filename_;
    library().getThumbnail(filename_, [weak, asked](gfx::ImagePtr image) {
        auto self = std::static_pointer_cast<WDThumbnailView>(weak.lock());
        // A tile reused for another painting meanwhile keeps its own.
        if (!self || self->filename_ != asked) return;
        self->updateThumbnail(image);
        self->reloadFilenameFields();
    });
}

void WDThumbnailView::reloadFilenameFields() {
    if (titleField_) titleField_->setText(shownName(filename_));
}

void WDThumbnailView::updateThumbnail(const gfx::ImagePtr& image) {
    // A null image, or a tile with no button, leaves the current picture unchanged.
    if (image && thumbButton_) thumbButton_->setImage(image);
}

void WDThumbnailView::clear() {
    if (thumbButton_) thumbButton_->setImage(nullptr);
}

void WDThumbnailView::imageTapped() {
    if (!action_) return;
    // The tile is kept alive and the action copied, so the callback can drop the tile or replace
    // its action while it runs.
    auto keep = shared_from_this();
    Action action = action_;
    action(*this);
}

void WDThumbnailView::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    if (selected) {
        if (!selectedIndicator_)
            selectedIndicator_ =
                std::make_shared<ui::ImageView>(relevantImageNamed("checkmark.png"));
        addSubview(selectedIndicator_);
        const gfx::Size size = selectedIndicator_->frame().size;
        selectedIndicator_->setFrame({bounds().maxX() - size.width, 0, size.width, size.height});
    } else if (selectedIndicator_) {
        selectedIndicator_->removeFromSuperview();
        selectedIndicator_ = nullptr;
    }
}

void WDThumbnailView::startActivity() {
    // A tile without a superview shows no spinner.
    if (!superview()) return;
    const bool phone = isPhoneIdiom();
    activityView_ = std::make_shared<ui::ActivityIndicator>(
        phone ? ui::ActivityIndicatorStyle::White : ui::ActivityIndicatorStyle::WhiteLarge);
    const double grow = phone ? 5 : 10;
    const gfx::Rect spinner = activityView_->frame();
    // The backing grows 5 points (phone) or 10 points on each side around the spinner, and half
    // its width as corner radius rounds it.
    activityBackground_ = std::make_shared<ui::View>(spinner.insetBy(-grow, -grow));
    activityBackground_->setOpaque(false);
    activityBackground_->setBackgroundColour(ui::Colour{0, 0, 0, 0.333});
    // Flexible right and top margins keep it at a fixed distance from the left and bottom edges as
    // the tile resizes.
    activityBackground_->setAutoresizingMask(ui::AutoresizingFlexibleRightMargin |
                                             ui::AutoresizingFlexibleTopMargin);
    activityBackground_->setCornerRadius(activityBackground_->frame().width() / 2);
    const gfx::Rect back = activityBackground_->bounds();
    activityView_->setCenter(back.center());
    activityBackground_->addSubview(activityView_);
    activityBackground_->setCenter(bounds().center());
    addSubview(activityBackground_);
    activityView_->startAnimating();
}

void WDThumbnailView::stopActivity() {
    // Without a spinner there is nothing to stop, so a second call returns here.
    if (!activityView_) return;
    activityView_->stopAnimating();
    if (activityBackground_) activityBackground_->removeFromSuperview();
    activityBackground_ = nullptr;
    activityView_ = nullptr;
}

void WDThumbnailView::stopEditing() {
    if (titleField_) titleField_->endEditing(true);
}

int WDThumbnailView::compare(const WDThumbnailView& other) const {
    return compareNumeric(filename_, other.filename_);
}

bool WDThumbnailView::textFieldShouldBeginEditing(ui::TextField&) {
    // With no delegate, editing is allowed.
    if (auto d = delegate()) return d->thumbnailShouldBeginEditing(*this);
    return true;
}

void WDThumbnailView::textFieldDidBeginEditing(ui::TextField&) {
    if (auto d = delegate()) d->thumbnailDidBeginEditing(*this);
}

bool WDThumbnailView::textFieldShouldChangeCharactersInRange(ui::TextField& field, size_t location,
                                                             size_t length,
                                                             const std::string& replacement) {
    std::string candidate = field.text();
    // The return key leaves the text as it is.
    if (replacement != "\n" && location <= candidate.size())
        candidate.replace(location, std::min(length, candidate.size() - location), replacement);
    if (candidate.starts_with(".")) return false;
    // Pasted text with these passes here and is refused by the rename.
    return replacement != ":" && replacement != "/";
}

void WDThumbnailView::textEditingDidEnd() {
    // The tile is kept alive through the delegate callback and the alert.
    auto keep = shared_from_this();
    // The text is read before the delegate is told that editing ended.
    const std::string text = titleField_ ? titleField_->text() : std::string();
    if (auto d = delegate()) d->thumbnailDidEndEditing(*this);
    // An unchanged name, compared without its extension, needs no rename.
    if (text == shownName(filename_)) return;
    // Empty text puts the current name back in the strip.
    if (text.empty()) {
        reloadFilenameFields();
        return;
    }
    std::string message;
    // The checks run in order: leading dot, then ":" or "/", then a name already in the library.
    // The first failure sets the message.
    if (text.starts_with("."))
        message = sys::localized("The painting name cannot begin with a dot \u201c.\u201d.");
    else if (text.find('/') != std::string::npos || text.find(':') != std::string::npos)
        message =
            sys::localized("The painting name cannot contain \u201c:\u201d or \u201c/\u201d.");
    else if (library().paintingExists(text))
        message = filledFormat(sys::localized("A painting with the name \u201c%@\u201d already "
                                              "exists. Please choose a different name."),
                               {text});
    if (message.empty()) {
        // The tile takes the new name when the library announces it.
        library().renamePainting(filename_, text);
        return;
    }
    // After the alert, the strip goes back to the current name.
    ui::AlertView::create("", message, {}, sys::localized("OK"), {})->show();
    reloadFilenameFields();
}
