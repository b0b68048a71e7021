#pragma once

// Short random identifiers and the image digest.

#include <string>

#include "document/DataEncodings.h"

// 22 characters: the Base64 of a new random UUID, cut before its padding,
// with "/" replaced by "-" so that it can name a file.
[[nodiscard]] std::string shortUUIDString();

// HMAC-SHA1 of the bytes under an empty key: 20 bytes.
[[nodiscard]] sys::Data hmacSHA1Digest(const sys::Data& bytes);
