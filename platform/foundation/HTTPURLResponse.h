#pragma once
// HTTPURLResponse: status code and header fields of an HTTP exchange. Any status is a response, never an error.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/HTTPHeaders.h"
#include "foundation/URLResponse.h"

namespace foundation {

class HTTPURLResponse : public URLResponse {
public:
    /// The MIME type, charset and expected length come from "Content-Type" and "Content-Length".
    HTTPURLResponse(URL url, int statusCode, HTTPHeaders headers);

    int statusCode() const { return statusCode_; }
    const HTTPHeaders& allHeaderFields() const { return headers_; }
    /// The field's value, whatever the case of the name.
    std::optional<std::string> value(std::string_view field) const { return headers_.value(field); }

private:
    int statusCode_;
    HTTPHeaders headers_;
};

}  // namespace foundation
