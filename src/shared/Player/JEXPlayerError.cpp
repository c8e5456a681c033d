/*
 * Converts the player's failure to a general error and back. The domain, the code and the
 * "message" entry written by asError are what from reads, so the two must change together.
 */
#include "shared/Player/JEXPlayerError.h"

namespace orvio {

namespace {
constexpr const char* kPlayerErrorDomain = "JEXPlayerError";
}

std::string JEXPlayerError::description() const {
    if (kind == Kind::authenticationError) return "The stream token could not be loaded: " + message;
    return "The video could not be loaded.";
}

foundation::ErrorPtr JEXPlayerError::asError() const {
    foundation::UserInfo info;
    info[std::string(foundation::kLocalizedDescriptionKey)] = description();
    // The bare message is stored beside the description, which has a prefix, so that from can
    // restore it exactly.
    if (kind == Kind::authenticationError) info["message"] = message;
    return foundation::Error::make(kPlayerErrorDomain, kind == Kind::authenticationError ? 0 : 1, std::move(info));
}

JEXPlayerError JEXPlayerError::from(const foundation::ErrorPtr& error) {
    if (error && error->domain() == kPlayerErrorDomain && error->code() == 0) {
        // A named map keeps the iterator and end() on the same object.
        const auto info = error->userInfo();
        auto it = info.find("message");
        if (it != info.end()) {
            if (const auto* text = std::get_if<std::string>(&it->second)) return authenticationError(*text);
        }
        // A missing or non-text message still gives an authentication error, with an empty
        // message.
        return authenticationError({});
    }
    return viewModelCouldNotLoad();
}

}  // namespace orvio
