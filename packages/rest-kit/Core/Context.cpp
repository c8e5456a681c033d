/*
 * Supplies the default ways a context executes a request and assembles one from its own settings
 * and the caller's arguments.
 */
#include "rest-kit/Core/Context.h"

namespace restkit {

std::shared_ptr<Serviceable> Context::service(const foundation::URLRequest& request) const {
    return NetworkServiceble::make(request, nullptr, logError());
}

std::optional<foundation::URLRequest> Context::generateURLRequest(
    const RequestPath& path, const QueryItems& queryItems, const HeaderMap& additionalHTTPHeaders,
    const std::optional<std::string>& httpMethod, std::optional<double> timeout,
    const std::optional<foundation::Data>& postData) const {
    HeaderMap headers = HTTPHeaderFields();
    // Subscript assignment overwrites, so the context's headers must be copied in first for an
    // additional one to replace them.
    for (const auto& [name, value] : additionalHTTPHeaders) headers[name] = value;
    // A given time-out of 0 is passed on as 0; only an absent one falls back to the context's.
    return URLBuilder::urlrequest(baseURL(), path, queryItems, headers, httpMethod, postData,
                                  timeout.value_or(requestTimeout()));
}

}  // namespace restkit
