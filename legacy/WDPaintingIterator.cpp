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
    auto document = WDPaintingManager::sharedInstance().paintingWithName(name);
    if (!document) return;
    auto self = shared_from_this();
    document->openWithCompletionHandler([self, document](bool success) {
        if (!success) return;
        sys::Queue::main().async([self, document] {
            if (self->block_) self->block_(document);
            document->closeWithCompletionHandler(
                [self](bool) { sys::Queue::main().async([self] { self->processNext(); }); });
        });
    });
}
