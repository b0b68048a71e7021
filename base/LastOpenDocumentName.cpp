/*
 * Reads and writes the last opened painting's name under one user-defaults key. Storing a name
 * sets the entry, nullopt removes it, and either way the defaults are then synchronized.
 */
#include "base/LastOpenDocumentName.h"

#include "platform/sys/UserDefaults.h"

namespace {

constexpr const char* kLastOpenDocumentNameKey = "kLastOpenDocumentName";

} // namespace

std::optional<std::string> storedLastOpenDocumentName() {
    return sys::UserDefaults::standard().stringForKey(kLastOpenDocumentNameKey);
}

void storeLastOpenDocumentName(std::optional<std::string> name) {
    auto& defaults = sys::UserDefaults::standard();
    if (name)
        defaults.setString(std::move(*name), kLastOpenDocumentNameKey);
    else
        defaults.removeObjectForKey(kLastOpenDocumentNameKey);
    // Written out straight away, so the next launch reads the new value.
    defaults.synchronize();
}
