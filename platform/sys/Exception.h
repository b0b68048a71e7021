#pragma once

#include <stdexcept>
#include <string>

namespace sys {

// A named exception, as the system raises for malformed data
// ("Error in JSON data") or classes it does not know ("Unknown Class").
class Exception : public std::runtime_error {
public:
    Exception(std::string name, std::string reason)
        : std::runtime_error(name + ": " + reason), name_(std::move(name)),
          reason_(std::move(reason)) {}

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

} // namespace sys
