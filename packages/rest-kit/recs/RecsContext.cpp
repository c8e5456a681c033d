/*
 * Builds a request from a copy of the caller's query items with the key appended, then returns
 * what URLBuilder makes of it.
 */
#include "rest-kit/recs/RecsContext.h"

namespace restkit {

std::optional<foundation::URLRequest> RecsContext::generateURLRequest(
    const RequestPath& path, const QueryItems& queryItems, const HeaderMap& additionalHTTPHeaders,
    const std::optional<std::string>& httpMethod, std::optional<double> timeout,
    const std::optional<foundation::Data>& postData) const {
    QueryItems items = queryItems;
    items.push_back(foundation::URLQueryItem{"apikey", apiKey()});
    // The context's time-out applies just when the caller gives none.
    return URLBuilder::urlrequest(baseURL(), path, items, additionalHTTPHeaders, httpMethod, postData,
                                  timeout.value_or(requestTimeout()));
}

}  // namespace restkit
