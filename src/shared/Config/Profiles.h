#pragma once
// The linked account's identifier, as the settings and profile screens read it.
#include <optional>
#include <string>

#include "shared/Config/GigyaUserContextProvider.h"

namespace orvio {

struct Profiles {
    /// The linked account's UID; none while the device is not linked.
    static std::optional<std::string> userId() { return GigyaUserContextProvider::current()->uid(); }
};

}  // namespace orvio
