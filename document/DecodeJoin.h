#pragma once

// The work that the decoders of one read hand off (a layer's pixels, an
// area's mask). Each decoder still runs its own closures one at a time on a
// serial queue of its own, but the queues of one read run side by side and
// the reader joins them once, instead of waiting for every object before it
// reads the next.

#include "platform/sys/SerialQueue.h"
#include "platform/sys/TaskGroup.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The label of every decoder's queue.
inline constexpr const char* kDecoderQueueLabel = "com.Quorvel.queue.WDDictionaryDecoder";

class DecodeJoin {
public:
    DecodeJoin() = default;
    // Waits for everything still running, so that no closure outlives the read.
    ~DecodeJoin();
    DecodeJoin(const DecodeJoin&) = delete;
    DecodeJoin& operator=(const DecodeJoin&) = delete;

    // A new serial queue, kept as long as this join.
    sys::SerialQueue& newQueue();
    void async(sys::SerialQueue& queue, std::function<void()> work);
    // Blocks until every closure handed to any queue of this join has run.
    void wait();

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<sys::SerialQueue>> queues_;
    sys::TaskGroup group_;
};
