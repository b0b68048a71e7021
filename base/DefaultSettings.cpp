/*
 * Registers defaults for the same three keys AppSettings reads.
 */
#include "base/DefaultSettings.h"

#include "platform/sys/UserDefaults.h"

void registerDefaultSettings() {
    sys::UserDefaults::standard().registerDefaults({
        {"ImageResolution", 1024},
        {"AutoHide", true},
        {"RememberColor", true},
    });
}
