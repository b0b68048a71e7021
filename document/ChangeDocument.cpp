#include "document/ChangeDocument.h"

#include "document/WDDocumentChange.h"
#include "engine/WDPainting.h"
#include "platform/sys/NotificationCenter.h"

void changeDocument(WDPainting& painting, const std::shared_ptr<WDDocumentChange>& change) {
    if (!change) return;
    // The count is stored before the post, so that a change made while this
    // one is applied (a nested call) takes the next number.
    const int32_t index = painting.changeCount() + 1;
    painting.setChangeCount(index);
    change->setChangeIndex(index);
    auto shared = std::static_pointer_cast<WDPainting>(painting.shared_from_this());
    sys::NotificationCenter::defaultCenter().post(WDDocumentChangedNotification, shared,
                                                  {{"change", sys::Value(change)}});
}
