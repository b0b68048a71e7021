#pragma once

// Progress of one load or save, shared by the coder and every decoder of
// it and advanced from any thread. Posts "WDCodingProgressNotification"
// (object: the counter) whenever the fraction rises above what it last
// reported.

#include "platform/sys/Object.h"

#include <string_view>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

inline constexpr std::string_view WDCodingProgressNotification = "WDCodingProgressNotification";

class WDCodingProgress : public sys::Object {
public:
    static std::shared_ptr<WDCodingProgress> create() {
        return std::make_shared<WDCodingProgress>();
    }

    [[nodiscard]] int32_t completed() const;
    [[nodiscard]] int32_t total() const;
    // completed ÷ max(total, 100).
    [[nodiscard]] float progress() const;
    [[nodiscard]] bool cancel() const;

    void setCompletedOfTotal(int32_t completed, int32_t total);
    void setCompleted(int32_t completed);
    void setTotal(int32_t total);
    // Under the same lock: the total grows by count, or completed by one.
    void addToTotal(int32_t count);
    void completeOne();
    void reset();
    // Completed becomes max(total, 100), so progress() is 1.
    void complete();
    void setCancel(bool cancel);

    [[nodiscard]] std::string className() const override { return "WDCodingProgress"; }

private:
    void updateLocked(int32_t completed, int32_t total);
    [[nodiscard]] float progressLocked() const;
    void postNotification();

    mutable std::recursive_mutex mutex_;
    int32_t completed_ = 0;
    float lastReported_ = 0;
    int32_t total_ = 0;
    bool cancel_ = false;
};
