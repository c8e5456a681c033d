#pragma once
// One HTTP exchange as the stand-in services see it, independent of the HTTP library: the request with its raw
// target kept for signature checks, the collapsed path, the percent-decoded segments and query items in the order
// they were sent; and the answer a service gives.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvio::services {

struct QueryItem {
    std::string name;
    std::optional<std::string> value;  // absent for an item without "="
    friend bool operator==(const QueryItem&, const QueryItem&) = default;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string target;                 // exactly as received
    std::string path;                   // raw path, runs of "/" collapsed, no trailing "/" (except "/" itself)
    std::vector<std::string> segments;  // percent-decoded path segments
    std::vector<QueryItem> query;       // decoded, in order
    HeaderList headers;
    std::string body;
    std::string origin;     // "https://127.0.0.1:43123" of the listener that took the request
    double receivedAt = 0;  // service clock, epoch seconds

    /// First header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
    /// The token of an "Authorization: Bearer <token>" header; absent without one or with an empty token.
    std::optional<std::string> bearerToken() const;
    /// Value of the first query item of that name (case-sensitive); an item without "=" gives "".
    std::optional<std::string> queryValue(std::string_view name) const;
    /// The decoded path: "/" + segments joined by "/".
    std::string decodedPath() const;
};

struct Response {
    int status = 200;
    std::string contentType;
    std::string body;
    HeaderList headers;

    static Response json(int status, std::string body);
    static Response text(int status, std::string contentType, std::string body);
    static Response empty(int status);
};

/// Collapses runs of "/" and drops a trailing "/": "/a//b/" → "/a/b"; "" and "//" → "/".
std::string collapseSlashes(std::string_view path);

/// Percent-decodes; "+" stays "+" (paths) unless plusAsSpace (form bodies and query items).
/// Invalid escapes are kept as they are.
std::string percentDecode(std::string_view text, bool plusAsSpace = false);

/// Percent-encodes everything except unreserved characters (RFC 3986).
std::string percentEncode(std::string_view text);

/// Splits a query string ("a=1&b&c=x%20y") into decoded items in order; empty pieces are skipped.
std::vector<QueryItem> parseQuery(std::string_view query);

/// Fills target, path, segments and query from a raw request target ("/v2//show/x/?a=1").
void parseTarget(Request& request, std::string target);

/// Lower-cases ASCII letters.
std::string asciiLower(std::string_view text);
/// Upper-cases ASCII letters.
std::string asciiUpper(std::string_view text);

}  // namespace orvio::services
