/*
 * Holds an undo snapshot of a path with four flags taken from it, and can write the snapshot as
 * compressed JSON to a numbered temporary file on a low-priority queue, tracked in one task group
 * that all fragments share. Once a write succeeds, a main-queue step drops the in-memory copy
 * unless load() asked to keep it; data() and load() read the file back when memory holds nothing.
 * One mutex guards the snapshot, the file name and the keep flag, but not the flags. The
 * destructor deletes any file a write began.
 */
#include "document/WDPathFragment.h"

#include "document/DataEncodings.h"
#include "document/WDJSONCoder.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TaskGroup.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

std::atomic<uint32_t> fileCounter{0};

// Never deleted, so waitForWrites can still wait on it while the program shuts down.
sys::TaskGroup& writes() {
    static auto* group = new sys::TaskGroup();
    return *group;
}

std::string nextFilePath() {
    char name[32];
    std::snprintf(name, sizeof name, "p_%u.pth", fileCounter.fetch_add(1));
    return (sys::Paths::temporary() / name).string();
}

} // namespace

// Missing keys, or a snapshot that is no dictionary, leave the flags false and activeIndex -1.
WDPathFragment::WDPathFragment(sys::Value snapshot) : data_(std::move(snapshot)) {
    if (const sys::Dictionary* dictionary = data_->dictionary()) {
        closed_ = dictionary->get("closed").boolValue().value_or(false);
        selected_ = dictionary->get("selected").boolValue().value_or(false);
        goForward_ = dictionary->get("goForward").boolValue().value_or(false);
        activeIndex_ = dictionary->get("activeIndex").int64Value().value_or(-1);
    }
}

std::shared_ptr<WDPathFragment> WDPathFragment::pathFragmentWithData(sys::Value snapshot,
                                                                     bool save) {
    // Decided before the snapshot is moved into the fragment.
    const bool writes = save && !snapshot.isNull();
    // Built with new because the constructor is private; write() needs shared_from_this, so the
    // shared_ptr must own the fragment first.
    auto fragment = std::shared_ptr<WDPathFragment>(new WDPathFragment(std::move(snapshot)));
    if (writes) fragment->write();
    return fragment;
}

// Removes the file whenever a write was begun, even if it never finished; removal errors are
// ignored.
WDPathFragment::~WDPathFragment() {
    if (!cachedFilename_) return;
    std::error_code ignored;
    std::filesystem::remove(*cachedFilename_, ignored);
}

void WDPathFragment::write() {
    // The queued work holds the fragment until its file is complete.
    writes().async(
        sys::Queue::global(sys::Queue::Priority::Low),
        [self = std::static_pointer_cast<WDPathFragment>(shared_from_this())]() mutable {
            // Let go of the fragment before the task counts as done, so that a
            // waiter that then releases it really ends it.
            struct Release {
                std::shared_ptr<WDPathFragment>& held;
                // Runs on every exit from the task, including early returns and caught exceptions.
                ~Release() { held.reset(); }
            } release{self};
            sys::Value snapshot;
            {
                std::lock_guard lock(self->mutex_);
                // Copied under the lock so encoding, compressing and writing run without holding
                // it.
                if (self->data_) snapshot = *self->data_;
            }
            bool written = false;
            try {
                WDJSONCoder coder;
                const sys::Dictionary root{{"data", snapshot}};
                coder.encodeDictionary(&root, std::nullopt);
                const std::string text = coder.jsonString();
                const std::string path = nextFilePath();
                {
                    std::lock_guard lock(self->mutex_);
                    // Recorded before the write, so the destructor removes the file even when this
                    // write is still under way or failed.
                    self->cachedFilename_ = path;
                }
                const std::optional<sys::Data> packed =
                    compress(sys::Data(text.begin(), text.end()));
                // On every failure below, data_ keeps the snapshot and is never dropped.
                if (!packed) {
                    sys::log("error: path fragment not compressed; kept in memory");
                } else if (auto error = sys::FileIO::writeAtomically(
                               path, std::string_view(reinterpret_cast<const char*>(packed->data()),
                                                      packed->size()))) {
                    sys::logf("error: path fragment not written to %s; kept in memory",
                              path.c_str());
                } else {
                    written = true;
                }
            } catch (const std::exception& error) {
                sys::logf("error: path fragment not written: %s; kept in memory", error.what());
            }
            // Undo must survive a full disk: the snapshot leaves memory only
            // once its file is complete.
            if (!written) return;
            // The fragment may be gone by then, so only a weak pointer is held; the drop is
            // skipped when load() has set keepInMemory_.
            sys::Queue::main().async([weak = std::weak_ptr<WDPathFragment>(self)] {
                if (auto fragment = weak.lock()) {
                    std::lock_guard lock(fragment->mutex_);
                    if (!fragment->keepInMemory_) fragment->data_.reset();
                }
            });
        });
}

// Any missing file, failed read, decompression or decode, or non-dictionary root gives nullopt;
// exceptions are logged and turned into nullopt too.
std::optional<sys::Value> WDPathFragment::readBack() const {
    std::optional<std::string> path = cachedFilename();
    if (!path) return std::nullopt;
    try {
        sys::Expected<std::string> bytes = sys::FileIO::read(*path);
        if (!bytes) return std::nullopt;
        const std::optional<sys::Data> text = decompress(sys::Data(bytes->begin(), bytes->end()));
        if (!text) return std::nullopt;
        WDJSONCoder coder;
        const sys::Value root = coder.decodeText(
            std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
        const sys::Dictionary* dictionary = root.dictionary();
        if (!dictionary) return std::nullopt;
        return dictionary->get("data");
    } catch (const std::exception& error) {
        sys::logf("error: path fragment %s not read back: %s", path->c_str(), error.what());
        return std::nullopt;
    }
}

// The lock is released before the file is read, so a slow read never blocks other callers.
sys::Value WDPathFragment::data() const {
    {
        std::lock_guard lock(mutex_);
        if (data_) return *data_;
    }
    return readBack().value_or(sys::Value());
}

// If the file cannot be read back, the keep flag stays unset.
void WDPathFragment::load() {
    {
        std::lock_guard lock(mutex_);
        if (data_) {
            keepInMemory_ = true;
            return;
        }
    }
    std::optional<sys::Value> snapshot = readBack();
    if (!snapshot) return;
    std::lock_guard lock(mutex_);
    // Checks again after the read, since a snapshot may have been set meanwhile; the one in memory
    // wins.
    if (!data_) data_ = std::move(snapshot);
    keepInMemory_ = true;
}

bool WDPathFragment::isLoaded() const {
    std::lock_guard lock(mutex_);
    return data_.has_value();
}

std::optional<std::string> WDPathFragment::cachedFilename() const {
    std::lock_guard lock(mutex_);
    return cachedFilename_;
}

// Waits on the shared task group, covering every fragment's write.
void WDPathFragment::waitForWrites() { writes().wait(); }
