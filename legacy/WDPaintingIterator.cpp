/*
 * Chains open, work, close and next, posting each hop to the main queue so that the work and the
 * next step always run there. The next painting is looked up only after the previous close has
 * finished, and a failed lookup or open ends the chain through stop rather than processNext.
 */
#include "legacy/WDPaintingIterator.h"

#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "platform/sys/MainQueue.h"

void WDPaintingIterator::processNext() {
    if (index_ >= paintings_.size()) {
        if (completed_) completed_(paintings_);
        return;
    }
    const std::string name = paintings_[index_++];
    auto& library = library_ ? *library_ : WDPaintingManager::sharedInstance();
    auto document = library.paintingWithName(name);
    if (!document) return stop();
    auto self = shared_from_this();
    document->openWithCompletionHandler([self, document](bool success) {
        if (!success) {
            sys::Queue::main().async([self] { self->stop(); });
            return;
        }
        sys::Queue::main().async([self, document] {
            if (self->block_) self->block_(document);
            document->closeWithCompletionHandler(
                [self](bool) { sys::Queue::main().async([self] { self->processNext(); }); });
        });
    });
}

void WDPaintingIterator::stop() {
    if (!stopped_) return;
    // index_ was advanced past a name before its lookup or open began, so one step back is the
    // failed name; the stopped callback then gets it and every later name.
    const size_t failed = index_ == 0 ? 0 : index_ - 1;
    stopped_(std::vector<std::string>(paintings_.begin() + long(failed), paintings_.end()));
}
