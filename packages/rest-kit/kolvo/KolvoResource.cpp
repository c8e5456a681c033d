#include "rest-kit/kolvo/KolvoResource.h"

#include "foundation/URLComponents.h"

namespace restkit::kolvo_detail {

namespace {

std::string escapePercent(std::string_view text) {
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

std::optional<foundation::URLRequest> kolvoRequest(const KolvoURI& endpoint, const KolvoContext& context) {
    if (!endpoint.isBuildable()) return std::nullopt;
    auto body = endpoint.encodedPostData();
    if (!body) return std::nullopt;
    const std::string path = endpoint.path();
    auto request = context.generateURLRequest(path, endpoint.queryItems(), context.HTTPHeaderFields(),
                                              endpoint.httpMethod(), context.requestTimeout(), *body);
    if (!request) return request;
    if (path.find('%') == std::string::npos) return request;
    // The endpoint's segments are already escaped: take back the builder's escape of their "%" signs.
    const std::string escaped = escapePercent(path);
    const std::string& text = request->url().absoluteString();
    const std::string encodedPath = foundation::URLComponents(request->url()).percentEncodedPath();
    const std::size_t authority = text.find("://");
    const std::size_t pathStart = authority == std::string::npos ? std::string::npos : text.find('/', authority + 3);
    if (pathStart == std::string::npos || text.compare(pathStart, encodedPath.size(), encodedPath) != 0 ||
        encodedPath.size() < escaped.size() ||
        encodedPath.compare(encodedPath.size() - escaped.size(), escaped.size(), escaped) != 0) {
        return request;
    }
    const std::size_t suffixStart = pathStart + encodedPath.size() - escaped.size();
    std::string fixed = text.substr(0, suffixStart) + path + text.substr(pathStart + encodedPath.size());
    if (auto url = foundation::URL::parse(fixed)) request->setURL(*url);
    return request;
}

}  // namespace restkit::kolvo_detail
