#pragma once
// The login API's request context: a base URL and the headers every request carries. Time-out, error logger,
// service and request building are the service client's defaults (30 seconds, none, the shared session).
#include <utility>

#include "foundation/URL.h"
#include "rest-kit/Core/Context.h"

namespace devicelink {

class LinkAccountRESTContext final : public restkit::Context {
public:
    LinkAccountRESTContext(foundation::URL baseURL, restkit::HeaderMap headerFields)
        : baseURL_(std::move(baseURL)), headerFields_(std::move(headerFields)) {}

    foundation::URL baseURL() const override { return baseURL_; }
    restkit::HeaderMap HTTPHeaderFields() const override { return headerFields_; }

private:
    foundation::URL baseURL_;
    restkit::HeaderMap headerFields_;
};

}  // namespace devicelink
