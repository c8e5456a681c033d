/*
 * Computes SHA-256 and HMAC-SHA256 through OpenSSL's one-shot calls and turns bytes into hex text.
 * The text overloads view their characters as bytes and forward to the span overloads, so the same
 * content gives the same digest in either form. A failed OpenSSL call or an unexpected output
 * length ends the process through core::fatal, so callers have no error to check.
 */
#include "crypto/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <limits>

#include "core/Misuse.h"

namespace crypto {
namespace {

// Borrows the text's storage without copying, so the span must not outlive it; the length comes
// from size(), which keeps embedded NULs.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Digest sha256(std::span<const std::uint8_t> bytes) {
    Digest out{};
    unsigned int length = 0;
    // EVP_Digest takes size_t lengths, so inputs above 4 GiB are hashed whole.
    if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != out.size()) {
        core::fatal("crypto: SHA-256 failed");
    }
    return out;
}

Digest sha256(std::string_view bytes) {
    return sha256(bytesOf(bytes));
}

Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    Digest out{};
    unsigned int length = 0;
    // An empty key is valid HMAC input; OpenSSL wants a non-null pointer for it.
    static const std::uint8_t kEmpty = 0;
    const void* keyData = key.empty() ? &kEmpty : key.data();
    // HMAC takes the key length as an int, so a longer key would be narrowed to a wrong length by
    // the cast below.
    if (key.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        core::fatal("crypto: HMAC key too long");
    if (HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()), message.data(), message.size(), out.data(),
             &length) == nullptr ||
        length != out.size()) {
        core::fatal("crypto: HMAC-SHA256 failed");
    }
    return out;
}

Digest hmacSha256(std::string_view key, std::string_view message) {
    return hmacSha256(bytesOf(key), bytesOf(message));
}

std::string hexLower(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The high four bits come first: 0xa0 gives 'a' (index 10), then '0'.
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0x0f];
    }
    return out;
}

}  // namespace crypto
