#pragma once

// The compact colour picker of the gradient tool: a saturation and
// brightness square with a hue strip beside it on a white rounded panel.
// Every change the user makes is told to the delegate; a colour set in code
// is not. Without a shared GL context there is no square and the strip
// alone changes the hue.
//
// Made with create(frame).

#include "platform/ui/View.h"

#include <memory>

class PXColorWheel;
class WDColor;
class WDColorSquare;

class PXColorPickerDelegate {
public:
    virtual ~PXColorPickerDelegate() = default;
    virtual void colorOnUpdate(const std::shared_ptr<WDColor>& color) = 0;
};

class PXColorPicker : public ui::View {
public:
    // The strip's width at the right of the panel, and the square's margin.
    static constexpr double kStripWidth = 40;
    static constexpr double kSquareInset = 12;
    static constexpr double kCornerRadius = 4;

    explicit PXColorPicker(const gfx::Rect& frame);
    static std::shared_ptr<PXColorPicker> create(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // Shows the colour on the square and the strip; tells nobody.
    void setColor(std::shared_ptr<WDColor> color);
    [[nodiscard]] std::shared_ptr<PXColorPickerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<PXColorPickerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    [[nodiscard]] const std::shared_ptr<WDColorSquare>& colorSquare() const { return colorSquare_; }
    [[nodiscard]] const std::shared_ptr<PXColorWheel>& colorWheel() const { return colorWheel_; }

    // The strip moved: the square takes its hue.
    void takeHueFrom(PXColorWheel& strip);
    // The square moved. (The name keeps its historical spelling.)
    void tackeColorFrom(WDColorSquare& square);

private:
    void tellDelegate();

    std::shared_ptr<WDColor> color_;
    std::weak_ptr<PXColorPickerDelegate> delegate_;
    std::shared_ptr<WDColorSquare> colorSquare_;
    std::shared_ptr<PXColorWheel> colorWheel_;
};
