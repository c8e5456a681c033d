#pragma once
// SHA-256 and HMAC-SHA256 over exact bytes (no terminator is ever added), and lower-case hex for printing
// digests. Inputs are byte vectors (foundation::Data is one) or text views; outputs are 32-byte arrays.
//
//   auto digest = crypto::sha256("user@example.com");          // hashed e-mail
//   auto mac = crypto::hmacSha256(key, canonicalRequest);       // stream-token signature
//   std::string hex = crypto::hexLower(mac);                    // 64 characters
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace crypto {

using Digest = std::array<std::uint8_t, 32>;

Digest sha256(std::span<const std::uint8_t> bytes);
Digest sha256(std::string_view bytes);
inline Digest sha256(const std::vector<std::uint8_t>& bytes) {
    return sha256(std::span<const std::uint8_t>(bytes));
}

Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);
Digest hmacSha256(std::string_view key, std::string_view message);
inline Digest hmacSha256(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& message) {
    return hmacSha256(std::span<const std::uint8_t>(key), std::span<const std::uint8_t>(message));
}

/// Two lower-case hex digits per byte.
std::string hexLower(std::span<const std::uint8_t> bytes);
inline std::string hexLower(const Digest& digest) {
    return hexLower(std::span<const std::uint8_t>(digest));
}
inline std::string hexLower(const std::vector<std::uint8_t>& bytes) {
    return hexLower(std::span<const std::uint8_t>(bytes));
}

}  // namespace crypto
