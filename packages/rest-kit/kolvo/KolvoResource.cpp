#include "rest-kit/kolvo/KolvoResource.h"

#include "rest-kit/Core/URLBuilder.h"

namespace restkit::kolvo_detail {

std::optional<foundation::URLRequest> kolvoRequest(const KolvoURI& endpoint, const KolvoContext& context) {
    if (!endpoint.isBuildable()) return std::nullopt;
    auto body = endpoint.encodedPostData();
    if (!body) return std::nullopt;
    const std::string path = endpoint.path();
    auto request = context.generateURLRequest(path, endpoint.queryItems(), context.HTTPHeaderFields(),
                                              endpoint.httpMethod(), context.requestTimeout(), *body);
    if (!request) return request;
    // The endpoint's segments are already escaped.
    return URLBuilder::restoringEncodedPath(std::move(*request), path);
}

}  // namespace restkit::kolvo_detail
