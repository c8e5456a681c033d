#pragma once
// The failure every caller of a typed resource sees: the service's failure or a body that did not decode.
#include <string>
#include <variant>

#include "foundation/Error.h"

namespace restkit {

class LoaderError {
public:
    struct ServerError {
        foundation::ErrorPtr error;  ///< may be null
    };
    struct FailedToDecode {
        foundation::ErrorPtr error;  ///< may be null
    };
    struct UnknowError {};
    struct UnknownResponse {};
    struct LoaderStateError {};
    using Case = std::variant<ServerError, FailedToDecode, UnknowError, UnknownResponse, LoaderStateError>;

    LoaderError(Case value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    static LoaderError serverError(foundation::ErrorPtr error) {
        return LoaderError(Case(ServerError{std::move(error)}));
    }
    static LoaderError failedToDecode(foundation::ErrorPtr error) {
        return LoaderError(Case(FailedToDecode{std::move(error)}));
    }

    const Case& value() const { return value_; }
    template <class C>
    const C* as() const {
        return std::get_if<C>(&value_);
    }
    /// The wrapped error of ServerError or FailedToDecode.
    foundation::ErrorPtr wrappedError() const;

    /// ServerError: the platform's generic description of the wrapped error (for a NetworkError, the text formed
    /// from its domain and code); "Unknown server error" without one. The other cases have fixed texts.
    std::string localizedDescription() const;

    /// ServerError wrapping an HTTP failure with that status.
    bool is404Error() const { return hasHTTPStatus(404); }
    bool is401Error() const { return hasHTTPStatus(401); }

private:
    bool hasHTTPStatus(int status) const;
    Case value_;
};

}  // namespace restkit
