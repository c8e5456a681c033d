/*
 * Percent-encodes text for the different parts of a URL and decodes it again. Encoding works byte
 * by byte: isAllowed decides from the chosen set whether a byte is copied or written as an escape.
 * Decoding needs no set, and gives nullopt for a malformed escape or a result that is not UTF-8.
 */
#include "foundation/PercentEncoding.h"

#include "foundation/Ascii.h"
#include "foundation/Data.h"

namespace foundation {

namespace {

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isSubDelim(char c) {
    switch (c) {
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
            return true;
        default:
            return false;
    }
}

bool isQueryChar(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '?';
}

}  // namespace

bool isAllowed(char c, PercentEncodeSet set) {
    switch (set) {
        case PercentEncodeSet::Unreserved:
            return isUnreserved(c);
        case PercentEncodeSet::PathSegment:
            return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@';
        case PercentEncodeSet::Path:
            return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/';
        case PercentEncodeSet::QueryName:
            // Names escape both separators but values only '&': "a=b&c" becomes "a%3Db%26c" as a
            // name and "a=b%26c" as a value.
            return isQueryChar(c) && c != '&' && c != '=';
        case PercentEncodeSet::QueryValue:
            return isQueryChar(c) && c != '&';
        case PercentEncodeSet::Query:
            return isQueryChar(c);
        case PercentEncodeSet::Host:
            return isUnreserved(c) || isSubDelim(c);
    }
    return false;
}

std::string percentEncode(std::string_view text, PercentEncodeSet set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // No set admits '%', so text that already holds escapes is escaped again: "%41" becomes
        // "%2541".
        if (isAllowed(c, set)) {
            out.push_back(c);
        } else {
            // Where char is signed, a byte such as 0xC3 is negative and would index outside kHex;
            // as unsigned it gives 12 and 3, hence "%C3".
            const auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must exist: "%41" passes with 2 < 3, "%4" fails with 2 >= 2.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = ascii::hexValue(text[i + 1]);
        const int low = ascii::hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Checked only once everything is decoded, because one character may span several escapes:
    // "%C3%A9" is valid, "%C3" alone is not.
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace foundation
