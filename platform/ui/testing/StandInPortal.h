#pragma once

// A desktop portal of a test's own, served from this process on a private
// session bus: it answers the file chooser's version question, takes every
// request for a chooser and never answers one (as a desktop whose chooser
// never shows), and counts the requests the asker closes again.

#include "platform/ui/testing/PrivateSessionBus.h"

#include <memory>

namespace ui::testing {

class StandInPortal {
public:
    // Whether this build can serve one (it needs the GLib the portal road
    // is built with).
    [[nodiscard]] static bool available();

    // Serving once the constructor returns: the portal's name is taken.
    explicit StandInPortal(const PrivateSessionBus& bus);
    ~StandInPortal();
    StandInPortal(const StandInPortal&) = delete;
    StandInPortal& operator=(const StandInPortal&) = delete;

    [[nodiscard]] bool started() const;
    // Requests for a chooser taken so far, and how many of them the asker
    // closed.
    [[nodiscard]] int chooserRequests() const;
    [[nodiscard]] int closedRequests() const;
    // Block until that many have come, or the limit passes (false).
    [[nodiscard]] bool waitForChooserRequests(int count, double seconds = 30) const;
    [[nodiscard]] bool waitForClosedRequests(int count, double seconds = 30) const;

private:
    struct Serving;
    std::unique_ptr<Serving> serving_;
};

} // namespace ui::testing
