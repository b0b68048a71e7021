#pragma once

// What an action-sheet button hands its callback: the button's tag.

#include <cstdint>
#include <memory>

class WDTagProvider {
public:
    explicit WDTagProvider(int32_t tag = 0) : tag_(tag) {}
    static std::shared_ptr<WDTagProvider> tagProviderWithNumber(int64_t number) {
        return std::make_shared<WDTagProvider>(int32_t(number));
    }
    [[nodiscard]] int32_t tag() const { return tag_; }
    void setTag(int32_t tag) { tag_ = tag; }

private:
    int32_t tag_ = 0;
};
