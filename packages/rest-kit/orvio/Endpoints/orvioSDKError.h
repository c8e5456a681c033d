#pragma once
// The catalogue kit's error: a model that cannot be built from another, with an English message.
#include <string>

namespace restkit {

struct orvioSDKError {
    enum class Kind { InitializationError };
    Kind kind = Kind::InitializationError;
    std::string message;

    static orvioSDKError initializationError(std::string message) {
        return orvioSDKError{Kind::InitializationError, std::move(message)};
    }
    const std::string& describe() const { return message; }
};

}  // namespace restkit
