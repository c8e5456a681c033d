#pragma once
// The collect request of a data layer: POST {endpoint} with "Content-Type: application/json" and the data layer as
// one JSON object (flat texts, numbers and text lists; members in the caller's order).
#include <string>

#include "core/Result.h"
#include "foundation/URL.h"
#include "foundation/URLRequest.h"
#include "json/Value.h"

namespace collect {

struct RequestError {
    std::string message;  // English, names the offending item
    std::string describe() const { return message; }
};

/// Fails when the data layer cannot be written as JSON (a number that is not finite).
core::Result<foundation::URLRequest, RequestError> tealiumRequest(const foundation::URL& endpoint,
                                                                  const json::Object& dataLayer);

}  // namespace collect
