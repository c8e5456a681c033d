#pragma once
// URL: a parsed RFC 3986 URI reference kept as its text, verbatim (no case change, no dot-segment removal).
// A value type: copyable, comparable by text, hashable.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class URLComponents;

class URL {
public:
    /// Absolute URIs and relative references ("bare", "//show/xyz", "?q=1"). Absent for "", for any character
    /// outside RFC 3986 (space, '"', '<', '>', '\', '^', '`', '{', '|', '}', non-ASCII...), a "%" without two hex
    /// digits, or text that does not follow the grammar (a port that is not digits, a stray "[").
    static std::optional<URL> parse(std::string_view text);

    /// A file URL for a path ("file:///tmp/a%20b"). A relative path is taken from the current directory; an
    /// existing directory gets a trailing "/".
    static URL file(std::string_view path);

    std::optional<std::string> scheme() const;
    /// Percent-decoded, without the brackets of an IP literal; absent when there is no host or it is empty.
    std::optional<std::string> host() const;
    std::optional<int> port() const;
    /// Percent-decoded; a trailing "/" is dropped (except for "/" itself); "" when there is none.
    std::string path() const;
    /// The path split at "/", empty segments dropped, each decoded.
    std::vector<std::string> pathSegments() const;
    /// The last segment ("/" for the root, "" without a path).
    std::string lastPathComponent() const;
    /// After the last "." of the last segment; "" when none (or when the segment starts with its only ".").
    std::string pathExtension() const;
    /// The same URL with ".<pathExtension>" removed from the path; query and fragment kept.
    URL deletingPathExtension() const;
    /// Appends text as path segments: exactly one "/" at the join, "/" inside the text separates segments,
    /// anything outside unreserved and "!$&'()*+,;=:@/" escaped ("%" too); "" leaves the URL unchanged; query and
    /// fragment of the base kept after the new path.
    URL appendingPathComponent(std::string_view component) const;
    /// Appends a path that is already percent-encoded, as it stands (nothing escaped again, nothing decoded):
    /// exactly one "/" at the join, query and fragment of the base kept. None when the text holds a character
    /// outside the path set or a "%" not followed by two hex digits; "" leaves the URL unchanged.
    std::optional<URL> appendingPercentEncodedPath(std::string_view encodedPath) const;

    /// Raw; absent without "?", "" for a trailing "?".
    std::optional<std::string> query() const;
    /// Raw; absent without "#".
    std::optional<std::string> fragment() const;

    const std::string& absoluteString() const { return text_; }
    const std::string& relativeString() const { return text_; }
    bool isFileURL() const;

    /// The text with secret query values masked: for logs and error texts.
    std::string description() const;

    friend bool operator==(const URL& a, const URL& b) { return a.text_ == b.text_; }
    friend std::strong_ordering operator<=>(const URL& a, const URL& b) { return a.text_ <=> b.text_; }

private:
    friend class URLComponents;

    struct Span {
        std::uint32_t begin = 0;
        std::uint32_t length = 0;
        bool present = false;
    };

    URL() = default;
    std::optional<std::string_view> part(const Span& span) const;
    std::string_view encodedPath() const { return std::string_view(text_).substr(path_.begin, path_.length); }
    URL withEncodedPath(std::string_view path) const;
    /// `encoded` is made of the path set and valid escapes.
    URL appendingValidEncodedPath(std::string_view encoded) const;

    std::string text_;
    Span scheme_, userinfo_, host_, port_, path_, query_, fragment_;
    bool hasAuthority_ = false;
};

}  // namespace foundation

template <>
struct std::hash<foundation::URL> {
    std::size_t operator()(const foundation::URL& url) const noexcept {
        return std::hash<std::string>{}(url.absoluteString());
    }
};
