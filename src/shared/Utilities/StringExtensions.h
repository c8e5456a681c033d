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

/// Whether every character is a decimal digit (any Unicode digit, not only 0-9); the empty text is numeric.
bool isNumeric(std::string_view text);

/// The text without one leading "/" (only one); other texts unchanged.
std::string dropLeadingSlash(std::string_view text);

/// The first `length` characters (grapheme clusters) followed by `trailing` when the text is longer than `length`;
/// otherwise the text unchanged. A negative length counts as 0.
std::string trunc(std::string_view text, long long length, std::string_view trailing = "...");

/// The spoken progress of a number of seconds: "progress, ", then the hours and " hours, " when there are whole
/// hours, then the minutes within the hour and " minutes"; seconds are dropped.
std::string formatVideoProgressAccessible(std::uint64_t seconds);

}  // namespace orvio
