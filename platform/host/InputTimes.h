#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace host {

// When the pointer's events were made, on the run loop's clock. The display
// server stamps each event with the time it was made; SDL hands that stamp
// over only in the window-system event it queues just before its own
// pointer event. An event read late (the loop was busy) keeps the time it
// was made, so a gesture's events keep the server's spacing however late
// they are handled.
class InputTimes {
public:
    // A new read of the queue begins: a stamp never carries over to events
    // of another read (those the program queued itself have none).
    void beginRead() { stamp_.reset(); }
    // Hears each event of a read, in order; answers when the event was made:
    // its server stamp on the loop's clock, or `readAt` (the loop's time of
    // the read) for events without one.
    double timeOf(const SDL_Event& event, double readAt);
    // The loop's time of a server stamp (milliseconds of the server's own
    // clock, wrapping at 2^32) read at `readAt`: the server's spacing, set
    // off by the least delay seen between a stamp and its read, and never
    // before an earlier answer nor after the read.
    double loopTime(uint32_t serverMilliseconds, double readAt);

private:
    enum class Pointer { Button, Motion };
    struct Stamp {
        Pointer kind;
        uint32_t milliseconds;
    };
    std::optional<Stamp> stamp_;
    std::optional<double> offset_;
    std::optional<uint32_t> lastMilliseconds_;
    uint64_t wraps_ = 0;
    double lastTime_ = 0;
};

} // namespace host
