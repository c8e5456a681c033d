#pragma once
// Keeps the two device identifiers that analytics code could send from leaving the device: the advertising
// identifier is always the all-zero UUID, and the event tracker's user id is the device's identifier for the
// vendor (the all-zero UUID without one). Installed once at start-up, before any reporter is made.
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
/// Makes the event tracker answer `trackerUserUUID` of the process's vendor identifier. Safe to call more than once.
void installIdentifierSuppression();

}  // namespace orvio
