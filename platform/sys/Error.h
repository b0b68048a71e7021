#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>

namespace sys {

// A failure a caller is expected to handle: a domain (usually the class
// that failed), a small code, and free-form details.
struct Error {
    std::string domain;
    int code = 0;
    std::map<std::string, std::string> userInfo;

    static Error make(std::string domain, int code, std::string description = {}) {
        Error error{std::move(domain), code, {}};
        if (!description.empty()) error.userInfo["description"] = std::move(description);
        return error;
    }

    // The failure in words, for a person or a log: the stated reason,
    // else the exception that stopped the work, else the description.
    [[nodiscard]] std::string reason() const {
        for (const char* key : {"reason", "exception"})
            if (auto found = userInfo.find(key); found != userInfo.end() && !found->second.empty())
                return found->second;
        return description();
    }

    [[nodiscard]] std::string description() const {
        auto found = userInfo.find("description");
        std::string text = domain + " error " + std::to_string(code);
        if (found != userInfo.end()) text += ": " + found->second;
        return text;
    }
};

// Either a value or the Error that prevented it.
template <typename T> class Expected {
public:
    Expected(T value) : state_(std::move(value)) {}
    Expected(Error error) : state_(std::move(error)) {}

    [[nodiscard]] bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] T& value() & { return std::get<0>(state_); }
    [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }
    [[nodiscard]] const Error& error() const { return std::get<1>(state_); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

private:
    std::variant<T, Error> state_;
};

} // namespace sys
