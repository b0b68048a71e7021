#pragma once

// The button that picks one painting tool in the older bars: the tool's
// icon, pressed in (a blue-tinted inset) while its tool is the active one,
// following the active tool by itself.

#include "legacy/widgets/WDPhoneLandscapeModeView.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/Button.h"

#include <memory>

class WDTool;

class WDToolButton : public ui::Button, public WDPhoneLandscapeModeView {
public:
    explicit WDToolButton(const gfx::Rect& frame = {});

    [[nodiscard]] std::shared_ptr<WDTool> tool() const { return tool_.lock(); }
    // Held weakly; its icon becomes the normal image.
    void setTool(const std::shared_ptr<WDTool>& tool);
    // Selected exactly while the active tool is this button's tool.
    void activeToolChanged();
    // Landscape: 32 × 28 with the tool's landscape icon; else 36 × 36 with
    // its icon.
    void setPhoneLandscapeMode(bool landscape) override;

    // The pressed-in background, 30 × 30 points.
    [[nodiscard]] static gfx::ImagePtr selectedImage();

    void layoutSubviews() override;

private:
    std::weak_ptr<WDTool> tool_;
    sys::NotificationCenter::Observation toolObservation_;
    gfx::Size backgroundSize_;
};
