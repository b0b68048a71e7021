/*
 * Creates serial queues owned by the join and routes their work through one task group, which
 * wait() and the destructor join.
 */
#include "document/DecodeJoin.h"

DecodeJoin::~DecodeJoin() { wait(); }

sys::SerialQueue& DecodeJoin::newQueue() {
    std::lock_guard lock(mutex_);
    queues_.push_back(std::make_unique<sys::SerialQueue>(kDecoderQueueLabel));
    return *queues_.back();
}

void DecodeJoin::async(sys::SerialQueue& queue, std::function<void()> work) {
    group_.async(queue, std::move(work));
}

void DecodeJoin::wait() { group_.wait(); }
