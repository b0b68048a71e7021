#pragma once

// Runs a piece of work over paintings of the library one at a time: opens
// a painting, hands it to the work on the main queue, closes it, and only
// then goes on, so that at most one of them is open at any moment. A
// painting that cannot be opened ends the run without the completion.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class WDDocument;
class WDPaintingManager;

class WDPaintingIterator : public std::enable_shared_from_this<WDPaintingIterator> {
public:
    using Block = std::function<void(const std::shared_ptr<WDDocument>&)>;
    using Completed = std::function<void(const std::vector<std::string>&)>;
    // Told the names a stopped run did not reach, the failed one first.
    using Stopped = std::function<void(const std::vector<std::string>&)>;

    [[nodiscard]] const std::vector<std::string>& paintings() const { return paintings_; }
    void setPaintings(std::vector<std::string> paintings) { paintings_ = std::move(paintings); }
    [[nodiscard]] size_t index() const { return index_; }
    void setIndex(size_t index) { index_ = index; }
    [[nodiscard]] const Block& block() const { return block_; }
    void setBlock(Block block) { block_ = std::move(block); }
    [[nodiscard]] const Completed& completed() const { return completed_; }
    void setCompleted(Completed completed) { completed_ = std::move(completed); }
    void setStopped(Stopped stopped) { stopped_ = std::move(stopped); }
    // The library the names belong to (the shared one when none is set).
    void setLibrary(WDPaintingManager* library) { library_ = library; }

    // Handles the next painting, or calls the completion after the last.
    // The pending open or close keeps the iterator alive.
    void processNext();

private:
    std::vector<std::string> paintings_;
    size_t index_ = 0;
    Block block_;
    Completed completed_;
    Stopped stopped_;
    WDPaintingManager* library_ = nullptr;

    void stop();
};
