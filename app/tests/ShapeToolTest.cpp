// The shape button, the sticker and shape chooser and the choice it hands
// back to the main screen.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXToolButton.h"
#include "base/BundleImage.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "canvas/PXCompasses.h"
#include "canvas/PXRulerView.h"
#include "canvas/PartFill.h"
#include "canvas/PartView.h"
#include "canvas/WDCanvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/ScrollView.h"
#include "screens/PXShapeCell.h"
#include "screens/PXShapesViewController.h"

namespace apptest {
namespace {

// This is the brush type the active brush reports once the shape tool is current.
constexpr int32_t kShapeBrushType = 2060;

class ShapeToolTest : public ToolBarScreenTest {
protected:
    // The part type, the shape brush's icon names and the selected brush live in shared instances
    // that outlast the fixture. Each is put back here so the next test starts the same way.
    void TearDown() override {
        PartFill::part().setPartType(0);
        WDActiveState& state = WDActiveState::sharedInstance();
        // The generator may be null, and the icon names are reset only when it exists.
        if (auto generator = state.shapeBrush()->generator()) {
            generator->setIconImageName(std::string("sticker0"));
            generator->setIconImageSelectedName(std::string("sticker0"));
        }
        if (!state.brushesTools().empty()) state.selectBrush(state.brushesTools().front());
        ToolBarScreenTest::TearDown();
    }
    // The chooser is the root of a navigation controller presented over the screen's navigation.
    // This answers null when nothing, or something else, is presented.
    std::shared_ptr<PXShapesViewController> shownChooser() {
        auto presented = screen->navigationController()->presentedViewController();
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presented);
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<PXShapesViewController>(navigation->viewControllers()[0]);
    }
    // Two taps on the shape button: the first makes the shape tool current,
    // the second opens the chooser.
    std::shared_ptr<PXShapesViewController> openChooser() {
        // The selecting tap is skipped when the tool is already selected, so reopening after a
        // choice takes a single tap.
        if (!screen->shapeTool->isSelected()) {
            tapOn(screen->shapeTool);
            host->advance(1);
        }
        tapOn(screen->shapeTool);
        host->advance(1);
        auto chooser = shownChooser();
        if (chooser) chooser->view()->layoutIfNeeded();
        return chooser;
    }
    std::shared_ptr<PXShapeCell> cellAt(const std::shared_ptr<PXShapesViewController>& chooser,
                                        int64_t row) {
        // The collection is laid out before asking for a cell so the cell exists. The static cast
        // assumes every cell in it is a PXShapeCell.
        chooser->shapesCollectionView()->layoutIfNeeded();
        return std::static_pointer_cast<PXShapeCell>(
            chooser->shapesCollectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(row)));
    }
};

TEST_F(ShapeToolTest, TheFirstTapSelectsTheShapeToolAndTheSecondOpensTheChooser) {
    start(ui::DeviceProfile::pad());
    ASSERT_FALSE(screen->shapeTool->isSelected());
    tapOn(screen->shapeTool);
    host->advance(1);
    EXPECT_EQ(WDActiveState::sharedInstance().brush()->brushType(), kShapeBrushType);
    EXPECT_TRUE(screen->shapeTool->isSelected());
    // The first tap only makes the tool current, so no chooser is presented yet.
    EXPECT_EQ(shownChooser(), nullptr);

    auto chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->controller(), screen);
    EXPECT_EQ(chooser->navigationController()->modalPresentationStyle(),
              ui::ModalPresentationStyle::FullScreen);
    EXPECT_TRUE(chooser->prefersStatusBarHidden());
    EXPECT_EQ(chooser->title(), "Select Sticker");
    ASSERT_EQ(chooser->classTypeBtns().size(), 2u);
    // The chooser opens on the first of its two classes, the stickers. It lists 136 names, the
    // last being sticker135.
    EXPECT_EQ(chooser->selectedClassBtn(), chooser->classTypeBtns()[0]);
    EXPECT_EQ(chooser->cellNames().size(), 136u);
    EXPECT_EQ(chooser->cellNames()[135], "sticker135");
}

TEST_F(ShapeToolTest, APadInLandscapeShowsSixColumnsWithoutSideInsets) {
    start(ui::DeviceProfile::pad());
    auto chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    auto layout = std::static_pointer_cast<ui::FlowLayout>(
        chooser->shapesCollectionView()->collectionViewLayout());
    // The six columns share 1024 − 30 = 994 points, so 994 / 6 ≈ 165.667. The expected value is
    // passed through float so the exact comparison matches the layout's rounding.
    EXPECT_EQ(layout->itemSize().width, double(float((1024.0 - 30) / 6)));
    EXPECT_NEAR(layout->itemSize().width, 165.66667, 1e-5);
    EXPECT_EQ(layout->sectionInset().left, 0);
    // The class row stands under the bar; the grid fills the rest.
    const gfx::Rect row = chooser->classRow()->frame();
    // The class row is 50 high and sits at y 44. The grid therefore starts at y 94.
    EXPECT_EQ(row, (gfx::Rect{0, 44, 1024, 50}));
    EXPECT_EQ(chooser->shapesCollectionView()->frame().minY(), row.maxY());
    // Six cells across the first line.
    auto sixth = cellAt(chooser, 5);
    auto seventh = cellAt(chooser, 6);
    ASSERT_TRUE(sixth && seventh);
    EXPECT_EQ(sixth->frame().minY(), cellAt(chooser, 0)->frame().minY());
    EXPECT_GT(seventh->frame().minY(), sixth->frame().minY());
}

TEST_F(ShapeToolTest, APortraitScreenShowsThreeColumns) {
    start(ui::DeviceProfile::phone());
    screen->setIsShowSlider(true);
    auto chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    auto layout = std::static_pointer_cast<ui::FlowLayout>(
        chooser->shapesCollectionView()->collectionViewLayout());
    const gfx::Size size = chooser->view()->bounds().size;
    ASSERT_LT(size.width, size.height);
    const gfx::EdgeInsets touch = DeviceData::Instance()->safeTouchInsets();
    // In portrait the width minus the safe touch insets and 15 points is shared by three columns,
    // again rounded through float.
    EXPECT_EQ(layout->itemSize().width,
              double(float((size.width - touch.left - touch.right - 15) / 3)));
}

TEST_F(ShapeToolTest, AStickerAndAShapeSetTheKindTheChoiceAndTheButton) {
    start(ui::DeviceProfile::pad());
    auto chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    // Row 7 of the stickers gives shape type 0, index 7 and part type 0. It also gives the shape
    // brush the icon sticker7 for both the normal and the selected name.
    chooser->choosePictureAtRow(7);
    host->advance(1);
    EXPECT_EQ(PartFill::part().partType(), 0);
    EXPECT_EQ(screen->selectShapeType, 0);
    EXPECT_EQ(screen->selectShapeIndex, 7);
    EXPECT_EQ(shownChooser(), nullptr) << "a choice closes the chooser";
    auto generator = WDActiveState::sharedInstance().shapeBrush()->generator();
    EXPECT_EQ(generator->iconImageName(), "sticker7");
    EXPECT_EQ(generator->iconImageSelectedName(), "sticker7");
    EXPECT_EQ(WDActiveState::sharedInstance().brush()->brushType(), kShapeBrushType);

    chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->selectedClassBtn(), chooser->classTypeBtns()[0]);
    EXPECT_TRUE(cellAt(chooser, 7)->isSelected()) << "the sticker is marked";
    // Switching to the second class lists its 12 shapes. The mark stays with the class the choice
    // was made in, so row 7 is not marked here.
    chooser->selectedClass(*chooser->classTypeBtns()[1]);
    EXPECT_EQ(chooser->cellNames().size(), 12u);
    EXPECT_FALSE(cellAt(chooser, 7)->isSelected()) << "no mark on the other class";
    chooser->choosePictureAtRow(3);
    host->advance(1);
    // Row 3 of the shapes gives part type 4. That part type also reaches the canvas's shape view.
    EXPECT_EQ(PartFill::part().partType(), 4);
    EXPECT_EQ(screen->selectShapeType, 1);
    EXPECT_EQ(screen->selectShapeIndex, 3);
    EXPECT_EQ(screen->canvas()->shapeView()->partType(), 4);

    // Reopened after a shape: the shapes, with that shape marked.
    chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->selectedClassBtn(), chooser->classTypeBtns()[1]);
    EXPECT_TRUE(chooser->classTypeBtns()[1]->isSelected());
    EXPECT_FALSE(chooser->classTypeBtns()[0]->isSelected());
    EXPECT_TRUE(cellAt(chooser, 3)->isSelected());
    EXPECT_FALSE(cellAt(chooser, 2)->isSelected());
    // The sliding indicator lines up with the left edge of the selected class button.
    const gfx::Rect indicator = chooser->classSelectIndicator()->frame();
    EXPECT_EQ(indicator.minX(), chooser->classTypeBtns()[1]->frame().minX());
    chooser->clickDone();
}

TEST_F(ShapeToolTest, TheButtonShowsTheGreyCopyAndTheColouredPictureWhenSelected) {
    start(ui::DeviceProfile::pad());
    const auto name = std::string("sticker5");
    const gfx::ImagePtr picture = bundleImageNamed(name);
    ASSERT_NE(picture, nullptr) << "the picture \"" << name << "\" is in the resources";
    screen->setSelectShapeType(0);
    screen->setSelectShapeIndex(5);
    // The normal state holds a grey copy of the chosen sticker, and the selected state holds the
    // picture itself. The two are compared byte for byte below.
    const gfx::ImagePtr grey = screen->shapeTool->imageForState(ui::ControlStateNormal);
    ASSERT_NE(grey, nullptr);
    const gfx::ImagePtr coloured = screen->shapeTool->imageForState(ui::ControlStateSelected);
    ASSERT_NE(coloured, nullptr);
    EXPECT_TRUE(std::equal(
        coloured->bitmap().data(), coloured->bitmap().data() + coloured->bitmap().byteCount(),
        picture->bitmap().data(), picture->bitmap().data() + picture->bitmap().byteCount()))
        << "the selected state shows the picture itself";
    ASSERT_EQ(grey->pixelWidth(), picture->pixelWidth());
    // Both premultiplied: the grey of the colour channels, alpha kept.
    int checked = 0;
    for (int y = 0; y < int(picture->pixelHeight()); y += 3)
        for (int x = 0; x < int(picture->pixelWidth()); x += 3) {
            const uint8_t* p = picture->bitmap().pixel(x, y);
            const uint8_t* q = grey->bitmap().pixel(x, y);
            // Alpha is compared exactly because only the colour channels are turned grey.
            ASSERT_EQ(q[3], p[3]) << "alpha kept at " << x << "," << y;
            const int expected = (76 * p[0] + 150 * p[1] + 29 * p[2]) / 255;
            EXPECT_NEAR(q[0], expected, 1) << x << "," << y;
            EXPECT_EQ(q[0], q[1]);
            EXPECT_EQ(q[1], q[2]);
            if (p[3] > 0) ++checked;
        }
    // Only pixels with alpha above 0 are counted, so this fails if every sampled pixel was fully
    // transparent and nothing real was compared.
    EXPECT_GT(checked, 0);
}

TEST_F(ShapeToolTest, AChoiceOutsideTheClassesDoesNothing) {
    start(ui::DeviceProfile::pad());
    auto generator = WDActiveState::sharedInstance().shapeBrush()->generator();
    const auto before = generator->iconImageName();
    const auto image = screen->shapeTool->imageForState(ui::ControlStateSelected);
    // The cases are a third class, one past the last sticker, a negative index and a negative
    // type. None of them may change the icon name or the selected image.
    for (auto [type, index] : {std::pair<int64_t, int64_t>{2, 0}, {0, 136}, {1, -1}, {-1, 0}}) {
        screen->setSelectShapeType(type);
        screen->setSelectShapeIndex(index);
        EXPECT_EQ(generator->iconImageName(), before) << type << "/" << index;
        EXPECT_EQ(screen->shapeTool->imageForState(ui::ControlStateSelected), image);
    }
}

TEST_F(ShapeToolTest, GivingTheSlotBackDipsTheButtonAndHidesTheGuidesAtOnce) {
    start(ui::DeviceProfile::pad());
    auto& button = *screen->shapeTool;
    // A free brush holds the slot.
    button.setTag(1);
    button.setSelected(true);
    screen->rulerView()->setHidden(false);
    screen->compassesView()->setHidden(false);
    const gfx::Point c = button.center();

    screen->clickShapeBtn();
    EXPECT_EQ(button.tag(), 0);
    EXPECT_FALSE(button.isSelected());
    EXPECT_TRUE(screen->rulerView()->isHidden());
    EXPECT_TRUE(screen->compassesView()->isHidden());
    EXPECT_EQ(shownChooser(), nullptr);
    EXPECT_NE(WDActiveState::sharedInstance().brush()->brushType(), kShapeBrushType)
        << "this tap does not make the shape tool current";

    // The button dips and returns. At 0.2 s its presented centre is 60 points lower, by 0.3 s it
    // is rising, and by 0.5 s it is back at c. Its model centre ends at c as well.
    host->advance(0.2);
    EXPECT_NEAR(button.presentedCenter().y, c.y + 60, 1);
    host->advance(0.1);
    EXPECT_LT(button.presentedCenter().y, c.y + 60);
    host->advance(0.2);
    EXPECT_EQ(button.presentedCenter(), c);
    EXPECT_EQ(button.center(), c);
}

} // namespace
} // namespace apptest
