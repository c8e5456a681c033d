/*
 * Splits a URL reference into parts once and then answers from the stored text. parse() keeps a
 * copy of the text and records each part as an offset and length into it, so the accessors only
 * slice, and decode where they return path or host text. Operations that change the path splice
 * new text into the old and parse the result again, leaving the original object unchanged. Path
 * arguments therefore have to be percent-encoded before they reach the splice.
 */
#include "foundation/URL.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include <charconv>
#include <filesystem>
#include <limits>
#include <system_error>

#include "foundation/Error.h"
#include "foundation/PercentEncoding.h"

namespace foundation {

namespace {

// The path with its trailing "/" dropped, except for the root.
std::string_view withoutTrailingSlash(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// Text that cannot be decoded becomes an empty string, so callers cannot tell it from an empty
// part.
std::string decodedOrEmpty(std::string_view encoded) {
    return percentDecode(encoded).value_or(std::string());
}

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::optional<URL> URL::parse(std::string_view text) {
    // Spans store 32-bit offsets, hence the upper limit. Empty text is a valid relative reference
    // by the grammar but is refused here.
    if (text.empty() || text.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    auto parsed = boost::urls::parse_uri_reference(boost::urls::string_view(text.data(), text.size()));
    if (!parsed) return std::nullopt;
    const boost::urls::url_view& view = *parsed;

    // After an authority the path is empty or starts with "/" (the parser lets "http://host:port/" through as
    // an empty port followed by the path "port/").
    if (view.has_authority() && !view.encoded_path().empty() && view.encoded_path().front() != '/') {
        return std::nullopt;
    }

    URL url;
    url.text_ = std::string(text);
    auto span = [](std::size_t begin, std::size_t length) {
        return Span{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(length), true};
    };

    std::size_t pos = 0;
    if (view.has_scheme()) {
        url.scheme_ = span(0, view.scheme().size());
        // The extra 1 steps over the ":", as the 2 below steps over the "//"; delimiters belong to
        // no span.
        pos = view.scheme().size() + 1;
    }
    if (view.has_authority()) {
        url.hasAuthority_ = true;
        pos += 2;
        const std::size_t authorityLength = view.encoded_authority().size();
        std::size_t hostBegin = pos;
        std::size_t hostLength = authorityLength;
        if (view.has_userinfo()) {
            const std::size_t userinfoLength = view.encoded_userinfo().size();
            url.userinfo_ = span(pos, userinfoLength);
            hostBegin += userinfoLength + 1;
            hostLength -= userinfoLength + 1;
        }
        if (view.has_port()) {
            const std::size_t portLength = view.port().size();
            // Measured back from the authority's end, so it needs no knowledge of the userinfo or
            // host lengths.
            url.port_ = span(pos + authorityLength - portLength, portLength);
            hostLength -= portLength + 1;
        }
        url.host_ = span(hostBegin, hostLength);
        pos += authorityLength;
    }
    // Set unconditionally: a URL always has a path, though it may have length 0.
    url.path_ = span(pos, view.encoded_path().size());
    pos += view.encoded_path().size();
    if (view.has_query()) {
        url.query_ = span(pos + 1, view.encoded_query().size());
        pos += 1 + view.encoded_query().size();
    }
    if (view.has_fragment()) {
        url.fragment_ = span(pos + 1, view.encoded_fragment().size());
        pos += 1 + view.encoded_fragment().size();
    }
    if (pos != text.size()) return std::nullopt;  // the parts must cover the text exactly
    return url;
}

URL URL::file(std::string_view path) {
    std::filesystem::path full(path);
    std::error_code ec;
    if (full.is_relative()) full = std::filesystem::current_path(ec) / full;
    std::string text = full.string();
    // A directory gets a trailing "/", so the result depends on the disk at the time of the call.
    // The error_code overload makes a missing path count as no directory instead of throwing.
    if (!text.empty() && text.back() != '/' && std::filesystem::is_directory(full, ec)) text.push_back('/');
    auto url = parse("file://" + percentEncode(text, PercentEncodeSet::Path));
    return *url;  // every character outside the path set is escaped, so this always parses
}

// Keeps absent and empty apart: "a?" has a query of length 0, while "a" has none. The view points
// into text_, so the public accessors copy it before returning.
std::optional<std::string_view> URL::part(const Span& span) const {
    if (!span.present) return std::nullopt;
    return std::string_view(text_).substr(span.begin, span.length);
}

std::optional<std::string> URL::scheme() const {
    if (auto text = part(scheme_)) return std::string(*text);
    return std::nullopt;
}

std::optional<std::string> URL::host() const {
    auto text = part(host_);
    if (!text || text->empty()) return std::nullopt;
    // IP literals lose their brackets: "[::1]" becomes "::1".
    if (text->size() >= 2 && text->front() == '[' && text->back() == ']')
        return std::string(text->substr(1, text->size() - 2));
    if (auto decoded = percentDecode(*text)) return decoded;
    return std::string(*text);
}

std::optional<int> URL::port() const {
    auto text = part(port_);
    if (!text || text->empty()) return std::nullopt;
    int value = 0;
    const auto result = std::from_chars(text->data(), text->data() + text->size(), value);
    // Rejects overflow of int, leftover characters and numbers above 65535, so a URL can parse and
    // still report no port.
    if (result.ec != std::errc() || result.ptr != text->data() + text->size() || value > 65535) return std::nullopt;
    return value;
}

std::string URL::path() const {
    // Slashes are trimmed before decoding, so an escaped one at the end survives: "/a%2F" gives
    // "/a/".
    return decodedOrEmpty(withoutTrailingSlash(encodedPath()));
}

// Splits first and decodes each piece afterwards, so "%2F" inside a segment does not divide it.
// Empty pieces are skipped: "/a//b/" gives "a" and "b".
std::vector<std::string> URL::pathSegments() const {
    std::vector<std::string> segments;
    std::string_view rest = encodedPath();
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (!segment.empty()) segments.push_back(decodedOrEmpty(segment));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return segments;
}

std::string URL::lastPathComponent() const {
    const std::string_view path = withoutTrailingSlash(encodedPath());
    // The root would otherwise yield an empty name, as nothing follows its only slash.
    if (path.empty() || path == "/") return std::string(path);
    const auto slash = path.rfind('/');
    return decodedOrEmpty(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

namespace {

// Where ".<extension>" starts in the segment, or npos.
std::size_t extensionDot(std::string_view segment) {
    // The last dot counts, so "a.tar.gz" has extension "gz". A leading or final dot does not:
    // ".profile" and "a." have none.
    const auto dot = segment.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == segment.size()) return std::string_view::npos;
    return dot;
}

}  // namespace

std::string URL::pathExtension() const {
    const std::string component = lastPathComponent();
    const auto dot = extensionDot(component);
    return dot == std::string::npos ? std::string() : component.substr(dot + 1);
}

// Looks for the dot only in the last segment, so "/v1.2/readme" is returned unchanged. For
// "/a/b.txt/" the segment begins at 3 and its dot is at 1, so the first 4 characters, "/a/b", are
// kept and the "/" is put back.
URL URL::deletingPathExtension() const {
    const std::string_view path = encodedPath();
    const std::string_view trimmed = withoutTrailingSlash(path);
    const auto slash = trimmed.rfind('/');
    const std::size_t segmentBegin = slash == std::string_view::npos ? 0 : slash + 1;
    const auto dot = extensionDot(trimmed.substr(segmentBegin));
    if (dot == std::string_view::npos) return *this;
    std::string newPath(trimmed.substr(0, segmentBegin + dot));
    newPath.append(path.substr(trimmed.size()));  // the trailing "/" stays
    return withEncodedPath(newPath);
}

// Takes plain text and escapes it; text that is already escaped belongs in
// appendingPercentEncodedPath.
URL URL::appendingPathComponent(std::string_view component) const {
    if (component.empty()) return *this;
    return appendingValidEncodedPath(percentEncode(component, PercentEncodeSet::Path));
}

// Checks the whole text before building anything: each "%" needs two hex digits after it, so "%4"
// is refused, and other characters must belong to the path set.
std::optional<URL> URL::appendingPercentEncodedPath(std::string_view encodedPath) const {
    const auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    for (std::size_t i = 0; i < encodedPath.size(); ++i) {
        const char c = encodedPath[i];
        if (c == '%') {
            if (i + 2 >= encodedPath.size()) return std::nullopt;
            if (!isHex(encodedPath[i + 1]) || !isHex(encodedPath[i + 2])) return std::nullopt;
            i += 2;
        } else if (!isAllowed(c, PercentEncodeSet::Path)) {
            return std::nullopt;
        }
    }
    if (encodedPath.empty()) return *this;
    return appendingValidEncodedPath(encodedPath);
}

// Expects text that is already encoded. "/a" with "//b" and "/a/" with "b" both give "/a/b"; text
// made only of slashes adds at most one.
URL URL::appendingValidEncodedPath(std::string_view encoded) const {
    // Exactly one "/" at the join, whatever the base ends with and the text starts with.
    const std::size_t leadingSlashes = encoded.find_first_not_of('/');
    const std::string_view rest =
        leadingSlashes == std::string::npos ? std::string_view() : std::string_view(encoded).substr(leadingSlashes);
    const std::string_view base = encodedPath();
    std::string newPath(base);
    if (base.empty()) {
        // After an authority a path must begin with "/". Without one, an empty base stays relative
        // unless the added text itself began with a slash.
        if (hasAuthority_ || leadingSlashes != 0) newPath.push_back('/');
    } else if (base.back() != '/') {
        newPath.push_back('/');
    }
    newPath.append(rest);
    return withEncodedPath(newPath);
}

URL URL::withEncodedPath(std::string_view path) const {
    std::string text = text_.substr(0, path_.begin);
    text.append(path);
    text.append(text_.substr(path_.begin + path_.length));
    if (auto url = parse(text)) return *url;
    return *this;  // unreachable with a path made of the path set
}

// Returned without the "?" and still percent-encoded, unlike path() and host().
std::optional<std::string> URL::query() const {
    if (auto text = part(query_)) return std::string(*text);
    return std::nullopt;
}

std::optional<std::string> URL::fragment() const {
    if (auto text = part(fragment_)) return std::string(*text);
    return std::nullopt;
}

bool URL::isFileURL() const {
    auto text = part(scheme_);
    return text && equalsIgnoringASCIICase(*text, "file");
}

std::string URL::description() const {
    return maskSecrets(text_);
}

}  // namespace foundation
