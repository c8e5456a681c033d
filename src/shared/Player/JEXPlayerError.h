#pragma once
// The failure of the player's loads: the stream token could not be had (with a message for developers), or the
// video, playlist or now/next could not be loaded. Users never see the message: the player shows the generic alert.
#include <string>

#include "foundation/Error.h"

namespace orvio {

struct JEXPlayerError {
    enum class Kind { authenticationError, viewModelCouldNotLoad };
    Kind kind = Kind::viewModelCouldNotLoad;
    std::string message;  // authenticationError only

    static JEXPlayerError authenticationError(std::string message) {
        return {Kind::authenticationError, std::move(message)};
    }
    static JEXPlayerError viewModelCouldNotLoad() { return {Kind::viewModelCouldNotLoad, {}}; }

    std::string description() const;
    /// As a general error: domain "JEXPlayerError", code 0 (authentication) or 1 (could not load).
    foundation::ErrorPtr asError() const;
    /// The player error a general error carries; viewModelCouldNotLoad for any other error.
    static JEXPlayerError from(const foundation::ErrorPtr& error);

    friend bool operator==(const JEXPlayerError&, const JEXPlayerError&) = default;
};

}  // namespace orvio
