#pragma once

#include "platform/sys/Value.h"

#include <string>
#include <utility>

namespace sys {

// A named message from a sender. The sender is an identity (an address that
// observers compare against their filter); object() optionally carries the
// sender itself, or anything else the receiver may read, as a Value.
class Notification {
public:
    explicit Notification(std::string name, const void* sender = nullptr, Dictionary userInfo = {},
                          Value object = {})
        : name_(std::move(name)), sender_(sender), userInfo_(std::move(userInfo)),
          object_(std::move(object)) {}

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const void* sender() const { return sender_; }
    [[nodiscard]] const Dictionary& userInfo() const { return userInfo_; }
    [[nodiscard]] const Value& object() const { return object_; }

private:
    std::string name_;
    const void* sender_;
    Dictionary userInfo_;
    Value object_;
};

} // namespace sys
