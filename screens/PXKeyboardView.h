#pragma once

// The bar over the keyboard while text is typed: a font label that opens a
// list of the installed font families, a colour swatch that opens a list of
// the saved paint colours, and a Done button. The families and colours are
// taken once, when the bar is made. While a list is open a touch anywhere
// outside the lists closes both (at the end of the run-loop turn) and goes
// no further.

#include "screens/QvSelectView.h"

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
} // namespace ui

class PXKeyboardDelegate {
public:
    virtual ~PXKeyboardDelegate() = default;
    virtual void keyboardDone() = 0;
    virtual void keyboardDidSelectWithFontName(const std::string& name) = 0;
    virtual void keyboardDidSelectWithColor(const ui::Colour& colour) = 0;
};

class PXKeyboardView : public ui::View, public QvSelectViewDelegate {
public:
    static constexpr double kLabelFontSize = 14;

    explicit PXKeyboardView(const gfx::Rect& frame);
    // The bar with its parts in place, in touch order: colour view, font
    // label, font list, colour list, Done button.
    static std::shared_ptr<PXKeyboardView> create(const gfx::Rect& frame);

    [[nodiscard]] std::shared_ptr<PXKeyboardDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PXKeyboardDelegate> d) { delegate_ = std::move(d); }

    [[nodiscard]] const std::vector<std::string>& fontNames() const { return fontNames_; }
    [[nodiscard]] const std::vector<ui::Colour>& fontColors() const { return fontColors_; }
    [[nodiscard]] const ui::ViewPtr& colorView() const { return colorView_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& fontLabel() const { return fontLabel_; }
    [[nodiscard]] const std::shared_ptr<QvSelectView>& fontList() const { return fontList_; }
    [[nodiscard]] const std::shared_ptr<QvSelectView>& colorList() const { return colorList_; }
    [[nodiscard]] const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }

    // Open the list above its anchor, or close it when open.
    void tapOnLabel();
    void tapOnColorView();
    void keyboardDone();
    // Closes both lists.
    void willDismiss();

    // Shows the style of the text being edited: the font label reads the
    // family (in that family) and the swatch takes the colour.
    void showFontName(const std::string& family);
    void showColour(const ui::Colour& colour);

    void didSelectAtIndex(int64_t index, int64_t tag) override;

    [[nodiscard]] bool pointInside(gfx::Point point, const ui::Event* event) const override;
    ui::ViewPtr hitTest(gfx::Point point, const ui::Event* event) override;

private:
    void attach();
    [[nodiscard]] bool listsHidden() const;

    std::vector<std::string> fontNames_;
    std::vector<ui::Colour> fontColors_;
    ui::ViewPtr colorView_;
    std::shared_ptr<ui::Label> fontLabel_;
    std::shared_ptr<QvSelectView> fontList_;
    std::shared_ptr<QvSelectView> colorList_;
    std::shared_ptr<ui::Button> doneButton_;
    std::weak_ptr<PXKeyboardDelegate> delegate_;
};
