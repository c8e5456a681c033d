#pragma once
// The typed failure of one HTTP request sent by the network service. Each case carries what is known about the
// failed request. It bridges like any platform error (domain, code, user info); the user info and the accessors
// carry the request's URL for diagnostics with the values of secret query items ("apikey", "hdnea", "sig")
// masked, and never a header of the request.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "foundation/Data.h"
#include "foundation/Error.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URLRequest.h"
#include "foundation/URLResponse.h"

namespace restkit {

using HTTPResponsePtr = std::shared_ptr<const foundation::HTTPURLResponse>;
using URLResponsePtr = std::shared_ptr<const foundation::URLResponse>;

class NetworkError final : public foundation::Error {
public:
    /// A failure inside the client itself.
    struct InternalSDKError {
        std::string message;
    };
    /// The server answered with a status above 399.
    struct HttpError {
        foundation::URLRequest request;
        HTTPResponsePtr response;
        std::optional<foundation::Data> body;
    };
    /// The answer had no HTTP response.
    struct NotAHTTPResponse {
        foundation::URLRequest request;
        URLResponsePtr response;
        std::string message;
    };
    /// The status was below 400 but no body came.
    struct DataNotFoundInResponse {
        foundation::URLRequest request;
        HTTPResponsePtr response;
        std::string message;
    };
    /// The transfer itself failed; `error` is the transport's.
    struct RequestFailed {
        foundation::URLRequest request;
        URLResponsePtr response;
        foundation::ErrorPtr error;
    };
    using Case = std::variant<InternalSDKError, HttpError, NotAHTTPResponse, DataNotFoundInResponse, RequestFailed>;

    explicit NetworkError(Case value) : value_(std::move(value)) {}
    static std::shared_ptr<const NetworkError> make(Case value) {
        return std::make_shared<const NetworkError>(std::move(value));
    }

    const Case& value() const { return value_; }
    template <class C>
    const C* as() const {
        return std::get_if<C>(&value_);
    }

    /// The request of the case; none for InternalSDKError.
    const foundation::URLRequest* request() const;
    std::optional<std::string> requestHost() const;
    std::optional<std::string> requestPath() const;
    /// The raw query with secret values masked; none when the URL has no query.
    std::optional<std::string> requestQuery() const;
    /// The HTTP response of HttpError and DataNotFoundInResponse; none otherwise.
    HTTPResponsePtr response() const;

    /// The status for HttpError, the transport's code for RequestFailed, else 1, 3 or 4.
    std::int64_t errorCode() const;
    /// One line for logs.
    std::string errorMessage() const;
    static std::string errorDomain();
    /// The diagnostics: codes, domain, masked URL parts and method; for RequestFailed the transport's own entries
    /// are added under the keys not already present.
    foundation::UserInfo errorUserInfo() const;

    // Bridging.
    std::string domain() const override { return errorDomain(); }
    std::int64_t code() const override { return errorCode(); }
    foundation::UserInfo userInfo() const override { return errorUserInfo(); }
    /// The case's own English text.
    std::string localizedDescription() const override;

private:
    Case value_;
};

using NetworkErrorPtr = std::shared_ptr<const NetworkError>;

}  // namespace restkit
