#pragma once

// The palette: the saved colours to pick the paint colour from, an add cell
// that opens the full colour picker and a remove cell that turns on remove
// mode. A chosen colour of type 0 becomes the paint colour, is handed to the
// callback, and the screen's navigation controller is dismissed; Cancel
// only dismisses it.
//
// Made with std::make_shared, given the colour type and the callback, then
// shown as the root of a navigation controller.

#include "screens/PXColorsViewDelegate.h"

#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>

class PXColorPickerViewController;
class PXColorsView;
class WDColor;

class PXColorViewController : public ui::ViewController, public PXColorsViewDelegate {
public:
    using ColorPickerBlock = std::function<void(const std::shared_ptr<WDColor>&)>;

    static constexpr double kBackgroundGrey = 238.0f / 255.0f;

    PXColorViewController();
    ~PXColorViewController() override;

    // 0 picks the paint colour; any other type neither keeps a list nor
    // changes the paint colour.
    [[nodiscard]] int64_t colorType() const { return colorType_; }
    void setColorType(int64_t type) { colorType_ = type; }
    [[nodiscard]] const ColorPickerBlock& colorPickerBlock() const { return colorPickerBlock_; }
    void setColorPickerBlock(ColorPickerBlock block) { colorPickerBlock_ = std::move(block); }
    [[nodiscard]] const std::shared_ptr<PXColorsView>& pxColorsView() const {
        return pxColorsView_;
    }
    // The full picker the add cell opened last, while it lives.
    [[nodiscard]] std::shared_ptr<PXColorPickerViewController> openedPicker() const {
        return openedPicker_.lock();
    }

    void viewDidLoad() override;

    void pxColorsViewDidSelected(const std::shared_ptr<WDColor>& color) override;
    void pxColorsViewDidAdd() override;
    void pxColorsViewDidRemove() override;
    void addColor(const std::shared_ptr<WDColor>& color);
    void clickBack();

private:
    void setupUI();
    void naviInit();
    void dismissNavigation();

    int64_t colorType_ = 0;
    ColorPickerBlock colorPickerBlock_;
    std::shared_ptr<PXColorsView> pxColorsView_;
    std::weak_ptr<PXColorPickerViewController> openedPicker_;
};
