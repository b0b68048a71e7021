#pragma once

#include "platform/gfx/Context.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class ImageView;
class Label;

enum class ButtonType {
    Custom = 0,
};

using EdgeInsets = gfx::EdgeInsets;

// A control showing, per state, an image, a title in a colour and a
// background image. A state without its own value shows the normal
// state's. The image and the title are centred side by side; their edge
// insets move each within the bounds. Subclasses may place the image view
// and the title label themselves in layoutSubviews.
class Button : public Control {
public:
    explicit Button(const gfx::Rect& frame = {});
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    [[nodiscard]] ButtonType buttonType() const { return ButtonType::Custom; }

    void setImage(gfx::ImagePtr image, unsigned state);
    void setTitle(std::optional<std::string> title, unsigned state);
    void setTitleColour(std::optional<Colour> colour, unsigned state);
    void setBackgroundImage(gfx::ImagePtr image, unsigned state);
    // The value the state shows (its own, else the normal state's).
    [[nodiscard]] gfx::ImagePtr imageForState(unsigned state) const;
    [[nodiscard]] std::optional<std::string> titleForState(unsigned state) const;
    [[nodiscard]] Colour titleColourForState(unsigned state) const;
    [[nodiscard]] gfx::ImagePtr backgroundImageForState(unsigned state) const;

    [[nodiscard]] gfx::ImagePtr currentImage() const { return imageForState(state()); }
    [[nodiscard]] std::optional<std::string> currentTitle() const { return titleForState(state()); }

    [[nodiscard]] const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    [[nodiscard]] const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);

    // The views showing the image and the title; they are the button's
    // subviews once the button is owned by a shared_ptr.
    [[nodiscard]] const std::shared_ptr<ImageView>& imageView();
    [[nodiscard]] const std::shared_ptr<Label>& titleLabel();

    void layoutSubviews() override;

protected:
    void stateDidChange() override;

private:
    struct Content {
        gfx::ImagePtr image;
        std::optional<std::string> title;
        std::optional<Colour> titleColour;
        gfx::ImagePtr background;
    };
    template <typename T> T lookup(unsigned state, T Content::*field) const;
    // Puts the content views into the tree (not possible while constructing).
    void attachContentViews();
    void updateContent();

    std::map<unsigned, Content> content_;
    EdgeInsets imageInsets_;
    EdgeInsets titleInsets_;
    std::shared_ptr<ImageView> background_;
    std::shared_ptr<ImageView> image_;
    std::shared_ptr<Label> title_;
};

} // namespace ui
