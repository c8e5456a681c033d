#include "rest-kit/kolvo/KolvoResource.h"

#include "rest-kit/Core/URLBuilder.h"

namespace restkit::kolvo_detail {

std::optional<foundation::URLRequest> kolvoRequest(const KolvoURI& endpoint, const KolvoContext& context) {
    if (!endpoint.isBuildable()) return std::nullopt;
    auto body = endpoint.encodedPostData();
    if (!body) return std::nullopt;
    // The endpoint's segments are already escaped, each once: the builder appends them as they stand.
    return context.generateURLRequest(RequestPath::encoded(endpoint.path()), endpoint.queryItems(),
                                      context.HTTPHeaderFields(), endpoint.httpMethod(), context.requestTimeout(),
                                      *body);
}

}  // namespace restkit::kolvo_detail
