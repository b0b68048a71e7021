#pragma once

// The name of the painting opened last, kept in the user defaults under
// "kLastOpenDocumentName" so that the next launch can reopen it. Both launch
// records offer it; this is the one place that reads and writes the key.

#include <optional>
#include <string>

// Read afresh from the user defaults.
[[nodiscard]] std::optional<std::string> storedLastOpenDocumentName();
// Stores the name and writes the defaults at once; nullopt removes it.
void storeLastOpenDocumentName(std::optional<std::string> name);
