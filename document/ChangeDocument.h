#pragma once

// The one road every edit takes: the painting counts the change, the record
// is stamped with the new count and broadcast. The document's synchronizer
// applies it to the live painting, then the document journals it; both have
// finished when changeDocument returns. Main thread only.

#include <memory>
#include <string_view>

class WDPainting;
class WDDocumentChange;

inline constexpr std::string_view WDDocumentChangedNotification = "WDDocumentChangedNotification";

void changeDocument(WDPainting& painting, const std::shared_ptr<WDDocumentChange>& change);
