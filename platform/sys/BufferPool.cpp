#include "platform/sys/BufferPool.h"

#include "platform/sys/LargeData.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace sys {

struct BufferPool::State {
    explicit State(size_t limit) : limit(limit) {}
    void give(Data&& bytes) {
        // A buffer a user resized no longer has the size it was asked for.
        if (bytes.empty() || bytes.size() != bytes.capacity() || bytes.size() > limit) return;
        std::lock_guard lock(mutex);
        // The oldest waiting buffers go first when the new one does not fit.
        while (!waiting.empty() && held + bytes.size() > limit) {
            held -= waiting.front().size();
            waiting.erase(waiting.begin());
        }
        held += bytes.size();
        waiting.push_back(std::move(bytes));
    }
    std::mutex mutex;
    const size_t limit;
    size_t held = 0;
    std::vector<Data> waiting;
};

BufferPool::BufferPool(size_t retainedBytes) : state_(std::make_shared<State>(retainedBytes)) {}

BufferPool::~BufferPool() = default;

BufferPool& BufferPool::readBacks() {
    // Six canvas-sized buffers at 2048 × 2048: a save of a five-layer painting
    // and its flattened picture. Larger canvases keep fewer.
    static BufferPool pool(size_t{96} << 20);
    return pool;
}

std::shared_ptr<Data> BufferPool::take(size_t size) {
    Data bytes;
    {
        std::lock_guard lock(state_->mutex);
        auto& waiting = state_->waiting;
        const auto found = std::find_if(waiting.rbegin(), waiting.rend(),
                                        [size](const Data& data) { return data.size() == size; });
        if (found != waiting.rend()) {
            bytes = std::move(*found);
            waiting.erase(std::next(found).base());
            state_->held -= size;
        }
    }
    if (bytes.size() != size) {
        bytes = largeData(size);
        bytes.shrink_to_fit();
    }
    auto* buffer = new Data(std::move(bytes));
    std::weak_ptr<State> pool = state_;
    return std::shared_ptr<Data>(buffer, [pool](Data* data) {
        if (const auto state = pool.lock()) state->give(std::move(*data));
        delete data;
    });
}

size_t BufferPool::retainedBytes() const {
    std::lock_guard lock(state_->mutex);
    return state_->held;
}

void BufferPool::clear() {
    std::vector<Data> gone;
    std::lock_guard lock(state_->mutex);
    gone.swap(state_->waiting);
    state_->held = 0;
}

} // namespace sys
