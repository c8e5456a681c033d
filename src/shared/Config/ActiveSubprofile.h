#pragma once
// Who is watching, as code below the profiles model reads it: the active profile's uid, or none while no profile
// is active. The profiles model installs the provider; until then no profile is active.
//
// The other way round, the profiles model asks the user-data layer (which lives above it) to make its user the
// active profile again after every change of the active profile: that layer installs the reset when it is made.
#include <functional>
#include <optional>
#include <string>

namespace orvio {

using ActiveSubprofileUidProvider = std::function<std::optional<std::string>()>;

/// The active profile's uid, asked of the installed provider at each call.
std::optional<std::string> activeSubprofileUid();
/// Installs the provider (an empty function: no profile is active). Returns the previous one.
ActiveSubprofileUidProvider installActiveSubprofileUidProvider(ActiveSubprofileUidProvider provider);

using UserDataUserReset = std::function<void()>;

/// Installs the user-data user reset (an empty function: nothing to reset). Returns the previous one.
UserDataUserReset installUserDataUserReset(UserDataUserReset reset);
/// Runs the installed reset, if any, on the calling thread.
void resetUserDataUser();

}  // namespace orvio
