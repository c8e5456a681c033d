/*
 * Builds the platform error that carries a JSON decoding error.
 */
#include "rest-kit/Core/JSONDecoder.h"

namespace restkit {

// The base is initialised before `error_`, so the debug text is taken from `error` before it is
// moved away.
DecodingFailure::DecodingFailure(json::DecodingError error)
    : foundation::Error("NSCocoaErrorDomain", 4864,
                        foundation::UserInfo{{std::string(foundation::kDebugDescriptionKey), error.describe()}}),
      error_(std::move(error)) {}

}  // namespace restkit
