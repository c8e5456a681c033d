#pragma once
// The device's user-agent text, which every service context sends as "user-agent" (read through
// `JEXConfig::userAgent()` or `JEXUtil::orvioUserAgent()`).
#include <optional>
#include <string>

namespace orvio {

/// "<display name>/<short version> (<build>)/<model identifier>/<system name> (<system version>)", read afresh
/// from the main bundle and the device; absent when "CFBundleDisplayName", "CFBundleVersion" or
/// "CFBundleShortVersionString" is missing or not text.
std::optional<std::string> deviceOrvioUserAgent();

/// The hardware model identifier the system reports (uname's machine field), unmapped.
std::string deviceModelName();

}  // namespace orvio
