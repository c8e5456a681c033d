#pragma once
// SHA-256 of a text's UTF-8 bytes as 64 lower-case hex digits (user identifiers and e-mail addresses travel
// only in this form). Absent when the bytes are not valid UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace analytics {

std::optional<std::string> SHA256hash(std::string_view text);

}  // namespace analytics
