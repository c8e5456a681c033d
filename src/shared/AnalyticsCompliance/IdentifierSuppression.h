#pragma once
// Keeps the two device identifiers that analytics code could send from leaving the device: the advertising
// identifier is always the all-zero UUID, and the event tracker's user id is the device's identifier for the
// vendor (the all-zero UUID without one), which the app environment gives the tracker from start-up.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvio {

inline constexpr std::string_view kZeroUUID = "00000000-0000-0000-0000-000000000000";

/// The advertising identifier every reader gets.
std::string suppressedAdvertisingIdentifier();
/// The tracker's user id for a vendor identifier: the identifier itself, or the all-zero UUID when it is absent or
/// empty.
std::string trackerUserUUID(const std::optional<std::string>& vendorIdentifier);
/// The event tracker's user id provider: `trackerUserUUID` of the process's vendor identifier, read at each call.
std::function<std::optional<std::string>()> trackerUserIdProvider();

}  // namespace orvio
