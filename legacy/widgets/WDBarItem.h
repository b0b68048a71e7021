#pragma once

// One entry of a WDBar: a view (with an optional variant for the phone's
// landscape bars), a flexible space that shares the bar's leftover width, or
// a fixed space.

#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Button;
}

class WDBarItem : public std::enable_shared_from_this<WDBarItem> {
public:
    enum Type : int32_t { ViewItem = 0, FlexibleSpace = 1, FixedSpace = 2 };
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kPortraitHeight = 44;
    static constexpr double kLandscapeHeight = 32;

    WDBarItem() = default;

    static std::shared_ptr<WDBarItem> barItemWithView(ui::ViewPtr view);
    static std::shared_ptr<WDBarItem> barItemWithViewLandscapeView(ui::ViewPtr view,
                                                                   ui::ViewPtr landscapeView);
    static std::shared_ptr<WDBarItem> flexibleItem();
    static std::shared_ptr<WDBarItem> fixedItemWithWidth(unsigned width);
    // Buttons that send the action on touch-up-inside, with the image's
    // shadowed copy (44 points high; the landscape one 32).
    static std::shared_ptr<WDBarItem> barItemWithImage(const gfx::ImagePtr& image,
                                                       const ui::Control::Action& action);
    static std::shared_ptr<WDBarItem>
    barItemWithImageLandscapeImage(const gfx::ImagePtr& image, const gfx::ImagePtr& landscapeImage,
                                   const ui::Control::Action& action);
    static std::shared_ptr<WDBarItem> backButtonWithTitle(const std::string& title,
                                                          const ui::Control::Action& action);

    // A custom button showing the image, max(image width, 44) wide; it
    // glows under the finger.
    static std::shared_ptr<ui::Button> buttonWithImage(const gfx::ImagePtr& image, double height);
    // The image 4 points larger each way, drawn at (2, 2) over a soft black
    // shadow; nullptr for nullptr.
    static gfx::ImagePtr addShadowToImage(const gfx::ImagePtr& image);
    // A back button's picture with the title, in the style of the system.
    static gfx::ImagePtr backImageWithTitle(const std::string& title, bool landscape);

    [[nodiscard]] Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    [[nodiscard]] const ui::ViewPtr& view() const { return view_; }
    void setView(ui::ViewPtr view) { view_ = std::move(view); }
    [[nodiscard]] const ui::ViewPtr& landscapeView() const { return landscapeView_; }
    void setLandscapeView(ui::ViewPtr view) { landscapeView_ = std::move(view); }
    // The landscape view while in phone landscape mode (when there is one),
    // else the view.
    [[nodiscard]] const ui::ViewPtr& activeView() const;

    // With a view, the portrait view's frame width (also in landscape);
    // without one, the stored width.
    [[nodiscard]] unsigned width() const;
    // With a view, sets the active view's frame width; without one, stores.
    void setWidth(unsigned width);

    [[nodiscard]] bool isEnabled() const { return enabled_; }
    // The views take the item's alpha and take touches only when enabled.
    void setEnabled(bool enabled);
    // 1 when enabled, 0.5 when not: the alpha the bar gives the views.
    [[nodiscard]] float maxAlpha() const { return enabled_ ? 1.0f : 0.5f; }
    [[nodiscard]] bool phoneLandscapeMode() const { return phoneLandscapeMode_; }
    void setPhoneLandscapeMode(bool landscape);
    [[nodiscard]] bool flexibleContent() const { return flexibleContent_; }
    void setFlexibleContent(bool flexible) { flexibleContent_ = flexible; }

    // A button view's image becomes the image's shadowed copy.
    void setImage(const gfx::ImagePtr& image);
    // Takes the view out of its bar (fading first when animated).
    void removeFromSuperviewAnimated(bool animated);

private:
    Type type_ = ViewItem;
    ui::ViewPtr view_;
    ui::ViewPtr landscapeView_;
    unsigned width_ = 0;
    bool enabled_ = true;
    bool phoneLandscapeMode_ = false;
    bool flexibleContent_ = false;
};
