/*
 * Builds one URL request from its parts, or nothing when they cannot form a URL. The path is
 * checked for dot segments first, then joined to the base, then the query items are added, and
 * only a URL that holds together gets headers, method, body and time-out.
 */
#include "rest-kit/Core/URLBuilder.h"

#include "foundation/URLComponents.h"

namespace restkit {

namespace {

/// "." or "..", also when a dot is written "%2E" (servers normalise it back).
bool isDotSegment(std::string_view segment, bool encoded) {
    // Gathers dots and gives up at the first other character. In an encoded path "%2E." gives ".."
    // and matches, while ".%2E." gives three dots and does not.
    std::string dots;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] == '.') {
            dots.push_back('.');
        } else if (encoded && i + 2 < segment.size() && segment[i] == '%' && segment[i + 1] == '2' &&
                   (segment[i + 2] == 'E' || segment[i + 2] == 'e')) {
            dots.push_back('.');
            // Skips the two hex digits; the loop's own step passes the "%".
            i += 2;
        } else {
            return false;
        }
    }
    return dots == "." || dots == "..";
}

bool hasDotSegment(std::string_view path, bool encoded) {
    std::size_t start = 0;
    // "<=" lets a path that ends in "/" yield a last, empty segment, which is never a dot segment.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (isDotSegment(segment, encoded)) return true;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return false;
}

}  // namespace

std::optional<foundation::URLRequest> URLBuilder::urlrequest(const foundation::URL& baseUrl, const RequestPath& path,
                                                             const QueryItems& queries, const HeaderMap& HTTPHeaders,
                                                             const std::optional<std::string>& httpMethod,
                                                             const std::optional<foundation::Data>& postData,
                                                             double timeOut) {
    // Runs before the join, while the caller's segments can still be told from the base's own. In
    // a plain path "%2E" is not a dot, since its "%" gets escaped.
    if (hasDotSegment(path.text(), path.isEncoded())) return std::nullopt;
    std::optional<foundation::URL> url = baseUrl;
    if (path.isEncoded()) {
        url = baseUrl.appendingPercentEncodedPath(path.text());
        if (!url) return std::nullopt;
    } else if (!path.text().empty()) {
        url = baseUrl.appendingPathComponent(path.text());
    }

    foundation::URLComponents components(*url);
    if (!queries.empty()) components.appendQueryItems(queries);
    auto finalURL = components.url();
    if (!finalURL) return std::nullopt;

    foundation::URLRequest request(*finalURL, foundation::URLRequestCachePolicy::UseProtocolCachePolicy,
                                   foundation::URLRequest::kDefaultTimeoutInterval);
    request.setTimeoutInterval(timeOut);
    for (const auto& [name, value] : HTTPHeaders) request.addValue(value, name);
    // No method leaves the request a GET.
    request.setHTTPMethod(httpMethod);
    request.setHTTPBody(postData);
    return request;
}

}  // namespace restkit
