/*
 * Builds the segment request headers, sending an API key and a bearer token together.
 */
#include "rest-kit/mirel/MIRELSegmentsContext.h"

namespace restkit {

HeaderMap MIRELSegmentsContext::HTTPHeaderFields() const {
    return HeaderMap{
        {"content-type", "application/json"},
        {"x-api-key", apiKey()},
        {"Authorization", "Bearer " + bearerToken()},
    };
}

}  // namespace restkit
