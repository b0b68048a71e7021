#pragma once

#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Supplies the bytes of one file of a document folder, only when asked.
class WDDataProvider : public sys::Object {
public:
    // The bytes, or nullptr when there are none.
    [[nodiscard]] virtual std::shared_ptr<const sys::Data> data() const = 0;
    // 0 not saved, 1 being saved, 2 already on disk in the document's folder.
    [[nodiscard]] virtual int32_t isSaved() const = 0;
    [[nodiscard]] virtual std::optional<std::string> mediaType() const = 0;
    // The name the provider's side file takes.
    [[nodiscard]] virtual std::optional<std::string> uuid() const = 0;

    [[nodiscard]] std::string className() const override { return "WDDataProvider"; }
};
