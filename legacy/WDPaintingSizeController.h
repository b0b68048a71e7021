#pragma once

// The new-painting screen of the older interface: the size presets of a
// bundle list as horizontal pages, one preview tile each drawn to the
// preset's proportions. A tap on the tile turns the preset between
// portrait and landscape, the one custom preset's width and height are
// edited in two fields, and a double tap or "Create" makes a painting of
// the size shown.

#include "legacy/widgets/WDGradientView.h"
#include "platform/sys/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class WDBrowserController;

class WDPaintingSizeController : public ui::ViewController,
                                 public ui::TextFieldDelegate,
                                 public ui::ScrollViewDelegate {
public:
    static constexpr unsigned kMaxDimension = 2048;
    static constexpr unsigned kMinDimension = 64;

    static std::shared_ptr<WDPaintingSizeController> make();
    WDPaintingSizeController();

    // Fills in the page shown first and the rotation flags when they are
    // missing or do not fit the preset list.
    static void registerDefaults();
    // The preset list of this device (read fresh).
    [[nodiscard]] static sys::Array loadConfiguration();

    [[nodiscard]] std::shared_ptr<WDBrowserController> browserController() const {
        return browser_.lock();
    }
    void setBrowserController(const std::shared_ptr<WDBrowserController>& browser) {
        browser_ = browser;
    }

    // Queries.
    [[nodiscard]] const sys::Array& configuration();
    [[nodiscard]] bool isCustomSize();
    [[nodiscard]] gfx::Size sizeForPage(size_t page);
    [[nodiscard]] size_t maxValidPage();
    [[nodiscard]] float canvasScalePercentage() const;
    [[nodiscard]] gfx::Rect currentMiniCanvasFrame() const;
    [[nodiscard]] size_t currentPage() const { return currentPage_; }
    // What stands in for the pages while the device turns (else none).
    [[nodiscard]] const ui::ViewPtr& rotatingBackground() const { return rotatingBackground_; }
    [[nodiscard]] const std::shared_ptr<WDGradientView>& rotatingMiniCanvas() const {
        return rotatingMiniCanvas_;
    }
    [[nodiscard]] unsigned width() const { return width_; }
    [[nodiscard]] unsigned height() const { return height_; }
    [[nodiscard]] const std::vector<std::shared_ptr<WDGradientView>>& miniCanvases() const {
        return miniCanvases_;
    }

    // Actions.
    void create();
    void cancel();
    void rotate();
    void fieldEdited(ui::TextField& field);
    void pageControlValueChanged();

    // Layout.
    void configureScrollView();
    void updateDimensions();
    void setCurrentPage(size_t page);
    void scrollToPage(size_t page, bool animated);
    void commitEdits();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                          double duration) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                   double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, size_t location,
                                                size_t length,
                                                const std::string& replacement) override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;

    // The views of the interface file, and the page control.
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> sizeLabel;
    std::shared_ptr<ui::Label> xLabel;
    std::shared_ptr<ui::TextField> widthField;
    std::shared_ptr<ui::TextField> heightField;
    std::shared_ptr<ui::Button> rotateButton;
    std::shared_ptr<ui::PageControl> pageControl;

private:
    void showSize();
    [[nodiscard]] gfx::Size scaledSize(gfx::Size size) const;

    std::weak_ptr<WDBrowserController> browser_;
    std::optional<sys::Array> configuration_;
    std::vector<std::shared_ptr<WDGradientView>> miniCanvases_;
    size_t currentPage_ = 0;
    unsigned width_ = 0;
    unsigned height_ = 0;
    gfx::Size configuredSize_;
    ui::ViewPtr rotatingBackground_;
    std::shared_ptr<WDGradientView> rotatingMiniCanvas_;
};
