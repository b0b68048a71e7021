#include "legacy/WDLayerCell.h"

#include "base/BundleImage.h"
#include "base/ViewAdditions.h"
#include "document/ChangeDocument.h"
#include "document/ChangeRecordSupport.h"
#include "document/WDJSONCoder.h"
#include "document/WDUpdateLayer.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "legacy/widgets/WDCellSelectionView.h"
#include "legacy/widgets/WDImageView.h"
#include "platform/sys/Localized.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::shared_ptr<ui::Button> toggleButton(const gfx::Rect& frame) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setBackgroundColour(std::nullopt);
    return button;
}

} // namespace

WDLayerCell::WDLayerCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<WDLayerCell> WDLayerCell::create(const gfx::Rect& frame, bool phone) {
    auto cell = std::make_shared<WDLayerCell>();
    cell->setFrame(frame);
    // Three toggles over the number, side by side.
    cell->controls = ui::View::create({0, 0, 108, 62});
    cell->visibilityButton = toggleButton({0, 0, 36, 36});
    cell->lockButton = toggleButton({36, 0, 36, 36});
    cell->alphaLockButton = toggleButton({72, 0, 36, 36});
    cell->layerIndexLabel = std::make_shared<ui::Label>(gfx::Rect{0, 40, 108, 22});
    cell->layerIndexLabel->setTextAlignment(gfx::TextAlignment::Center);
    cell->layerIndexLabel->setFont(gfx::Font::boldSystemFont(17));
    for (const ui::ViewPtr& v :
         std::initializer_list<ui::ViewPtr>{cell->visibilityButton, cell->lockButton,
                                            cell->alphaLockButton, cell->layerIndexLabel})
        cell->controls->addSubview(v);
    cell->contentView()->addSubview(cell->controls);
    cell->thumbnail = std::make_shared<WDImageView>(gfx::Rect{0, 0, 100, 100});
    cell->contentView()->addSubview(cell->thumbnail);
    if (phone) {
        cell->blendModeButton = std::make_shared<ui::Button>(gfx::Rect{0, 0, 100, 30});
        cell->contentView()->addSubview(cell->blendModeButton);
    }
    const std::weak_ptr<WDLayerCell> weak = cell;
    auto wire = [&weak](const std::shared_ptr<ui::Button>& button, const char* id,
                        void (WDLayerCell::*action)()) {
        if (!button) return;
        button->addTarget(
            id,
            [weak, action](ui::Control&, const ui::Event*) {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            ui::ControlEventTouchUpInside);
    };
    wire(cell->visibilityButton, "toggleVisibility", &WDLayerCell::toggleVisibility);
    wire(cell->lockButton, "toggleLocked", &WDLayerCell::toggleLocked);
    wire(cell->alphaLockButton, "toggleAlphaLocked", &WDLayerCell::toggleAlphaLocked);
    wire(cell->blendModeButton, "editBlendMode", &WDLayerCell::editBlendMode);
    return cell;
}

void WDLayerCell::setPaintingLayer(const std::shared_ptr<WDLayer>& layer) {
    paintingLayer_ = layer;
    if (thumbnail) thumbnail->setScalingFactor(0.5f);
    if (blendModeButton) {
        if (auto image = bundleImageNamed("blend_button.png"))
            blendModeButton->setBackgroundImage(image, ui::ControlStateNormal);
        blendModeButton->setTitleColour(gfx::Color{0.25, 0.25, 0.25, 1}, ui::ControlStateNormal);
        blendModeButton->setBackgroundColour(std::nullopt);
    }
    if (controls) {
        controls->setBackgroundColour(std::nullopt);
        controls->setOpaque(false);
    }
    updateThumbnail();
    updateVisibilityButton();
    updateLockedStatusButton();
    updateAlphaLockedStatusButton();
    updateOpacity();
    updateIndex();
    updateBlendMode();
    setSelectedBackgroundView(std::make_shared<WDCellSelectionView>());
}

void WDLayerCell::updateThumbnail() {
    const auto layer = paintingLayer();
    if (thumbnail && layer) thumbnail->setImage(layer->thumbnail());
}

void WDLayerCell::updateVisibilityButton() {
    const auto layer = paintingLayer();
    if (visibilityButton && layer)
        visibilityButton->setImage(
            bundleImageNamed(layer->visible() ? "visible.png" : "hidden.png"),
            ui::ControlStateNormal);
}

void WDLayerCell::updateLockedStatusButton() {
    const auto layer = paintingLayer();
    if (lockButton && layer)
        lockButton->setImage(bundleImageNamed(layer->locked() ? "lock.png" : "unlock.png"),
                             ui::ControlStateNormal);
}

void WDLayerCell::updateAlphaLockedStatusButton() {
    const auto layer = paintingLayer();
    if (alphaLockButton && layer)
        alphaLockButton->setImage(
            bundleImageNamed(layer->alphaLocked() ? "alpha_lock.png" : "alpha_unlock.png"),
            ui::ControlStateNormal);
}

void WDLayerCell::updateIndex() {
    const auto layer = paintingLayer();
    const auto painting = layer ? layer->painting() : nullptr;
    if (!layerIndexLabel || !painting) return;
    layerIndexLabel->setText(std::to_string(painting->indexOfLayer(layer) + 1));
}

void WDLayerCell::updateOpacity() {
    if (const auto layer = paintingLayer()) setOpacity(layer->opacity());
}

void WDLayerCell::setOpacity(float opacity) {
    if (thumbnail) thumbnail->setOpacity(opacity);
}

void WDLayerCell::updateBlendMode() {
    const auto layer = paintingLayer();
    if (!blendModeButton || !layer) return;
    std::string name = blendModeDisplayName(layer->blendMode()).value_or("");
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    blendModeButton->setTitle(name, ui::ControlStateNormal);
}

void WDLayerCell::toggle(Toggle which) {
    const auto layer = paintingLayer();
    const auto painting = layer ? layer->painting() : nullptr;
    if (!painting) return;
    auto copy = std::dynamic_pointer_cast<WDLayer>(
        std::const_pointer_cast<sys::Object>(WDJSONCoder::copy(layer, false)));
    if (!copy) return;
    std::string name;
    switch (which) {
    case Toggle::Visibility:
        name = layer->visible() ? "Hide Layer" : "Show Layer";
        copy->toggleVisibility();
        break;
    case Toggle::Lock:
        name = layer->locked() ? "Unlock Layer" : "Lock Layer";
        copy->toggleLocked();
        break;
    case Toggle::AlphaLock:
        name = layer->alphaLocked() ? "Unlock Layer Alpha" : "Lock Layer Alpha";
        copy->toggleAlphaLocked();
        break;
    }
    changeDocument(*painting, WDUpdateLayer::updateLayer(copy));
    // Named after the record made its step: nothing recorded, nothing named.
    changes::nameUndoStep(painting->undoManager(), sys::localized(name));
}

void WDLayerCell::toggleVisibility() { toggle(Toggle::Visibility); }
void WDLayerCell::toggleLocked() { toggle(Toggle::Lock); }
void WDLayerCell::toggleAlphaLocked() { toggle(Toggle::AlphaLock); }

void WDLayerCell::editBlendMode() {
    if (auto d = delegate())
        if (auto layer = paintingLayer()) d->editBlendModeForLayer(layer);
}

void WDLayerCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!controls || !thumbnail) return;
    const float tw = float(thumbnail->frame().size.width);
    const float cw = float(controls->frame().size.width);
    const float w = float(bounds().size.width);
    const float my = float(bounds().midY());
    const float m = (w - kReorderWidth - (tw + cw + 16)) / 2;
    setSharpCenter(*controls, {m + cw / 2, my});
    setSharpCenter(*thumbnail, {m + cw + 16 + tw / 2, my});
    if (!blendModeButton) return;
    const float bh = float(blendModeButton->frame().size.height);
    const float ch = float(controls->frame().size.height);
    const float h = float(bounds().size.height);
    const float g = (h - (bh + ch + 6)) / 2;
    setSharpCenter(*controls, {m + cw / 2, g + ch / 2 - 3});
    setSharpCenter(*blendModeButton, {m + cw / 2, g + ch + 6 + bh / 2 - 3});
}
