#include "document/WDSynchronizer.h"

#include "document/ChangeDocument.h"
#include "document/WDDocumentChange.h"
#include "engine/WDPainting.h"

namespace {
// Weak, so that a later record at a freed one's address is never taken for it.
thread_local std::weak_ptr<WDDocumentChange> synchronized;
} // namespace

WDSynchronizer::WDSynchronizer(DocumentPainting documentPainting)
    : document_(std::move(documentPainting)) {
    // The filter is the document's painting at this moment: none while the
    // document is still being made.
    const auto painting = document_ ? document_() : nullptr;
    observation_ = sys::NotificationCenter::defaultCenter().observe(
        WDDocumentChangedNotification, painting.get(),
        [this](const sys::Notification& notification) { documentChanged(notification); });
}

WDSynchronizer::~WDSynchronizer() = default;

void WDSynchronizer::documentChanged(const sys::Notification& notification) {
    const auto painting = document_ ? document_() : nullptr;
    if (!painting || notification.sender() != painting.get()) return;
    const auto change = notification.userInfo().get("change").objectAs<WDDocumentChange>();
    if (!change) return;
    change->beginAnimation(*painting);
    (void)change->applyToPaintingAnimated(*painting, 1, 1, true);
    change->endAnimation(*painting);
    synchronized = change;
}

bool WDSynchronizer::lastSynchronized(const WDDocumentChange* change) {
    return change && synchronized.lock().get() == change;
}
