#pragma once
// Shared by the fault-matrix tests of rest-kit's clients: a loader error named by what its caller can tell apart.
#include <string>

#include "foundation/URLError.h"
#include "rest-kit/Core/LoaderError.h"
#include "rest-kit/Core/NetworkError.h"

namespace restkit::testing {

/// "http 404", "timed out", "transport", "no data", "undecodable", "server: undecodable" or "other: <description>".
inline std::string outcomeOf(const LoaderError& error) {
    if (error.as<LoaderError::FailedToDecode>()) return "undecodable";
    if (error.as<LoaderError::ServerError>()) {
        const auto* network = dynamic_cast<const NetworkError*>(error.wrappedError().get());
        if (network && network->as<NetworkError::HttpError>()) return "http " + std::to_string(network->errorCode());
        if (network && network->as<NetworkError::DataNotFoundInResponse>()) return "no data";
        if (network && network->as<NetworkError::RequestFailed>()) {
            return network->errorCode() == static_cast<std::int64_t>(foundation::URLErrorCode::TimedOut) ? "timed out"
                                                                                                         : "transport";
        }
        // The publisher forms pass the transport's own error, or the decoder's, on inside the server error.
        if (const auto wrapped = error.wrappedError(); wrapped && wrapped->domain() == "NSCocoaErrorDomain") {
            return "server: undecodable";
        }
        // The publisher forms pass the transport's own error on.
        if (const auto wrapped = error.wrappedError(); wrapped && wrapped->domain() == foundation::kURLErrorDomain) {
            return wrapped->code() == static_cast<std::int64_t>(foundation::URLErrorCode::TimedOut) ? "timed out"
                                                                                                    : "transport";
        }
    }
    return "other: " + error.localizedDescription();
}

/// The texts a caller may show or log of the error.
inline std::string textsOf(const LoaderError& error) {
    std::string texts = error.localizedDescription();
    if (const auto wrapped = error.wrappedError()) {
        texts += "\n" + wrapped->localizedDescription();
        if (const auto* network = dynamic_cast<const NetworkError*>(wrapped.get())) {
            texts += "\n" + network->errorMessage() + "\n" + network->requestQuery().value_or("");
        }
    }
    return texts;
}

}  // namespace restkit::testing
