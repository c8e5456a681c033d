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

}  // namespace restkit
