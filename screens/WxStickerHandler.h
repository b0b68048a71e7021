#pragma once

// One handle of the text box: its picture and what it does.

#include "platform/gfx/Image.h"

#include <memory>

class WxStickerHandler {
public:
    enum ToolType : int { Delete = 0, Scale = 1, Paste = 2, Undefined = 4 };

    WxStickerHandler(gfx::ImagePtr icon, int toolType)
        : icon_(std::move(icon)), toolType_(toolType) {}

    [[nodiscard]] const gfx::ImagePtr& icon() const { return icon_; }
    void setIcon(gfx::ImagePtr icon) { icon_ = std::move(icon); }
    [[nodiscard]] int toolType() const { return toolType_; }

private:
    gfx::ImagePtr icon_;
    int toolType_;
};
