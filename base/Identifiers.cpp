/*
 * Builds short random names from fresh UUID bytes and computes an HMAC-SHA1 digest with OpenSSL.
 */
#include "base/Identifiers.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <random>

namespace {

// A version 4 (random) UUID.
sys::Data newUUIDBytes() {
    sys::Data bytes(16);
    // OpenSSL's generator is tried first; if it reports failure, std::random_device fills the
    // bytes instead.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        std::random_device device;
        for (auto& byte : bytes)
            byte = static_cast<uint8_t>(device());
    }
    // Setting the high nibble of byte 6 to 4 and the top two bits of byte 8 to binary 10 marks the
    // bytes as a version 4, variant 1 UUID.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
    return bytes;
}

} // namespace

std::string shortUUIDString() {
    // Sixteen bytes encode to 24 Base64 characters ending in "==", so keeping 22 drops only the
    // padding.
    std::string text = base64EncodedString(newUUIDBytes()).substr(0, 22);
    std::replace(text.begin(), text.end(), '/', '-');
    return text;
}

sys::Data hmacSHA1Digest(const sys::Data& bytes) {
    sys::Data digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    static const unsigned char kEmptyKey[1] = {0};
    // An empty input still passes a valid pointer, and its length of 0 keeps that byte from being
    // read.
    const unsigned char* input = bytes.empty() ? kEmptyKey : bytes.data();
    HMAC(EVP_sha1(), kEmptyKey, 0, input, bytes.size(), digest.data(), &length);
    // The buffer is sized for any digest and then trimmed to the length HMAC reports.
    digest.resize(length);
    return digest;
}
