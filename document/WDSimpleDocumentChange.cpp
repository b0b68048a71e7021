/*
 * Subclass coders call these before adding their own keys. description adds the change index to
 * the object's text, for example " #5" for index 5, and accept routes every simple record to the
 * visitor's generic case.
 */
#include "document/WDSimpleDocumentChange.h"

#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "document/WDDocumentChangeVisitor.h"

void WDSimpleDocumentChange::accept(WDDocumentChangeVisitor& visitor) {
    visitor.visitGeneric(*this);
}

void WDSimpleDocumentChange::encodeWithWDCoder(WDCoder& coder, bool) const {
    coder.encodeInteger(changeIndex_, "change-index");
}

void WDSimpleDocumentChange::updateWithWDDecoder(WDDecoder& decoder, bool) {
    changeIndex_ = decoder.decodeIntegerForKey("change-index");
}

std::string WDSimpleDocumentChange::description() const {
    return sys::Object::description() + " #" + std::to_string(changeIndex_);
}
