#pragma once
// Who is watching, as code below the profiles model reads it: the active profile's uid, or none while no profile
// is active. The profiles model installs the provider; until then no profile is active.
#include <functional>
#include <optional>
#include <string>

namespace orvio {

using ActiveSubprofileUidProvider = std::function<std::optional<std::string>()>;

/// The active profile's uid, asked of the installed provider at each call.
std::optional<std::string> activeSubprofileUid();
/// Installs the provider (an empty function: no profile is active). Returns the previous one.
ActiveSubprofileUidProvider installActiveSubprofileUidProvider(ActiveSubprofileUidProvider provider);

}  // namespace orvio
