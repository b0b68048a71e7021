#pragma once

// Applies every change record posted for its document's painting to that
// painting, in one undoable step. The document makes it in its initialiser,
// before it has a painting, so it listens to every painting and compares each
// notification's painting with the document's current one by identity; being
// registered first, it runs before the document journals the record.
//
// The document is reached through a callable that answers its current
// painting (nullptr once the document is gone): the synchronizer holds the
// document weakly and never keeps it alive.

#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Object.h"

#include <functional>
#include <memory>

class WDPainting;
class WDDocumentChange;

class WDSynchronizer : public sys::Object {
public:
    using DocumentPainting = std::function<std::shared_ptr<WDPainting>()>;

    explicit WDSynchronizer(DocumentPainting documentPainting);
    ~WDSynchronizer() override;
    WDSynchronizer(const WDSynchronizer&) = delete;
    WDSynchronizer& operator=(const WDSynchronizer&) = delete;

    [[nodiscard]] std::string className() const override { return "WDSynchronizer"; }

    void documentChanged(const sys::Notification& notification);

    // Whether the last record a synchronizer finished applying (on this
    // thread) is this one: lets an edit made without a document apply its
    // record itself.
    [[nodiscard]] static bool lastSynchronized(const WDDocumentChange* change);

private:
    DocumentPainting document_;
    sys::NotificationCenter::Observation observation_;
};
