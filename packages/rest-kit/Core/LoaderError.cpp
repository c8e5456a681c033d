/*
 * Answers questions about a loader failure by testing which case it holds and, for a server error,
 * looking into the wrapped error.
 */
#include "rest-kit/Core/LoaderError.h"

#include "rest-kit/Core/NetworkError.h"

namespace restkit {

foundation::ErrorPtr LoaderError::wrappedError() const {
    if (const auto* c = as<ServerError>()) return c->error;
    if (const auto* c = as<FailedToDecode>()) return c->error;
    return nullptr;
}

std::string LoaderError::localizedDescription() const {
    if (const auto* c = as<ServerError>()) {
        // The wrapped error may be null, so this check must come before the dereference below.
        if (!c->error) return "Unknown server error";
        // The generic bridging text, not the NetworkError's own description.
        return c->error->foundation::Error::localizedDescription();
    }
    if (as<FailedToDecode>()) return "Unable to decode the server response";
    if (as<UnknowError>()) return "Unknown error";
    if (as<UnknownResponse>()) return "Unknown response";
    // LoaderStateError is the one case left here.
    return "Loaded in incorrect state";
}

bool LoaderError::hasHTTPStatus(int status) const {
    const auto* c = as<ServerError>();
    if (c == nullptr) return false;
    // A null error and an error of another type both give a null pointer here, so neither matches
    // a status.
    const auto* network = dynamic_cast<const NetworkError*>(c->error.get());
    if (network == nullptr) return false;
    const auto* http = network->as<NetworkError::HttpError>();
    // An HTTP failure without a response matches no status, although its `errorCode` is 0.
    return http != nullptr && http->response && http->response->statusCode() == status;
}

}  // namespace restkit
