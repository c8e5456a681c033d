/*
 * Parses query texts, tests for digits, and trims or words texts for display and speech.
 * toParams() runs one splitter twice, first for the pieces and then within each; the splitter
 * returns views into the caller's text, and strings are copied when they enter the map.
 */
#include "shared/Utilities/StringExtensions.h"

#include <vector>

#include "foundation/Text.h"

namespace orvio {

namespace {

// Gives one part more than there are separators, so the list is never empty: "" gives one empty
// part, "a=" gives "a" and "".
std::vector<std::string_view> splitKeepingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace

std::optional<std::map<std::string, std::string>> toParams(std::string_view query) {
    std::map<std::string, std::string> params;
    bool any = false;
    for (const std::string_view piece : splitKeepingEmpty(query, '&')) {
        const auto parts = splitKeepingEmpty(piece, '=');
        // A piece without "=" has a single part and is skipped; "a=b=c" sets "a" to "b", and "a="
        // sets "a" to the empty text.
        if (parts.size() < 2) continue;
        params[std::string(parts[0])] = std::string(parts[1]);
        any = true;
    }
    if (!any) return std::nullopt;
    return params;
}

bool isNumeric(std::string_view text) {
    // Digits are trimmed from the ends, so whatever else the text holds is left over: "12a" leaves
    // "a" and "1 2" leaves the space.
    return foundation::text::trim(text, foundation::text::CharacterSet::decimalDigits()).empty();
}

std::string dropLeadingSlash(std::string_view text) {
    if (!text.empty() && text.front() == '/') text.remove_prefix(1);
    return std::string(text);
}

std::string trunc(std::string_view text, long long length, std::string_view trailing) {
    // The clamp has to come before the cast, as a negative number would turn into a huge limit and
    // nothing would be cut.
    const std::size_t limit = length < 0 ? 0 : static_cast<std::size_t>(length);
    if (foundation::text::graphemeCount(text) <= limit) return std::string(text);
    return foundation::text::prefixGraphemes(text, limit) + std::string(trailing);
}

std::string formatVideoProgressAccessible(std::uint64_t seconds) {
    const std::uint64_t hours = seconds / 3600;
    // For 7500 seconds, hours is 2 and the remaining 300 seconds make 5 minutes: "progress, 2
    // hours, 5 minutes".
    const std::uint64_t minutes = (seconds % 3600) / 60;
    std::string text = "progress, ";
    if (hours != 0) text += std::to_string(hours) + " hours, ";
    text += std::to_string(minutes) + " minutes";
    return text;
}

}  // namespace orvio
