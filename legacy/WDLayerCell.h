#pragma once

// One row of the older layer panel: the layer's thumbnail over a
// checkerboard at its opacity, its number, toggles for visibility, lock and
// alpha lock, and on a phone a button with its blend mode. The toggles
// record undoable changes of a copy of the layer; the row's buttons follow
// the layer's notifications through the panel, not by themselves.

#include "platform/ui/TableViewCell.h"

#include <memory>

class WDImageView;
class WDLayer;
namespace ui {
class Button;
class Label;
} // namespace ui

class WDLayerCellDelegate {
public:
    virtual ~WDLayerCellDelegate() = default;
    virtual void editBlendModeForLayer(const std::shared_ptr<WDLayer>& layer) = 0;
};

class WDLayerCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LayerCell";
    // The right edge left to the table's reorder control.
    static constexpr float kReorderWidth = 44;

    // Empty: the row's views come from its interface file.
    WDLayerCell();

    [[nodiscard]] std::shared_ptr<WDLayer> paintingLayer() const { return paintingLayer_.lock(); }
    void setPaintingLayer(const std::shared_ptr<WDLayer>& layer);
    [[nodiscard]] std::shared_ptr<WDLayerCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WDLayerCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void updateThumbnail();
    void updateVisibilityButton();
    void updateLockedStatusButton();
    void updateAlphaLockedStatusButton();
    void updateIndex();
    void updateOpacity();
    // A preview of the opacity: the layer is not touched.
    void setOpacity(float opacity);
    void updateBlendMode();

    void toggleVisibility();
    void toggleLocked();
    void toggleAlphaLocked();
    void editBlendMode();

    void layoutSubviews() override;

    // Outlets of the interface file.
    ui::ViewPtr controls;
    std::shared_ptr<WDImageView> thumbnail;
    std::shared_ptr<ui::Button> visibilityButton;
    std::shared_ptr<ui::Button> lockButton;
    std::shared_ptr<ui::Button> alphaLockButton;
    std::shared_ptr<ui::Label> layerIndexLabel;
    std::shared_ptr<ui::Button> blendModeButton;

private:
    enum class Toggle { Visibility, Lock, AlphaLock };
    void toggle(Toggle which);

    std::weak_ptr<WDLayer> paintingLayer_;
    std::weak_ptr<WDLayerCellDelegate> delegate_;
};
