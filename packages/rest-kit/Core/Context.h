#pragma once
// One remote service as its clients see it: where it lives, the headers and time-out of its requests, who hears
// about network failures, what executes a request and how a request is built. Conformers supply `baseURL` and
// override what does not suit their service; getters are read each time a request is generated.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Data.h"
#include "foundation/URL.h"
#include "foundation/URLRequest.h"
#include "rest-kit/Core/NetworkServiceble.h"
#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/Core/Serviceable.h"
#include "rest-kit/Core/URLBuilder.h"

namespace restkit {

class Context {
public:
    virtual ~Context() = default;

    virtual foundation::URL baseURL() const = 0;
    virtual HeaderMap HTTPHeaderFields() const { return {}; }
    /// Seconds.
    virtual double requestTimeout() const { return 30; }
    virtual ErrorLogger logError() const { return nullptr; }

    /// A new network service for the request over the shared session, with this context's error logger.
    virtual std::shared_ptr<Serviceable> service(const foundation::URLRequest& request) const;

    /// The additional headers merged over the context's own (an additional value wins), the given time-out or
    /// the context's, then the URL builder. None when no request can be built.
    virtual std::optional<foundation::URLRequest> generateURLRequest(
        const RequestPath& path, const QueryItems& queryItems, const HeaderMap& additionalHTTPHeaders,
        const std::optional<std::string>& httpMethod, std::optional<double> timeout,
        const std::optional<foundation::Data>& postData) const;
};

}  // namespace restkit
