#pragma once
// The request context of the Mirel audience-segment service: every request carries the JSON content type, the
// API key in "x-api-key" and the access token as a bearer credential, read afresh for each request.
#include <string>

#include "rest-kit/Core/Context.h"

namespace restkit {

class MIRELSegmentsContext : public Context {
public:
    /// Settings of the deployment, never written into code.
    virtual std::string apiKey() const = 0;
    virtual std::string bearerToken() const = 0;

    /// "content-type": "application/json", "x-api-key": the key, "Authorization": "Bearer " + the token.
    HeaderMap HTTPHeaderFields() const override;
};

}  // namespace restkit
