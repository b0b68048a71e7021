// The brush bar of the single-row design: a full-screen sheet with a grid
// of brushes and a copy of the brush button that closes it; and the brush
// preview sheet, one sample stroke of each oil-stroke brush.

#include "app/PXCanvasViewController.h"

#include "app/PXDeviceClass.h"
#include "app/PXToolButton.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDRandom.h"
#include "brushlib/PXBrushCell.h"
#include "brushlib/WDBrushPreview.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDPath.h"
#include "platform/sys/Queue.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/Screen.h"

#include <cmath>

// The sheet is built only on the first call, and built hidden. Later calls only resize it,
// invalidate the grid's layout, reload it, and re-centre the copied button at the bottom middle.
void PXCanvasViewController::initBrushesSelectionView(gfx::Size size) {
    const double W = size.width, H = size.height;
    // Falls back to 60×60 when there is no brush button to copy.
    const gfx::Size button = brushTool ? brushTool->frame().size : gfx::Size{60, 60};
    if (brushesSelectView) {
        brushesSelectView->setFrame({0, 0, W, H});
        brushesCollectionView->collectionViewLayout()->invalidateLayout();
        brushesCollectionView->reloadData();
        if (dumBrushTool) dumBrushTool->setCenter({W / 2, H - button.height / 2});
        return;
    }
    const gfx::Size V = view()->bounds().size;
    // Five columns on a pad, four otherwise.
    const double n = isPadDevice() ? 5 : 4;
    auto sheet = ui::View::create({0, 0, W, H});
    sheet->setBackgroundColour(ui::Colour::white());
    view()->addSubview(sheet);

    // The margins use the view's bounds, not `size`. For a 1000×800 view on a pad: side margin o =
    // 140, top t = min(16, 50) = 16, item height 784/6 - 5 ≈ 125.7, item width (1000 - 280 - 2)/5
    // = 143.6. The float casts round each value to single precision.
    const double o = float(V.width * 0.14);
    const double t = float(std::min(V.height * 0.02, 50.0));
    const double itemHeight = float((V.height - t) / (n + 1) - 5);
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setItemSize({float((V.width - 2 * o - 2) / n), itemHeight});
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(30);
    // The bottom inset is one item height plus 20.
    layout->setSectionInset({t, o, itemHeight + 20, o});
    auto grid = std::make_shared<ui::CollectionView>(sheet->bounds(), layout);
    grid->setBackgroundColour(ui::Colour::white());
    grid->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Tag 2 is how the list rows recognise this grid as the brush bar.
    grid->setTag(2);
    const auto self = sharedController();
    grid->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    grid->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    grid->setShowsVerticalScrollIndicator(false);
    grid->setShowsHorizontalScrollIndicator(false);
    // Made through create: a cell attaches its pictures and name only once owned.
    grid->registerClass("brushCellID", [](const gfx::Rect& f) { return PXBrushCell::create(f); });
    sheet->addSubview(grid);
    grid->reloadData();

    // The copy takes the brush button's normal and selected images and sits at the bottom centre;
    // its action holds the screen weakly.
    dumBrushTool = PXToolButton::buttonWithType(ui::ButtonType::Custom);
    dumBrushTool->setFrame(
        {(W - button.width) / 2, H - button.height, button.width, button.height});
    if (brushTool) {
        dumBrushTool->setImage(brushTool->imageForState(ui::ControlStateNormal),
                               ui::ControlStateNormal);
        dumBrushTool->setImage(brushTool->imageForState(ui::ControlStateSelected),
                               ui::ControlStateSelected);
    }
    dumBrushTool->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    const std::weak_ptr<PXCanvasViewController> weak = self;
    dumBrushTool->addTarget(
        "clickDumBrush:",
        [weak](ui::Control&, const ui::Event*) {
            if (auto screen = weak.lock()) screen->clickDumBrush();
        },
        ui::ControlEventTouchUpInside);
    sheet->addSubview(dumBrushTool);
    sheet->setHidden(true);
    brushesSelectView = sheet;
    brushesCollectionView = grid;
}

void PXCanvasViewController::clickDumBrush() {
    if (brushesSelectView) brushesSelectView->setHidden(true);
}

// Paints one sine-curve sample for each brush of type 2010 or 2011. Each sample is 280×50 points
// scaled by the screen scale, with its direction taken from the weight dynamics or 0. Each brush
// is made the selected one before it is painted. A sample is painted only if its rectangle lies
// within the painting; its pixels are then saved to the photo library on a high-priority queue.
// The answer is the list of rectangles painted.
std::vector<gfx::Rect> PXCanvasViewController::loadBrushesPreview() {
    std::vector<gfx::Rect> samples;
    auto& state = WDActiveState::sharedInstance();
    const auto current = painting();
    const auto& brushes = state.brushesTools();
    if (brushes.empty() || !current) return samples;
    const double s = ui::Screen::main().scale();
    const gfx::Size size{280 * s, 50 * s};
    gfx::Point origin{30, 30};
    for (const auto& brush : brushes) {
        if (!brush || (brush->brushType() != 2010 && brush->brushType() != 2011)) continue;
        const double direction = brush->weightDynamics() ? brush->weightDynamics()->value() : 0;
        auto path = WDBrushPreview::sincurvePathWithSize(size, origin, direction);
        path->setBrush(brush);
        path->setColor(brush->defaultColor());
        path->setRemainder(0);
        didSelectBrush(brush);
        // A sample that would leave the painting is not painted.
        const gfx::Rect sample{origin, size};
        if (current->bounds().contains(sample)) {
            const auto randomizer = path->newRandomizer();
            // A fixed-seed randomizer is used when the path gives none.
            WDRandom fallback(0);
            const gfx::Rect rect =
                current->paintStroke(path, randomizer ? *randomizer : fallback, true);
            const auto layer = current->activeLayer();
            if (layer && brush->defaultColor()) {
                layer->commitStrokeColorEraseUndoable(rect, *brush->defaultColor(), false, false);
                if (auto bytes = layer->imageDataInRect(rect)) {
                    // The rectangle's size is floored to whole pixels for the image.
                    const gfx::Size whole{std::floor(rect.width()), std::floor(rect.height())};
                    if (auto image = WDPainting::imageForData(std::move(*bytes), whole))
                        sys::Queue::global(sys::Queue::Priority::High).async([image] {
                            (void)ui::PhotoLibrary::saveImage(*image);
                        });
                }
            }
            samples.push_back(sample);
        }
        // The active path and temporary buffers are cleared after every brush, painted or not.
        current->setActivePath(nullptr);
        current->clearTmpBuffers();
        // Samples stack downward by 50·s + 30. Once y passes the painting's height, a new column
        // starts 280·s + 30 to the right at y = 30; with s = 2, rows fall at 30, 160, 290 and so
        // on.
        origin.y += 50 * s + 30;
        if (origin.y > current->height()) {
            origin.x += 280 * s + 30;
            origin.y = 30;
        }
    }
    return samples;
}
