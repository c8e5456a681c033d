/*
 * Takes a URL apart into separately settable pieces and joins them back into text. The text pieces
 * are held percent-encoded: setters that take plain text escape it on the way in, and the matching
 * getters decode it on the way out. Query items are not stored; they are split from the query text
 * on reading and joined into it on writing. string() refuses combinations that would read back as
 * different parts, and url() passes its text through URL::parse as the last check.
 */
#include "foundation/URLComponents.h"

#include <utility>

#include "core/Misuse.h"
#include "foundation/PercentEncoding.h"

namespace foundation {

namespace {

// Falls back to the escaped text when decoding fails, so "%FF", which is not UTF-8 once decoded,
// reads as "%FF" and is not mistaken for an absent part.
std::optional<std::string> decoded(const std::optional<std::string>& encoded) {
    if (!encoded) return std::nullopt;
    return percentDecode(*encoded).value_or(*encoded);
}

bool isValidScheme(std::string_view scheme) {
    if (scheme.empty()) return false;
    auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!isAlpha(scheme.front())) return false;
    for (const char c : scheme) {
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// Whether the text is made of query characters and well-formed escapes.
bool isValidEncodedQuery(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            auto isHex = [](char h) {
                return (h >= '0' && h <= '9') || (h >= 'A' && h <= 'F') || (h >= 'a' && h <= 'f');
            };
            // For "%2" at i = 0, 0 + 2 >= 2 refuses the text before text[i + 2] is read; "%2F" has
            // size 3 and goes on to the hex tests.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
        } else if (!isAllowed(c, PercentEncodeSet::Query)) {
            return false;
        }
    }
    return true;
}

}  // namespace

URLComponents::URLComponents(const URL& url) {
    scheme_ = url.scheme();
    if (url.hasAuthority_) {
        if (auto userinfo = url.part(url.userinfo_)) userinfo_ = std::string(*userinfo);
        host_ = std::string(url.part(url.host_).value_or(std::string_view()));
        port_ = url.port();
    }
    path_ = std::string(url.encodedPath());
    query_ = url.query();
    fragment_ = url.fragment();
}

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
    auto url = URL::parse(text);
    if (!url) return std::nullopt;
    return URLComponents(*url);
}

void URLComponents::setScheme(std::optional<std::string> scheme) {
    if (scheme && !isValidScheme(*scheme)) {
        // Should misuse() return, the early return leaves the previous scheme in place; setPort()
        // and setPercentEncodedQuery() do the same with their parts.
        core::misuse("URLComponents: invalid scheme \"" + *scheme + "\"");
        return;
    }
    scheme_ = std::move(scheme);
}

std::optional<std::string> URLComponents::host() const {
    return decoded(host_);
}

void URLComponents::setHost(std::optional<std::string> host) {
    // Userinfo and port exist only inside an authority, so they go with the host; otherwise a
    // later setHost() would bring the old ones back.
    if (!host) {
        host_.reset();
        userinfo_.reset();
        port_.reset();
        return;
    }
    const bool ipLiteral = host->size() >= 2 && host->front() == '[' && host->back() == ']';
    host_ = ipLiteral ? *host : percentEncode(*host, PercentEncodeSet::Host);
}

void URLComponents::setPort(std::optional<int> port) {
    if (port && (*port < 0 || *port > 65535)) {
        core::misuse("URLComponents: invalid port " + std::to_string(*port));
        return;
    }
    port_ = port;
}

std::string URLComponents::path() const {
    return percentDecode(path_).value_or(path_);
}

void URLComponents::setPath(std::string_view path) {
    path_ = percentEncode(path, PercentEncodeSet::Path);
}

std::optional<std::string> URLComponents::query() const {
    return decoded(query_);
}

void URLComponents::setPercentEncodedQuery(std::optional<std::string> query) {
    if (query && !isValidEncodedQuery(*query)) {
        core::misuse("URLComponents: invalid percent-encoded query");
        return;
    }
    query_ = std::move(query);
}

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
    if (!query_) return std::nullopt;
    std::vector<URLQueryItem> items;
    // Without this test the loop would turn "" into one item with an empty name, as it does for
    // the gap in "a&&b".
    if (query_->empty()) return items;
    std::string_view rest = *query_;
    while (true) {
        const auto amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        const auto eq = piece.find('=');
        URLQueryItem item;
        // Splitting comes before decoding, so the escapes in "n%26m%3D=v" stay part of the name
        // "n&m=". Without a "=", eq is npos and the whole piece is the name.
        const std::string_view name = piece.substr(0, eq);
        item.name = percentDecode(name).value_or(std::string(name));
        if (eq != std::string_view::npos) {
            const std::string_view value = piece.substr(eq + 1);
            item.value = percentDecode(value).value_or(std::string(value));
        }
        items.push_back(std::move(item));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return items;
}

void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
    if (!items) {
        query_.reset();
        return;
    }
    std::string query;
    bool first = true;
    for (const auto& item : *items) {
        // A flag is needed because an item with an empty name and no value writes nothing: testing
        // query.empty() would then drop the "&" before the second item.
        if (!first) query.push_back('&');
        first = false;
        query += percentEncode(item.name, PercentEncodeSet::QueryName);
        if (item.value) {
            query.push_back('=');
            query += percentEncode(*item.value, PercentEncodeSet::QueryValue);
        }
    }
    query_ = std::move(query);
}

void URLComponents::appendQueryItems(const std::vector<URLQueryItem>& items) {
    auto all = queryItems().value_or(std::vector<URLQueryItem>{});
    all.insert(all.end(), items.begin(), items.end());
    setQueryItems(all);
}

std::optional<std::string> URLComponents::fragment() const {
    return decoded(fragment_);
}

void URLComponents::setFragment(std::optional<std::string> fragment) {
    if (!fragment) {
        fragment_.reset();
        return;
    }
    // RFC 3986 allows the same characters in a fragment as in a query, so the query set serves
    // both.
    fragment_ = percentEncode(*fragment, PercentEncodeSet::Query);
}

std::optional<std::string> URLComponents::string() const {
    // Each refusal prevents a misreading: host "h" with path "v1" would join to "hv1", and "//x"
    // without a host would make x the host. The colon test looks only at the text before the first
    // "/", so "a:b/c" needs a scheme while "a/b:c" does not.
    if (host_) {
        if (!path_.empty() && path_.front() != '/') return std::nullopt;
    } else if (path_.size() >= 2 && path_[0] == '/' && path_[1] == '/') {
        return std::nullopt;
    } else if (!scheme_ && path_.substr(0, path_.find('/')).find(':') != std::string::npos) {
        return std::nullopt;  // the first segment would read as a scheme
    }
    std::string text;
    if (scheme_) text += *scheme_ + ":";
    if (host_) {
        text += "//";
        if (userinfo_) text += *userinfo_ + "@";
        text += *host_;
        if (port_) text += ":" + std::to_string(*port_);
    }
    text += path_;
    if (query_) text += "?" + *query_;
    if (fragment_) text += "#" + *fragment_;
    return text;
}

std::optional<URL> URLComponents::url() const {
    auto text = string();
    if (!text) return std::nullopt;
    // With no parts set, string() gives "", which URL::parse refuses, so url() is absent although
    // string() is not.
    return URL::parse(*text);
}

}  // namespace foundation
