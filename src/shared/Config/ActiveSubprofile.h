#pragma once
// Who is watching, as code below the profiles model reads it: the active profile's uid of the app environment's
// profile manager (shared/Environment/AppEnvironment.h), or none while no profile is active.
//
// The other way round, the profiles model asks the user-data layer (which lives above it) to make its user the
// active profile again after every change of the active profile: the environment's user-data user reset.
//
// Both are thin reads of the installed environment, defined with its accessors (AppEnvironment.cpp).
#include <optional>
#include <string>

namespace orvio {

/// The active profile's uid of the environment's profile manager, asked at each call.
std::optional<std::string> activeSubprofileUid();
/// Runs the environment's user-data user reset, if it has one, on the calling thread.
void resetUserDataUser();

}  // namespace orvio
