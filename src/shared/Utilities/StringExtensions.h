#pragma once
// Small text helpers shared by routing and the screens.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvio {

/// A query text as a dictionary: split at every "&", each piece at every "="; a piece with a first and a second
/// part sets the first as key to the second as value (a later piece wins; further parts are ignored). Keys keep
/// their case; nothing is decoded. None when no piece sets a key.
std::optional<std::map<std::string, std::string>> toParams(std::string_view query);

/// The spoken progress of a number of seconds: "progress, ", then the hours and " hours, " when there are whole
/// hours, then the minutes within the hour and " minutes"; seconds are dropped.
std::string formatVideoProgressAccessible(std::uint64_t seconds);

}  // namespace orvio
