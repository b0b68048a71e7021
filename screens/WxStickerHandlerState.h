#pragma once

// The one handle configuration of the text boxes: whether boxes build their
// handles, their size, and the handles' pictures (delete "del_btn", accept
// "paste_btn", scale and turn "scale_btn"). Made once, on first use.

#include "screens/WxStickerHandler.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

#include <memory>
#include <vector>

class WxStickerHandlerState {
public:
    static std::shared_ptr<WxStickerHandlerState> shareInstance();
    WxStickerHandlerState();

    [[nodiscard]] bool useHandler() const { return useHandler_; }
    void setUseHandler(bool use) { useHandler_ = use; }
    [[nodiscard]] int borderType() const { return borderType_; }
    void setBorderType(int type) { borderType_ = type; }
    [[nodiscard]] const gfx::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const gfx::Color& colour) { borderColor_ = colour; }
    [[nodiscard]] double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    [[nodiscard]] gfx::Size handlerSize() const { return handlerSize_; }
    void setHandlerSize(gfx::Size size) { handlerSize_ = size; }
    [[nodiscard]] const std::vector<std::shared_ptr<WxStickerHandler>>& handlers() const {
        return handlers_;
    }

    // The first handler of the type, or null.
    [[nodiscard]] std::shared_ptr<WxStickerHandler> handlerWithType(int type) const;
    [[nodiscard]] std::shared_ptr<WxStickerHandler> deleteHandler() const;
    [[nodiscard]] std::shared_ptr<WxStickerHandler> scaleHandler() const;
    [[nodiscard]] std::shared_ptr<WxStickerHandler> pasteHandler() const;
    [[nodiscard]] std::shared_ptr<WxStickerHandler> undefinedHandler() const;
    // A new picture for the existing handler of the type; nothing without one.
    void setDeleteHandler(gfx::ImagePtr icon);
    void setScaleHandler(gfx::ImagePtr icon);
    void setPasteHandler(gfx::ImagePtr icon);
    void setUndefinedHandler(gfx::ImagePtr icon);
    // The same, or a new handler appended when there is none of the type.
    void setHandlerWithType(gfx::ImagePtr icon, int type);

private:
    void setIconOfType(gfx::ImagePtr icon, int type);

    bool useHandler_ = true;
    int borderType_ = 0;
    std::vector<std::shared_ptr<WxStickerHandler>> handlers_;
    gfx::Color borderColor_ = gfx::Color::grey(0.9, 0.8);
    double borderWidth_ = 1;
    gfx::Size handlerSize_{30, 30};
};
