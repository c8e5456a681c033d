/*
 * Derives a response's MIME type, charset and expected length from its headers at construction and
 * hands them to the base class. A missing or malformed header is not an error: it leaves the text
 * values unset and the length at -1.
 */
#include "foundation/HTTPURLResponse.h"

#include <charconv>
#include <utility>

namespace foundation {

namespace {

// The result is a view into the argument, so it must not outlive that text.
std::string_view trimmed(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::string lowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The two are independent: "; charset=utf-8" sets the charset and leaves the MIME type unset.
struct ContentType {
    std::optional<std::string> mimeType;
    std::optional<std::string> charset;
};

// "text/html; charset=UTF-8" → "text/html" and "utf-8".
ContentType parseContentType(const std::optional<std::string>& header) {
    ContentType result;
    if (!header) return result;
    std::string_view rest = *header;
    bool first = true;
    while (true) {
        // Without a semicolon this is npos, and substr then takes the whole remainder, so the last
        // piece needs no special case.
        const auto semicolon = rest.find(';');
        const std::string_view piece = trimmed(rest.substr(0, semicolon));
        if (first) {
            if (!piece.empty()) result.mimeType = lowercased(piece);
            first = false;
        } else if (const auto eq = piece.find('='); eq != std::string_view::npos && !result.charset &&
                                                    lowercased(trimmed(piece.substr(0, eq))) == "charset") {
            std::string_view value = trimmed(piece.substr(eq + 1));
            // The size test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            // An empty charset stays unset, so a later parameter can still supply it; after that,
            // the first one found wins.
            if (!value.empty()) result.charset = lowercased(value);
        }
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
    }
    return result;
}

std::int64_t parseContentLength(const std::optional<std::string>& header) {
    if (!header) return -1;
    const std::string_view text = trimmed(*header);
    std::int64_t value = -1;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be a number: "12abc", a negative value and one too large for 64
    // bits all give -1.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 0) return -1;
    return value;
}

}  // namespace

// The base class is initialised before the members, so the headers are still intact when they are
// parsed; they are moved in the last step.
HTTPURLResponse::HTTPURLResponse(URL url, int statusCode, HTTPHeaders headers)
    : URLResponse(std::move(url), parseContentType(headers.value("Content-Type")).mimeType,
                  parseContentLength(headers.value("Content-Length")),
                  parseContentType(headers.value("Content-Type")).charset),
      statusCode_(statusCode),
      headers_(std::move(headers)) {}

}  // namespace foundation
