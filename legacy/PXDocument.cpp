/*
 * Gives openWithCompletionHandler an empty body that ignores its handler.
 */
#include "legacy/PXDocument.h"

void PXDocument::openWithCompletionHandler(const std::function<void(bool)>&) {}
