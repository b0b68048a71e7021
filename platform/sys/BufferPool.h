#pragma once

// Whole-layer byte buffers kept for the next read of the same size. A fresh
// buffer of many megabytes costs its page faults (on virtual machines more
// than filling it), and a save reads every layer back into one: buffers
// handed out here come back when their last user lets go of them, and up to
// a fixed number of bytes of them wait for the next save.

#include "platform/sys/Value.h"

#include <cstddef>
#include <memory>

namespace sys {

class BufferPool {
public:
    // Keeps at most `retainedBytes` of returned buffers.
    explicit BufferPool(size_t retainedBytes);
    ~BufferPool();
    BufferPool(const BufferPool&) = delete;
    BufferPool& operator=(const BufferPool&) = delete;

    // The pool for whole-layer and whole-picture read-backs.
    static BufferPool& readBacks();

    // A buffer of exactly `size` bytes whose contents are unspecified (a
    // returned one, or a new one). It comes back to the pool when the last
    // pointer to it goes, unless it was resized or emptied meanwhile; it may
    // outlive the pool.
    [[nodiscard]] std::shared_ptr<Data> take(size_t size);

    // Bytes held by buffers waiting in the pool.
    [[nodiscard]] size_t retainedBytes() const;
    // Lets go of every waiting buffer.
    void clear();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace sys
