#pragma once
// URLComponents: the parts of a URL, each settable, and query items read and written with the usual escaping.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/URL.h"

namespace foundation {

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;  ///< absent: the bare name, without "="

    friend bool operator==(const URLQueryItem&, const URLQueryItem&) = default;
};

class URLComponents {
public:
    /// No parts at all (url() is absent until some are set).
    URLComponents() = default;
    explicit URLComponents(const URL& url);
    /// Strict like URL::parse: absent on an illegal character.
    static std::optional<URLComponents> parse(std::string_view text);

    const std::optional<std::string>& scheme() const { return scheme_; }
    /// A scheme must be a letter followed by letters, digits, "+", "-" or "." (anything else is a misuse).
    void setScheme(std::optional<std::string> scheme);

    /// Percent-decoded; "" for an empty authority ("file:///x"); absent without one.
    std::optional<std::string> host() const;
    /// Escapes what a host cannot hold; an IP literal in brackets is kept as given.
    void setHost(std::optional<std::string> host);
    const std::optional<std::string>& percentEncodedHost() const { return host_; }

    std::optional<int> port() const { return port_; }
    /// 0...65535; anything else is a misuse.
    void setPort(std::optional<int> port);

    /// Percent-decoded path ("" when none); a path that is not UTF-8 reads as its escaped form.
    std::string path() const;
    /// Escapes everything outside the path set ("%" too).
    void setPath(std::string_view path);
    const std::string& percentEncodedPath() const { return path_; }

    /// Decoded query; absent without "?".
    std::optional<std::string> query() const;
    const std::optional<std::string>& percentEncodedQuery() const { return query_; }
    /// The text must be a valid escaped query (a misuse otherwise).
    void setPercentEncodedQuery(std::optional<std::string> query);

    /// Split at "&", then at the first "="; names and values decoded ("+" stays "+"); no "=" → absent value;
    /// order and duplicates kept; an empty query gives no items; absent without a query.
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    /// Names escape outside the query set and "&", "=", "#"; values escape outside the query set and "&", "#";
    /// an absent value writes the bare name; an empty list leaves a trailing "?"; nullopt removes the query.
    void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);
    /// The current items (none without a query) followed by these, written back.
    void appendQueryItems(const std::vector<URLQueryItem>& items);

    std::optional<std::string> fragment() const;
    void setFragment(std::optional<std::string> fragment);
    const std::optional<std::string>& percentEncodedFragment() const { return fragment_; }

    /// The URL the parts form; absent when they cannot form one (a host with a path not starting with "/", a path
    /// starting with "//" without a host, nothing at all).
    std::optional<URL> url() const;
    /// The text the parts form, under the same conditions as url().
    std::optional<std::string> string() const;

    friend bool operator==(const URLComponents&, const URLComponents&) = default;

private:
    std::optional<std::string> scheme_;
    std::optional<std::string> userinfo_;  // escaped, kept as read
    std::optional<std::string> host_;      // escaped; present when there is an authority
    std::optional<int> port_;
    std::string path_;                     // escaped
    std::optional<std::string> query_;     // escaped
    std::optional<std::string> fragment_;  // escaped
};

}  // namespace foundation
