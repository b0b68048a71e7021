#pragma once

// A path or pen-path snapshot kept for undo. The snapshot is written to a
// compressed file of its own in the private temporary folder on a
// low-priority background queue and dropped from memory once the file is
// complete; it is read back on demand. The flags the pen tools ask for stay
// readable while the snapshot is on disk.

#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class WDPathFragment : public sys::Object {
public:
    // With save set and a snapshot that is not null, the write starts at
    // once; otherwise the snapshot stays in memory and no file is made.
    static std::shared_ptr<WDPathFragment> pathFragmentWithData(sys::Value snapshot,
                                                                bool save = true);
    ~WDPathFragment() override;
    WDPathFragment(const WDPathFragment&) = delete;
    WDPathFragment& operator=(const WDPathFragment&) = delete;

    // The in-memory snapshot, else the file read back; null when neither
    // gives one (never throws).
    [[nodiscard]] sys::Value data() const;
    // Brings the snapshot back into memory and keeps it there.
    void load();
    // Whether the snapshot is held in memory.
    [[nodiscard]] bool isLoaded() const;

    [[nodiscard]] bool closed() const { return closed_; }
    void setClosed(bool closed) { closed_ = closed; }
    [[nodiscard]] bool selected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }
    [[nodiscard]] bool goForward() const { return goForward_; }
    void setGoForward(bool goForward) { goForward_ = goForward; }
    [[nodiscard]] int64_t activeIndex() const { return activeIndex_; }
    void setActiveIndex(int64_t index) { activeIndex_ = index; }
    // Set once the write has started; none before and for unsaved fragments.
    [[nodiscard]] std::optional<std::string> cachedFilename() const;

    // Blocks until every background write that has been started has ended
    // (the main-queue step that drops the snapshot may still be pending).
    static void waitForWrites();

    [[nodiscard]] std::string className() const override { return "WDPathFragment"; }

private:
    explicit WDPathFragment(sys::Value snapshot);
    void write();
    [[nodiscard]] std::optional<sys::Value> readBack() const;

    bool closed_ = false;
    bool selected_ = false;
    bool goForward_ = false;
    int64_t activeIndex_ = -1;

    mutable std::mutex mutex_;
    std::optional<sys::Value> data_;
    // Set by load(): the end of a write no longer drops the snapshot.
    bool keepInMemory_ = false;
    std::optional<std::string> cachedFilename_;
};
