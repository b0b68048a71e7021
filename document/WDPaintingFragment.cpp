/*
 * Keeps one rectangle's RGBA bytes in memory until a low-priority task compresses them and writes
 * them atomically to a file. Once the write succeeds, the bytes are dropped on the main queue.
 * data() then answers the in-memory bytes, or reads and decompresses the file and checks it
 * against the bounds' byte count. A shared WriteState carries done/failed from the task to
 * waiters, and a process-wide count of writes in flight lets waitUntilAllWritten block until every
 * task ends. Fragments are made only through the factories, because startWrite needs
 * shared_from_this and so an owning shared_ptr.
 */
#include "document/WDPaintingFragment.h"

#include "document/DataEncodings.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Queue.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

// The sum of data_ sizes held by live fragments: added in the constructor, taken off in dropBytes
// or the destructor.
std::atomic<int64_t> memoryInFragments{0};
// The part of it kept in memory for good because its write failed.
std::atomic<int64_t> memoryKeptUnwritten{0};
// fetch_add hands each numbered path its own number within the process: the first call makes
// "0.data", the next "1.data".
std::atomic<uint32_t> nextFileNumber{0};

// Background writes not finished yet, process-wide. Never destroyed: a
// write may still end while static objects go at exit.
struct WritesInFlight {
    std::mutex mutex;
    std::condition_variable finished;
    int64_t count = 0;
};

WritesInFlight& writesInFlight() {
    static auto* writes = new WritesInFlight;
    return *writes;
}

// 32 bytes hold the largest uint32 in decimal plus ".data" and the terminator.
std::filesystem::path numberedPath() {
    char name[32];
    std::snprintf(name, sizeof name, "%u.data", nextFileNumber.fetch_add(1));
    return sys::Paths::temporary() / name;
}

} // namespace

WDPaintingFragment::WDPaintingFragment(std::shared_ptr<const sys::Data> data,
                                       const gfx::Rect& bounds)
    : data_(std::move(data)), bounds_(bounds) {
    // Counted as soon as the fragment exists, before any write has started.
    if (data_) memoryInFragments += int64_t(data_->size());
}

std::shared_ptr<WDPaintingFragment>
WDPaintingFragment::paintingFragmentWithData(std::shared_ptr<const sys::Data> data,
                                             const gfx::Rect& bounds) {
    return createWithDataBoundsSavePath(std::move(data), bounds, std::nullopt);
}

std::shared_ptr<WDPaintingFragment>
WDPaintingFragment::createWithDataBoundsSavePath(std::shared_ptr<const sys::Data> data,
                                                 const gfx::Rect& bounds,
                                                 std::optional<std::filesystem::path> savePath) {
    // The constructor is private, so make_shared cannot reach it; startWrite runs only after the
    // shared_ptr owns the fragment.
    std::shared_ptr<WDPaintingFragment> fragment(new WDPaintingFragment(std::move(data), bounds));
    fragment->startWrite(std::move(savePath));
    return fragment;
}

WDPaintingFragment::~WDPaintingFragment() {
    if (cachedFilename_) {
        std::error_code ignored;
        // The error_code form keeps a missing file, for example one whose write failed, from
        // throwing in a destructor.
        std::filesystem::remove(*cachedFilename_, ignored);
    }
    if (data_) {
        // In this order, and read the other way round, a fragment going
        // never makes the bytes awaiting their write look fewer than they are.
        if (writeFailed()) memoryKeptUnwritten -= int64_t(data_->size());
        memoryInFragments -= int64_t(data_->size());
    }
    wdgl::deleteTexture(textureName_);
}

size_t WDPaintingFragment::expectedLength() const {
    const auto pixels = wdgl::truncatedRect(bounds_);
    // An empty truncated rect expects 0 bytes.
    return pixels.isEmpty() ? 0 : pixels.byteCount();
}

void WDPaintingFragment::startWrite(std::optional<std::filesystem::path> savePath) {
    // A copy of the pointer, so the task still holds the bytes after dropBytes resets data_.
    auto bytes = data_;
    if (!bytes) {
        // Without bytes nothing is written; the state is marked done and failed at once, so
        // waiters never block. memoryKeptUnwritten is not touched, matching the destructor's data_
        // guard.
        finishWrite(false);
        return;
    }
    const auto path = savePath ? *savePath : numberedPath();
    auto state = writeState_;
    auto self = std::static_pointer_cast<WDPaintingFragment>(shared_from_this());
    {
        std::lock_guard lock(writesInFlight().mutex);
        // Counted before the task is queued, so waitUntilAllWritten cannot see zero while this
        // write is still pending.
        ++writesInFlight().count;
    }
    sys::Queue::global(sys::Queue::Priority::Low).async([self, bytes, path, state]() mutable {
        // Recorded before writing, so the destructor removes the path whether or not the file was
        // completed.
        self->setCachedFilename(path);
        const auto compressed = compress(*bytes);
        bool written = false;
        // A failed compression counts as a failed write.
        if (compressed) {
            const auto error = sys::FileIO::writeAtomically(
                path, std::string_view(reinterpret_cast<const char*>(compressed->data()),
                                       compressed->size()));
            written = !error;
        }
        if (!written) {
            sys::logf("Fragment write failed: %s", path.c_str());
            // Counted before the fragment can go: it is held here.
            memoryKeptUnwritten += int64_t(bytes->size());
        }
        {
            std::lock_guard lock(state->mutex);
            state->done = true;
            state->failed = !written;
        }
        // The bytes stay in memory when the write failed: nothing else holds
        // them. The drop is queued before waiters wake, so that a waiter's
        // next main-loop turn finds it.
        if (written) sys::Queue::main().async([self] { self->dropBytes(); });
        // After this the fragment may already be gone; only state and the global count, held
        // separately, are touched below.
        self.reset();
        state->condition.notify_all();
        WritesInFlight& writes = writesInFlight();
        {
            std::lock_guard lock(writes.mutex);
            // Decremented under the mutex before notifying, so a waiter's predicate sees the new
            // count.
            --writes.count;
        }
        writes.finished.notify_all();
    });
}

void WDPaintingFragment::waitUntilAllWritten() {
    WritesInFlight& writes = writesInFlight();
    std::unique_lock lock(writes.mutex);
    writes.finished.wait(lock, [&writes] { return writes.count == 0; });
}

void WDPaintingFragment::finishWrite(bool written) {
    {
        std::lock_guard lock(writeState_->mutex);
        writeState_->done = true;
        writeState_->failed = !written;
    }
    writeState_->condition.notify_all();
}

void WDPaintingFragment::waitUntilWritten() const {
    std::unique_lock lock(writeState_->mutex);
    // The predicate covers a write that finished before the call as well as spurious wakeups.
    writeState_->condition.wait(lock, [this] { return writeState_->done; });
}

bool WDPaintingFragment::writeFailed() const {
    std::lock_guard lock(writeState_->mutex);
    return writeState_->failed;
}

void WDPaintingFragment::dropBytes() {
    {
        std::lock_guard lock(writeState_->mutex);
        // Does nothing until the write has succeeded, so an early saveData or freezen keeps the
        // only copy of the pixels.
        if (!writeState_->done || writeState_->failed) return;
    }
    std::lock_guard lock(mutex_);
    if (!data_) return;
    // The counter is lowered under mutex_, so a second drop finds data_ null and cannot subtract
    // twice.
    memoryInFragments -= int64_t(data_->size());
    data_.reset();
}

std::shared_ptr<const sys::Data> WDPaintingFragment::data() const {
    std::optional<std::filesystem::path> path;
    {
        std::lock_guard lock(mutex_);
        if (data_) return data_;
        path = cachedFilename_;
    }
    // The file is read, decompressed and checked on every call; the result is not cached in data_.
    if (!path) return nullptr;
    const auto text = sys::FileIO::read(*path);
    if (!text) return nullptr;
    const size_t expected = expectedLength();
    const sys::Data compressed(text->begin(), text->end());
    auto bytes = decompress(compressed, expected);
    if (!bytes || bytes->size() != expected) {
        sys::logf("Fragment file damaged: %s", path->c_str());
        return nullptr;
    }
    return std::make_shared<const sys::Data>(std::move(*bytes));
}

std::optional<std::filesystem::path> WDPaintingFragment::cachedFilename() const {
    std::lock_guard lock(mutex_);
    return cachedFilename_;
}

void WDPaintingFragment::setCachedFilename(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(mutex_);
    cachedFilename_ = std::move(path);
}

bool WDPaintingFragment::isInMemory() const {
    std::lock_guard lock(mutex_);
    return data_ != nullptr;
}

// The size comes through data(), so it may cost a file read and is the decompressed length, not
// the file's.
size_t WDPaintingFragment::bytesUsed() const {
    const auto bytes = data();
    return bytes ? bytes->size() : 0;
}

GLuint WDPaintingFragment::textureName() {
    if (textureName_ != 0) return textureName_;
    const auto bytes = data();
    const auto pixels = wdgl::truncatedRect(bounds_);
    // Generated once; if the bytes are gone, the storage is allocated with undefined contents, and
    // an empty rect gets a name but no storage.
    glGenTextures(1, &textureName_);
    glBindTexture(GL_TEXTURE_2D, textureName_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // RGBA rows are a multiple of 4 bytes, so an alignment of 4 adds no row padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (!pixels.isEmpty())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels.width, pixels.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, bytes ? bytes->data() : nullptr);
    return textureName_;
}

std::shared_ptr<WDPaintingFragment> WDPaintingFragment::inverseFragment(WDLayer& layer) const {
    return paintingFragmentWithData(layer.imageDataInRect(bounds_), bounds_);
}

void WDPaintingFragment::applyInLayer(WDLayer& layer) const {
    if (const auto painting = layer.painting()) {
        painting->makeContextCurrent();
        applyInTexture(layer.textureName(), *painting);
    }
    layer.invalidateThumbnail();
    layer.updateGroup();
}

bool WDPaintingFragment::applyInTexture(GLuint texture, WDPainting& painting) const {
    const auto bytes = data();
    const auto pixels = wdgl::truncatedRect(bounds_);
    // For example, bounds 10 wide at x = 95 on a 100-pixel canvas give 95 + 10 > 100, so nothing
    // is written.
    if (texture == 0 || !bytes || pixels.isEmpty() || bytes->size() != pixels.byteCount() ||
        pixels.x < 0 || pixels.y < 0 || pixels.x + pixels.width > painting.pixelWidth() ||
        pixels.y + pixels.height > painting.pixelHeight())
        return false;
    painting.makeContextCurrent();
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, pixels.x, pixels.y, pixels.width, pixels.height, GL_RGBA,
                    GL_UNSIGNED_BYTE, bytes->data());
    return true;
}

void WDPaintingFragment::saveData() { dropBytes(); }

void WDPaintingFragment::freezen() {
    saveData();
    // Resetting the name lets a later textureName() call build the texture again.
    if (textureName_ != 0) {
        wdgl::deleteTexture(textureName_);
        textureName_ = 0;
    }
}

int64_t WDPaintingFragment::totalMemAlloc() { return memoryInFragments.load(); }

int64_t WDPaintingFragment::memoryAwaitingWrite() {
    const int64_t held = memoryInFragments.load();
    // For example, 5 MB held with 1 MB kept after a failed write answers 4 MB.
    return held - memoryKeptUnwritten.load();
}
