/*
 * Implements a control whose image, title, title colour and background are stored per state in a
 * map and resolved when shown. Resolution tries the exact state first, then the selected state for
 * combined selected states, then the normal state. Every setter and every state change runs
 * updateContent, which pushes the resolved values into three child views and hides those with
 * nothing to show. The child views can join the tree only once a shared_ptr owns the button, so
 * attachContentViews is called from each entry point. layoutSubviews centres the image and title
 * side by side, shrinking each to fit.
 */
#include "platform/ui/Button.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace ui {

namespace {
// A title too wide for its button shrinks down to this share of its font
// size before it is cut.
constexpr double kMinimumTitleScale = 0.5;
} // namespace

// The content views are built here but stay hidden and detached until attachContentViews runs.
Button::Button(const gfx::Rect& frame)
    : Control(frame), background_(std::make_shared<ImageView>()),
      image_(std::make_shared<ImageView>()), title_(std::make_shared<Label>()) {
    setOpaque(false);
    // The default look is a 15-point white title, centred.
    title_->setFont(gfx::Font::systemFont(15));
    title_->setTextColour(Colour::white());
    title_->setTextAlignment(gfx::TextAlignment::Center);
    // A title wider than its button is drawn smaller rather than cut.
    title_->setAdjustsFontSizeToFitWidth(true);
    title_->setMinimumScaleFactor(kMinimumTitleScale);
    background_->setHidden(true);
    image_->setHidden(true);
    title_->setHidden(true);
}

// The type argument is ignored, so every button is custom.
std::shared_ptr<Button> Button::buttonWithType(ButtonType) {
    auto button = std::make_shared<Button>();
    // make_shared has finished, so weak_from_this now works and the content views can be attached
    // right away.
    button->attachContentViews();
    return button;
}

void Button::attachContentViews() {
    // Returns early while no shared_ptr owns the button, and after the first attach, which the
    // background view having a superview marks. Indices 0 to 2 put the background below the image
    // and the title.
    if (weak_from_this().expired() || background_->superview()) return;
    insertSubviewAtIndex(background_, 0);
    insertSubviewAtIndex(image_, 1);
    insertSubviewAtIndex(title_, 2);
}

const std::shared_ptr<ImageView>& Button::imageView() {
    // Attaching here lets a caller that styles the views before setting any content still find
    // them in the tree.
    attachContentViews();
    return image_;
}

const std::shared_ptr<Label>& Button::titleLabel() {
    attachContentViews();
    return title_;
}

// Serves every per-state field. An entry that holds an empty pointer or an empty optional counts
// as unset, so setting nullptr for a state makes it fall back again.
template <typename T> T Button::lookup(unsigned state, T Content::*field) const {
    auto valueFor = [&](unsigned s) -> std::optional<T> {
        auto found = content_.find(s);
        if (found == content_.end() || !(found->second.*field)) return {};
        return found->second.*field;
    };
    // For highlighted plus selected, with only a selected and a normal image set, the exact lookup
    // misses and the selected image is returned.
    if (auto v = valueFor(state)) return *v;
    // A selected button that is also highlighted or disabled looks selected.
    if ((state & ControlStateSelected) && state != ControlStateSelected) {
        if (auto v = valueFor(ControlStateSelected)) return *v;
    }
    if (auto v = valueFor(ControlStateNormal)) return *v;
    // With no value in any state, the default comes back: a null image or an empty optional.
    return T{};
}

void Button::setImage(gfx::ImagePtr image, unsigned state) {
    // operator[] creates the state's entry if it is absent; the entry's other fields stay unset.
    content_[state].image = std::move(image);
    updateContent();
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    content_[state].title = std::move(title);
    updateContent();
}

void Button::setTitleColour(std::optional<Colour> colour, unsigned state) {
    content_[state].titleColour = colour;
    updateContent();
}

void Button::setBackgroundImage(gfx::ImagePtr image, unsigned state) {
    content_[state].background = std::move(image);
    updateContent();
}

gfx::ImagePtr Button::imageForState(unsigned state) const { return lookup(state, &Content::image); }

std::optional<std::string> Button::titleForState(unsigned state) const {
    return lookup(state, &Content::title);
}

Colour Button::titleColourForState(unsigned state) const {
    // Falls back to white when no state, not even normal, has a colour, matching the constructor's
    // default.
    return lookup(state, &Content::titleColour).value_or(Colour::white());
}

gfx::ImagePtr Button::backgroundImageForState(unsigned state) const {
    return lookup(state, &Content::background);
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    // Insets affect only placement, so the content is not refreshed, only laid out again.
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::stateDidChange() {
    // Control updates its own state first, so state() in updateContent reads the new one.
    Control::stateDidChange();
    updateContent();
}

void Button::updateContent() {
    attachContentViews();
    const unsigned s = state();
    background_->setImage(backgroundImageForState(s));
    background_->setHidden(!background_->image());
    image_->setImage(imageForState(s));
    image_->setHidden(!image_->image());
    const auto title = titleForState(s);
    // A missing title still clears the label's text, and an empty title is hidden just like a
    // missing one.
    title_->setText(title.value_or(""));
    title_->setTextColour(titleColourForState(s));
    title_->setHidden(!title || title->empty());
    setNeedsLayout();
}

namespace {

// Half the difference of opposite insets: centring in the inset bounds.
gfx::Point insetShift(const EdgeInsets& insets) {
    // A left inset of 10 and a right inset of 4 shift the view right by 3. Equal insets shift it
    // by nothing.
    return {(insets.left - insets.right) / 2, (insets.top - insets.bottom) / 2};
}

} // namespace

void Button::layoutSubviews() {
    attachContentViews();
    const gfx::Rect b = bounds();
    background_->setFrame(b);

    // A view with no image takes no width.
    gfx::Size imageSize = image_->image() ? image_->intrinsicContentSize() : gfx::Size{};
    // An image larger than its room is shrunk, keeping its proportions.
    const double roomW = b.width() - imageInsets_.left - imageInsets_.right;
    const double roomH = b.height() - imageInsets_.top - imageInsets_.bottom;
    // A 100 by 50 image in a 40 by 40 room fits to 40 by 20. std::max keeps the room from going
    // negative when the insets exceed the bounds.
    if (imageSize.width > roomW || imageSize.height > roomH) {
        const gfx::Rect fit = contentModeRect(ContentMode::ScaleAspectFit, imageSize,
                                              {0, 0, std::max(0.0, roomW), std::max(0.0, roomH)});
        imageSize = fit.size;
    }
    gfx::Size titleSize = title_->isHidden() ? gfx::Size{} : title_->sizeThatFits({});
    // The title gets what is left after its insets and the image's width. It is narrowed, never
    // widened.
    const double titleRoom = b.width() - titleInsets_.left - titleInsets_.right - imageSize.width;
    titleSize.width = std::min(titleSize.width, std::max(0.0, titleRoom));
    titleSize.height = std::min(titleSize.height, b.height());

    // The image and the title are centred as one block. Each then moves by half its own insets'
    // difference.
    const double left = b.midX() - (imageSize.width + titleSize.width) / 2;
    const gfx::Point imageShift = insetShift(imageInsets_);
    const gfx::Point titleShift = insetShift(titleInsets_);
    image_->setFrame({left + imageShift.x, b.midY() - imageSize.height / 2 + imageShift.y,
                      imageSize.width, imageSize.height});
    title_->setFrame({left + imageSize.width + titleShift.x,
                      b.midY() - titleSize.height / 2 + titleShift.y, titleSize.width,
                      titleSize.height});
}

} // namespace ui
