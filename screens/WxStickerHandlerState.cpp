/*
 * Holds the one handle configuration shared by all text boxes and looks handlers up by tool type.
 * The constructor makes three handlers: Delete, Paste and Scale. No Undefined handler exists, so
 * undefinedHandler() stays null and setUndefinedHandler() does nothing until setHandlerWithType()
 * appends one. Lookups scan the list and return the first match. The icon setters change the
 * existing shared handler objects, so anyone already holding a handler sees the new picture.
 */
#include "screens/WxStickerHandlerState.h"

#include "base/BundleImage.h"

std::shared_ptr<WxStickerHandlerState> WxStickerHandlerState::shareInstance() {
    // A function-local static is built on the first call only, its initialisation is thread-safe
    // in C++, and every call returns the same pointer.
    static const auto instance = std::make_shared<WxStickerHandlerState>();
    return instance;
}

WxStickerHandlerState::WxStickerHandlerState()
    : handlers_{
          std::make_shared<WxStickerHandler>(bundleImageNamed("del_btn"), WxStickerHandler::Delete),
          std::make_shared<WxStickerHandler>(bundleImageNamed("paste_btn"),
                                             WxStickerHandler::Paste),
          std::make_shared<WxStickerHandler>(bundleImageNamed("scale_btn"),
                                             WxStickerHandler::Scale)} {}

std::shared_ptr<WxStickerHandler> WxStickerHandlerState::handlerWithType(int type) const {
    // A linear scan where the first match wins; a type not in the list gives null.
    for (const auto& handler : handlers_)
        if (handler->toolType() == type) return handler;
    return nullptr;
}

std::shared_ptr<WxStickerHandler> WxStickerHandlerState::deleteHandler() const {
    return handlerWithType(WxStickerHandler::Delete);
}

std::shared_ptr<WxStickerHandler> WxStickerHandlerState::scaleHandler() const {
    return handlerWithType(WxStickerHandler::Scale);
}

std::shared_ptr<WxStickerHandler> WxStickerHandlerState::pasteHandler() const {
    return handlerWithType(WxStickerHandler::Paste);
}

std::shared_ptr<WxStickerHandler> WxStickerHandlerState::undefinedHandler() const {
    return handlerWithType(WxStickerHandler::Undefined);
}

void WxStickerHandlerState::setIconOfType(gfx::ImagePtr icon, int type) {
    // Without a handler of that type, the icon is simply dropped.
    if (auto handler = handlerWithType(type)) handler->setIcon(std::move(icon));
}

void WxStickerHandlerState::setDeleteHandler(gfx::ImagePtr icon) {
    setIconOfType(std::move(icon), WxStickerHandler::Delete);
}

void WxStickerHandlerState::setScaleHandler(gfx::ImagePtr icon) {
    setIconOfType(std::move(icon), WxStickerHandler::Scale);
}

void WxStickerHandlerState::setPasteHandler(gfx::ImagePtr icon) {
    setIconOfType(std::move(icon), WxStickerHandler::Paste);
}

void WxStickerHandlerState::setUndefinedHandler(gfx::ImagePtr icon) {
    setIconOfType(std::move(icon), WxStickerHandler::Undefined);
}

void WxStickerHandlerState::setHandlerWithType(gfx::ImagePtr icon, int type) {
    // The lookup comes first, so this path never adds a second handler of a type that already
    // exists.
    if (auto handler = handlerWithType(type))
        handler->setIcon(std::move(icon));
    else
        handlers_.push_back(std::make_shared<WxStickerHandler>(std::move(icon), type));
}
