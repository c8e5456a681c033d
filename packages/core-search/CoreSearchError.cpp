/*
 * Holds either the client's error or a message, leaving the other one empty, and turns both into
 * text through describe(), which asError() reuses as the description.
 */
#include "core-search/CoreSearchError.h"

namespace coresearch {

CoreSearchError CoreSearchError::serverError(foundation::ErrorPtr error) {
    return CoreSearchError(Kind::serverError, std::move(error), {});
}

CoreSearchError CoreSearchError::general(std::string message) {
    return CoreSearchError(Kind::general, nullptr, std::move(message));
}

std::string CoreSearchError::describe() const {
    if (kind_ == Kind::general) return message_;
    // A serverError made with a null error still gives text.
    return error_ ? error_->localizedDescription() : std::string("unknown error");
}

foundation::ErrorPtr CoreSearchError::asError() const {
    foundation::UserInfo info{{std::string(foundation::kLocalizedDescriptionKey), describe()}};
    // With no client error the underlying-error key is left out, not stored as null.
    if (error_) info.emplace(std::string(foundation::kUnderlyingErrorKey), error_);
    return foundation::Error::make("JEXCoreSearch.CoreSearchError", kind_ == Kind::serverError ? 0 : 1,
                                   std::move(info));
}

}  // namespace coresearch
