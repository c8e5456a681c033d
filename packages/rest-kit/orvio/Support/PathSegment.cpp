/*
 * Percent-encodes text for use in URL paths, either as a single segment or segment by segment with
 * the slashes kept. Both encoders share `appendEncoded` and differ in how they treat "/" and ",".
 * Dots pass through unchanged, so "." and ".." have to be caught with `isUsableSegment`.
 */
#include "rest-kit/orvio/Support/PathSegment.h"

#include "foundation/PercentEncoding.h"

namespace restkit {

namespace {

void appendEncoded(std::string& out, std::string_view text, bool encodeComma) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : text) {
        if ((c != ',' || !encodeComma) && foundation::isAllowed(c, foundation::PercentEncodeSet::PathSegment)) {
            out.push_back(c);
        } else {
            // Without the unsigned cast, a byte above 0x7F could be negative and index outside
            // `hex`. Byte 0xC3 gives 12 and 3, written as "%C3".
            const auto b = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 0x0F]);
        }
    }
}

}  // namespace

std::string encodePathSegment(std::string_view identifier) {
    std::string out;
    out.reserve(identifier.size());
    appendEncoded(out, identifier, true);
    return out;
}

bool isUsableSegment(std::string_view identifier) {
    return !identifier.empty() && identifier != "." && identifier != "..";
}

std::string encodePathKeepingSeparators(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    std::size_t start = 0;
    while (true) {
        // Leading, doubled and trailing slashes give empty segments, which add nothing but keep
        // their "/". After a final slash `start` equals the size, which `substr` still accepts.
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        // Inside a multi-segment path "," separates nothing: it stays as the caller wrote it.
        appendEncoded(out, path.substr(start, end - start), false);
        if (slash == std::string_view::npos) break;
        out.push_back('/');
        start = slash + 1;
    }
    return out;
}

}  // namespace restkit
