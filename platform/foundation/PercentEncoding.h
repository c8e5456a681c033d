#pragma once
// Percent-encoding with the named character sets of URLs, and decoding.
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

/// The characters left literal; every other byte becomes "%XX" (upper-case hex, UTF-8 bytes one by one).
enum class PercentEncodeSet {
    Unreserved,   ///< ASCII letters, digits, "-._~" (form-encoded bodies)
    PathSegment,  ///< unreserved plus "!$&'()*+,;=:@" ("/" is escaped)
    Path,         ///< a path segment's set plus "/"
    QueryName,    ///< the query set (unreserved plus "!$&'()*+,;=:@/?") without "&" and "="
    QueryValue,   ///< the query set without "&" ("=" stays literal)
    Query,        ///< unreserved plus "!$&'()*+,;=:@/?" (also fragments)
    Host,         ///< unreserved plus "!$&'()*+,;="
};

/// Whether the ASCII character is left literal by the set.
bool isAllowed(char c, PercentEncodeSet set);

std::string percentEncode(std::string_view text, PercentEncodeSet set);

/// Decodes every "%XX" ("+" stays "+"). Absent on a "%" without two hex digits or when the result is not UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace foundation
