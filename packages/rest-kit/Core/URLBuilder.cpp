#include "rest-kit/Core/URLBuilder.h"

#include "foundation/URLComponents.h"

namespace restkit {

namespace {

bool hasDotSegment(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment == "." || segment == "..") return true;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return false;
}

std::string escapePercentSigns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '%') {
            out += "%25";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::optional<foundation::URLRequest> URLBuilder::urlrequest(const foundation::URL& baseUrl,
                                                             std::string_view pathComponents, const QueryItems& queries,
                                                             const HeaderMap& HTTPHeaders,
                                                             const std::optional<std::string>& httpMethod,
                                                             const std::optional<foundation::Data>& postData,
                                                             double timeOut) {
    if (hasDotSegment(pathComponents)) return std::nullopt;
    const foundation::URL url = pathComponents.empty() ? baseUrl : baseUrl.appendingPathComponent(pathComponents);

    foundation::URLComponents components(url);
    if (!queries.empty()) components.appendQueryItems(queries);
    auto finalURL = components.url();
    if (!finalURL) return std::nullopt;

    foundation::URLRequest request(*finalURL, foundation::URLRequestCachePolicy::UseProtocolCachePolicy,
                                   foundation::URLRequest::kDefaultTimeoutInterval);
    request.setTimeoutInterval(timeOut);
    for (const auto& [name, value] : HTTPHeaders) request.addValue(value, name);
    request.setHTTPMethod(httpMethod);
    request.setHTTPBody(postData);
    return request;
}

foundation::URLRequest URLBuilder::restoringEncodedPath(foundation::URLRequest request, std::string_view encodedPath) {
    if (encodedPath.find('%') == std::string_view::npos) return request;
    const std::string escaped = escapePercentSigns(encodedPath);
    const std::string& text = request.url().absoluteString();
    const std::string fullPath = foundation::URLComponents(request.url()).percentEncodedPath();
    const std::size_t authority = text.find("://");
    const std::size_t pathStart = authority == std::string::npos ? std::string::npos : text.find('/', authority + 3);
    if (pathStart == std::string::npos || text.compare(pathStart, fullPath.size(), fullPath) != 0 ||
        fullPath.size() < escaped.size() ||
        fullPath.compare(fullPath.size() - escaped.size(), escaped.size(), escaped) != 0) {
        return request;
    }
    const std::size_t suffixStart = pathStart + fullPath.size() - escaped.size();
    const std::string fixed =
        text.substr(0, suffixStart) + std::string(encodedPath) + text.substr(pathStart + fullPath.size());
    if (auto url = foundation::URL::parse(fixed)) request.setURL(std::move(*url));
    return request;
}

}  // namespace restkit
