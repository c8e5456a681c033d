#pragma once
// Texts of a duration in whole seconds, and a whole number read from optional text. A duration splits into hours
// (not wrapped at 24), minutes within the hour and seconds within the minute. The spoken progress text
// ("progress, 1 hours, 1 minutes") is `formatVideoProgressAccessible` in Utilities/StringExtensions.h.
#include <cstdint>
#include <optional>
#include <string>

namespace orvio {

/// Optional "+", then decimal digits only, up to the largest 64-bit unsigned value; none for absent text, "",
/// white space, a sign "-", any other character or overflow.
std::optional<std::uint64_t> uintFromText(const std::optional<std::string>& text);

/// The clock text: "MM:SS", or "H:MM:SS" when there are whole hours (hours without leading zeros): 61 → "01:01",
/// 90061 → "25:01:01".
std::string formatVideoTime(std::uint64_t seconds);
/// The hours and " hours, " when there are whole hours, then the minutes and " minutes" (no singular forms).
std::string formatVideoCurrentTime(std::uint64_t seconds);
/// The non-zero hours, minutes and seconds, each "<n> <unit>", joined by " " ("1 hour 5 seconds"); unit words are
/// singular for exactly 1. Zero seconds give "".
std::string formatVideoTrackPositionAccessible(std::uint64_t seconds);

}  // namespace orvio
