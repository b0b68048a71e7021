#pragma once

// For the older panels' tests over a real painting: the synchronizer that
// applies the panels' change records, and the class names of the records
// in the order they were made. Going away, it lets the undo fragments that
// a background queue still writes finish first.

#include "document/ChangeDocument.h"
#include "document/WDPaintingFragment.h"
#include "document/WDSynchronizer.h"
#include "engine/WDPainting.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/RunLoop.h"

#include <memory>
#include <string>
#include <vector>

namespace legacytest {

class ChangeJournal {
public:
    explicit ChangeJournal(const std::shared_ptr<WDPainting>& painting) {
        std::weak_ptr<WDPainting> weak = painting;
        synchronizer_ = std::make_shared<WDSynchronizer>([weak] { return weak.lock(); });
        observation_ = sys::NotificationCenter::defaultCenter().observe(
            WDDocumentChangedNotification, painting.get(), [this](const sys::Notification& n) {
                if (auto change = n.userInfo().get("change").object())
                    recorded.push_back(change->className());
            });
    }
    ~ChangeJournal() {
        // Undo fragments still being written drop their bytes on the main
        // queue once written: wait for the writes, whatever time they take.
        sys::RunLoop::main().runUntilIdle();
        WDPaintingFragment::waitUntilAllWritten();
        sys::RunLoop::main().runUntilIdle();
    }
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    std::vector<std::string> recorded;

private:
    std::shared_ptr<WDSynchronizer> synchronizer_;
    sys::NotificationCenter::Observation observation_;
};

} // namespace legacytest
