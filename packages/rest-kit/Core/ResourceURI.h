#pragma once
// One endpoint of a service: a path relative to the service's base URL, query items, an optional body and an
// optional method (absent: GET).
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "foundation/Data.h"
#include "foundation/URLComponents.h"
#include "json/Serialize.h"

namespace restkit {

using QueryItems = std::vector<foundation::URLQueryItem>;

class ResourceURI {
public:
    virtual ~ResourceURI() = default;

    /// Relative to the context's base URL; may hold "/" separators.
    virtual std::string path() const = 0;
    virtual QueryItems queryItems() const { return {}; }
    /// The request body; absent when there is none or when it cannot be encoded.
    virtual std::optional<foundation::Data> postData() const { return std::nullopt; }
    virtual std::optional<std::string> httpMethod() const { return std::nullopt; }

    /// The body as a request is built from it: the body (or none), or the reason it cannot be encoded (a record
    /// holding a NaN or an infinite number). Endpoints with an encoded body override this; a request is never
    /// sent without the body it was meant to carry.
    virtual core::Result<std::optional<foundation::Data>, json::EncodingError> encodedPostData() const {
        return postData();
    }
};

}  // namespace restkit
