/*
 * Binds one table row to a layer held weakly and redraws each control from that layer's state.
 * setPaintingLayer styles whichever outlets exist and then runs every update method once. After
 * that, the panel calls single update methods as the layer's notifications arrive. The toggles
 * never change the live layer: they submit an undoable update built from a JSON copy. Each method
 * checks both its outlet and the layer first, so a row with no blend button, or whose layer is
 * gone, just skips that work.
 */
#include "legacy/WDLayerCell.h"

#include "base/BundleImage.h"
#include "base/ImageAdditions.h"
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
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <string>

WDLayerCell::WDLayerCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

void WDLayerCell::setPaintingLayer(const std::shared_ptr<WDLayer>& layer) {
    paintingLayer_ = layer;
    // Thumbnails draw at half size; the controller's row height also adds half the thumbnail
    // height, so the two stay in step.
    if (thumbnail) thumbnail->setScalingFactor(0.5f);
    if (blendModeButton) {
        // The pill keeps its rounded ends; only its middle stretches.
        if (auto image = bundleImageNamed("blend_button.png"))
            blendModeButton->setBackgroundImage(
                stretchedImage(*image, blendModeButton->bounds().size, {0, 16, 0, 16},
                               ui::Screen::main().scale()),
                ui::ControlStateNormal);
        blendModeButton->setTitleColour(gfx::Color{0.25, 0.25, 0.25, 1}, ui::ControlStateNormal);
        // With no background colour, only the stretched pill image shows behind the dark grey
        // title.
        blendModeButton->setBackgroundColour(std::nullopt);
    }
    if (controls) {
        controls->setBackgroundColour(std::nullopt);
        controls->setOpaque(false);
    }
    // The updates run on every bind, including when a reused cell gets a new layer. This way no
    // icon, number or opacity from the previous layer stays on the row.
    updateThumbnail();
    updateVisibilityButton();
    updateLockedStatusButton();
    updateAlphaLockedStatusButton();
    updateOpacity();
    updateIndex();
    updateBlendMode();
    // Each bind installs a fresh selection view, replacing whatever the reused cell had.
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
    // Layer indices start at 0 and the label starts at 1. For example, the layer at index 2 shows
    // "3".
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
    // A mode with no display name gives an empty title. A known one is lower-cased, so "Multiply"
    // becomes "multiply".
    std::string name = blendModeDisplayName(layer->blendMode()).value_or("");
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    blendModeButton->setTitle(name, ui::ControlStateNormal);
}

// Flips one flag on a copy of the layer and submits it as a WDUpdateLayer change. The painting
// then applies and records it, and the row's icon changes only when the resulting notification
// reaches the controller. If there is no painting or the copy fails, nothing happens.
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
        // The undo name is read from the layer before the flip, so a visible layer gives "Hide
        // Layer".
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

// Centres the controls column and the thumbnail as one group, 16 points apart, in the width left
// of the reorder area. For example, with w 320, cw 60 and tw 100, m is (320 − 44 − 176) / 2 = 50.
// That puts the controls' centre at x 80 and the thumbnail's at 176.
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
    // Without a blend button, the controls stay vertically centred and layout ends here.
    if (!blendModeButton) return;
    const float bh = float(blendModeButton->frame().size.height);
    const float ch = float(controls->frame().size.height);
    const float h = float(bounds().size.height);
    // Stacks the controls over the blend button with a 6-point gap and lifts both by 3. For
    // example, with h 128, ch 60 and bh 30, g is 16. The controls are then centred at y 43 and the
    // button at y 94.
    const float g = (h - (bh + ch + 6)) / 2;
    // This call overrides the vertical centre set above; the x stays the same.
    setSharpCenter(*controls, {m + cw / 2, g + ch / 2 - 3});
    setSharpCenter(*blendModeButton, {m + cw / 2, g + ch + 6 + bh / 2 - 3});
}
