// The share panel (four choices over a dimmed overlay) and the share sheets
// it and the export sheet hand their images to.

#include "app/PXCanvasViewController.h"

#include "base/BundleImage.h"
#include "base/WDColor.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "screens/PXShareCell.h"

#include <algorithm>
#include <filesystem>

namespace {

// Row count of the share panel. tapShareBackground clamps a tapped row into 0…3.
constexpr int64_t kShareRows = 4;

} // namespace

gfx::Rect PXCanvasViewController::sharePanelFrame(gfx::Size size) {
    const bool pad = ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
    const float w = float(std::min(size.width, size.height) * (pad ? 0.6 : 0.8));
    const float h = w * 1.2f;
    return {(size.width - w) / 2, (size.height - h) / 2, w, h};
}

// Rows 0 and 1 render the painting on white and with no background colour. Row 2 is the active
// layer. Row 3 is the bundled "layers" picture and is the only row that works without a painting.
gfx::ImagePtr PXCanvasViewController::shareRowImage(int64_t row) const {
    if (row == 3) return bundleImageNamed("layers");
    auto current = painting();
    if (!current) return nullptr;
    switch (row) {
    case 0:
        return current->imageWithBackgroundColor(WDColor::whiteColor());
    case 1:
        return current->imageWithBackgroundColor(nullptr);
    case 2:
        // The person's layer, also while wet paint stands in for it.
        if (const auto& layer = current->storeActiveLayer()) return layer->image();
        return nullptr;
    default:
        return nullptr;
    }
}

// Returns an empty optional when the image is null or PNG encoding fails. Otherwise the item
// carries the PNG bytes named "<name>.png".
std::optional<ui::SharedItem> PXCanvasViewController::pngShareItem(const gfx::ImagePtr& image,
                                                                   const std::string& name) {
    if (!image) return std::nullopt;
    auto png = image->encodePNG();
    if (!png) return std::nullopt;
    return ui::SharedItem::withData(std::move(*png), name + ".png");
}

// A dimmed overlay covering the root view holds the panel as its first subview. Every tap on the
// overlay, inside the panel or not, goes to tapShareBackground, which both makes the choice and
// dismisses.
void PXCanvasViewController::share(int64_t layerIndex) {
    layerSetIndex = layerIndex;
    auto root = view();
    auto overlay = ui::View::create(root->bounds());
    overlay->setBackgroundColour(ui::Colour::grey(0.2, 0.65));
    root->addSubview(overlay);
    // Held weakly so the recogniser does not keep the controller alive.
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    overlay->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) self->tapShareBackground(recognizer);
        }));

    const gfx::Rect frame = sharePanelFrame(root->bounds().size);
    auto layout = std::make_shared<ui::FlowLayout>();
    // Each row is a quarter of the panel height, so four rows fill it exactly. tapShareBackground
    // uses the same 0.25 factor to map a tap back to a row.
    layout->setItemSize({frame.width(), double(float(frame.height()) * 0.25f)});
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    layout->setScrollDirection(ui::ScrollDirection::Vertical);
    auto panel = std::make_shared<ui::CollectionView>(frame, layout);
    panel->setBackgroundColour(ui::Colour::grey(0.9));
    panel->setCornerRadius(12);
    panel->setTag(9);
    panel->setPagingEnabled(false);
    panel->setShowsVerticalScrollIndicator(false);
    panel->setShowsHorizontalScrollIndicator(false);
    // A tap chooses through the overlay's recogniser only, never twice.
    panel->setAllowsSelection(false);
    panel->setDataSource(sharedController());
    panel->setDelegate(sharedController());
    panel->registerClass("shareCellID", [](const gfx::Rect& f) { return PXShareCell::create(f); });
    shareCollectionView = panel;
    overlay->addSubview(panel);
    // The list keeps the selection of its items: the first row starts chosen.
    panel->selectItemAtIndexPath(ui::IndexPath::forItem(0), false,
                                 ui::CollectionViewScrollPositionNone);
}

// Relies on the panel being the overlay's first subview. A tap inside the panel picks a row: with
// height 360 the row height is 90, so y 200 gives row 2. A tap outside picks nothing. Either way
// the overlay is removed and the panel reference dropped, so one tap always closes the panel.
void PXCanvasViewController::tapShareBackground(ui::GestureRecognizer& recognizer) {
    auto overlay = recognizer.view();
    if (!overlay) return;
    if (!overlay->subviews().empty()) {
        auto panel = std::dynamic_pointer_cast<ui::CollectionView>(overlay->subviews().front());
        if (panel) {
            const gfx::Point at = recognizer.locationInView(panel.get());
            if (panel->bounds().contains(at)) {
                const float rowHeight = float(panel->bounds().height()) * 0.25f;
                const auto row =
                    std::clamp<int64_t>(int64_t(float(at.y) / rowHeight), 0, kShareRows - 1);
                collectionViewDidSelectItemAtIndexPath(*panel, ui::IndexPath::forItem(row));
            }
        }
    }
    overlay->removeFromSuperview();
    shareCollectionView.reset();
}

// Shown as a popover pointing at moreBtn's frame within the root view. Without moreBtn it anchors
// to an empty rectangle.
void PXCanvasViewController::presentShareSheet(const std::shared_ptr<ui::SavePanel>& sheet) {
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    auto& popover = sheet->popoverPresentationController();
    popover.setPermittedArrowDirections(ui::PopoverArrowDirectionAny);
    popover.setSourceView(view());
    popover.setSourceRect(moreBtn ? moreBtn->frame() : gfx::Rect{});
    presentViewController(sheet, true);
}

void PXCanvasViewController::shareImage(std::optional<ui::SharedItem> item) {
    if (!item) return;
    presentShareSheet(std::make_shared<ui::SavePanel>(std::vector<ui::SharedItem>{*item}));
}

// An empty path does nothing. A path that does not exist is only logged, and the sheet is still
// presented.
void PXCanvasViewController::shareURL(const std::filesystem::path& url) {
    if (url.empty()) return;
    std::error_code error;
    if (!std::filesystem::exists(url, error))
        sys::log("Warning: share file failed, file not exist!");
    auto sheet = std::make_shared<ui::SavePanel>(std::vector{ui::SharedItem::withFile(url)});
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // The dismissal is reported through a weak reference, so a controller that is already gone is
    // skipped.
    sheet->setCompletionWithItemsHandler([weak](const std::string&, bool) {
        if (auto self = weak.lock()) self->documentInteractionControllerDidDismissOpenInMenu();
    });
    presentShareSheet(sheet);
}

void PXCanvasViewController::documentInteractionControllerDidDismissOpenInMenu() {
    sys::log("Share menu dismissed");
}
