#pragma once
// The request context of every recommendations endpoint: a Context that owns the service's API key and sends it
// as the last query item, "apikey", of every request it builds.
#include <string>

#include "rest-kit/Core/Context.h"

namespace restkit {

class RecsContext : public Context {
public:
    /// Sent unchanged. A setting of the deployment, never written into code.
    virtual std::string apiKey() const = 0;

    /// The given query items followed by "apikey" (an item of that name already given stays as well), the given
    /// time-out or the context's, and the additional headers only: unlike Context's, the context's own headers
    /// are not merged in (a typed resource passes them as the additional headers).
    std::optional<foundation::URLRequest> generateURLRequest(
        const RequestPath& path, const QueryItems& queryItems, const HeaderMap& additionalHTTPHeaders,
        const std::optional<std::string>& httpMethod, std::optional<double> timeout,
        const std::optional<foundation::Data>& postData) const override;
};

}  // namespace restkit
