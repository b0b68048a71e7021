#pragma once

// The new-painting size chooser: preset and recent custom sizes in a list,
// width and height fields, a swap button, a landscape/portrait switch and
// Cancel / Create. A valid size (each side 1 to 4096) is kept as a custom
// size, the chooser closes, then its delegate hears the size.

#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Value.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PXPaintingSizeSelectDelegate;
class PXSwitchButton;
namespace ui {
class Button;
class Label;
class ScrollView;
class TextField;
} // namespace ui

class PXPaintingSizeSelectController : public ui::ViewController,
                                       public ui::CollectionViewDataSource,
                                       public ui::CollectionViewDelegate {
public:
    static constexpr int64_t kMaxSide = 4096;

    PXPaintingSizeSelectController();
    ~PXPaintingSizeSelectController() override;

    // The leading integer of a typed text ("12px" is 12); anything else is
    // 0, and numbers beyond the range saturate.
    [[nodiscard]] static int64_t typedInteger(const std::string& text);

    [[nodiscard]] std::shared_ptr<PXPaintingSizeSelectDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<PXPaintingSizeSelectDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void clickSwapBtn();
    void clickCancelBtn();
    void clickCreateBtn();
    void clickTextInputDone();
    void tapKeyboardMaskView() { clickTextInputDone(); }
    void inputTextBegin(ui::TextField& field);
    void inputTextChanged(ui::TextField& field);
    void keyboardWillShow(const sys::Notification& note);
    void keyboardWillHide(const sys::Notification& note);
    void showTips(const std::string& text);
    // Picks a row as if tapped.
    void chooseRow(int64_t row);

    int64_t numberOfSectionsInCollectionView(ui::CollectionView&) override { return 1; }
    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                         const ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& list,
                                                const ui::IndexPath& indexPath) override;

    [[nodiscard]] const std::vector<sys::Dictionary>& paintingSizes() const {
        return paintingSizes_;
    }
    [[nodiscard]] int64_t lastOpenSizeIndex() const { return lastOpenSizeIndex_; }
    [[nodiscard]] const std::string& lastTip() const { return lastTip_; }

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::CollectionView> paintingSizesCollectionView;
    std::shared_ptr<ui::Label> widthLabel, heightLabel, tipLabel;
    std::shared_ptr<ui::TextField> customWidthInputField, customHeightInputField;
    std::shared_ptr<PXSwitchButton> landscapePortraitButton;
    std::shared_ptr<ui::Button> swapBtn, createBtn, cancelBtn, inputDoneBtn;
    ui::ViewPtr keyboardInputView, dimensionEditView, keyboardMaskView;

private:
    // Ends the typing in whichever field has it, as Done does.
    void endTyping();
    void findMarkedEntry();
    void setSwitchFromSize(int64_t width, int64_t height);
    void setDeviceOrientation();
    void layoutControls();
    // The controls made again at the view's new size, keeping what was
    // typed and chosen.
    void relayoutControls();
    // Moves the list up and shortens it until Create ends above `bottom`.
    void fitControlsToHeight(double bottom, double top, double itemHeight);

    std::vector<sys::Dictionary> paintingSizes_;
    int64_t lastOpenSizeIndex_ = -1;
    // The view's size the controls were placed for.
    gfx::Size laidOutSize_;
    std::weak_ptr<PXPaintingSizeSelectDelegate> delegate_;
    std::string lastTip_;
    std::vector<sys::NotificationCenter::Observation> observations_;
};
