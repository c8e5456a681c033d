#pragma once
// Bytes: a byte vector with UTF-8 and base64 conversions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

using Data = std::vector<std::uint8_t>;

/// The bytes of a text, as UTF-8.
Data dataFromText(std::string_view text);
/// The bytes as UTF-8 text; absent when they are not valid UTF-8.
std::optional<std::string> textFromData(const Data& data);
/// Whether the bytes are valid UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

/// Standard base64 with padding.
std::string base64Encode(const Data& data);
/// Absent on any character outside the alphabet, bad padding or a length that is not a multiple of 4.
std::optional<Data> base64Decode(std::string_view text);

}  // namespace foundation
